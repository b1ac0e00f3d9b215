// Icons of the series trees: every item of the model gets the icon its RolleBild names
// (series/USerienExplorer.h). Window thread.
#pragma once

class QStandardItemModel;

void SetzeBaumSymbole(QStandardItemModel& modell);
