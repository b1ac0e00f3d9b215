// A team race on the emulated box in the offscreen race window: the driver change dialog shows
// the running stints, takes a new driver on one lane, records the finished stint and lets the
// new driver's stint count from the change; the team overview shows both stints.
#include "race/RennScreenTest.h"

#include "core/UDBCache.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerienExplorer.h"
#include "series/UTeamMembers.h"
#include "series/ui/FoSRTeamFahrerWechsel.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrTeamRennenUebersicht.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

class TeamRennenImFenster : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeSerienObjekte();
        ErzeugeDBCache(30, 25);
        tSerieDaten& sd = GlobalData->SerieDaten;
        sd.TeamRennen = 1;
        sd.LetztesRennen = 1;
        for (const auto& [fahrer, team] :
             {std::pair{"Anna", "Rot"}, std::pair{"Carla", "Rot"}, std::pair{"Bernd", "Blau"}})
            sd.TeamMembers->AddFahrer(QString::fromLatin1(fahrer), QString::fromLatin1(team));
        m_Durchgang = sd.AktuelleSerie->NeuerDurchgang(QStringLiteral("Tag"));
        m_Durchgang->AnzahlRennen = 1;
        m_Durchgang->AnzahlSlots = 2;
        m_Durchgang->AddStart(1, 0, 1, QStringLiteral("Annas Wagen"), QStringLiteral("Rot"), 1);
        m_Durchgang->AddStart(1, 0, 2, QStringLiteral("Bernds Wagen"), QStringLiteral("Blau"), 2);
        sd.AktuelleRennList = m_Durchgang;
    }
    void TearDown() override
    {
        delete Fenster.data();
        FreigebeDBCache();
        FreigebeSerienObjekte();
        RennScreenTest::TearDown();
    }

    // Passes of (time in ms, lane bits), handed to the box in time order as a real box records
    // them.
    void Passe(std::vector<std::pair<uint32_t, uint8_t>> passe)
    {
        std::sort(passe.begin(), passe.end());
        for (const auto& [t, spur] : passe) {
            Emu->Ereignis(0, Ticks(t), spur);
            Emu->Ereignis(0, Ticks(t + 100), 0x00);
        }
    }

    TRennList* m_Durchgang = nullptr;
};

TEST_F(TeamRennenImFenster, FahrerwechselZeichnetStintsAufUndDieUebersichtZeigtBeide)
{
    Bahn();
    FahrerData[1].Team = QStringLiteral("Rot");
    FahrerData[2].Team = QStringLiteral("Blau");
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Team"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Team");
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0, false,
                                             false, QStringLiteral("start"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());

    // Anna drives two laps (4 s and 3.5 s), Bernd one.
    Passe({{1000, 0x01}, {5000, 0x01}, {8500, 0x01}, {1200, 0x02}, {5600, 0x02}});
    Emu->SetzeZeit(0, Ticks(9000));
    ASSERT_TRUE(WarteBis([] {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[1].Runde == 2 && TimerData->Slot[2].Runde == 1;
    }));

    {
        TFormSRTeamFahrerWechsel dialog(Fenster);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fahrerwechsel im TeamModus"));
        EXPECT_EQ(dialog.btnSave->text(), QStringLiteral("Übernahme"));
        ASSERT_EQ(m_Durchgang->TeamFahrerSets.Count(), 2) << "the running stints, provisional";
        EXPECT_EQ(m_Durchgang->TeamFahrerSets.At(0)->AnzahlRunden, 2);
        EXPECT_EQ(m_Durchgang->TeamFahrerSets.At(0)->Vorlaeufig, 1);
        TFrameAuswahlFahrer& auswahl = *dialog.FrameTeamModusAuswahlFahrerWechsel;
        EXPECT_EQ(auswahl.Zeilen[1]->FahrerText(), QStringLiteral("Anna"));
        auswahl.Zeilen[1]->SetzeFahrer(QStringLiteral("Carla"));
        dialog.btnSave->click();
    }
    ASSERT_EQ(m_Durchgang->TeamFahrerSets.Count(), 1) << "one final stint, for lane 1 only";
    const TTeamFahrerSet& anna = *m_Durchgang->TeamFahrerSets.At(0);
    EXPECT_EQ(anna.TeamName, QStringLiteral("Rot"));
    EXPECT_EQ(anna.FahrerName, QStringLiteral("Anna"));
    EXPECT_EQ(anna.AnzahlRunden, 2);
    EXPECT_NEAR(anna.SchnellsteRunde, 3500, 1); // whole box ticks
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Carla"));
    EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bernd"));

    // Carla's first pass finishes the lap running at the change, which is not hers.
    Passe({{12000, 0x01}, {16200, 0x01}});
    Emu->SetzeZeit(0, Ticks(17000));
    ASSERT_TRUE(WarteBis([] {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[1].Runde == 4;
    }));

    // The dialog opened again shows both stints of team Rot; cancelled, it leaves none behind.
    TFormSRTeamFahrerWechsel nochmal(Fenster);
    TFrameTeamRennenUebersicht& u = *nochmal.FrameTeamRennenUebersicht1;
    const QList<QStandardItem*> rot =
        u.Modell->findItems(QStringLiteral("Rot"), Qt::MatchRecursive);
    ASSERT_EQ(rot.size(), 1);
    ASSERT_EQ(rot.first()->rowCount(), 2);
    EXPECT_EQ(rot.first()->child(0)->text(), QStringLiteral("Anna"));
    EXPECT_EQ(rot.first()->child(1)->text(), QStringLiteral("Carla"));
    u.tv->setCurrentIndex(rot.first()->index());
    u.tvClick(rot.first()->index());
    QAbstractItemModel* liste = u.lv->lv->model();
    ASSERT_EQ(liste->rowCount(), 2);
    QStringList zeilen;
    for (int r = 0; r < liste->rowCount(); ++r)
        zeilen << liste->index(r, 0).data().toString() + QLatin1Char(' ') +
                      liste->index(r, 1).data().toString();
    zeilen.sort();
    EXPECT_EQ(zeilen, (QStringList{"Anna 2", "Carla 2"}));
    nochmal.btnCancel->click();
    EXPECT_EQ(m_Durchgang->TeamFahrerSets.Count(), 1);
}

} // namespace
