// The times of the qualifying run just driven, as the result grid between runs shows them for
// correction (one row per counted lap time of a slot, fastest first), and their take-over into
// the qualifying entries.
//
// The run's times are the kernel's ten fastest laps of each slot (tSlotData::BesteRunden,
// reset at every run start); the rows follow the placing order (tTimerData::Reihenfolge).
// Rows are keyed by slot, never by what they show.
//
// Threading: window thread; the race records come as a copy taken under the kernel's lock
// (KopiereRennDaten), the heat is changed under SerieLock.
#pragma once

#include <QString>
#include <QVector>

class TRennList;
struct tRennDatenKopie;

struct TQualiErgebnisZeile
{
    qint32 Slot = 0;    // key
    qint32 Kennung = 0; // the slot's FahrerID: lane (analogue) or car code, also the entry's lane
    QString Fahrer;
    QString Team;           // the slot driver's team (team mode)
    QString Zeit;           // seconds with three decimals
    bool Loeschbar = false; // a further time of the slot follows: may be struck out
    bool Geloescht = false; // struck out ("Löschen" checked)
};

// Rows of the slots 1..anzahlSpuren that carry a driver (FahrerID above 0, a name), slots in
// placing order (slots the order does not list follow in slot order), per slot its first ten
// lap times, fastest first.
QVector<TQualiErgebnisZeile> QualiErgebnisZeilen(const tRennDatenKopie& kopie, int anzahlSpuren);

// Seconds text into ms (x 1000, rounded); false when it is no number.
bool QualiZeitAusText(const QString& text, qint32& ms);

// Per slot the first row that names its entry (the driver, in team mode the team; emptied when
// the entry's time was deleted) and is not struck out gives the time (an unreadable
// text counts as 0); its text is rewritten with three decimals. The driver's entry (team mode:
// the team's) takes the time with the row's Kennung as lane and the tank kept.
void UebernehmeQualiZeilen(TRennList& durchgang, QVector<TQualiErgebnisZeile>& zeilen,
                           bool teamModus);
