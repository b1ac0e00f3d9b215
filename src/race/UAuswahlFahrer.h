// The rules of the driver selection grid that need no widget: the code list of a row per track
// kind, the binding mode and its stored values, the code check before a start, the codes of
// the slots and the lanes without a driver. The grid (ui/FrAuswahlFahrer.h) shows them.
//
// Track kind (CourseTyp): 0 analogue, 1 Control Unit layout (codes 1..6, "Ghost" 7,
// "Pace" 8), 2 "PRO-X", any other digital with codes 1..8.
//
// Threading: main thread. The functions writing race records take RealTimeCriticalSection.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class TRennList;
struct tCu30352;
struct tFahrzeugData;

inline constexpr int AuswahlKodeGhost = 7;
inline constexpr int AuswahlKodePace = 8;

// The binding modes of the radio buttons.
enum tFahrzeugBindung { fbUnveraendert = 0, fbKeine = 1, fbFahrerBinden = 2, fbSlotBinden = 3 };

// The entries of a row's code combo: digital the blank entry, then " 1" .. " 8" (on kind 1
// "Ghost" and "Pace" for 7 and 8); analogue the single entry of three blanks and the lane.
QStringList AuswahlKodierListe(int kurs, int spur);
// The entry a prepared row selects: the blank entry on "PRO-X", the lane's entry otherwise
// (the single entry on analogue tracks).
int AuswahlStartIndex(int kurs, int spur);
// The code of an entry's text: "Ghost" 7, "Pace" 8, else the number; 0 when it is none.
int AuswahlKodeAusText(const QString& text);
// The head of the third column: "Spur", "Regler" or "Kod.".
QString AuswahlSlotKopf(int kurs);
// Captions of the binding buttons for mode 2 and 3.
QString AuswahlBindungsText(int kurs, int modus);

// "FahrzeugBindungAnalog" or "FahrzeugBindungDigital" by track kind: 1..3, or 0 when missing
// or out of range (the buttons then stay as they are).
int LeseFahrzeugBindung(int kurs);
void SchreibeFahrzeugBindung(int kurs, int modus);

// Two lanes of a digital track whose drivers have the same code: the message, and false.
// Always true on an analogue track.
inline const QString AuswahlTextGleicheKodierung =
    QStringLiteral("Fahrzeuge mit gleicher Kodierung angegeben.\n\rEin Start ist nicht möglich");
bool PruefeKodierung();

// No lane of the track has a driver: the race would run its start lights and count nothing.
// The message, and false; true when at least one slot 1..CountOfSlots holds a driver.
inline const QString AuswahlTextKeinFahrer =
    QStringLiteral("Keine Fahrer ausgewählt.\n\rEin Start ist nicht möglich");
bool PruefeFahrer();
// A driver named in a row without a code on a digital track (%1 the driver, %2 the row): his
// laps would count for nobody.
inline const QString AuswahlTextOhneKodierung =
    QStringLiteral("Fahrer %1 (Zeile %2) hat kein Fahrzeug (keine Kodierung).\n\rEin Start ist "
                   "nicht möglich");

// The slots' codes after a selection was taken over (lanes 1..CountOfSlots): a lane with an
// entry above 0 keeps its driver's code; a lane without one gets the smallest number 1..8 that
// no lane's entry holds and no earlier lane got (1 when all are) as SlotID and as the driver's
// code. Caller holds
// RealTimeCriticalSection.
void VergibSlotKodierungen(const std::array<int, 9>& spurEintrag);

// Clears the running penalties and stops every lane whose row shows no driver (empty or
// blank text); index = lane 1..8.
void MarkiereLeereSpuren(const std::array<QString, 9>& fahrerTexte);

// Before a series race's window opens: slots 1..8 emptied, then the drivers and cars of the
// heat's next open race on their lane positions (the position's lane as the code), so that the
// window names the heat's drivers from its opening. The start dialog seats the race the
// director then chooses. A team heat (its starts name teams) leaves the slots empty.
void SetzeSerienFahrerVorStart(const TRennList& durchgang);

// What a row's refuelling button shows: an icon of the program's lists and a hint in the
// tooltip's rich text.
struct tTankenAnzeige
{
    int Bild = 35;
    QString Hinweis;
};
// The button of a row: how fuel and Control Unit values apply to the row's car. `fahrzeug` is
// the loaded car (nullptr: the row has none), `fahrerGewaehlt` whether the row shows a driver,
// `maxGeschwStufe` that driver's speed cap (Control Unit tracks), `tankSimulation` the session's
// refuelling simulation switch.
tTankenAnzeige AuswahlTankenAnzeige(bool cuBahn, const tCu30352& cu, bool tankSimulation,
                                    const tFahrzeugData* fahrzeug, bool fahrerGewaehlt,
                                    int maxGeschwStufe);

// The id of the car of that name in the master data (bound parameter); 0 when there is none
// or the database cannot be read.
qint64 AuswahlFahrzeugId(const QString& name);
