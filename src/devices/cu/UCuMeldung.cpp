/*
 * Folds repeated errors into few log lines without losing count of them. Fehler either produces a
 * line or counts the repeat, and FehlerEnde and SchreibeOffene collect open counts through
 * Zaehlungen. All three prepare their lines under m_Sperre and hand them to SchreibeGezaehlt after
 * releasing it, so logging does not hold up a thread reading the text.
 */
#include "devices/cu/UCuMeldung.h"

#include "core/ULogFileHelper.h"

#include <QStringList>
#include <chrono>

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TCuMeldung::TCuMeldung() : m_Uhr(SteadyMs) {}

void TCuMeldung::SetzeUhr(std::function<int64_t()> uhr)
{
    std::lock_guard lock(m_Sperre);
    // An empty function restores the steady clock. The clock is called with m_Sperre held, so it
    // must not call back into this object.
    m_Uhr = uhr ? std::move(uhr) : std::function<int64_t()>(SteadyMs);
}

QStringList TCuMeldung::Zaehlungen(bool alle, int& anzahl)
{
    QStringList zeilen;
    if (m_Offen == 0)
        return zeilen;
    const int64_t jetzt = m_Uhr();
    for (auto it = m_Arten.begin(); it != m_Arten.end(); ++it) {
        tArt& a = it.value();
        if (a.Anzahl == 0 || (!alle && jetzt - a.LetzteZeile < FaltFensterMs))
            continue;
        zeilen << QStringLiteral("Vorige Meldung %1-mal wiederholt: ").arg(a.Anzahl) +
                      a.LetzterText;
        anzahl += a.Anzahl;
        // Moved under the same lock that clears Anzahl, so Wiederholungen never misses these
        // repeats.
        m_Unterwegs += a.Anzahl;
        a.Anzahl = 0;
        // The count line opens a new window: the same fault returning within it is counted, not
        // written.
        a.LetzteZeile = jetzt;
        --m_Offen;
    }
    return zeilen;
}

void TCuMeldung::SchreibeGezaehlt(const QStringList& zeilen, int anzahl)
{
    for (const QString& z : zeilen)
        LogCaRzCu(z);
    if (anzahl == 0)
        return;
    std::lock_guard lock(m_Sperre);
    m_Unterwegs -= anzahl;
}

void TCuMeldung::Fehler(const QString& text, const QString& art)
{
    QString zeile;
    int gezaehlt = 0;
    {
        std::lock_guard lock(m_Sperre);
        m_Text = text;
        const int64_t jetzt = m_Uhr();
        const QString schluessel = art.isEmpty() ? text : art;
        auto it = m_Arten.find(schluessel);
        if (it == m_Arten.end()) {
            m_Arten.insert(schluessel, tArt{jetzt, 0, QString()});
            zeile = text;
        } else if (jetzt - it->LetzteZeile >= FaltFensterMs) {
            // With a line at 0 ms and repeats at 400 and 900, an error at 1000 writes its text
            // plus "dazu 2-mal".
            zeile = text;
            if (it->Anzahl > 0) {
                zeile += QStringLiteral(" (dazu %1-mal seit der vorigen Zeile)").arg(it->Anzahl);
                gezaehlt = it->Anzahl;
                m_Unterwegs += gezaehlt;
                --m_Offen;
            }
            it->Anzahl = 0;
            it->LetzteZeile = jetzt;
        } else {
            // Only the step from 0 to 1 raises m_Offen, which counts kinds, not repeats.
            if (it->Anzahl++ == 0)
                ++m_Offen;
            it->LetzterText = text;
        }
    }
    if (!zeile.isEmpty())
        SchreibeGezaehlt({zeile}, gezaehlt);
}

void TCuMeldung::FehlerEnde()
{
    QStringList zeilen;
    int anzahl = 0;
    {
        std::lock_guard lock(m_Sperre);
        zeilen = Zaehlungen(false, anzahl);
    }
    SchreibeGezaehlt(zeilen, anzahl);
}

void TCuMeldung::SchreibeOffene()
{
    QStringList zeilen;
    int anzahl = 0;
    {
        std::lock_guard lock(m_Sperre);
        zeilen = Zaehlungen(true, anzahl);
    }
    SchreibeGezaehlt(zeilen, anzahl);
}

int TCuMeldung::Wiederholungen() const
{
    std::lock_guard lock(m_Sperre);
    int n = m_Unterwegs;
    for (const tArt& a : m_Arten)
        n += a.Anzahl;
    return n;
}
