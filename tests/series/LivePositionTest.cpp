// Live positions of a running series heat and what the race screens show of them.
#include "series/SerieTestHilfe.h"
#include "series/USerie.h"
#include "series/USerieAusgabeRennListe.h"
#include "series/USerieWertQuellen.h"

#include "core/ULkData.h"
#include "screens/UGrafVar.h"
#include "screens/ULwScreenDaten.h"
#include "screens/ULwVariablen.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Puts a heat with one driven and one running race into the global data and checks the places
// worked out from both. SetUp creates the globals before it hangs the fixture's series and points
// table into them, so these members must live until TearDown has released the globals again. The
// first test reads the order back from the heat and from the lanes, by laps and then by points.
// The second sends the lap order through the screen data into drawn variables and also asks the
// value sources directly.
class LivePosition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->SerieDaten.PunkteList = &m_Punkte;
        GlobalData->SerieDaten.AktuelleSerie = &m_Serie;
        GlobalData->SerieDaten.SerieAktiv = 1;
        GlobalData->SerieDaten.SerieName = QStringLiteral("Winterpokal");
        // Race 1 is driven, race 2 runs with Anna on lane 1, Bernd on 2, Carl on 3.
        m_Durchgang = m_Serie.NeuerDurchgang(QStringLiteral("Januar"));
        FuelleDurchgang(*m_Durchgang, 3,
                        {{1, "Anna", 12, 300},
                         {1, "Bernd", 10, 100},
                         {1, "Carl", 11, 200},
                         {2, "Anna", 0, 0, 0, 0, false},
                         {2, "Bernd", 0, 0, 0, 0, false},
                         {2, "Carl", 0, 0, 0, 0, false},
                         {3, "Anna", 0, 0, 0, 0, false},
                         {3, "Dora", 0, 0, 0, 0, false}});
        GlobalData->SerieDaten.AktuelleRennList = m_Durchgang;
        TimerData->CountOfSlots = 4;
        const char* namen[] = {"Anna", "Bernd", "Carl"};
        const int runden[] = {3, 6, 4};
        for (int s = 1; s <= 3; ++s) {
            FahrerData[s].FahrerName = QString::fromLatin1(namen[s - 1]);
            TimerData->Slot[s].Runde = runden[s - 1];
            // The lane places come out as 3, 2 and 1 for lanes 1 to 3. Bernd is only second here
            // but leads on total laps, so a calculation that mixed up the two sources would give
            // another order.
            TimerData->Slot[s].Position = 4 - s;
        }
    }
    void TearDown() override
    {
        // The second test sets this pointer; it is taken back before the data behind the sources
        // are released.
        ScreenDaten().Quellen = nullptr;
        FreigebeLkData();
    }

    Tabelle m_Punkte{10, 6, 3};
    TSerie m_Serie;
    TRennList* m_Durchgang = nullptr;
};

} // namespace

TEST_F(LivePosition, DrivenRacesPlusTheLanesCurrentLapsGiveThePlaces)
{
    // Anna 12 + 3, Bernd 10 + 6, Carl 11 + 4: Bernd leads, Anna and Carl on 15 laps by time.
    TSerieAusgabeRennListe ausgabe;
    ausgabe.UpdatePositionFahrer();
    QStringList reihe;
    QString fahrer;
    // The loop ends at the first place without a driver. Dora has no driven race and is on no
    // lane, so the list stops after three names.
    for (int n = 1; m_Durchgang->FahrernameBeiPosition(n, fahrer); ++n)
        reihe << fahrer;
    EXPECT_EQ(reihe, (QStringList{"Bernd", "Carl", "Anna"}));
    EXPECT_EQ(TimerData->Slot[1].SeriePosition, 3);
    EXPECT_EQ(TimerData->Slot[2].SeriePosition, 1);
    EXPECT_EQ(TimerData->Slot[3].SeriePosition, 2);
    EXPECT_FALSE(m_Durchgang->FahrernameBeiPosition(0, fahrer));
    EXPECT_EQ(m_Durchgang->PositionVonFahrername(QStringLiteral("Dora")), 0);

    // With points per race: the race's points plus those of the lane's current place.
    m_Durchgang->RennDaten.NachJedemEinzelrennenPunkte = true;
    // The index counts the starts from 0 in the order they were added, so 0 and 2 are Anna and
    // Carl in race 1. Bernd's start at index 1 keeps 0 points.
    m_Durchgang->GetRennSet(0)->Punkte = 10; // Anna
    m_Durchgang->GetRennSet(2)->Punkte = 6;  // Carl
    // The first part left 1 here; the 0 makes it visible if the next update writes the lane's
    // place.
    TimerData->Slot[2].SeriePosition = 0;
    m_Durchgang->UpdatePositionFahrer();
    reihe.clear();
    for (int n = 1; m_Durchgang->FahrernameBeiPosition(n, fahrer); ++n)
        reihe << fahrer;
    // Carl 6 + 10 (lane place 1), Anna 10 + 3 (place 3), Bernd 0 + 6 (place 2).
    EXPECT_EQ(reihe, (QStringList{"Carl", "Anna", "Bernd"}));
    EXPECT_EQ(TimerData->Slot[2].SeriePosition, 0) << "not written with points per race";
}

TEST_F(LivePosition, TheRaceScreenShowsTheLiveLeaderAndTheSeriesTexts)
{
    m_Durchgang->UpdatePositionFahrer();
    ScreenDaten().Quellen = &SerienWertQuellen();
    // The sources have to be set before this call, as the texts below are drawn from the refreshed
    // screen data.
    ErneuereScreenDaten();

    QImage puffer(400, 80, QImage::Format_RGB32);
    puffer.fill(qRgb(255, 255, 255));
    const TLwWertKontext werte = ScreenDaten().Kontext(QString(), nullptr);
    LkArray<tSlotFarbe, 1, 8> farben;
    TGrafKontext kontext;
    kontext.Puffer = &puffer;
    kontext.Werte = &werte;
    kontext.SlotFarben = &farben;

    const struct
    {
        int nummer;
        int nr;
        const char* text;
    } faelle[] = {
        {vnCrplatz, 1, "1"},           {vnCrfahrer, 1, "Bernd"},
        {vnCrfahrer, 3, "Anna"},       {vnCrfahrer, 4, ""},
        {vnCrname, 1, "Winterpokal"},  {vnCranzahlrennengefahren, 1, "1"},
        {vnCraktuellesrennen, 1, "2"},
    };
    for (const auto& f : faelle) {
        TRbElement e;
        e.Art = TRbArt::Variable;
        e.Nummer = f.nummer;
        e.ElementName = VariableMitNummer(f.nummer)->Name;
        // A filler that matches none of the expected texts. Place 4 has no driver and must come
        // out empty, so a filler left standing would be noticed.
        e.Text = QStringLiteral("XXXXXXXX");
        e.Left = 10;
        e.Top = 10;
        e.Nr = f.nr;
        e.FontHoehe = 30;
        e.FontName = QStringLiteral("Arial");
        e.Farbe = clRed;
        TGrafVar var(e);
        var.Vorbereiten(kontext);
        var.Binde(1, 1);
        var.Zeichne(kontext);
        EXPECT_EQ(var.LetzterText, QString::fromUtf8(f.text)) << e.ElementName.toStdString();
    }

    // The next driver of a lane, the heat's place of a slot, a qualifying place.
    const TSerieWertQuellen& q = SerienWertQuellen();
    // Race 2 is running, and the second start of race 3 is Dora's, so she follows Bernd on lane 2.
    EXPECT_EQ(q.NaechsteFahrer(2), QStringLiteral("Dora"));
    qint32 wert = 0;
    ASSERT_TRUE(q.SerienZahl(vnCrpositiongesamt, 2, wert));
    EXPECT_EQ(wert, 1);
    m_Durchgang->AddUpdateQuali(QStringLiteral("Anna"), QString(), 9000, 0, 1);
    m_Durchgang->AddUpdateQuali(QStringLiteral("Carl"), QString(), 8000, 0, 3);
    // With 7000 Anna would beat Carl's 8000 and take place 1, although her stored 9000 is slower.
    // A time of 0 gives no place at all.
    ASSERT_TRUE(q.QualiPlatzBeiZeit(QStringLiteral("Anna"), 7000, wert));
    EXPECT_EQ(wert, 1);
    EXPECT_FALSE(q.QualiPlatzBeiZeit(QStringLiteral("Anna"), 0, wert));

    // No series running: the texts stay empty.
    GlobalData->SerieDaten.SerieAktiv = 0;
    EXPECT_TRUE(q.SerienText(vnCrname).isEmpty());
}
