// Parts of the main window's start-up that work without a window, for the start-up itself and
// for tests.
#pragma once

#include <QString>

class TDataModul2;

// Result of the track-mode marker files.
struct TBahnModusErgebnis
{
    int Modus = -1;           // -1 no marker; 0 "RbahnMode0.txt" removed; 1..5 the mode applied
    int GeloeschteBahnen = 0; // tracks deleted for the mode
    bool Erfolg = true;       // false: the deletion failed and was rolled back
};

// The track-mode marker files of the data folder ("RbahnMode0.txt" .. "RbahnMode5.txt", letter
// case ignored):
// - "RbahnMode0.txt" present: it is deleted, nothing else happens;
// - otherwise the highest n (5 down to 1) with a marker: every track whose Mode is not n is
//   deleted in one transaction, the number is logged and the marker deleted. When the
//   deletion fails it is rolled back, logged, and the marker stays for the next start.
// Lower-numbered markers stay.
TBahnModusErgebnis WendeBahnModusDateienAn(const QString& datenPfad, TDataModul2& db);

// The speech engine number from the settings value "SprachEngine": below 0 or above 2 is 0.
int SprachEngineAusWert(int wert);
