/*
 * Speaks queued texts strictly one at a time. Anstellen and every ended text lead to Naechster,
 * which hands the next text to m_Ziel and arms m_Wache; the engine's reports then arrive through
 * Zustandswechsel. A text leaves the queue when m_Nachlauf confirms its end, when m_Wache runs
 * out, or through Leeren. All of these share m_Aktuell, m_Begonnen and m_Fehler, which describe
 * only the text handed over last.
 */
#include "sound/USpeakWarteschlange.h"

#include <QTextToSpeech>
#include <QTimer>

namespace {

class TQtSpeakWecker final : public TSpeakWecker
{
public:
    explicit TQtSpeakWecker(std::function<void()> abgelaufen)
    {
        m_Timer.setSingleShot(true);
        // The timer is also the connection's context object, so the callback cannot outlive it.
        QObject::connect(&m_Timer, &QTimer::timeout, &m_Timer, std::move(abgelaufen));
    }
    void Starte(int ms) override { m_Timer.start(ms); }
    void Stoppe() override { m_Timer.stop(); }
    bool Laeuft() const override { return m_Timer.isActive(); }

private:
    QTimer m_Timer;
};

} // namespace

std::unique_ptr<TSpeakWecker> QtSpeakWecker(std::function<void()> abgelaufen)
{
    return std::make_unique<TQtSpeakWecker>(std::move(abgelaufen));
}

TSpeakWarteschlange::TSpeakWarteschlange(TSpeakZiel ziel, TSpeakFristen fristen,
                                         const TSpeakWeckerQuelle& wecker)
    : m_Ziel(std::move(ziel)), m_Fristen(fristen)
{
    // The const reference keeps the chosen factory alive until both timers are made.
    const TSpeakWeckerQuelle& quelle = wecker ? wecker : TSpeakWeckerQuelle(QtSpeakWecker);
    m_Wache = quelle([this] { WacheAbgelaufen(); });
    m_Nachlauf = quelle([this] { NachlaufAbgelaufen(); });
}

void TSpeakWarteschlange::WacheAbgelaufen()
{
    // Recomputes the limit that ran out, for the log: a begun text of 20 characters had 3000 + 150
    // * 20 = 6000 ms.
    const int ms = m_Begonnen ? m_Fristen.SprechGrundMs + m_Fristen.SprechJeZeichenMs * m_Laenge
                              : m_Fristen.BeginnMs;
    // A "Ready" reported from inside this call at most arms m_Nachlauf, which Naechster disarms
    // again.
    m_Ziel.Stoppe();
    MeldeEnde(false);
    Beende(QStringLiteral("ein Text von %1 Zeichen hat nach %2 ms %3; der nächste folgt")
               .arg(m_Laenge)
               .arg(ms)
               .arg(m_Begonnen ? QStringLiteral("nicht geendet")
                               : QStringLiteral("nicht begonnen")));
}

void TSpeakWarteschlange::NachlaufAbgelaufen()
{
    // Speaking again: its report is on the way and the guard still runs.
    if (m_Ziel.Spricht())
        return;
    MeldeEnde(true);
    Beende({});
}

TSpeakWarteschlange::~TSpeakWarteschlange() = default;

void TSpeakWarteschlange::Anstellen(const QString& text)
{
    m_Texte.push_back(text);
    if (m_Aktuell)
        MeldeOffen();
    else
        Naechster();
}

void TSpeakWarteschlange::Leeren()
{
    m_Texte.clear();
    m_Wache->Stoppe();
    m_Nachlauf->Stoppe();
    if (m_Aktuell)
        MeldeEnde(false);
    // Cleared before the engine is stopped, so that a state report the stop triggers is ignored by
    // Zustandswechsel.
    m_Aktuell = false;
    m_Begonnen = false;
    m_Ziel.Stoppe();
    MeldeOffen();
}

void TSpeakWarteschlange::Zustandswechsel(int zustand)
{
    if (!m_Aktuell)
        return;
    switch (zustand) {
    case QTextToSpeech::Speaking:
        if (!m_Begonnen && m_Ziel.Begonnen)
            m_Ziel.Begonnen(m_Text);
        m_Begonnen = true;
        m_Nachlauf->Stoppe();
        // Replaces the BeginnMs guard; each further "Speaking" grants the full time again.
        m_Wache->Starte(m_Fristen.SprechGrundMs + m_Fristen.SprechJeZeichenMs * m_Laenge);
        MeldeOffen();
        break;
    case QTextToSpeech::Ready:
        // Before "Speaking" it is the end of a stopped text.
        if (!m_Begonnen)
            return;
        m_Nachlauf->Starte(m_Fristen.NachlaufMs);
        MeldeOffen();
        break;
    case QTextToSpeech::Error:
        // flite drops a text handed over while it still winds up the failed one.
        m_Ziel.Melde(QStringLiteral("Fehler beim Sprechen eines Textes; der nächste folgt"));
        // Set even without a "Speaking", so the "Ready" that follows an error restarts the
        // confirmation instead of being dropped as stale. m_Fehler keeps MeldeEnde from reporting
        // the text as spoken.
        m_Begonnen = true;
        m_Fehler = true;
        m_Nachlauf->Starte(m_Fristen.NachlaufMs);
        MeldeOffen();
        break;
    default:
        break;
    }
}

int TSpeakWarteschlange::Offen() const
{
    // With one text waiting and the current one in confirmation this gives 1, not 2.
    const bool aktuell = m_Aktuell && !m_Nachlauf->Laeuft();
    return int(m_Texte.size()) + (aktuell ? 1 : 0);
}

void TSpeakWarteschlange::Beende(const QString& grund)
{
    if (!grund.isEmpty())
        m_Ziel.Melde(grund);
    Naechster();
}

void TSpeakWarteschlange::Naechster()
{
    m_Wache->Stoppe();
    m_Nachlauf->Stoppe();
    m_Begonnen = false;
    m_Fehler = false;
    if (m_Texte.empty()) {
        m_Aktuell = false;
        MeldeOffen();
        return;
    }
    // A local copy, because a nested call out of Sage can overwrite m_Text while the engine still
    // reads its argument.
    const QString text = std::move(m_Texte.front());
    m_Texte.pop_front();
    m_Aktuell = true;
    m_Laenge = int(text.size());
    m_Text = text;
    m_Wache->Starte(m_Fristen.BeginnMs);
    MeldeOffen();
    // Last: an engine that reports at once may start the next text from here.
    m_Ziel.Sage(text);
}

void TSpeakWarteschlange::MeldeEnde(bool gesprochen)
{
    if (m_Ziel.Beendet)
        m_Ziel.Beendet(m_Text, gesprochen && m_Begonnen && !m_Fehler);
}

void TSpeakWarteschlange::MeldeOffen()
{
    m_Ziel.OffenGeaendert(Offen());
}
