// A series qualifying of three drivers on one lane, driven from the race window on the
// emulated box: 'q' opens the qualifying dialog, each run is started from it, the kernel times
// one lap, and the dialog between runs shows the run just driven as driven with its time; after
// the last run the dialog ends the qualifying, the times and the pole are in the series heat,
// the scratch heat is gone and the track and its drivers are as before. A box gone for good in a
// run ends the qualifying as an abort that keeps the run's times.
#include "QualiDialogHaken.h"
#include "RennScreenTest.h"
#include "common/Meldungstexte.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "race/URennHelper.h"
#include "race/URennScreenSerie.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/RennHelperDialoge.h"
#include "series/UPunkteList.h"
#include "series/UQualifikation.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/ui/FoQualifikation.h"
#include "series/ui/FrEditQualiErg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <map>
#include <optional>

namespace {

// The program's services; the status texts the window shows are kept.
class TQualiRennenDienste : public TBeobachteteDienste
{
public:
    QStringList StatusTexte;
    void ZeigeStatusText(const QString& text, qint32 sekunden) override
    {
        StatusTexte << text;
        TBeobachteteDienste::ZeigeStatusText(text, sekunden);
    }
};

// What the qualifying dialog showed each time it opened.
struct TQualiDialogBild
{
    qint32 LetzterLauf = 0;
    bool LetzterGefahren = false;
    QStringList ErgebnisZeilen; // "driver=time" of the last run's grid
    QString Gestartet;          // the driver taken into slot 1 for the next run
    QString Titel;
};

// The race helper's dialogs without windows: the qualifying dialog answers as told.
class TQualiDialogStandIn : public IRennHelperDialoge
{
public:
    int TrainingWechsel() override { return 2; }
    void TrainingsPlan() override {}
    bool NeuerDurchgang(const QString&, TRennList*) override { return false; }
    void NachRennen(std::function<void(quint8)> fertig) override { fertig(2); }
    int Qualifikation(const TQualiKnoepfe&) override
    {
        ++Gezeigt;
        if (ImDialog)
            ImDialog();
        return Ergebnis;
    }
    void QualiInitialStart() override
    {
        ++Starts;
        ::QualiInitialStart();
    }
    void QualiLaeufe(TRennList*) override {}

    int Gezeigt = 0;
    int Starts = 0;
    int Ergebnis = 1;
    std::function<void()> ImDialog;
};

class QualiRennen : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        QString fehler;
        ASSERT_TRUE(TestRennbahnDaten::FuelleMitCache(&fehler)) << fehler.toStdString();
        ErzeugeSerienObjekte();
        m_QualiHaken.emplace([this](TFormQualifikation& d) { ImQualiDialog(d); });
    }
    void TearDown() override
    {
        delete Fenster.data();
        QualiLoescheDurchgang();
        QualiBeendet();
        SetzeRennHelperDialoge(nullptr);
        m_QualiHaken.reset();
        FreigebeSerienObjekte();
        FreigebeDBCache();
        RennScreenTest::TearDown();
    }

    // The series heat "Abend" on lanes 1 and 2 with empty qualifying entries of three drivers.
    TRennList* SerienDurchgang()
    {
        TRennList* d = NeuerAbendDurchgang();
        for (const QString& name : m_Fahrer)
            d->AddUpdateQuali(name, QString(), 0, 0, 0);
        GlobalData->SerieDaten.PunkteList->ZpPoleQuali = 2;
        return d;
    }

    // Start lights that release a qualifying at once.
    void QualiStartampel()
    {
        QFile f(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test/Startampel.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n"
                "  <quali><start><rennstatus status=\"freigabe\"/></start></quali>\n"
                "</startampel>\n");
    }

    // The user in the dialog: notes what it shows, then starts the next run (its planned driver
    // already chosen) or, with every run driven, saves and ends.
    void ImQualiDialog(TFormQualifikation& d)
    {
        TQualiDaten& q = QualiDaten();
        TQualiDialogBild bild;
        bild.LetzterLauf = q.LetzterLauf;
        bild.Titel = d.windowTitle();
        bild.LetzterGefahren =
            q.Durchgang && q.LetzterLauf > 0 && q.Durchgang->IstRennenGefahren(q.LetzterLauf);
        const QTableWidget& grid = *d.FrameEditQualiErg->Grid;
        for (int i = 0; !d.gbLetzterLauf->isHidden() && i < grid.rowCount(); ++i)
            bild.ErgebnisZeilen << grid.item(i, 1)->text() + QLatin1Char('=') +
                                       grid.item(i, 2)->text();
        d.Seiten->setCurrentWidget(d.tsNaechsterLauf);
        d.btnNaechsterLauf->click();
        bild.Gestartet = FahrerData[1].FahrerName;
        m_Bilder.push_back(bild);
    }

    // Lane 2 passes the line (the run's start), then once more after `rundeMs`: one lap.
    void FahreEineRunde(uint32_t rundeMs)
    {
        const uint32_t basis = Emu->Zeit(0);
        for (const uint32_t ms : {1000u, 1000u + rundeMs}) {
            Emu->Ereignis(0, basis + Ticks(ms), 0x02);
            Emu->Ereignis(0, basis + Ticks(ms + 100), 0x00);
        }
        Emu->SetzeZeit(0, basis + Ticks(rundeMs + 2000));
        Emu->SetzeTakt(0, Ticks(2));
    }

    // The race window on the emulated box, ready for 'q': a series qualifying of the three
    // drivers on lane 2, `runden` laps a run.
    void QualiFenster(qint32 runden)
    {
        Bahn();
        SerienDurchgang();
        tSession& s = GlobalData->Session;
        s.QualiAufEinerSpur = true;
        s.QualiAufAllenSpuren = false;
        s.QualiSpur = 2;
        s.QualiModus = 2;
        s.QualiRunden = runden;
        Emu->NeueBox(dtSensorModul);
        Rennbildschirm(QStringLiteral("Test"));
        QualiStartampel();
        s.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
        InstalliereRennHelperDialoge();
        m_Dienste.Emu = Emu;
        ASSERT_NO_FATAL_FAILURE(OeffneFenster());
    }

    void OeffneFenster()
    {
        Fenster = new TFormRennScreen(nullptr, &m_Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
    }

    void QualiTaste(int taste, const QString& text)
    {
        QKeyEvent e(QEvent::KeyPress, taste, Qt::NoModifier, text);
        QCoreApplication::sendEvent(Fenster.data(), &e);
    }

    // Waits until the run started from the dialog runs. The emulated box delivers a run faster
    // than a driver: the window's 500 ms sequence clock must see the run running before it ends
    // (as it always does on a real track).
    bool QualiLaufLaeuft()
    {
        if (!WarteBis([this] { return RaceState() == rsLaeuft; }))
            return false;
        QElapsedTimer uhr;
        uhr.start();
        WarteBis([&] { return uhr.elapsed() > 600; }, 1000);
        return true;
    }

    // 'q', the dialog starts the next run, and the run's driver drives a lap of `rundeMs` (the
    // run goes on when it has more laps).
    void LaufMitEinerRunde(uint32_t rundeMs)
    {
        QualiTaste(Qt::Key_Q, QStringLiteral("q"));
        ASSERT_FALSE(m_Bilder.empty()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(QualiLaufLaeuft()) << int(RaceState()) << " " << MeldungsTexte().toStdString();
        FahreEineRunde(rundeMs);
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[1].SchnellsteRunde > 0;
        })) << "the lap was not counted";
    }

    const QStringList m_Fahrer{QStringLiteral("Anna"), QStringLiteral("Bernd"),
                               QStringLiteral("Clara")};
    TQualiRennenDienste m_Dienste;
    std::vector<TQualiDialogBild> m_Bilder;

private:
    std::optional<TQualiDialogHaken> m_QualiHaken;
};

} // namespace

TEST_F(QualiRennen, ThreeDriversOnOneLaneDriveTheirRunsAndThePoleReachesTheHeat)
{
    QualiFenster(1);
    ASSERT_FALSE(HasFatalFailure());
    TRennList* heat = GlobalData->SerieDaten.AktuelleRennList;

    QualiTaste(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_EQ(m_Bilder.size(), 1u) << "the start dialog " << MeldungsTexte().toStdString();
    EXPECT_EQ(m_Bilder[0].LetzterLauf, 0);
    EXPECT_EQ(m_Bilder[0].Titel, QStringLiteral("Quali nach Runden: 1 Rd."));
    EXPECT_TRUE(m_Bilder[0].ErgebnisZeilen.isEmpty()) << "no run driven yet";
    EXPECT_EQ(TimerData->RennStatus, rnQualifying);

    // One lap each: 5 s, 4 s and 4.504 s; the second run's driver takes the pole. The times
    // are whole box ticks (8 ms is 375 ticks), so a lap never rounds to a millisecond less.
    const uint32_t runden[] = {5000, 4000, 4504};
    std::map<QString, QString> zeiten;
    for (int lauf = 1; lauf <= 3; ++lauf) {
        SCOPED_TRACE(lauf);
        const QString fahrer = m_Bilder.back().Gestartet;
        ASSERT_TRUE(m_Fahrer.contains(fahrer)) << fahrer.toStdString();
        ASSERT_TRUE(QualiLaufLaeuft()) << int(RaceState()) << " " << MeldungsTexte().toStdString();
        FahreEineRunde(runden[lauf - 1]);
        ASSERT_TRUE(WarteBis([&] { return m_Bilder.size() == size_t(lauf) + 1; }))
            << "run " << lauf << " did not end: " << int(RaceState()) << " "
            << SingleAusgabe->RennModusText.toStdString();
        const TQualiDialogBild& nach = m_Bilder.back();
        EXPECT_EQ(nach.LetzterLauf, lauf);
        EXPECT_TRUE(nach.LetzterGefahren) << "the run counts as driven";
        const QString zeit = QString::number(runden[lauf - 1] / 1000.0, 'f', 3).replace('.', ',');
        EXPECT_EQ(nach.ErgebnisZeilen, QStringList{fahrer + QLatin1Char('=') + zeit});
        zeiten[fahrer] = zeit;
    }
    EXPECT_EQ(zeiten.size(), 3u) << "every driver drove once";

    // The fourth dialog had nothing left to start: the qualifying ended.
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsAbbruch; })) << int(RaceState());
    EXPECT_EQ(m_Dienste.StatusTexte.value(m_Dienste.StatusTexte.size() - 1),
              QStringLiteral("Qualifikation ist beendet"));
    EXPECT_EQ(QualiDaten().Durchgang, nullptr) << "the scratch heat is gone";
    EXPECT_EQ(TimerData->CountOfSlots, 2);
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna")) << "the drivers are back";
    EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bernd"));

    ASSERT_EQ(heat->AnzahlQualiErgebnisse(), 3);
    EXPECT_TRUE(heat->IstQualiKomplett());
    for (const QString& name : m_Fahrer) {
        qint32 zeit = 0, tank = 0;
        ASSERT_TRUE(heat->QualiZeitVonFahrer(name, zeit, tank)) << name.toStdString();
        EXPECT_EQ(QString::number(zeit / 1000.0, 'f', 3).replace('.', ','), zeiten[name])
            << name.toStdString();
    }
    QString pole;
    TPunkte punkte = 0;
    ASSERT_TRUE(heat->PoleFahrer(pole, punkte, *GlobalData->SerieDaten.PunkteList));
    EXPECT_EQ(pole, m_Bilder[1].Gestartet);
    EXPECT_EQ(punkte, 2);
}

TEST_F(QualiRennen, ADrivenQualifyingIsDrivenAgainOnlyWhenTheUserSaysSo)
{
    Bahn();
    TRennList* heat = SerienDurchgang();
    GlobalData->Session.QualiAufEinerSpur = true;
    GlobalData->Session.QualiSpur = 1;
    const auto alleMitZeit = [&] {
        qint32 zeit = 9000;
        for (const QString& name : m_Fahrer)
            heat->AddUpdateQuali(name, QString(), zeit += 100, -1, 1);
    };
    alleMitZeit();
    TQualiDialogStandIn dialoge;
    SetzeRennHelperDialoge(&dialoge);
    TRennScreenSerie serie;

    LegeAntwortFest(mrNo);
    EXPECT_FALSE(serie.StarteQuali());
    EXPECT_EQ(Meldungstexte().value(0),
              QStringLiteral("Qualifikation wurde bereits gefahren !\nQualifikation nochmals "
                             "fahren ?"));
    EXPECT_EQ(dialoge.Starts, 0);
    EXPECT_TRUE(heat->IstQualiKomplett()) << "No keeps the times";

    LegeAntwortFest(mrYes);
    EXPECT_TRUE(serie.StarteQuali());
    EXPECT_EQ(dialoge.Starts, 1);
    EXPECT_EQ(dialoge.Gezeigt, 1);
    EXPECT_FALSE(heat->HatQualiZeiten()) << "Yes clears them";
    EXPECT_NE(QualiDaten().Durchgang, nullptr);
    EXPECT_FALSE(serie.QualiBeendetMelden());

    // The dialog ends a qualifying that is complete by then: said once, scratch heat gone.
    dialoge.Ergebnis = 2;
    dialoge.ImDialog = alleMitZeit;
    EXPECT_FALSE(serie.StarteQuali());
    EXPECT_TRUE(serie.QualiBeendetMelden());
    EXPECT_FALSE(serie.QualiBeendetMelden());
    EXPECT_EQ(QualiDaten().Durchgang, nullptr);
}

TEST_F(QualiRennen, WithoutASeriesAnUnfinishedQualifyingGoesOnWhereItStopped)
{
    Bahn();
    FahrerData[3].FahrerName = QStringLiteral("Clara");
    tSession& s = GlobalData->Session;
    s.QualiAufEinerSpur = true;
    s.QualiSpur = 1;
    TQualiDialogStandIn dialoge;
    SetzeRennHelperDialoge(&dialoge);
    TRennScreenSerie serie;

    ASSERT_TRUE(serie.StarteQuali());
    EXPECT_EQ(dialoge.Starts, 1);
    TRennList* quali = QualiDaten().Durchgang;
    ASSERT_NE(quali, nullptr);
    quali->AddUpdateQuali(QStringLiteral("Anna"), QString(), 9100, -1, 1);
    quali->SetzeRennenGefahren(1, true);

    ASSERT_TRUE(serie.StarteQuali());
    EXPECT_EQ(dialoge.Starts, 1) << "the plan with Anna's time stays";
    EXPECT_EQ(QualiDaten().Durchgang, quali);

    s.QualiSpur = 2; // another lane: planned anew
    ASSERT_TRUE(serie.StarteQuali());
    EXPECT_EQ(dialoge.Starts, 2);
    EXPECT_EQ(QualiErsteSpur(), 2);
}

TEST_F(QualiRennen, InSingleModeARunsTimesGoStraightIntoTheHeat)
{
    Bahn();
    TRennList* heat = SerienDurchgang();
    GlobalData->SerieDaten.EasyModusAktiv = 1;
    TQualiDialogStandIn dialoge;
    SetzeRennHelperDialoge(&dialoge);
    TimerData->Slot[1].SchnellsteRunde = 8800;
    TRennScreenSerie serie;

    EXPECT_TRUE(serie.StarteQuali());
    EXPECT_EQ(serie.QualiLaufEnde(), sdNichts);
    EXPECT_EQ(dialoge.Gezeigt + dialoge.Starts, 0) << "the single mode window decides";
    qint32 zeit = 0, tank = 0;
    ASSERT_TRUE(heat->QualiZeitVonFahrer(QStringLiteral("Anna"), zeit, tank));
    EXPECT_EQ(zeit, 8800);
    ASSERT_TRUE(heat->QualiZeitVonFahrer(QStringLiteral("Bernd"), zeit, tank));
    EXPECT_EQ(zeit, 0) << "no lap, no time";
    GlobalData->SerieDaten.EasyModusAktiv = 0;
}

TEST_F(QualiRennen, AnAbortedRunKeepsItsTimesUnderItsDriverOnlyWhenTheUserSaysSo)
{
    QualiFenster(3); // a lap does not end the run
    ASSERT_FALSE(HasFatalFailure());
    TRennList* heat = GlobalData->SerieDaten.AktuelleRennList;
    // Slot 1 holds a driver of no qualifying entry: the run's time must not go to him.
    FahrerData[1].FahrerName = QStringLiteral("Dieter");
    const QString frage =
        QStringLiteral("Sollen die bisher gefahrenen Qualizeiten gespeichert werden ?");
    const auto fahreUndBrichAb = [&](int antwort) {
        LoescheAufgezeichneteMeldungen();
        ASSERT_NO_FATAL_FAILURE(LaufMitEinerRunde(4200));
        LegeAntwortFest(antwort);
        QualiTaste(Qt::Key_Escape, QString(QChar(27)));
        EXPECT_EQ(RaceState(), rsAbbruch);
        EXPECT_EQ(Meldungstexte(), QStringList{frage});
        EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Dieter")) << "the drivers are back";
        EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bernd"));
        EXPECT_EQ(QualiDaten().Durchgang, nullptr) << "the qualifying ended";
    };
    const auto zeitVon = [heat](const QString& fahrer) {
        qint32 zeit = -1, tank = 0;
        return heat->QualiZeitVonFahrer(fahrer, zeit, tank) ? zeit : -1;
    };

    fahreUndBrichAb(mrNo);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(heat->HatQualiZeiten()) << "No keeps nothing of the run";
    EXPECT_EQ(heat->AnzahlQualiErgebnisse(), 3);

    fahreUndBrichAb(mrYes);
    ASSERT_FALSE(HasFatalFailure());
    const QString gefahren = m_Bilder.back().Gestartet;
    ASSERT_TRUE(m_Fahrer.contains(gefahren)) << gefahren.toStdString();
    EXPECT_EQ(heat->AnzahlQualiErgebnisse(), 3) << "no entry for the driver put back";
    for (const QString& name : m_Fahrer)
        EXPECT_EQ(zeitVon(name), name == gefahren ? 4200 : 0) << name.toStdString();
    EXPECT_EQ(m_Dienste.StatusTexte.value(m_Dienste.StatusTexte.size() - 1),
              QStringLiteral("Laufende Aktion wurde abgebrochen"));

    // The qualifying goes on with the drivers still without a time.
    const size_t bilder = m_Bilder.size();
    QualiTaste(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_EQ(m_Bilder.size(), bilder + 1);
    EXPECT_NE(m_Bilder.back().Gestartet, gefahren);
    QualiTaste(Qt::Key_Escape, QString(QChar(27)));
}

TEST_F(QualiRennen, AnAbortAsksForTheResultsOfARaceOrQualifyingOnly)
{
    const struct
    {
        const char* Name;
        quint8 RennStatus;
        QString Frage; // empty: no question
    } faelle[] = {
        {"race", rnRennen,
         QStringLiteral("Sollen die bisher gefahrenen Rennergebnisse von diesem Rennen "
                        "gespeichert werden ?")},
        {"qualifying", rnQualifying,
         QStringLiteral("Sollen die bisher gefahrenen Qualizeiten gespeichert werden ?")},
        {"training", rnTraining, QString()},
    };
    TRennScreenSerie serie;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        for (const int antwort : {mrYes, mrNo}) {
            LoescheAufgezeichneteMeldungen();
            LegeAntwortFest(antwort);
            EXPECT_EQ(serie.AbbruchErgebnisseBehalten(f.RennStatus),
                      antwort == mrYes && !f.Frage.isEmpty());
            EXPECT_EQ(Meldungstexte(), f.Frage.isEmpty() ? QStringList() : QStringList{f.Frage});
        }
    }
}

TEST_F(QualiRennen, ABoxGoneForGoodKeepsTheRunsLapInTheHeatAndTheQualifyingGoesOnAfter)
{
    QualiFenster(3); // a lap does not end the run
    ASSERT_FALSE(HasFatalFailure());
    TRennList* heat = GlobalData->SerieDaten.AktuelleRennList;
    ASSERT_NO_FATAL_FAILURE(LaufMitEinerRunde(4200));
    const QString gefahren = m_Bilder.back().Gestartet;
    ASSERT_TRUE(m_Fahrer.contains(gefahren)) << gefahren.toStdString();

    // Unplugged for good: the window closes, the run's lap stays under its driver, once.
    Emu->Abstecken(0);
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("USB"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna")) << "the drivers are back";
    EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bernd"));
    EXPECT_EQ(QualiDaten().Durchgang, nullptr) << "the qualifying ended";
    EXPECT_EQ(heat->AnzahlQualiErgebnisse(), 3);
    for (const QString& name : m_Fahrer) {
        qint32 zeit = -1, tank = 0;
        EXPECT_TRUE(heat->QualiZeitVonFahrer(name, zeit, tank)) << name.toStdString();
        EXPECT_EQ(zeit, name == gefahren ? 4200 : 0) << name.toStdString();
    }

    // The box back: the qualifying goes on with a driver still without a time.
    Emu->Anstecken(0, true);
    LoescheAufgezeichneteMeldungen();
    ASSERT_NO_FATAL_FAILURE(OeffneFenster());
    const size_t bilder = m_Bilder.size();
    QualiTaste(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_EQ(m_Bilder.size(), bilder + 1) << MeldungsTexte().toStdString();
    EXPECT_NE(m_Bilder.back().Gestartet, gefahren);
    EXPECT_TRUE(QualiLaufLaeuft()) << int(RaceState()) << " " << MeldungsTexte().toStdString();
}
