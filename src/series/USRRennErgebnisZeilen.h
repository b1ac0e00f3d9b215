// The rows of the editable result of the race just driven (after-race dialog): built from the
// starts of the race, one per lane position, and written back into those starts after the user
// corrected them.
//
// A row is keyed by its lane position, never by the number it shows (a car code on digital
// tracks, a lane number that need not equal the position when lanes are left out). Rows are
// listed by place; tied places keep the lane order.
//
// Threading: window thread; the heat is read and changed under SerieLock.
#pragma once

#include <QString>
#include <QVector>

#include <functional>

class TRennList;

struct TSRErgebnisZeile
{
    qint32 SteckPlatz = 0; // key
    QString Kennung;       // lane number or car code shown in column 0
    qint32 Platz = 0;
    QString Fahrer;
    QString Runden;
    QString Wert; // total time or remaining time (seconds), or partial distance
    bool WertIstZeit = false;
    QString Punkte; // with points after every race: the start's own points
};

// `kennung`: what column 0 shows for a lane position (FahrerID of the slot); `restzeit`: the
// lane position's driver had "last lap to the end" set in this run (its remaining time is
// shown).
QVector<TSRErgebnisZeile> SRErgebnisZeilen(const TRennList& durchgang, qint32 rennen,
                                           const std::function<QString(int)>& kennung,
                                           const std::function<bool(int)>& restzeit);

// Writes the rows back: laps, the time in ms (seconds x 1000, rounded) of a time row, else the
// partial distance (0..99, larger values held to 99) and the points. The rows' texts are
// rewritten in their normalised form. Stops at the first text that is no number and gives
// the German message naming the driver and column; the starts already taken keep their values,
// the rest is unchanged.
bool UebernehmeSRErgebnisZeilen(TRennList& durchgang, qint32 rennen,
                                QVector<TSRErgebnisZeile>& zeilen, QString& fehler);
