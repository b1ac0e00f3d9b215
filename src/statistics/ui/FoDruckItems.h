// The printed item list's window: the data centre hands in its list kind, folders, category
// path and selected names (statistics/UDruckItems.h) and the report title, which is also the
// window caption, and shows the print preview (zoom 140 %), from which the user prints. Created
// for one printout and freed after it.
//
// Window thread only.
#pragma once

#include "statistics/UDruckItems.h"

#include <QString>

class QWidget;

class TFormDruckItems
{
public:
    TDruckItemAuswahl Auswahl;
    QString Titel;

    // Reads the items; false with the reason told to the user when the list cannot be read.
    bool LeseItems();
    const std::vector<TItemObj>& Items() const { return m_Items; }

    // Reads the items and shows the print preview modally (only the system menu and the maximise
    // button). False when the list could not be read.
    bool ZeigeVorschau(QWidget* eltern);

private:
    std::vector<TItemObj> m_Items;
};
