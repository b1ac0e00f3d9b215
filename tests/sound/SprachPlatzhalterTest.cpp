/*
 * Checks how placeholders between percent signs in announcement texts are replaced by race values,
 * and when a text may be spoken at all. The first tests pass a hand-built value set straight to
 * the replacing function, so they need no race. The last one goes through the audio tools, which
 * gather the same kind of values from the global race records and hand the finished text to the
 * speech output.
 */
#include "SoundTestUmgebung.h"

#include "sound/USprachPlatzhalter.h"
#include "sound/USprachWerte.h"

namespace {

// Three drivers in the running order slot 2, slot 1, slot 3; slot 1 is one lap behind.
tSprachWerte DreiFahrer()
{
    tSprachWerte w;
    // Indexed by position, holding the slot: position 1 is slot 2, so "%fahrer1%" gives Bernd.
    // Position in each slot below must stay the inverse of this.
    w.Reihenfolge = {0, 2, 1, 3, 4, 5, 6, 7, 8};
    w.AktiveFahrer = 3;
    const char* namen[] = {"", "Anna", "Bernd", "Clara"};
    for (int s = 1; s <= 3; ++s) {
        tSprachSlot& x = w.Slot[size_t(s)];
        x.Fahrer = QString::fromLatin1(namen[s]);
        x.Fahrzeug = QStringLiteral("Wagen%1").arg(s);
        x.Runde = 10 + s;
        x.RestRunden = 20 - s;
        x.Rundenzeit = 4321;
        x.TankStand1000 = 50000;
        x.PersRundenrekord = 4000;
        x.SchnellsteRunde = 4100;
        x.Position = s == 2 ? 1 : s == 1 ? 2 : 3;
        x.TopSpeed = 123.6;
    }
    // Slot 2 leads and keeps its default gap; the others are negative because they lie behind.
    w.Slot[1].AbstandRunden = -1;
    w.Slot[3].AbstandRunden = -101;
    return w;
}

} // namespace

TEST(SprachPlatzhalter, ValuesOfTheEventSlotAndOfRunningPositions)
{
    const tSprachWerte w = DreiFahrer();
    // Each copy spoils one value, so an empty result can only come from that value.
    auto ohneTank = w;
    ohneTank.Slot[1].TankStand1000 = 0;
    auto ohneNamen = w;
    ohneNamen.Slot[2].Fahrer.clear();
    auto ohneRekord = w;
    ohneRekord.Slot[1].PersRundenrekord = MaxInt;
    const struct
    {
        const char* text;
        // The slot of the event, used by placeholders without a number; 0 means none. Numbered
        // ones go through the running order and work even then: "%fahrzeug2%" is position 2, slot
        // 1, "Wagen1".
        int slot;
        // Decimals for times: 4321 ms gives "4,321" with 3 and "4,3" with 1.
        int nks;
        const tSprachWerte* werte;
        // Empty when a needed value is missing: the whole text is dropped, not just the
        // placeholder.
        const char* erwartet;
    } faelle[] = {
        {"%fahrer1% hat gewonnen", 1, 0, &w, "Bernd hat gewonnen"},
        {"%fahrer% und %fahrer3%", 1, 0, &w, "Anna und Clara"},
        {"%fahrzeug2%", 0, 0, &w, "Wagen1"},
        {"%Fahrer%", 1, 0, &w, "Fehler"},
        {"Runde %runde%, noch %restrunden%", 2, 0, &w, "Runde 12, noch 18"},
        {"%rundenzeit%", 1, 3, &w, "4,321"},
        {"%rundenzeit%", 1, 1, &w, "4,3"},
        {"%rundenzeit% s", 1, 3, &ohneTank, ""},
        {"%rundenrekord% %schnellsterunde%", 1, 2, &w, "4,00 4,10"},
        {"Rekord %rundenrekord%", 1, 2, &ohneRekord, ""},
        {"%abstand2% Runden", 3, 0, &w, "1 Runden"},
        {"%abstand1%", 3, 0, &w, "0"},
        {"%abstand%", 3, 0, &w, ""}, // more than 100 laps
        {"Platz %position2% Spur %spur3%", 1, 0, &w, "Platz 2 Spur 1"},
        {"%topspeed%", 2, 0, &w, "124"},
        {"%fahrer1% gewinnt", 1, 0, &ohneNamen, ""},
        {"%fahrer%", 0, 0, &w, ""}, // no slot, no driver
        {"100 % sicher", 1, 0, &w, "100 % sicher"},
        {"%unbekannt9%", 1, 0, &w, "Fehler"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(
            ErsetzePlatzhalter(QString::fromUtf8(f.text), f.slot, f.nks, *f.werte).toStdString(),
            f.erwartet)
            << f.text;
}

// A value holding percent signs is spoken as it is; the search goes on behind it.
TEST(SprachPlatzhalter, ValuesAreNotSearchedAgain)
{
    tSprachWerte w = DreiFahrer();
    // Slot 1 is also position 2, so both placeholders give this name.
    w.Slot[1].Fahrer = QStringLiteral("%fahrer%");
    EXPECT_EQ(ErsetzePlatzhalter(QStringLiteral("%fahrer% und %fahrer2%"), 1, 0, w),
              QStringLiteral("%fahrer% und %fahrer%"));
    // Searched again, this percent sign would pair up with the one that opens "%fahrzeug%".
    w.Slot[1].Fahrer = QStringLiteral("50%");
    EXPECT_EQ(ErsetzePlatzhalter(QStringLiteral("%fahrer% %fahrzeug%"), 1, 0, w),
              QStringLiteral("50% Wagen1"));
}

TEST(SprachPlatzhalter, SpeakableTexts)
{
    const struct
    {
        const char* text;
        // A position number above this count makes the text unspeakable; a placeholder without a
        // number passes even with 0.
        int aktive;
        bool erwartet;
    } faelle[] = {
        {"ohne Platzhalter", 0, true}, {"%fahrer3% vorn", 3, true},
        {"%fahrer4% vorn", 3, false},  {"%fahrer% hat 50% Tank", 3, false},
        {"%fahrer%", 0, true},         {"%abstand2% zu %fahrer1%", 1, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(KannTextSprechen(QString::fromUtf8(f.text), f.aktive), f.erwartet) << f.text;
}

// The tools read the race records: speech names before names, the running order of the
// kernel, and only drivers with an id and a name count as active.
TEST_F(SoundUmgebung, PlaceholdersReadTheRaceRecords)
{
    Fahrer(3);
    FahrerData[3].FahrerNameSprechen.clear();
    // Slot 2 keeps its name but no longer counts, which leaves two active drivers.
    FahrerData[2].FahrerID = 0;
    TimerData->Reihenfolge[1] = 3;
    TimerData->Reihenfolge[2] = 1;
    SingleAusgabe->RestRunden[3] = 4;
    EXPECT_EQ(Tools->ReplacePlaceholders(QStringLiteral("%fahrer1% noch %restrunden1%"), 0, 0),
              QStringLiteral("Fahrer3 noch 4"));
    EXPECT_EQ(Tools->ReplacePlaceholders(QStringLiteral("%fahrer%"), 1, 0),
              QStringLiteral("Sprecher1"));
    EXPECT_EQ(TAudioTools::ActiveDriverCount(), 2);
    EXPECT_FALSE(Tools->CanSpeakText(QStringLiteral("%fahrer3%")));
    Tools->SpeakWithPlaceholders(QStringLiteral("%fahrer2% ist Zweiter"), 0, 0);
    // Position 4 exceeds the two active drivers, so nothing reaches the speech output.
    Tools->SpeakWithPlaceholders(QStringLiteral("%fahrer4% schweigt"), 0, 0);
    EXPECT_EQ(Sprache.Texte(), QStringList{QStringLiteral("Sprecher1 ist Zweiter")});
}
