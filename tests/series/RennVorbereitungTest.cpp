// Between two races of a heat: slot preparation, the result of the race just driven into its
// starts, the editable result rows, and the mini series of simple races.
#include "series/SerieTestHilfe.h"
#include "series/UMiniSerie.h"
#include "series/USRErgebnisUebernahme.h"
#include "series/USRRennErgebnisZeilen.h"
#include "series/USRRennVorbereitung.h"
#include "series/USerie.h"

#include "core/ULkData.h"

#include <gtest/gtest.h>

namespace {

// The global data points at members of this fixture. TearDown releases it while m_Punkte and
// m_Serie still exist, since members are destroyed only after TearDown.
class RennVorbereitung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->SerieDaten.PunkteList = &m_Punkte;
        GlobalData->SerieDaten.AktuelleSerie = &m_Serie;
        GlobalData->SerieDaten.SerieAktiv = 1;
        d = m_Serie.NeuerDurchgang(QStringLiteral("Januar"));
        GlobalData->SerieDaten.AktuelleRennList = d;
    }
    void TearDown() override { FreigebeLkData(); }

    Tabelle m_Punkte{10, 6, 3, 1};
    TSerie m_Serie;
    // The heat made by m_Serie in SetUp; the fixture does not delete it.
    TRennList* d = nullptr;
};

TEST_F(RennVorbereitung, TeilstreckeSetztFortAbLetzterPosition)
{
    // Anna drove race 1 and stopped at 40 percent of a lap; Bernd has not driven yet.
    FuelleDurchgang(*d, 3,
                    {{1, "Anna", 12, 0, 40},
                     {2, "Bernd", 0, 0, 0, 0, false},
                     {2, "Anna", 0, 0, 0, 0, false},
                     {3, "Anna", 0, 0, 0, 0, false},
                     {3, "Carl", 0, 0, 0, 0, false}});
    // The partial distance is the fifth value of a row. Within a race the lane position follows
    // the order of the rows, so Bernd has position 1 in race 2 and Anna position 2.
    d->RennDaten.rbRennenTeilStrecke = true;
    d->GetRennSet(0)->TankStand = 61000;

    // The last three fields are the flags expected in the slot and the timer data once the race is
    // prepared.
    struct Fall
    {
        const char* Name;
        bool StartZiel;
        quint8 Fortsetzen;
        quint8 StartAktiv;
        quint8 NichtStartZiel;
    };
    for (const Fall& f : {Fall{"ohne Start/Ziel-Regel", false, 1, 1, 1},
                          Fall{"Rennstart immer an Start/Ziel", true, 0, 0, 0}}) {
        SCOPED_TRACE(f.Name);
        // Changed between two preparations of the same race, so the second one must also clear the
        // flags set by the first.
        d->RennDaten.TeilStreckeAuswertung.cbRennStartStartZiel = f.StartZiel;
        BereiteRennenVor(*d, 2, true);
        const tSlotData& anna = TimerData->Slot[2];
        EXPECT_EQ(anna.TeilstreckeFortsetzen, f.Fortsetzen);
        // The position is handed over in both cases; the rule for start and finish only switches
        // the flags off.
        EXPECT_EQ(anna.TeilstreckePosition, 40);
        EXPECT_EQ(anna.TeilstreckeStartAktiv, f.StartAktiv);
        // The tank comes from her last driven start and is marked to be kept, whichever rule
        // applies.
        EXPECT_EQ(anna.TankStand1000, 61000);
        EXPECT_EQ(anna.TankBehalten, 1);
        EXPECT_EQ(TimerData->Slot[1].TeilstreckeFortsetzen, 0); // Bernd's first run
        EXPECT_EQ(TimerData->TeilstreckeStartNichtStartZiel, f.NichtStartZiel);
    }
    // Race 2 is prepared: the drivers after it are those of race 3, by lane position.
    EXPECT_EQ(GlobalData->SerieDaten.SRNaechsterFahrer[1], QStringLiteral("Anna"));
    EXPECT_EQ(GlobalData->SerieDaten.SRNaechsterFahrer[2], QStringLiteral("Carl"));
    EXPECT_EQ(GlobalData->SerieDaten.SREinzelRennenGruppe, 2);
    EXPECT_FALSE(d->IstRennenGefahren(2)) << "the temporary mark is removed";
}

TEST_F(RennVorbereitung, TankAusQualiOderLetztemStartNurBeimAnwenden)
{
    // Anna has a driven start to take the tank from. Bernd has none, so his tank has to come from
    // the qualifying.
    FuelleDurchgang(
        *d, 2,
        {{1, "Anna", 12, 300}, {2, "Anna", 0, 0, 0, 0, false}, {2, "Bernd", 0, 0, 0, 0, false}});
    d->RennDaten.rbRennenZeit = true;
    d->GetRennSet(0)->TankStand = 70000;
    // The entry is made directly and not through AddUpdateQuali, so the name and the values are
    // filled in by hand.
    TFahrerObj* quali = d->QualiErgebnisse.Add(QStringLiteral("Bernd"));
    quali->FahrerName = QStringLiteral("Bernd");
    quali->QualiZeit = 5000;
    quali->TankStand = 83000;
    d->WerteDurchgangAus();
    // A full tank in both slots differs from the 70000 and the 83000 expected later, so a slot
    // that was not written can be told apart.
    TimerData->Slot[1].TankStand1000 = 100000;
    TimerData->Slot[2].TankStand1000 = 100000;

    // With false as the last argument the race is only previewed; the tank is written when it is
    // true.
    BereiteRennenVor(*d, 2, false);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 100000) << "a preview writes no tank";
    EXPECT_EQ(TimerData->Slot[1].RundenImDurchgang, -1);

    BereiteRennenVor(*d, 2, true);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 70000); // Anna: her last start
    // The laps she has driven in this heat so far, taken from race 1.
    EXPECT_EQ(TimerData->Slot[1].RundenImDurchgang, 12);
    EXPECT_EQ(TimerData->Slot[2].TankStand1000, 83000); // Bernd: his qualifying
    // 83000 of 100000 is 83 percent; the percentage is kept in step with the tank.
    EXPECT_EQ(TimerData->Slot[2].TankProzent, 83);

    // "tank to 100%": the after-race dialog leaves the tank, the single mode takes it.
    d->RennDaten.TankEinzelRennenSet100 = true;
    // The slot still holds 70000 from the call before. Without this reset it would not show
    // whether the next call leaves the tank alone.
    TimerData->Slot[1].TankStand1000 = 100000;
    BereiteRennenVor(*d, 2, true);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 100000);
    BereiteRennenVor(*d, 2, true, TVorbereitungsArt::EasyModus);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 70000);
}

TEST_F(RennVorbereitung, RennergebnisAusDenSlotsInDieStarts)
{
    // The three starts are open and have no laps; what the checks find later must have come from
    // the slots.
    FuelleDurchgang(*d, 2,
                    {{1, "Anna", 0, 0, 0, 0, false},
                     {1, "Bernd", 0, 0, 0, 0, false},
                     {2, "Anna", 0, 0, 0, 0, false}});
    d->RennDaten.rbRennenZeit = true;
    TimerData->Slot[1].Runde = 14;
    TimerData->Slot[1].GesamtZeit = 301000;
    TimerData->Slot[1].SchnellsteRunde = 5100;
    // The marker for "no time" can stand in the lap count too. It must not reach the start as a
    // number, so laps and fastest lap become 0.
    TimerData->Slot[2].Runde = KeineZeit; // never crossed the line
    TimerData->Slot[2].SchnellsteRunde = KeineZeit;
    TimerData->Reihenfolge[1] = 1;
    TimerData->Reihenfolge[2] = 2;
    FahrzeugData[1].FahrzeugName = QStringLiteral("Porsche");

    ASSERT_TRUE(UebernehmeRennErgebnis(*d, 1, 1).Ok());
    const TRennSet& anna = *d->GetStartAufSteckplatz(1, 1);
    EXPECT_TRUE(anna.Gefahren);
    EXPECT_EQ(anna.Runden, 14);
    EXPECT_EQ(anna.Gesamtzeit, 301000);
    EXPECT_EQ(anna.SchnellsteRunde, 5100);
    EXPECT_EQ(anna.FahrzeugName, QStringLiteral("Porsche"));
    EXPECT_EQ(anna.Platz, 1);
    const TRennSet& bernd = *d->GetStartAufSteckplatz(1, 2);
    EXPECT_EQ(bernd.Runden, 0);
    EXPECT_EQ(bernd.SchnellsteRunde, 0);
    EXPECT_EQ(bernd.Restzeit, 0);
    qint32 runden = 0;
    // The result of the heat is up to date without a further call, so taking over the race
    // evaluates the heat as well.
    EXPECT_TRUE(d->ErgebnisRunden(QStringLiteral("Anna"), runden));
    EXPECT_EQ(runden, 14);
    EXPECT_FALSE(UebernehmeRennErgebnis(*d, 9, 2).Ok()) << "a race the heat does not have";
}

TEST_F(RennVorbereitung, ErgebniszeilenNachSteckplatzUndKorrektur)
{
    // Lanes 1, 2 and 4: lane position 3 is lane 4. Two drivers share place 2.
    FuelleDurchgang(*d, 1, {{1, "Anna", 10}, {1, "Bernd", 9}, {1, "Carl", 9}});
    // Position and lane number differ only here, so a row that mixes them up shows 3 instead of 4.
    d->AktiveSlots[3] = 4;
    d->AnzahlSlots = 3;
    // The places are written straight into the starts, as no evaluation runs in this test.
    d->GetStartAufSteckplatz(1, 1)->Platz = 1;
    d->GetStartAufSteckplatz(1, 2)->Platz = 2;
    d->GetStartAufSteckplatz(1, 3)->Platz = 2;
    d->GetStartAufSteckplatz(1, 3)->Punkte = 6;
    d->RennDaten.NachJedemEinzelrennenPunkte = true;

    // The first function turns a lane position into the label shown in the row, here 4 for
    // position 3.
    auto zeilen = SRErgebnisZeilen(
        *d, 1, [](int p) { return QString::number(p == 3 ? 4 : p); }, [](int) { return false; });
    ASSERT_EQ(zeilen.size(), 3);
    EXPECT_EQ(zeilen[2].SteckPlatz, 3);
    EXPECT_EQ(zeilen[2].Kennung, QStringLiteral("4"));
    EXPECT_EQ(zeilen[2].Fahrer, QStringLiteral("Carl")) << "tied places keep the lane order";
    // Points are shown with a decimal comma and one decimal place.
    EXPECT_EQ(zeilen[2].Punkte, QStringLiteral("6,0")) << "the start's own points";

    // Partial distance 150 is held to 99; laps and points are taken.
    zeilen[2].Runden = QStringLiteral("11");
    zeilen[2].Wert = QStringLiteral("150");
    zeilen[2].Punkte = QStringLiteral("7,25");
    QString fehler;
    // Takes the rows over into the starts and also corrects their text: the 150 typed in becomes
    // 99 in the start and in the row.
    ASSERT_TRUE(UebernehmeSRErgebnisZeilen(*d, 1, zeilen, fehler)) << fehler.toStdString();
    const TRennSet& carl = *d->GetStartAufSteckplatz(1, 3);
    EXPECT_EQ(carl.Runden, 11);
    EXPECT_EQ(carl.TeilStrecke, 99);
    EXPECT_EQ(zeilen[2].Wert, QStringLiteral("99"));
    // Points keep one decimal place: 7,25 becomes 7.2 and not 7.3.
    EXPECT_DOUBLE_EQ(double(carl.Punkte), 7.2);

    // A time row: "12,3456" seconds are 12346 ms. Text that is no number is refused.
    d->RennDaten.rbRennenZeit = true;
    // Both functions may be left out.
    zeilen = SRErgebnisZeilen(*d, 1, nullptr, nullptr);
    zeilen[0].Wert = QStringLiteral("12,3456");
    ASSERT_TRUE(UebernehmeSRErgebnisZeilen(*d, 1, zeilen, fehler));
    // 12.3456 seconds are 12345.6 ms, rounded up to 12346; the row then shows the rounded value.
    EXPECT_EQ(d->GetStartAufSteckplatz(1, 1)->Gesamtzeit, 12346);
    EXPECT_EQ(zeilen[0].Wert, QStringLiteral("12,346"));
    zeilen[1].Runden = QStringLiteral("neun");
    EXPECT_FALSE(UebernehmeSRErgebnisZeilen(*d, 1, zeilen, fehler));
    // The message quotes the text that could not be read.
    EXPECT_TRUE(fehler.contains(QStringLiteral("neun"))) << fehler.toStdString();
    EXPECT_EQ(zeilen[1].Runden, QStringLiteral("neun")) << "the row is kept as typed";
    // The start keeps its old 9 laps when the row is refused.
    EXPECT_EQ(d->GetStartAufSteckplatz(1, 2)->Runden, 9);
}

TEST(MiniSerie, SummiertUndOrdnetNachRundenDannZeit)
{
    TMiniSerie m;
    m.AddErgebnis(QStringLiteral("Anna"), 20, 300000);
    m.AddErgebnis(QStringLiteral("Bernd"), 43, 900000);
    // Upper and lower case do not matter: this counts as Anna's second race, and the first
    // spelling is kept.
    m.AddErgebnis(QStringLiteral("anna"), 22, 310000);
    m.AddErgebnis(QStringLiteral("Carl"), 42, 500000);
    QString fahrer;
    qint32 runden = 0, zeit = 0, rennen = 0;
    ASSERT_TRUE(m.GetErgebnis(0, fahrer, runden, zeit, rennen));
    EXPECT_EQ(fahrer, QStringLiteral("Bernd")) << "more laps beat a shorter time";
    ASSERT_TRUE(m.GetErgebnis(1, fahrer, runden, zeit, rennen));
    // Carl and Anna both have 42 laps. His 500000 ms beat her 610000, so the time decides between
    // them.
    EXPECT_EQ(fahrer, QStringLiteral("Carl"));
    ASSERT_TRUE(m.GetErgebnis(2, fahrer, runden, zeit, rennen));
    EXPECT_EQ(fahrer, QStringLiteral("Anna"));
    // 20 + 22 laps, 300000 + 310000 ms, and one race counted for each call.
    EXPECT_EQ(runden, 42);
    EXPECT_EQ(zeit, 610000);
    EXPECT_EQ(rennen, 2);
    // False marks the end of the list, so a caller can count up from 0 without knowing the number
    // of drivers.
    EXPECT_FALSE(m.GetErgebnis(3, fahrer, runden, zeit, rennen));
    m.Loesche();
    EXPECT_FALSE(m.GetErgebnis(0, fahrer, runden, zeit, rennen));
}

} // namespace
