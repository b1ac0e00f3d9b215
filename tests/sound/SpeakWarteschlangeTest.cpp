// The order of the speech texts: the queue against scripted engine reports (stale, early, lost,
// failed), and the real flite engine played into the null sink: texts asked at once are spoken
// one after another, none cut, and a text the engine fails on does not hold the next one.
#include "common/LogUmleitung.h"
#include "common/PulseNullSink.h"
#include "common/WarteBis.h"
#include "sound/USpeakEngine.h"
#include "sound/USpeakWarteschlange.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One step of a script: hand a text over, report an engine state, let time pass, empty the
// queue, or check the count of texts still to speak.
struct TSchlangenSchritt
{
    enum Art { Stelle, Meldet, Warte, Leere, Offen };
    Art art;
    int wert = 0;
    QString text;
};

struct TSchlangenFall
{
    const char* name;
    std::vector<TSchlangenSchritt> schritte;
    // What the engine was told, with the script's reports ("=Speaking") between.
    QStringList verlauf;
    int meldungen;
};

TSchlangenSchritt SchrittStelle(const char* text)
{
    return {TSchlangenSchritt::Stelle, 0, QString::fromUtf8(text)};
}
TSchlangenSchritt SchrittMeldet(QTextToSpeech::State s)
{
    return {TSchlangenSchritt::Meldet, int(s), {}};
}
TSchlangenSchritt SchrittWarte(int ms)
{
    return {TSchlangenSchritt::Warte, ms, {}};
}
TSchlangenSchritt SchrittLeere()
{
    return {TSchlangenSchritt::Leere, 0, {}};
}
TSchlangenSchritt SchrittOffen(int n)
{
    return {TSchlangenSchritt::Offen, n, {}};
}

QString ZustandsName(int zustand)
{
    switch (zustand) {
    case QTextToSpeech::Ready:
        return QStringLiteral("=Ready");
    case QTextToSpeech::Speaking:
        return QStringLiteral("=Speaking");
    default:
        return QStringLiteral("=Error");
    }
}

// The script's clock: the queue's timers run out only when the script lets time pass, each at
// its own time and in the order of their times, so the guards are told by the script alone.
class TSchlangenUhr
{
public:
    TSpeakWeckerQuelle Quelle()
    {
        return [this](std::function<void()> abgelaufen) -> std::unique_ptr<TSpeakWecker> {
            return std::make_unique<TUhrWecker>(*this, std::move(abgelaufen));
        };
    }

    qint64 Jetzt() const { return m_Jetzt; }

    void Vergehe(int ms)
    {
        const qint64 ende = m_Jetzt + ms;
        for (;;) {
            TUhrWecker* naechster = nullptr;
            for (TUhrWecker* w : m_Wecker)
                if (w->Faellig >= 0 && w->Faellig <= ende &&
                    (!naechster || w->Faellig < naechster->Faellig))
                    naechster = w;
            if (!naechster)
                break;
            m_Jetzt = naechster->Faellig;
            naechster->Faellig = -1;
            naechster->Abgelaufen();
        }
        m_Jetzt = ende;
    }

private:
    struct TUhrWecker final : TSpeakWecker
    {
        TUhrWecker(TSchlangenUhr& uhr, std::function<void()> abgelaufen)
            : Uhr(uhr), Abgelaufen(std::move(abgelaufen))
        {
            Uhr.m_Wecker.push_back(this);
        }
        ~TUhrWecker() override { std::erase(Uhr.m_Wecker, this); }
        void Starte(int ms) override { Faellig = Uhr.m_Jetzt + ms; }
        void Stoppe() override { Faellig = -1; }
        bool Laeuft() const override { return Faellig >= 0; }

        TSchlangenUhr& Uhr;
        std::function<void()> Abgelaufen;
        qint64 Faellig = -1;
    };

    qint64 m_Jetzt = 0;
    std::vector<TUhrWecker*> m_Wecker;
};

constexpr auto TtsSp = QTextToSpeech::Speaking;
constexpr auto TtsRe = QTextToSpeech::Ready;
constexpr auto TtsFe = QTextToSpeech::Error;

} // namespace

TEST(SpeakWarteschlange, ScriptedEngineReports)
{
    // Guards: begin 300 ms, end 300 ms + 10 ms per character, Ready confirmed after 100 ms, on
    // the script's own clock.
    TSpeakFristen fristen{300, 300, 10, 100};
    const TSchlangenFall faelle[] = {
        {"the second waits for the first's end",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittOffen(2), SchrittMeldet(TtsSp),
          SchrittWarte(30), SchrittMeldet(TtsRe), SchrittOffen(1), SchrittWarte(250),
          SchrittMeldet(TtsSp), SchrittMeldet(TtsRe), SchrittOffen(0), SchrittWarte(250)},
         {"say:A", "=Speaking", "=Ready", "say:B", "=Speaking", "=Ready"},
         0},
        {"a stale Ready before Speaking ends nothing",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittMeldet(TtsRe), SchrittWarte(70),
          SchrittMeldet(TtsSp), SchrittMeldet(TtsRe), SchrittWarte(250)},
         {"say:A", "=Ready", "=Speaking", "=Ready", "say:B"},
         0},
        {"Speaking again right after Ready ends nothing",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittMeldet(TtsSp), SchrittMeldet(TtsRe),
          SchrittWarte(20), SchrittMeldet(TtsSp), SchrittWarte(100), SchrittMeldet(TtsRe),
          SchrittWarte(250)},
         {"say:A", "=Speaking", "=Ready", "=Speaking", "=Ready", "say:B"},
         0},
        {"an error goes on to the next text",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittMeldet(TtsFe), SchrittOffen(1),
          SchrittMeldet(TtsRe), SchrittWarte(250), SchrittOffen(1)},
         {"say:A", "=Error", "=Ready", "say:B"},
         1},
        {"a text never begun is given up",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittWarte(450), SchrittOffen(1)},
         {"say:A", "stop", "say:B"},
         1},
        {"a text never ended is given up",
         {SchrittStelle("-"), SchrittStelle("B"), SchrittMeldet(TtsSp), SchrittWarte(120),
          SchrittOffen(2), SchrittWarte(350)},
         {"say:-", "=Speaking", "stop", "say:B"},
         1},
        {"emptying stops the text and drops the waiting ones",
         {SchrittStelle("A"), SchrittStelle("B"), SchrittMeldet(TtsSp), SchrittLeere(),
          SchrittOffen(0), SchrittMeldet(TtsRe), SchrittWarte(250), SchrittStelle("C"),
          SchrittOffen(1)},
         {"say:A", "=Speaking", "stop", "=Ready", "say:C"},
         0},
        {"each guard runs out at its time, not a millisecond before",
         {SchrittStelle("A"), SchrittStelle("BC"), SchrittWarte(299), SchrittOffen(2),
          SchrittWarte(1), SchrittOffen(1), SchrittMeldet(TtsSp), SchrittWarte(319),
          SchrittOffen(1), SchrittWarte(1), SchrittOffen(0)},
         {"say:A", "stop", "say:BC", "=Speaking", "stop"},
         2},
    };
    for (const TSchlangenFall& fall : faelle) {
        QStringList verlauf;
        int meldungen = 0;
        int gemeldetOffen = -1;
        bool spricht = false;
        TSpeakZiel ziel;
        ziel.Sage = [&](const QString& t) { verlauf << QStringLiteral("say:") + t; };
        ziel.Stoppe = [&] { verlauf << QStringLiteral("stop"); };
        ziel.Spricht = [&] { return spricht; };
        ziel.OffenGeaendert = [&](int n) { gemeldetOffen = n; };
        ziel.Melde = [&](const QString&) { ++meldungen; };
        TSchlangenUhr uhr;
        TSpeakWarteschlange schlange(ziel, fristen, uhr.Quelle());
        for (const TSchlangenSchritt& s : fall.schritte) {
            switch (s.art) {
            case TSchlangenSchritt::Stelle:
                schlange.Anstellen(s.text);
                break;
            case TSchlangenSchritt::Meldet:
                verlauf << ZustandsName(s.wert);
                spricht = s.wert == TtsSp;
                schlange.Zustandswechsel(s.wert);
                break;
            case TSchlangenSchritt::Warte:
                uhr.Vergehe(s.wert);
                break;
            case TSchlangenSchritt::Leere:
                schlange.Leeren();
                break;
            case TSchlangenSchritt::Offen:
                EXPECT_EQ(schlange.Offen(), s.wert) << fall.name;
                EXPECT_EQ(gemeldetOffen, s.wert) << fall.name;
                break;
            }
        }
        EXPECT_EQ(verlauf.join(u' ').toStdString(), fall.verlauf.join(u' ').toStdString())
            << fall.name;
        EXPECT_EQ(meldungen, fall.meldungen) << fall.name;
    }
}

// Any order of texts asked, engine reports (stale, repeated, failed), time passing and emptying:
// the engine is handed the texts in the order asked, each once, never while another has not
// ended; every text handed over ends once, as spoken only after the engine began it and did not
// fail, otherwise for a reason (a guard, which says so, an error, emptying); none is given up
// before the shorter guard has run out; the count reported is the queue's count; and with time
// alone every text still waiting is handed over and the queue runs empty.
RC_GTEST_PROP(SpeakWarteschlange, TextsAreHandedOverInOrderOnceAndEndOnce, ())
{
    const TSpeakFristen fristen{300, 300, 10, 100};
    TSchlangenUhr uhr;
    QStringList gefragt; // asked and not dropped
    QStringList gesagt;
    int beendet = 0;
    qint64 gesagtUm = 0;
    bool ordnung = true;
    bool zuFrueh = false;
    // Of the text handed over last: the engine reported it began, or failed.
    bool begonnen = false;
    bool fehler = false;
    bool leeren = false;
    bool ohneGrund = false; // it ended, not spoken, for no reason seen yet
    int gemeldetOffen = 0;
    bool spricht = false;
    TSpeakZiel ziel;
    ziel.Sage = [&](const QString& t) {
        ordnung = ordnung && beendet == gesagt.size();
        gesagt << t;
        gesagtUm = uhr.Jetzt();
        begonnen = false;
        fehler = false;
    };
    ziel.Stoppe = [&] { spricht = false; };
    ziel.Spricht = [&] { return spricht; };
    ziel.OffenGeaendert = [&](int n) { gemeldetOffen = n; };
    ziel.Melde = [&](const QString& grund) {
        if (grund.contains(QStringLiteral("Zeichen hat nach"))) {
            zuFrueh = zuFrueh || uhr.Jetzt() - gesagtUm < fristen.BeginnMs;
            ohneGrund = false;
        } else {
            fehler = true;
        }
    };
    ziel.Beendet = [&](const QString& t, bool gesprochen) {
        ordnung = ordnung && !gesagt.isEmpty() && t == gesagt.last() && beendet < gesagt.size();
        ordnung = ordnung && (!gesprochen || (begonnen && !fehler));
        ohneGrund = !gesprochen && !fehler && !leeren;
        ++beendet;
    };
    TSpeakWarteschlange schlange(ziel, fristen, uhr.Quelle());

    const auto schritte = *rc::gen::container<std::vector<std::pair<int, int>>>(
        rc::gen::pair(rc::gen::inRange(0, 11), rc::gen::inRange(0, 400)));
    for (const auto& [art, wert] : schritte) {
        switch (art) {
        case 0:
        case 1:
            gefragt << QStringLiteral("T%1").arg(gefragt.size() + wert * 1000);
            schlange.Anstellen(gefragt.last());
            break;
        case 2:
        case 3:
            spricht = true;
            begonnen = begonnen || beendet < gesagt.size();
            schlange.Zustandswechsel(QTextToSpeech::Speaking);
            break;
        case 4:
        case 5:
            spricht = false;
            schlange.Zustandswechsel(QTextToSpeech::Ready);
            break;
        case 6:
            spricht = false;
            schlange.Zustandswechsel(QTextToSpeech::Error);
            break;
        case 7:
            // The waiting texts are dropped; those handed over stay.
            leeren = true;
            schlange.Leeren();
            leeren = false;
            while (gefragt.size() > gesagt.size())
                gefragt.removeLast();
            break;
        default:
            uhr.Vergehe(wert);
            break;
        }
        RC_ASSERT(gemeldetOffen == schlange.Offen());
        RC_ASSERT(!ohneGrund);
    }
    spricht = false;
    uhr.Vergehe(int(gefragt.size() + 2) * 1000);
    RC_ASSERT(ordnung);
    RC_ASSERT(!zuFrueh);
    RC_ASSERT(!ohneGrund);
    RC_ASSERT(gesagt == gefragt);
    RC_ASSERT(beendet == int(gesagt.size()));
    RC_ASSERT(schlange.Offen() == 0);
    RC_ASSERT(gemeldetOffen == 0);
}

namespace {

// The engine's state read every millisecond on a thread of its own, kept as the lengths of its
// "Speaking" periods in milliseconds.
class TSprechZeiten
{
public:
    explicit TSprechZeiten(const TSpeakEngine& engine)
        : m_Thread([this, &engine] {
              QElapsedTimer uhr;
              uhr.start();
              qint64 beginn = -1;
              while (!m_Ende) {
                  const bool spricht = engine.Zustand() == QTextToSpeech::Speaking;
                  if (spricht && beginn < 0)
                      beginn = uhr.elapsed();
                  if (!spricht && beginn >= 0) {
                      m_Zeiten.push_back(uhr.elapsed() - beginn);
                      beginn = -1;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              if (beginn >= 0)
                  m_Zeiten.push_back(uhr.elapsed() - beginn);
          })
    {
    }
    ~TSprechZeiten() { Zeiten(); }

    // Ends the watch (a period still open ends with it).
    std::vector<qint64> Zeiten()
    {
        m_Ende = true;
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Zeiten;
    }

private:
    std::atomic<bool> m_Ende{false};
    std::vector<qint64> m_Zeiten;
    std::thread m_Thread;
};

class EchteWarteschlange : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ProgrammSenke(); }

    void SetUp() override
    {
        if (!ProgrammSenke().Bereit())
            GTEST_SKIP() << "PulseAudio null sink not available";
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
            GTEST_SKIP() << "flite engine not installed";
        ASSERT_TRUE(Engine.Init(1));
        ASSERT_TRUE(WarteBis([this] { return Engine.IstAktiv(); }, 10000));
    }

    TSpeakEngine Engine;
};

} // namespace

TEST_F(EchteWarteschlange, TextsAskedAtOnceAreSpokenInOrderNoneCut)
{
    TSprechZeiten zeiten(Engine);
    Engine.SpeakText(QStringLiteral("Neuer Streckenrekord auf Spur drei"));
    Engine.SpeakText(QStringLiteral("Hallo"));
    EXPECT_TRUE(Engine.IsSpeaking());
    EXPECT_TRUE(WarteBis([this] { return !Engine.IsSpeaking(); }, 20000));
    const std::vector<qint64> z = zeiten.Zeiten();
    ASSERT_EQ(z.size(), 2u) << "one speaking period per text";
    // The record takes about 2.6 s, the greeting about one.
    EXPECT_GE(z[0], 1800) << "the first text was cut";
    EXPECT_GE(z[1], 500) << "the second text was cut";
    EXPECT_LT(z[1], z[0]) << "spoken out of order";
}

TEST_F(EchteWarteschlange, EngineErrorDoesNotHoldTheNextText)
{
    // flite's first voice fails on this word ("Audio streaming error", Speaking for a few ms).
    QTemporaryDir ordner;
    TLogUmleitung log(ordner.path());
    TSprechZeiten zeiten(Engine);
    Engine.SpeakText(QStringLiteral("Sieger"));
    Engine.SpeakText(QStringLiteral("Hallo"));
    EXPECT_TRUE(WarteBis([this] { return !Engine.IsSpeaking(); }, 15000))
        << "state " << Engine.Zustand();
    // A guard that gave a text up says so in the system log ("ein Text von n Zeichen hat nach
    // m ms nicht begonnen"); the engine's error ends the text without one.
    EXPECT_FALSE(QString::fromUtf8(log.SystemLog()).contains(QStringLiteral("Zeichen hat nach")))
        << "waited for a guard: " << log.SystemLog().toStdString();
    const std::vector<qint64> z = zeiten.Zeiten();
    ASSERT_FALSE(z.empty());
    EXPECT_GE(z.back(), 500) << "the next text was not spoken";
}

TEST_F(EchteWarteschlange, StopEndsTheTextAndDropsTheWaitingOnes)
{
    // The texts that began to sound, as the engine tells them (its thread). Shared with the
    // engine's calls, which may come after the test's own variables are gone.
    struct TBegonnen
    {
        std::mutex Sperre;
        QStringList Texte;
    };
    const auto begonnen = std::make_shared<TBegonnen>();
    Engine.SetzeTextEreignisse(
        [begonnen](const QString& text) {
            std::lock_guard lock(begonnen->Sperre);
            begonnen->Texte << text;
        },
        {});
    const QString erster = QStringLiteral("Neuer Streckenrekord auf Spur drei");
    Engine.SpeakText(erster);
    Engine.SpeakText(QStringLiteral("Sieger"));
    ASSERT_TRUE(WarteBis([this] { return Engine.Zustand() == QTextToSpeech::Speaking; }, 20000));
    Engine.StopSpeech();
    EXPECT_TRUE(WarteBis([this] { return !Engine.IsSpeaking(); }, 20000));
    // Nothing to wait on for a text that must not come: a while of the engine's own time.
    WarteBis([] { return false; }, 500);
    {
        std::lock_guard lock(begonnen->Sperre);
        EXPECT_EQ(begonnen->Texte, QStringList{erster})
            << "the waiting text was spoken after the stop";
    }
    EXPECT_FALSE(Engine.IsSpeaking());
    Engine.SetzeTextEreignisse({}, {});
}
