// The device editor's output page without its widgets: the rule lines of the output tree and
// storing or deleting one switching rule.
//
// Window thread, while no race runs (rules are device configuration).
#pragma once

#include <QString>
#include <vector>

class TDevice;

// The controls of the rule panel.
struct tRegelAuswahl
{
    int Funktion = 0;    // output function 0..34
    int Spur = 1;        // lane or car code 1..8, used for functions 20 and above
    int Takt1 = 0;       // 10 ms ticks the output is 1 ("mit Takt")
    int Takt0 = 0;       // 10 ms ticks the output is 0
    int MindestZeit = 0; // tenths of a second ("Zeitgesteuert"), 0 = sequence-controlled
    bool Invertiert = false;
};

// One rule as the output tree lists it.
struct tRegelZeile
{
    int SlotID = 0;
    int Funktion = 0;
    QString Text;
};

// "A <n> (<terminal name>)".
QString AusgangsKnotenText(int nummer, const QString& anschluss);
// The line of a rule: the function's name and, from function 20 on, " Spur (<SlotID>)" on an
// analogue track or " Kod. (<SlotID>)" on the others.
QString RegelZeilenText(int funktion, int slotID, int courseTyp);
// The active rules of an output (1..AnzahlAusgaenge), by function 0..35 and SlotID 0..8.
std::vector<tRegelZeile> RegelZeilen(const TDevice& device, int ausgang, int courseTyp);

// Stores the rule of the controls on the output: a rule line that was selected (`alt`, or
// nullptr for a new rule) becomes inactive first. Functions below the separator are stored for
// SlotID 0, the others for the chosen lane. Returns the stored rule's line, or nothing (false)
// for the separator or a function or output out of range; nothing changes then.
bool SpeichereRegel(TDevice& device, int ausgang, const tRegelAuswahl& auswahl,
                    const tRegelZeile* alt, int courseTyp, tRegelZeile& neu);
// Makes the rule inactive.
void LoescheRegel(TDevice& device, int ausgang, const tRegelZeile& zeile);
// The controls of a stored rule.
tRegelAuswahl RegelAuswahl(const TDevice& device, int ausgang, const tRegelZeile& zeile);
