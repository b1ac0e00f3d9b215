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

void Schreibe(const QStringList& zeilen)
{
    for (const QString& z : zeilen)
        LogCaRzCu(z);
}

} // namespace

TCuMeldung::TCuMeldung() : m_Uhr(SteadyMs) {}

void TCuMeldung::SetzeUhr(std::function<int64_t()> uhr)
{
    std::lock_guard lock(m_Sperre);
    m_Uhr = uhr ? std::move(uhr) : std::function<int64_t()>(SteadyMs);
}

QStringList TCuMeldung::Zaehlungen(bool alle)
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
        a.Anzahl = 0;
        a.LetzteZeile = jetzt;
        --m_Offen;
    }
    return zeilen;
}

void TCuMeldung::Fehler(const QString& text, const QString& art)
{
    QString zeile;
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
            zeile = text;
            if (it->Anzahl > 0) {
                zeile += QStringLiteral(" (dazu %1-mal seit der vorigen Zeile)").arg(it->Anzahl);
                --m_Offen;
            }
            it->Anzahl = 0;
            it->LetzteZeile = jetzt;
        } else {
            if (it->Anzahl++ == 0)
                ++m_Offen;
            it->LetzterText = text;
        }
    }
    if (!zeile.isEmpty())
        LogCaRzCu(zeile);
}

void TCuMeldung::FehlerEnde()
{
    QStringList zeilen;
    {
        std::lock_guard lock(m_Sperre);
        zeilen = Zaehlungen(false);
    }
    Schreibe(zeilen);
}

void TCuMeldung::SchreibeOffene()
{
    QStringList zeilen;
    {
        std::lock_guard lock(m_Sperre);
        zeilen = Zaehlungen(true);
    }
    Schreibe(zeilen);
}

int TCuMeldung::Wiederholungen() const
{
    std::lock_guard lock(m_Sperre);
    int n = 0;
    for (const tArt& a : m_Arten)
        n += a.Anzahl;
    return n;
}
