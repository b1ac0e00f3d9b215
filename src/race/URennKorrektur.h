// Corrections of the race data per lane, made by the race director in the race control
// dialog: laps added or taken off, a new tank level, the car's consumption correction.
//
// Threading: window thread; the write holds RealTimeCriticalSection.
#pragma once

#include "core/ULkArray.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Highest correction offered either way.
inline constexpr int KorrekturMaxRunden = 50;

// One lane's row as the dialog shows it.
struct TKorrekturZeile
{
    bool Aktiv = false; // the row had a driver when the dialog was loaded: its editors show
    qint32 Tank = 50;   // percent 0..100
    QString Runden;     // "+50" .. "-50", "0" without a sign
    QString Verbrauch;  // "+3" .. "-3"
    QString Fahrer;     // that driver; the row is written only while the lane still has him
};

// The number with its sign; 0 without one.
QString MitVorzeichen(int wert);
// The laps corrections from +50 down to minus the lane's laps (a lap counter of -1, not
// started, counts as 0; at most 50), so a correction never takes a lane below 0 laps.
QStringList KorrekturRundenListe(qint32 runde);
// "+3" .. "-3".
QStringList KorrekturVerbrauchListe();
// The list index of a consumption correction (index 3 is "0"); values outside -3..+3 are
// taken as the nearest end.
int VerbrauchIndex(qint32 korrektur);

// The name a correction row shows for lane `slot`: empty for no driver or the placeholder
// "Fahrer <slot>".
QString KorrekturFahrer(const QString& fahrerName, int slot);

// Writes the active rows of lanes 1..anzahl into the race records: the tank level (kept at the
// race start when `tankBehalten`), the laps (before the start, lap counter -1, the correction
// becomes the preset lap number of the first pass) and the car's consumption correction.
// A row is written only when its lane (within the track's lane count) still has the driver the
// row was loaded with, so a lane without a driver never gets the editors' stale values.
// Every row is checked first and all are written in one hold of the kernel's lock; a row that
// is no valid correction writes nothing and gives false with a German text in `fehler`.
bool UebernehmeKorrektur(const LkArray<TKorrekturZeile, 1, 8>& zeilen, int anzahl,
                         bool tankBehalten, QString* fehler = nullptr);
