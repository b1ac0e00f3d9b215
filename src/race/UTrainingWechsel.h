// The training rotation: the plan that moves the drivers over the lanes (analogue tracks) or
// over the cars (digital tracks) between training runs, the step through it and the pause
// countdown of the training change dialog; and the driver change of the race window: the lane
// rotation of "Slotwechsel" and the move of each driver's training data to his new lane.
//
// The plan is the race day "Training" of the training series (GlobalData->Serie2, a series
// object of its own), built with the series' race-list rules so that every driver drives on
// every active lane.
//
// Threading: main thread. The plan is built under the series lock; the training data move
// holds RealTimeCriticalSection for the whole move.
#pragma once

#include <QString>

#include <array>

class TRennList;
class TSerie;

// The race globals of the rotation: the race of the plan the next run uses (0 after the plan
// is built), the race the user picked in the plan list, and the drivers-changed flag: set when
// the driver change or the training change dialog put other drivers on the lanes, cleared by
// the start centre, which then shows the lanes as the race records hold them.
extern int TrainingWechselSchritt;
extern int TrainingWechselGewaehlt;
extern bool FahrerGewechselt;

inline const QString RenntagTraining = QStringLiteral("Training");

// The training series (nullptr before the series objects exist).
TSerie* TrainingsSerie();
// Builds the plan: the race day "Training" replaced by one heat whose group 0 holds the
// drivers (a series race in progress: the participants of its current race list on the
// series' lanes; otherwise the drivers of the lanes 1..CountOfSlots, on the lanes that have
// one). The step goes back to 0. False with the German reasons in `fehler` when no race could
// be planned.
bool ErzeugeTrainingsPlan(QString* fehler = nullptr);
// The plan's heat (the first heat of the training series); nullptr when there is none.
TRennList* TrainingsPlan();
// The step after `schritt`: one on, back to 1 after the last race (1 when the plan has none).
int NaechsterTrainingsSchritt(int schritt, int anzahlRennen);
// The drivers of race `rennen` of the plan by lane 1..8 (empty where nobody drives).
std::array<QString, 9> TrainingsRennen(const TRennList& plan, int rennen);

// The pause countdown of the training change dialog, one tick per 100 ms.
class TPausenZaehler
{
public:
    explicit TPausenZaehler(int pauseSekunden = 0) : m_Pause(pauseSekunden) {}
    // One tick; true on the tick that ends the pause (the next run starts). Without a pause
    // (0 or less) nothing counts.
    bool Tick();
    // Whole seconds still to wait.
    int RestSekunden() const;
    int Ticks() const { return m_Ticks; }

private:
    int m_Pause = 0;
    int m_Ticks = 0;
};

// The lane rotation of "Slotwechsel": the drivers of lanes 1..n (index 1..n) after one step.
// The order of the lanes for n lanes is 1, 3, 5, ... upwards and the even lanes downwards; the
// driver of lane i moves to the lane that follows i in that order, so that pressing n times
// brings every driver to every lane and back.
std::array<QString, 9> RotiereFahrer(const std::array<QString, 9>& fahrer, int n);

// The training data move after the drivers of lanes 1..8 changed (FahrerData already holds the
// new ones): every lane starts afresh, and a lane whose new driver was on some lane before
// (`alteNamen`, index 1..8) takes that lane's record over, laps and best times included. The
// lanes ticked in `reset` start afresh anyway. Holds RealTimeCriticalSection throughout.
void VerschiebeTrainingsDaten(const std::array<QString, 9>& alteNamen,
                              const std::array<bool, 9>& reset);
