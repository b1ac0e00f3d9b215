// Fixture of the series races in the race window: the race window's fixture with the test
// data's drivers and cars in the master-data cache, the series objects and the program's
// dialogs between the races (start dialog and after-race dialog), the emulated box, and the
// steps a race director takes: a key to the window, "Lauf starten" in the start dialog, laps
// on lanes 1 and 2.
#pragma once

#include "RennScreenTest.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "race/ui/RennHelperDialoge.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/UTeamMembers.h"
#include "series/ui/FoSRNachRennen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <mutex>

// The program's services; counts the window's sequence steps (each ends with the records) and
// the race ends that reached the statistics, and keeps the status texts.
class TSerienRennDienste : public TBeobachteteDienste
{
public:
    int Schritte = 0;
    int Rennenden = 0;
    QStringList StatusTexte;

    bool SchreibeRekorde() override
    {
        ++Schritte;
        return TBeobachteteDienste::SchreibeRekorde();
    }
    bool SpeichereResultate() override
    {
        ++Rennenden;
        return TBeobachteteDienste::SpeichereResultate();
    }
    bool SpeichereRennende() override
    {
        ++Rennenden;
        return TBeobachteteDienste::SpeichereRennende();
    }
    void ZeigeStatusText(const QString& text, qint32 sekunden) override
    {
        StatusTexte << text;
        TBeobachteteDienste::ZeigeStatusText(text, sekunden);
    }
};

class SerienRennenTest : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        QString fehler;
        ASSERT_TRUE(TestRennbahnDaten::FuelleMitCache(&fehler)) << fehler.toStdString();
        ErzeugeSerienObjekte();
        InstalliereRennHelperDialoge();
        Emu->NeueBox(dtSensorModul);
        m_Dienste.Emu = Emu;
    }
    void TearDown() override
    {
        delete Fenster.data(); // with it the after-race dialog it owns
        SetzeRennHelperDialoge(nullptr);
        FreigebeSerienObjekte();
        FreigebeDBCache();
        RennScreenTest::TearDown();
    }

    // The race window on the emulated box with start lights that release a race at once (or
    // the race screen's own start lights when `sofort` is false).
    void RennFenster(bool sofort = true)
    {
        Rennbildschirm(QStringLiteral("Test"), QStringLiteral("Rennen.xml"), m_WeitereElemente);
        if (sofort)
            SofortStartampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test"));
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
        GlobalData->Session.RennRunden = 10;
        GlobalData->Session.RennZeit = 0;
        Fenster = new TFormRennScreen(nullptr, &m_Dienste);
        SchnellerAblauf(*Fenster);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
    }

    // The window's sequence steps are driven by what happened (a run ended, a dialog chose),
    // not by their count: a faster step clock than the window's 500 ms takes each race and run
    // through sooner.
    static void SchnellerAblauf(TFormRennScreen& fenster)
    {
        fenster.RennScreenAblaufTimer.setInterval(100);
    }

    void Taste(int taste, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, taste, Qt::NoModifier, text);
        QCoreApplication::sendEvent(Fenster.data(), &e);
    }

    static TFormSRNachRennen* NachRennenDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFormSRNachRennen*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // The start (or after-race) dialog on its page "Nächster Lauf"; nullptr (with the failure)
    // when it did not come.
    static TFormSRNachRennen* NaechsterLaufSeite()
    {
        if (!WarteBis([] { return NachRennenDialog() != nullptr; })) {
            ADD_FAILURE() << "no start dialog: " << MeldungsTexte().toStdString();
            return nullptr;
        }
        TFormSRNachRennen* d = NachRennenDialog();
        d->sPageControlLauf->setCurrentWidget(d->tsNaechsterLauf);
        return d;
    }

    // The race window, 'a', and the start dialog on its page "Nächster Lauf"; nullptr (with
    // the failure) when either did not come.
    TFormSRNachRennen* OeffneStartDialog()
    {
        RennFenster();
        if (HasFatalFailure())
            return nullptr;
        Taste(Qt::Key_A, QStringLiteral("a"));
        return NaechsterLaufSeite();
    }

    // 'a' and, in a series, the start dialog's "Lauf starten"; with `laeuft` waits until the
    // race runs.
    void StarteRennen(bool serie, bool laeuft = true)
    {
        Taste(Qt::Key_A, QStringLiteral("a"));
        if (serie) {
            ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                << "no start dialog: " << MeldungsTexte().toStdString();
            TFormSRNachRennen* d = NachRennenDialog();
            d->sPageControlLauf->setCurrentWidget(d->tsNaechsterLauf);
            d->btnNaechsterLauf->click();
        }
        if (laeuft) {
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
                << int(RaceState()) << " " << MeldungsTexte().toStdString();
        }
    }

    // From the box's time on, lane 1 passes at 1, 4 and 7.4 s and lane 2 at 1.2, 5 and 9 s:
    // the start and two laps each, the fastest 3 s and 3.8 s. The base is a whole number of
    // 8 ms, so every pass is a whole box tick and a whole millisecond.
    void FahreZweiRundenAbJetzt()
    {
        const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        const std::pair<uint32_t, uint8_t> passe[] = {{1000, 0x01}, {1200, 0x02}, {4000, 0x01},
                                                      {5000, 0x02}, {7400, 0x01}, {9000, 0x02}};
        for (const auto& [ms, spur] : passe) {
            Emu->Ereignis(0, basis + Ticks(ms), spur);
            Emu->Ereignis(0, basis + Ticks(ms + 100), 0x00);
        }
        Emu->SetzeZeit(0, basis + Ticks(10000));
        Emu->SetzeTakt(0, Ticks(2));
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[1].Runde == 2 && TimerData->Slot[2].Runde == 2;
        })) << "the laps were not counted";
    }

    // Escape, the laps kept: race `r` of the current heat ends and its result goes into the
    // heat. Call through ASSERT_NO_FATAL_FAILURE.
    void BeendeSerienRennen(int r)
    {
        LegeAntwortFest(mrYes);
        Taste(Qt::Key_Escape, QString(QChar(27)));
        ASSERT_TRUE(WarteBis([r] {
            TSerieSperre sperre(SerieLock());
            return GlobalData->SerieDaten.AktuelleRennList->IstRennenGefahren(r);
        })) << MeldungsTexte().toStdString();
    }

    // Waits until the window's sequence timer has run two more steps.
    bool ZweiSchritteSpaeter()
    {
        const int bis = m_Dienste.Schritte + 2;
        return WarteBis([&] { return m_Dienste.Schritte >= bis; });
    }

    // The heat "Abend" of two races of ten laps on lane positions 1 and 2, stored as the series
    // explorer leaves it: `start(r, p)` starts race r on position p (in a team heat a team of
    // Anna, Bernd or Clara alone); on a digital track the positions seat cars 2 and 4. Call
    // through ASSERT_NO_FATAL_FAILURE.
    static void AbendMitZweiRennen(bool digital, bool single, bool team,
                                   const std::function<QString(int, int)>& start)
    {
        TRennList* d = NeuerAbendDurchgang();
        if (digital) {
            GlobalData->SerieDaten.AktuelleSerie->CourseTyp = 1;
            d->AktiveSlots[1] = 2;
            d->AktiveSlots[2] = 4;
        }
        GlobalData->SerieDaten.EasyModusAktiv = single ? 1 : 0;
        if (team) {
            GlobalData->SerieDaten.TeamRennen = 1;
            for (const char* fahrer : {"Anna", "Bernd", "Clara"})
                GlobalData->SerieDaten.TeamMembers->AddFahrer(
                    QLatin1String(fahrer), QStringLiteral("Team ") + QLatin1String(fahrer));
        }
        d->AnzahlRennen = 2;
        d->RennDaten.ZeitAuswertung.edRennRunden = QStringLiteral("10");
        d->RennDaten.NachJedemEinzelrennenPunkte = true;
        for (int r = 1; r <= 2; ++r)
            for (int p = 1; p <= 2; ++p)
                ASSERT_TRUE(d->AddStart(r, 0, p, QString(), start(r, p), digital ? p * 2 : p).Ok());
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    }

    // The series' heats as the database holds them, read into a series of their own.
    static std::unique_ptr<TSerie> GespeicherteSerie()
    {
        TObjRennSession store;
        QString text;
        if (!store.Laden(otSerieTSerie, QStringLiteral("Clubabend"), text))
            return nullptr;
        TXMLHelper xml;
        if (!xml.LoadXML(text))
            return nullptr;
        auto serie = std::make_unique<TSerie>();
        serie->LeseXML(xml);
        return serie;
    }

    TSerienRennDienste m_Dienste;
    // Further elements of the race screen (Rennbildschirm's `weitere`).
    QByteArray m_WeitereElemente;
};
