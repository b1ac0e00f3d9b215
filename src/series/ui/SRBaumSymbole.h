// Icons of the series trees: every item of the model gets the icon its RolleBild names
// (series/USerienExplorer.h); the root and its race days shown open. Window thread.
#pragma once

class QStandardItemModel;
class QTreeView;

void SetzeBaumSymbole(QStandardItemModel& modell);

// The root and its race days expanded.
void KlappeRenntageAuf(QTreeView& baum, const QStandardItemModel& modell);
