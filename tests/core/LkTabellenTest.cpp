/*
 * Checks the fixed tables of script events, audio events, output functions and key input
 * functions. Each is looked up by number and by text, and both ways have to lead to the same
 * entry, since the numbers and the texts both serve as keys. The tests also fix what unknown keys
 * give, how many rows each audio level holds and which key functions the digital and analog lists
 * offer. Adding, moving or renaming a table row can therefore mean changing the expected values
 * here.
 */
#include "core/ULkTabellen.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One expected pair of number and text, shared by the script event test and the key input test.
struct NummerName
{
    int Nummer;
    const char16_t* Name;
};

} // namespace

TEST(LkTabellen, ScriptEventsByNumberAndByName)
{
    const NummerName faelle[] = {
        {0, u"StartZiel"},       {1, u"ChangeRealTimeStatus"}, {2, u"StartZiel-SichTime"},
        {3, u"TankenEinfahrt"},  {4, u"TankenAusfahrt"},       {5, u"ToppSpeed-Start"},
        {6, u"ToppSpeed-Stopp"}, {7, u"Rundenrekord"},         {8, u"Slotrekord"},
        {9, u"Bahnrekord"},      {10, u"SchnellsteRunde"},     {11, u"DigInputEvent"},
        {12, u"StartRealTime"},  {13, u"ChangeScreen"},        {14, u"KeyDown"},
        {15, u"Bestrafung"},     {16, u"CUSensorGruppe"},      {17, u"BeforeClose"},
        {18, u"Startampel"},
    };
    for (const NummerName& f : faelle) {
        const QString name = QString::fromUtf16(f.Name);
        EXPECT_EQ(ScriptEventName(f.Nummer), name) << f.Nummer;
        const tShowEvent* e = FindeShowEventName(name);
        // Fatal on failure, as the next line reads the entry.
        ASSERT_NE(e, nullptr) << name.toStdString();
        EXPECT_EQ(e->Nummer, f.Nummer) << name.toStdString();
    }
    // The table order is not the number order: 12 stands first.
    EXPECT_EQ(ShowEvents[0].Name, u"StartRealTime");
    // Compares addresses: the lookup returns the entry in the table itself, not a copy.
    EXPECT_EQ(FindeShowEvent(12), &ShowEvents[0]);
    // Here 12 is the place in the table, not an event number; event 12 is the entry at place 0
    // checked above.
    EXPECT_EQ(ShowEvents[12].Hilfe,
              u"Lapwerk.Slot=<SlotPlatz>,Lapwerk.Station=<1=ausgesprochen;2=disqualifiziert>,"
              u"Lapwerk.Parameter=<1=Rundenstrafe;2=Zeitstrafe;3=Boxengassestrafe>");

    // The first number past the end and a negative one get a readable word, whereas the group,
    // output and key functions below return an empty text for numbers they do not know.
    EXPECT_EQ(ScriptEventName(19), QStringLiteral("unknown"));
    EXPECT_EQ(ScriptEventName(-1), QStringLiteral("unknown"));
    EXPECT_EQ(FindeShowEventName(u"startziel"), nullptr); // names are exact keys
}

TEST(LkTabellen, AudioEventsByNumberAndByName)
{
    struct Fall
    {
        int Nummer;
        const char16_t* Name;
        int Gruppe;
    };
    const Fall faelle[] = {
        {1, u"Durchfahrt Start/Ziel", 1},
        {9, u"Reporter während des Rennens", 1},
        {11, u"Neuer persönlicher Rundenrekord", 2},
        {83, u"Schnellste Rundenzeit von diesem Fahrzeug (absolut)", 2},
        {24, u"Beste TopSpeed persönlich mit diesem Fahrzeug", 4},
        {32, u"Überfahrt Tanken Einfahrt", 5},
        {41, u"Überfahrt Sektor 1 - Sektor 8", 7},
        {87, u"SerienRennen: TrainingEnde-Fahrer", 7},
        {69, u"Startknopf an der CU drücken", 8},
        {67, u"Ampel 5", 8},
        {68, u"Rennen Frühstart ohne Abbruch", 8},
        {82, u"Customer3 Aus", 9},
        {88, u"Fahrer mit ID nicht angemeldet", 0},
    };
    for (const Fall& f : faelle) {
        const QString name = QString::fromUtf16(f.Name);
        const tAudioEvent* e = FindeAudioEvent(f.Nummer);
        ASSERT_NE(e, nullptr) << f.Nummer;
        EXPECT_EQ(e->Name, name) << f.Nummer;
        EXPECT_EQ(e->Gruppe, f.Gruppe) << f.Nummer;
        // The search by name has to return the very same entry, which also fails if an earlier row
        // carries the same name.
        EXPECT_EQ(FindeAudioEventName(name), e) << name.toStdString();
    }

    // Every number 1..88 except the unused ones, each exactly once.
    QSet<int> nummern;
    for (const tAudioEvent& e : AudioEvents) {
        // Asked before inserting, because a set would silently swallow a number that comes twice.
        EXPECT_FALSE(nummern.contains(e.Nummer)) << int(e.Nummer);
        nummern.insert(e.Nummer);
    }
    // 88 numbers less these 8 leave 80, the same count the level "Global" is expected to hold. A
    // number taken into use has to be removed from this set.
    const QSet<int> unbenutzt{19, 20, 21, 25, 26, 27, 37, 61};
    for (int n = 1; n <= 88; ++n)
        EXPECT_EQ(nummern.contains(n), !unbenutzt.contains(n)) << n;
    EXPECT_EQ(FindeAudioEvent(61), nullptr);

    const tAudioEvent* tanken = FindeAudioEvent(32);
    EXPECT_EQ(tanken->Beschreibung, u"Tanken Einfahrt Sensor wurde überfahren");
    // An event may have no description; it then holds an empty text.
    EXPECT_EQ(FindeAudioEvent(13)->Beschreibung, u"");

    EXPECT_EQ(AudioGruppenName(4), QStringLiteral("Rekorde Sektoren/TopSpeed"));
    EXPECT_EQ(AudioGruppenName(9), QStringLiteral("AddOn"));
    // Groups with a name lie within 1 to 9. Group 0, which event 88 carries, and group 10 yield an
    // empty text.
    EXPECT_TRUE(AudioGruppenName(0).isEmpty());
    EXPECT_TRUE(AudioGruppenName(10).isEmpty());
}

TEST(LkTabellen, AudioLevelsHoldTheirRows)
{
    struct Fall
    {
        const char16_t* Name;
        int Anzahl;
    };
    // The counts belong to the level marks of the rows, so a new event or a changed mark shows up
    // here.
    const Fall faelle[] = {{u"Global", 80}, {u"Fa", 29}, {u"Fz", 8}};
    for (const Fall& f : faelle) {
        tAudioEbene ebene;
        // Fills ebene through the reference; the lines after it depend on that, hence the fatal
        // check.
        ASSERT_TRUE(AudioEbeneAusName(f.Name, ebene));
        const QList<const tAudioEvent*> rows = AudioEventsDerEbene(ebene);
        EXPECT_EQ(rows.size(), f.Anzahl) << QString::fromUtf16(f.Name).toStdString();
        EXPECT_EQ(AudioEbenenName(ebene), QString::fromUtf16(f.Name));
    }
    tAudioEbene ebene;
    // Level names are exact keys as well: "Fa" is known, "fa" is not.
    EXPECT_FALSE(AudioEbeneAusName(u"fa", ebene));

    // "Fz" holds exactly the car-level rows, in table order.
    const QList<int> fz = [] {
        QList<int> l;
        for (const tAudioEvent* e : AudioEventsDerEbene(tAudioEbene::Fz))
            l.append(e->Nummer);
        return l;
    }();
    // The numbers are not ascending, 30 standing before 29, because the rows come as the table
    // holds them; sorting the result would fail here.
    EXPECT_EQ(fz, (QList<int>{1, 28, 86, 30, 29, 31, 40, 41}));

    // Event 88 exists only at the level "Global".
    const tAudioEvent* e88 = FindeAudioEvent(88);
    EXPECT_TRUE(AudioEventInEbene(*e88, tAudioEbene::Global));
    EXPECT_FALSE(AudioEventInEbene(*e88, tAudioEbene::Fa));
    EXPECT_FALSE(AudioEventInEbene(*e88, tAudioEbene::Fz));
    // "Rennen Frühstart ohne Abbruch" is the one start-light event offered per driver.
    EXPECT_TRUE(AudioEventInEbene(*FindeAudioEvent(68), tAudioEbene::Fa));
    EXPECT_FALSE(AudioEventInEbene(*FindeAudioEvent(67), tAudioEbene::Fa));
}

TEST(LkTabellen, OutputFunctionsByNumberAndByName)
{
    struct Fall
    {
        int Nummer;
        const char16_t* Kurz;
        const char16_t* Lang;
    };
    // Many entries have the same short and long text. Number 19 is a heading within the list, yet
    // it takes up a number and is found like any other. Number 30 has "Reserve-1" only as its long
    // text, which matters for the lookup below.
    const Fall faelle[] = {
        {0, u"Startampel Rot 1.Ampel", u"Startampel Rot 1.Ampel"},
        {5, u"Startampel Grün alle Ampeln", u"Startampel Grün alle Ampeln"},
        {7, u"Abbruch-Taste betätigt", u"Abbruch-Taste betätigt"},
        {11, u"Rennbahn-Abschaltung", u"Stromzufuhr für die komplette Rennbahn"},
        {19, u"------ ab hier Slot/Kodierung Abhängig ------",
         u"------ ab hier Slot/Kodierung Abhängig ------"},
        {21, u"Tank<=Reserve", u"Tank<=Reserve"},
        {26, u"Auto-Slotabschaltung", u"Für jeden Slot/Fahrzeug eine extra Abschaltung"},
        {28, u"Schnellste Runde", u"Zeitgesteuert auswählen und Zeit vorgeben"},
        {29, u"Neuer Rundenrekord", u"Zeitgesteuert auswählen und Zeit vorgeben"},
        {30, u"Tank<=TankAusgang", u"Reserve-1"},
        {31, u"Boxengasse Strafzeit läuft", u"Fahrzeug in Boxengasse -> Strafzeit läuft noch"},
        {35, u"Letzter Eintrag", u"Letzter Eintrag"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(AusgangsFunktionKurz(f.Nummer), QString::fromUtf16(f.Kurz)) << f.Nummer;
        EXPECT_EQ(AusgangsFunktionLang(f.Nummer), QString::fromUtf16(f.Lang)) << f.Nummer;
        // The lookup goes by the short text; long texts could not serve, since 28 and 29 share
        // theirs.
        EXPECT_EQ(FindeAusgangsFunktion(f.Kurz), f.Nummer) << f.Nummer;
    }
    // Free numbers share their texts; a lookup by text finds the first.
    EXPECT_EQ(FindeAusgangsFunktion(u"Reserve-3"), 16);
    // "Reserve-1" exists as the long text of number 30, but long texts are not searched, so the
    // answer is -1.
    EXPECT_EQ(FindeAusgangsFunktion(u"Reserve-1"), -1);
    // 35 is the last entry, so 36 is the first number without a text.
    EXPECT_TRUE(AusgangsFunktionKurz(36).isEmpty());
    EXPECT_TRUE(AusgangsFunktionLang(-1).isEmpty());
}

TEST(LkTabellen, KeyInputFunctionsByNumberAndByName)
{
    const NummerName faelle[] = {
        {0, u" "},
        {1, u"Taster: Abbruch"},
        {5, u"Taster: Start mit Startampel"},
        {8, u"Schalter: Chaos"},
        {9, u"Taster: Boxengasse-Strafe"},
        {10, u"Schalter: Chaos Fahrer"},
        {11, u"Speedlimit Einfahrt"},
        {12, u"Speedlimit Ausfahrt"},
        {14, u"Taster: Chaos Fahrer"},
    };
    for (const NummerName& f : faelle) {
        EXPECT_EQ(TasterFunktionText(f.Nummer), QString::fromUtf16(f.Name)) << f.Nummer;
        EXPECT_EQ(FindeTasterFunktion(f.Name), f.Nummer) << f.Nummer;
    }
    // The three stars only fill blocked places in the lists below and are not the text of a
    // function.
    EXPECT_EQ(FindeTasterFunktion(u"***"), -1);
    EXPECT_TRUE(TasterFunktionText(15).isEmpty());

    // True asks for the list for digital inputs, false for the one for analog inputs.
    const QStringList digital = TasterFunktionsListe(true);
    const QStringList analog = TasterFunktionsListe(false);
    // Both lists keep all 15 places, because a function that does not fit is replaced by stars and
    // not removed. The place in the list thus stays equal to the function number.
    ASSERT_EQ(digital.size(), 15);
    ASSERT_EQ(analog.size(), 15);
    for (int i = 0; i < 15; ++i) {
        // Functions 8, 10, 13 and 14 are blocked in the digital list, 11 and 12 in the analog one.
        // The other nine appear in both lists under their own text.
        const bool nurAnalog = i == 8 || i == 10 || i == 13 || i == 14;
        const bool nurDigital = i == 11 || i == 12;
        EXPECT_EQ(digital[i], nurAnalog ? QStringLiteral("***") : TasterFunktionText(i)) << i;
        EXPECT_EQ(analog[i], nurDigital ? QStringLiteral("***") : TasterFunktionText(i)) << i;
    }
}
