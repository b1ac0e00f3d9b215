// TFrameSREditRennErg: the editable result of the race just driven (one row per lane position,
// listed by place): laps, total or remaining time, or partial distance, and with points after
// every race the start's points. Uebernehmen writes the rows back into the race's starts.
//
// Rows are keyed by lane position in a hidden item role (see series/USRRennErgebnisZeilen.h).
//
// Window thread only.
#pragma once

#include <QFrame>

#include <functional>

class QTableWidget;
class TRennList;

class TFrameSREditRennErg : public QFrame
{
    Q_OBJECT
public:
    TFrameSREditRennErg(QWidget* owner, TRennList* durchgang);

    // The grid from the starts of SerieDaten.LetztesRennen.
    void Fuelle();
    // The grid into those starts; false after a German message when a cell is no number (the
    // dialog stays open, the cell as typed).
    bool Uebernehmen();

    // Runs after a cell was edited (the owner refreshes its standings).
    std::function<void()> OnZelleGeaendert;

    QTableWidget* Grid = nullptr;

private:
    void ZelleGeaendert(int zeile, int spalte);

    TRennList* m_Durchgang = nullptr;
    bool m_Fuellt = false;
};
