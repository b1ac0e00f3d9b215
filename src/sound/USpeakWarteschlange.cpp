#include "sound/USpeakWarteschlange.h"

#include <QTextToSpeech>
#include <QTimer>

TSpeakWarteschlange::TSpeakWarteschlange(TSpeakZiel ziel, TSpeakFristen fristen)
    : m_Ziel(std::move(ziel)), m_Fristen(fristen), m_Wache(std::make_unique<QTimer>()),
      m_Nachlauf(std::make_unique<QTimer>())
{
    m_Wache->setSingleShot(true);
    m_Nachlauf->setSingleShot(true);
    QObject::connect(m_Wache.get(), &QTimer::timeout, m_Wache.get(), [this] {
        const int ms = m_Begonnen ? m_Fristen.SprechGrundMs + m_Fristen.SprechJeZeichenMs * m_Laenge
                                  : m_Fristen.BeginnMs;
        m_Ziel.Stoppe();
        MeldeEnde(false);
        Beende(QStringLiteral("ein Text von %1 Zeichen hat nach %2 ms %3; der nächste folgt")
                   .arg(m_Laenge)
                   .arg(ms)
                   .arg(m_Begonnen ? QStringLiteral("nicht geendet")
                                   : QStringLiteral("nicht begonnen")));
    });
    QObject::connect(m_Nachlauf.get(), &QTimer::timeout, m_Nachlauf.get(), [this] {
        // Speaking again: its report is on the way and the guard still runs.
        if (m_Ziel.Spricht())
            return;
        MeldeEnde(true);
        Beende({});
    });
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
    m_Wache->stop();
    m_Nachlauf->stop();
    if (m_Aktuell)
        MeldeEnde(false);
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
        m_Nachlauf->stop();
        m_Wache->start(m_Fristen.SprechGrundMs + m_Fristen.SprechJeZeichenMs * m_Laenge);
        MeldeOffen();
        break;
    case QTextToSpeech::Ready:
        // Before "Speaking" it is the end of a stopped text.
        if (!m_Begonnen)
            return;
        m_Nachlauf->start(m_Fristen.NachlaufMs);
        MeldeOffen();
        break;
    case QTextToSpeech::Error:
        // flite drops a text handed over while it still winds up the failed one.
        m_Ziel.Melde(QStringLiteral("Fehler beim Sprechen eines Textes; der nächste folgt"));
        m_Begonnen = true;
        m_Fehler = true;
        m_Nachlauf->start(m_Fristen.NachlaufMs);
        MeldeOffen();
        break;
    default:
        break;
    }
}

int TSpeakWarteschlange::Offen() const
{
    const bool aktuell = m_Aktuell && !m_Nachlauf->isActive();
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
    m_Wache->stop();
    m_Nachlauf->stop();
    m_Begonnen = false;
    m_Fehler = false;
    if (m_Texte.empty()) {
        m_Aktuell = false;
        MeldeOffen();
        return;
    }
    const QString text = std::move(m_Texte.front());
    m_Texte.pop_front();
    m_Aktuell = true;
    m_Laenge = int(text.size());
    m_Text = text;
    m_Wache->start(m_Fristen.BeginnMs);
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
