/*
 * Fixed tables of script events, audio events, output functions and button functions, with the
 * lookups that turn numbers into texts and texts into numbers. The two event tables carry the
 * number in each row, so a lookup searches the rows; the group, output and button tables use the
 * position as the number, so a lookup checks the range and indexes. The tables are constant and
 * initialised at compile time, so they need no lock and can be read even while other static
 * objects are being constructed. Pointers that are handed out lead straight into them.
 */
#include "core/ULkTabellen.h"

// Rows in table order: name, number, parameter help.
constinit const std::array<tShowEvent, AnzahlShowEvents> ShowEvents = {{
    {u"StartRealTime", 12, u"Keine"},
    {u"ChangeRealTimeStatus", 1, u"Lapwerk.Parameter = <RennStatus>"},
    {u"StartZiel", 0, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"StartZiel-SichTime", 2, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"TankenEinfahrt", 3, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"TankenAusfahrt", 4, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"ToppSpeed-Start", 5, u"Lapwerk.Slot=<SlotPlatz>,Lapwerk.Station=<TopSpeed-Station>"},
    {u"ToppSpeed-Stopp", 6, u"Lapwerk.Slot=<SlotPlatz>,Lapwerk.Station=<TopSpeed-Station>"},
    {u"SchnellsteRunde", 10, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"Rundenrekord", 7, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"Slotrekord", 8, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"Bahnrekord", 9, u"Lapwerk.Slot=<SlotPlatz>"},
    {u"Bestrafung", 15,
     u"Lapwerk.Slot=<SlotPlatz>,Lapwerk.Station=<1=ausgesprochen;2=disqualifiziert>,Lapwerk."
     u"Parameter=<1=Rundenstrafe;2=Zeitstrafe;3=Boxengassestrafe>"},
    {u"DigInputEvent", 11,
     u"Lapwerk.Slot=<SlotPlatz;0/1=Status "
     u"Eingang;>,Lapwerk.Station=<EingangNummer>,Lapwerk.Parameter=<DeviceNummer>"},
    {u"ChangeScreen", 13, u"keine"},
    {u"KeyDown", 14, u"Lapwerk.Parameter=<TastenCode>"},
    {u"CUSensorGruppe", 16, u"Lapwerk.Slot=<FahrzeugID>,Lapwerk.Station=<SensorGruppe 2/3>"},
    {u"BeforeClose", 17, u"keine"},
    {u"Startampel", 18, u"Lapwerk.Parameter = <Parameter des Events>"},
}};

// Rows in table order: group, name, number, OhneBedingung, driver level, car level,
// description, SpurBezogen.
constinit const std::array<tAudioEvent, AnzahlAudioEvents> AudioEvents = {{
    {1, u"Durchfahrt Start/Ziel", 1, 0, 1, 1, u"Der Start/Ziel Sensor wurde überfahren", 1}, // 0
    {1, u"Sieger ist im Ziel", 2, 1, 1, 0,
     u"Kommt wenn der Sieger das Ziel erreicht hat. Die anderen fahren aber noch", 0}, // 1
    {1, u"Einzel Rennen ist zu Ende", 3, 1, 0, 0,
     u"Alle sind im Ziel. Das Einzel Rennen ist beendet", 0}, // 2
    {1, u"Serie Einzel Rennen ist zu Ende", 18, 1, 0, 0, u"Einzelrennen in der Serie ist beendet",
     0},                                                      // 3
    {1, u"1 Min. vor Rennende", 4, 0, 0, 0, u"", 0},          // 4
    {1, u"30 sek. vor Rennende", 5, 0, 0, 0, u"", 0},         // 5
    {1, u"5 Runden vor Rennende", 6, 0, 0, 0, u"", 0},        // 6
    {1, u"2 Runden vor Rennende", 7, 0, 0, 0, u"", 0},        // 7
    {1, u"1 Runde vor Rennende", 8, 0, 0, 0, u"", 0},         // 8
    {1, u"Reporter während des Rennens", 9, 0, 0, 0, u"", 0}, // 9
    {2, u"Neuer Bahnrekord", 10, 1, 1, 0,
     u"Die beste Rundenzeit die jemals auf dieser Bahn gefahren wurde", 1}, // 10
    {2, u"Neuer persönlicher Rundenrekord", 11, 1, 1, 0,
     u"Die beste Rundenzeit die von Ihnen jemals gefahren wurde. Bei einer analogen Bahn "
     u"unabhängig vom Slot",
     1}, // 11
    {2, u"Neuer persönlicher Rundenrekord mit diesem Fahrzeug", 12, 1, 1, 0,
     u"Die beste Rundenzeit mit diesem Fahrzeug die von Ihnen jemals gefahren wurde. Bei einer "
     u"analogen Bahn unabhängig vom Slot",
     1},                                                // 12
    {2, u"Neue schnellste Runde", 13, 1, 1, 0, u"", 1}, // 13
    {2, u"Schnellste Runde von allen", 14, 1, 1, 0,
     u"Die Schnellste Rundenzeit von allen wurde gefahren. (Beste schnellste Rundenzeit)", 1}, // 14
    {2, u"Schnellste Rundenzeit von diesem Fahrzeug (absolut)", 83, 1, 1, 0,
     u"Schnellste Rundenzeit die jemals mit diesem Fahrzeug gefahren wurde", 1}, // 15
    {3, u"Neuer Slotrekord", 15, 1, 1, 0,
     u"Die beste Rundenzeit auf diesem Slot die jemals auf dieser Bahn gefahren wurde", 1}, // 16
    {3, u"Neuer persönlicher Slotrekord", 16, 1, 1, 0,
     u"Die beste Rundenzeit auf diesem Slot die von Ihnen jemals gefahren wurde", 1}, // 17
    {3, u"Neuer persönlicher Slotrekord mit diesem Fahrzeug", 17, 1, 1, 0,
     u"Die beste Rundenzeit auf diesem Slot mit diesem Fahrzeug die von Ihnen jemals gefahren "
     u"wurde",
     1},                                                                        // 18
    {4, u"Beste TopSpeed absolut", 22, 1, 1, 0, u"", 1},                        // 19
    {4, u"Beste TopSpeed persönlich", 23, 1, 1, 0, u"", 1},                     // 20
    {4, u"Beste TopSpeed persönlich mit diesem Fahrzeug", 24, 1, 1, 0, u"", 1}, // 21
    {5, u"Tank ist auf Reserve", 28, 0, 1, 1, u"", 1},                          // 22
    {5, u"Tank ist nicht auf Reserve", 86, 0, 1, 1, u"", 1},                    // 23
    {5, u"Tank ist voll", 30, 0, 1, 1, u"", 1},                                 // 24
    {5, u"Tank ist leer", 29, 0, 1, 1, u"", 1},                                 // 25
    {5, u"Es wird getankt", 31, 0, 1, 1, u"", 1},                               // 26
    {5, u"Überfahrt Tanken Einfahrt", 32, 0, 1, 0, u"Tanken Einfahrt Sensor wurde überfahren",
     1}, // 27
    {5, u"Überfahrt Tanken Ausfahrt", 33, 0, 1, 0, u"Tanken Ausfahrt Sensor wurde überfahren",
     1},                                                                // 28
    {6, u"Boxengasse Strafe wurde ausgesprochen", 34, 0, 1, 0, u"", 1}, // 29
    {6, u"Boxengasse Strafe ist beendet", 35, 0, 1, 0, u"", 1},         // 30
    {6, u"Fahrer wurde disqualifiziert", 36, 0, 1, 0, u"", 1},          // 31
    {6, u"Rundenstrafe wurde ausgesprochen", 39, 0, 1, 0, u"", 1},      // 32
    {6, u"Rundenstrafe ist beendet", 84, 0, 1, 0, u"", 1},              // 33
    {6, u"Zeitstrafe wurde ausgesprochen", 38, 0, 1, 0, u"", 1},        // 34
    {6, u"Zeitstrafe ist beendet", 85, 0, 1, 0, u"", 1},                // 35
    {7, u"Durchfahrt TopSpeed-Start", 40, 0, 0, 1, u"Der TopSpeed Start Sensor wurde überfahren",
     1},                                                        // 36
    {7, u"Überfahrt Sektor 1 - Sektor 8", 41, 0, 0, 1, u"", 1}, // 37
    {7, u"Sicherheitsrundenzeit wurde unterschritten", 42, 0, 0, 0,
     u"Sicherheitsrundenzeit in der Rennbahn wurde unterschritten", 1}, // 38
    {7, u"SerienRennen: TrainingEnde-Fahrer", 87, 1, 0, 0, u"SerienRennen TrainingEnde Fahrer",
     0},                                                                 // 39
    {8, u"Training Start", 43, 1, 0, 0, u"", 0},                         // 40
    {8, u"Training Pause", 45, 1, 0, 0, u"", 0},                         // 41
    {8, u"Training Ende", 48, 1, 0, 0, u"", 0},                          // 42
    {8, u"Training Weiter", 46, 1, 0, 0, u"", 0},                        // 43
    {8, u"Training Abbruch", 44, 1, 0, 0, u"", 0},                       // 44
    {8, u"Training Yellowphase", 47, 1, 0, 0, u"", 0},                   // 45
    {8, u"Quali Start", 49, 1, 0, 0, u"", 0},                            // 46
    {8, u"Quali Pause", 51, 1, 0, 0, u"", 0},                            // 47
    {8, u"Quali Ende", 53, 1, 0, 0, u"", 0},                             // 48
    {8, u"Quali Weiter", 52, 1, 0, 0, u"", 0},                           // 49
    {8, u"Quali Abbruch", 50, 1, 0, 0, u"", 0},                          // 50
    {8, u"Startknopf an der CU drücken", 69, 1, 0, 0, u"", 0},           // 51
    {8, u"Bereit machen zum Start", 55, 1, 0, 0, u"", 0},                // 52
    {8, u"Ampel 5", 67, 1, 0, 0, u"", 0},                                // 53
    {8, u"Ampel 4", 66, 1, 0, 0, u"", 0},                                // 54
    {8, u"Ampel 3", 65, 1, 0, 0, u"", 0},                                // 55
    {8, u"Ampel 2", 64, 1, 0, 0, u"", 0},                                // 56
    {8, u"Ampel 1", 63, 1, 0, 0, u"", 0},                                // 57
    {8, u"Rennen Start", 56, 1, 0, 0, u"Das Rennen wurde gestartet", 0}, // 58
    {8, u"Rennen Start und Freigabe", 71, 1, 0, 0,
     u"Das Rennen wurde gestartet und Freigabe erteilt", 0},                     // 59
    {8, u"Rennen Pause", 58, 1, 0, 0, u"", 0},                                   // 60
    {8, u"Rennen Weiter", 59, 1, 0, 0, u"Das Rennen geht nach Pause weiter", 0}, // 61
    {8, u"Rennen Weiter und Freigabe", 72, 1, 0, 0,
     u"Das Rennen geht nach Pause weiter mit Freigabe", 0},                              // 62
    {8, u"Rennen Frühstart", 54, 1, 0, 0, u"", 0},                                       // 63
    {8, u"Rennen Frühstart Hinweis", 70, 1, 0, 0, u"Zusätzlicher Frühstart Hinweis", 0}, // 64
    {8, u"Rennen Frühstart ohne Abbruch", 68, 1, 1, 0, u"", 0},                          // 65
    {8, u"Rennen Abbruch", 57, 1, 0, 0, u"", 0},                                         // 66
    {8, u"Rennen Schnellstart", 62, 1, 0, 0, u"", 0},                                    // 67
    {8, u"Rennen Ende", 60, 1, 0, 0, u"", 0},                                            // 68
    {9, u"Motorschaden Ein", 73, 1, 0, 0, u"", 1},                                       // 69
    {9, u"Motorschaden Aus", 74, 1, 0, 0, u"", 1},                                       // 70
    {9, u"Bremsschaden Ein", 75, 1, 0, 0, u"", 1},                                       // 71
    {9, u"Bremsschaden Aus", 76, 1, 0, 0, u"", 1},                                       // 72
    {9, u"Customer1 Ein", 77, 1, 0, 0, u"", 1},                                          // 73
    {9, u"Customer1 Aus", 78, 1, 0, 0, u"", 1},                                          // 74
    {9, u"Customer2 Ein", 79, 1, 0, 0, u"", 1},                                          // 75
    {9, u"Customer2 Aus", 80, 1, 0, 0, u"", 1},                                          // 76
    {9, u"Customer3 Ein", 81, 1, 0, 0, u"", 1},                                          // 77
    {9, u"Customer3 Aus", 82, 1, 0, 0, u"", 1},                                          // 78
    {0, u"Fahrer mit ID nicht angemeldet", 88, 0, 0, 0, u"", 0},                         // 79
}};

// The position is the group number that the audio event rows carry in their first field. Place 0
// only fills the gap so that group 1 lands on index 1, and AudioGruppenName does not hand it out.
// Event 88 is the one row with group 0 and therefore belongs to no named group.
constinit const std::array<QStringView, AnzahlAudioGruppen + 1> AudioGruppen = {
    u"",
    u"Rennbahn",
    u"Rekorde alle Bahnen",
    u"Rekorde nur analoge Bahnen",
    u"Rekorde Sektoren/TopSpeed",
    u"Tanken",
    u"Strafen",
    u"Sonstiges",
    u"Startampel",
    u"AddOn",
};

// The position is the function number, so an entry inserted or removed in the middle renumbers
// those after it, and the long texts must change in step. Entry 19 is a dividing line and entry 35
// an end mark, yet both count as ordinary numbers for the functions below. "Reserve-3",
// "Reserve-4" and "Reserve-5" each occur twice, at 16 to 18 and again at 32 to 34, which matters
// when searching by text.
constinit const std::array<QStringView, AnzahlAusgangsFunktionen> AusgangsFunktionenKurz = {
    u"Startampel Rot 1.Ampel",                        // 0
    u"Startampel Rot 2.Ampel",                        // 1
    u"Startampel Rot 3.Ampel",                        // 2
    u"Startampel Rot 4.Ampel",                        // 3
    u"Startampel Rot 5.Ampel",                        // 4
    u"Startampel Grün alle Ampeln",                   // 5
    u"Startampel Gelb alle Ampeln",                   // 6
    u"Abbruch-Taste betätigt",                        // 7
    u"Pause-Taste betätigt",                          // 8
    u"Chaos-Schalter gedrückt",                       // 9
    u"TankSimulation Ausgeschaltet",                  // 10
    u"Rennbahn-Abschaltung",                          // 11
    u"Fahrtrichtung",                                 // 12
    u"Startknopf Simulation der BB",                  // 13
    u"Sieger im Ziel",                                // 14
    u"Reserve-2",                                     // 15
    u"Reserve-3",                                     // 16
    u"Reserve-4",                                     // 17
    u"Reserve-5",                                     // 18
    u"------ ab hier Slot/Kodierung Abhängig ------", // 19
    u"Tank=leer",                                     // 20
    u"Tank<=Reserve",                                 // 21
    u"Tankstation belegt",                            // 22
    u"Tankstation wird aufgetankt",                   // 23
    u"Tankstation Tank ist voll",                     // 24
    u"Frühstart",                                     // 25
    u"Auto-Slotabschaltung",                          // 26
    u"Boxengasse-Strafe",                             // 27
    u"Schnellste Runde",                              // 28
    u"Neuer Rundenrekord",                            // 29
    u"Tank<=TankAusgang",                             // 30
    u"Boxengasse Strafzeit läuft",                    // 31
    u"Reserve-3",                                     // 32
    u"Reserve-4",                                     // 33
    u"Reserve-5",                                     // 34
    u"Letzter Eintrag",                               // 35
};

// Runs parallel to AusgangsFunktionenKurz: the same number must mean the same function in both.
// Entry 13 is two adjacent literals that the compiler joins into one text; a comma between them
// would make two entries and move the rest by one. Entries 28 and 29 have the same long text, so a
// long text does not identify a function.
constinit const std::array<QStringView, AnzahlAusgangsFunktionen> AusgangsFunktionenLang = {
    u"Startampel Rot 1.Ampel",                                         // 0
    u"Startampel Rot 2.Ampel",                                         // 1
    u"Startampel Rot 3.Ampel",                                         // 2
    u"Startampel Rot 4.Ampel",                                         // 3
    u"Startampel Rot 5.Ampel",                                         // 4
    u"Startampel Grün alle Ampeln",                                    // 5
    u"Startampel Gelb alle Ampeln",                                    // 6
    u"Abbruch-Taste betätigt",                                         // 7
    u"Pause-Taste betätigt",                                           // 8
    u"Chaos-Schalter gedrückt",                                        // 9
    u"Ausgang wird gesetzt wenn die TankSimulation ausgeschaltet ist", // 10
    u"Stromzufuhr für die komplette Rennbahn",                         // 11
    u"Fahrtrichtung der Rennbahn (in Rennbahn-Daten)",                 // 12
    u"Simuliert einen Tastendruck des Startknopfes der BB (Zeitgesteuert auswählen und Zeit "
    u"vorgeben)",                                                  // 13
    u"Sieger im Ziel (Zeitgesteuert auswählen und Zeit vorgeben)", // 14
    u"Reserve-2",                                                  // 15
    u"Reserve-3",                                                  // 16
    u"Reserve-4",                                                  // 17
    u"Reserve-5",                                                  // 18
    u"------ ab hier Slot/Kodierung Abhängig ------",              // 19
    u"Tank=leer",                                                  // 20
    u"Tank<=Reserve",                                              // 21
    u"Tankstation belegt",                                         // 22
    u"Tankstation wird aufgetankt",                                // 23
    u"Tankstation Tank ist voll",                                  // 24
    u"Fahrzeug hat einen Frühstart verursacht",                    // 25
    u"Für jeden Slot/Fahrzeug eine extra Abschaltung",             // 26
    u"Boxengasse-Strafe für dieses Fahrzeug wurde ausgesprochen",  // 27
    u"Zeitgesteuert auswählen und Zeit vorgeben",                  // 28
    u"Zeitgesteuert auswählen und Zeit vorgeben",                  // 29
    u"Reserve-1",                                                  // 30
    u"Fahrzeug in Boxengasse -> Strafzeit läuft noch",             // 31
    u"Reserve-3",                                                  // 32
    u"Reserve-4",                                                  // 33
    u"Reserve-5",                                                  // 34
    u"Letzter Eintrag",                                            // 35
};

// The position is the function number here too. Entry 0 is a single blank rather than a missing
// entry, so it can be shown and found like the others. TasterFunktionsListe refers to some of
// these positions by bare number, so moving an entry means changing the numbers there as well.
constinit const std::array<QStringView, AnzahlTasterFunktionen> TasterFunktionen = {
    u" ",                            // 0
    u"Taster: Abbruch",              // 1
    u"Taster: Pause",                // 2
    u"Taster: Weiter",               // 3
    u"Taster: Schnellstart",         // 4
    u"Taster: Start mit Startampel", // 5
    u"Taster: Training",             // 6
    u"Taster: Quali",                // 7
    u"Schalter: Chaos",              // 8
    u"Taster: Boxengasse-Strafe",    // 9
    u"Schalter: Chaos Fahrer",       // 10
    u"Speedlimit Einfahrt",          // 11
    u"Speedlimit Ausfahrt",          // 12
    u"Taster: Chaos",                // 13
    u"Taster: Chaos Fahrer",         // 14
};

namespace {

// The row of a table of events with the given number or name, nullptr when there is none.
template <typename Tabelle>
auto FindeNummer(const Tabelle& tabelle, int nummer) -> const typename Tabelle::value_type*
{
    // The loop variable has to be a reference: the address returned is that of the row in the
    // table, whereas the address of a copy would dangle after the return. Row order plays no part
    // in the search, and with a repeated number the first row would win.
    for (const auto& e : tabelle)
        if (e.Nummer == nummer)
            return &e;
    return nullptr;
}

template <typename Tabelle>
auto FindeName(const Tabelle& tabelle, QStringView name) -> const typename Tabelle::value_type*
{
    // Compares whole texts including case, with no trimming, so a name must be spelled as in its
    // table: "ToppSpeed-Start" is found among the script events, "TopSpeed-Start" is not.
    for (const auto& e : tabelle)
        if (e.Name == name)
            return &e;
    return nullptr;
}

} // namespace

// The number is not the row index: 12 gives the first row, StartRealTime, and 0 gives the third,
// StartZiel. The rows cover 0 to 18 once each; another number gives nullptr, so callers must test
// the result. The row lives as long as the program and must not be deleted.
const tShowEvent* FindeShowEvent(int nummer)
{
    return FindeNummer(ShowEvents, nummer);
}

// Needs the exact name from the table's first column and gives nullptr otherwise. It is the way
// from a name to its number, through the Nummer of the row it returns.
const tShowEvent* FindeShowEventName(QStringView name)
{
    return FindeName(ShowEvents, name);
}

// Always gives a text that can be shown: a number without a row, such as 19, becomes "unknown"
// instead of an empty string. That word is not the name of a row, so it cannot be turned back into
// an event.
QString ScriptEventName(int nummer)
{
    const tShowEvent* e = FindeShowEvent(nummer);
    return e ? e->Name.toString() : QStringLiteral("unknown");
}

QString AudioGruppenName(int gruppe)
{
    // The array access below does no range check of its own, so this test has to come first. It
    // starts at 1 and not 0, which gives event 88 with its group 0 a null string.
    if (gruppe < 1 || gruppe > AnzahlAudioGruppen)
        return QString();
    return AudioGruppen[gruppe].toString();
}

// These short names are also what AudioEbeneAusName compares against, so changing one changes what
// is accepted there. The switch has no default, which lets a compiler warn when a level is added
// without a name; a value outside the enumeration falls through to the null string.
QString AudioEbenenName(tAudioEbene ebene)
{
    switch (ebene) {
    case tAudioEbene::Global:
        return QStringLiteral("Global");
    case tAudioEbene::Fa:
        return QStringLiteral("Fa");
    case tAudioEbene::Fz:
        return QStringLiteral("Fz");
    }
    return QString();
}

// Goes through the levels and compares with the text AudioEbenenName gives for each, so both
// directions share one set of names. The match is exact: "Fa" is accepted, "fa" is not. On false,
// ebene keeps the value the caller put in. A new level must be added to the list in the loop, or
// its name would never be recognised.
bool AudioEbeneAusName(QStringView name, tAudioEbene& ebene)
{
    for (tAudioEbene e : {tAudioEbene::Global, tAudioEbene::Fa, tAudioEbene::Fz}) {
        if (name == AudioEbenenName(e)) {
            ebene = e;
            return true;
        }
    }
    return false;
}

// Global takes in every event, while the other two levels depend on the flags in the row. Event 1
// has both flags and belongs to all three levels; event 2 has only the driver flag and belongs to
// Global and Fa; event 40 has only the car flag and belongs to Global and Fz. A value outside the
// enumeration takes in nothing.
bool AudioEventInEbene(const tAudioEvent& event, tAudioEbene ebene)
{
    switch (ebene) {
    case tAudioEbene::Global:
        return true;
    case tAudioEbene::Fa:
        return event.FahrerEbene != 0;
    case tAudioEbene::Fz:
        return event.FahrzeugEbene != 0;
    }
    return false;
}

// Keeps the table order, which is not the order of the numbers: for Fz the list holds the events
// 1, 28, 86, 30, 29, 31, 40 and 41. The entries point into AudioEvents, so they stay valid after
// the list is gone and the caller must not delete them.
QList<const tAudioEvent*> AudioEventsDerEbene(tAudioEbene ebene)
{
    QList<const tAudioEvent*> liste;
    for (const tAudioEvent& e : AudioEvents)
        if (AudioEventInEbene(e, ebene))
            liste.append(&e);
    return liste;
}

// Audio events and script events are numbered separately: 18 is the end of a single race in a
// series here, but Startampel among the script events. The numbers have gaps, for example 19 to 21
// and 61, so even a number below the highest one can give nullptr.
const tAudioEvent* FindeAudioEvent(int nummer)
{
    return FindeNummer(AudioEvents, nummer);
}

// The key is the full German display text, umlauts included, so rewording a row also changes what
// this lookup accepts. An unknown name gives nullptr.
const tAudioEvent* FindeAudioEventName(QStringView name)
{
    return FindeName(AudioEvents, name);
}

QString AusgangsFunktionKurz(int nummer)
{
    // A number out of range gives a null string instead of reading past the array. This also
    // covers the -1 of FindeAusgangsFunktion, so its result can be passed on unchecked.
    if (nummer < 0 || nummer >= AnzahlAusgangsFunktionen)
        return QString();
    return AusgangsFunktionenKurz[nummer].toString();
}

QString AusgangsFunktionLang(int nummer)
{
    // The same limit as for the short text holds because both arrays are declared with the same
    // size.
    if (nummer < 0 || nummer >= AnzahlAusgangsFunktionen)
        return QString();
    return AusgangsFunktionenLang[nummer].toString();
}

// Searches the short texts only and returns the first match, or -1. For the repeated texts that is
// the lower number: "Reserve-3" gives 16, never 32. Going from number to text and back therefore
// does not restore 32, 33 or 34, while going from text to number and back always returns the same
// text.
int FindeAusgangsFunktion(QStringView kurzText)
{
    for (int i = 0; i < AnzahlAusgangsFunktionen; ++i)
        if (AusgangsFunktionenKurz[i] == kurzText)
            return i;
    return -1;
}

QString TasterFunktionText(int nummer)
{
    // Number 0 passes this test and gives the blank of entry 0; only numbers outside the table
    // give a null string.
    if (nummer < 0 || nummer >= AnzahlTasterFunktionen)
        return QString();
    return TasterFunktionen[nummer].toString();
}

// Compares the whole text, which keeps similar entries apart: "Schalter: Chaos" is 8, "Taster:
// Chaos" is 13 and "Taster: Chaos Fahrer" is 14. No text occurs twice, so a number from 0 to 14
// survives the way to text and back. An unknown text gives -1.
int FindeTasterFunktion(QStringView text)
{
    for (int i = 0; i < AnzahlTasterFunktionen; ++i)
        if (TasterFunktionen[i] == text)
            return i;
    return -1;
}

// Builds one row per button function, for a digital or an analogue track. Functions that do not
// apply are replaced by the locked text and not left out, so the row index in the list remains the
// function number. Several rows can then hold the same text, so a choice must be read back by its
// row and not by its text.
QStringList TasterFunktionsListe(bool digital)
{
    QStringList liste;
    for (int i = 0; i < AnzahlTasterFunktionen; ++i) {
        // These are positions in TasterFunktionen: 11 and 12 are the two Speedlimit entries, while
        // 8, 10, 13 and 14 are the four Chaos entries. An entry named in neither line is offered
        // for both kinds of track.
        const bool nurDigital = i == 11 || i == 12;
        const bool nurAnalog = i == 8 || i == 10 || i == 13 || i == 14;
        // Picks the set that belongs to the other kind of track. With digital true, row 8 is
        // locked and row 11 keeps its text; with digital false it is the other way round.
        const bool gesperrt = digital ? nurAnalog : nurDigital;
        liste.append(gesperrt ? TasterFunktionGesperrt.toString() : TasterFunktionen[i].toString());
    }
    return liste;
}
