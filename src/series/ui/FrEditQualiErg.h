// TFrameEditQualiErg: the times of the qualifying run just driven, for correction between
// runs. One row per counted lap time of a slot (fastest first, slots in placing order): lane
// or car code, in team mode the team, the driver, the time in seconds, and a "Löschen" box on
// every row of a slot but its last. Uebernehmen gives each slot's first row that is not struck
// out to the driver's (team's) qualifying entry.
//
// Rows are keyed by slot in a hidden item role (series/UQualifikationErgebnis.h).
//
// Window thread only.
#pragma once

#include <QFrame>

class QTableWidget;
class TRennList;

class TFrameEditQualiErg : public QFrame
{
    Q_OBJECT
public:
    TFrameEditQualiErg(QWidget* owner, TRennList* durchgang);

    // The grid from the race records of the run just driven.
    void Fuelle();
    // The grid into the qualifying entries of the heat.
    void Uebernehmen();
    // Empties the driver and time cells of the driver's rows (his time was deleted).
    void LoescheFahrer(const QString& fahrer);

    QTableWidget* Grid = nullptr;

private:
    void ZelleGeaendert(int zeile, int spalte);
    int ZeitSpalte() const;

    TRennList* m_Durchgang = nullptr;
    bool m_Team = false;
    bool m_Fuellt = false;
};
