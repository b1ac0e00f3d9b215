// The wins page of the statistics centre (page kind 11): races and wins of every driver in
// name order, whatever the chosen track. Column widths are kept under
// "\Software\LapwerkV2\FrameEwigeSiege".
//
// Window thread only.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

class TFrameStatistikEwigeSiege : public TFrameBaseStatistik
{
    Q_OBJECT
public:
    TFrameStatistikEwigeSiege(QWidget* parent, const QString& rennbahn, int art,
                              const QString& titel);

    void Fuelle() override;
    // Deletes the selected rows after asking, then fills the list again.
    void LoeschenClick() override;
};
