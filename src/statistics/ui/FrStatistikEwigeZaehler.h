// The all-time counters page of the statistics centre (page kinds 21 drivers, 22 cars): name,
// driven time, distance, laps and the date of the last run of every driver or car, whatever
// the chosen track. Column widths are kept under "\Software\LapwerkV2\FrameEwigeZaehler".
//
// Window thread only.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

class TFrameStatistikEwigeZaehler : public TFrameBaseStatistik
{
    Q_OBJECT
public:
    TFrameStatistikEwigeZaehler(QWidget* parent, const QString& rennbahn, int art,
                                const QString& titel);

    void Fuelle() override;
    // Deletes the selected rows after asking, then fills the list again.
    void LoeschenClick() override;
};
