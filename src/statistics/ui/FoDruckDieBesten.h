// The best list's window: the record page hands in the list kind (drivers or cars) and its
// track; the window reads the items (statistics/UStatistikDieBesten.h) and shows the print
// preview (zoom 140 %) titled "Die schnellsten Fahrer (Rennbahn: T)" and so on, from which the
// user prints. Created for one printout and freed after it.
//
// Window thread only.
#pragma once

#include "statistics/UStatistikDieBesten.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;
class QWidget;

class TFormDruckDieBesten
{
public:
    TDieBestenArt Art = TDieBestenArt::Fahrer;
    QString Rennbahn; // " " for all tracks

    QString Titel() const { return DieBestenTitel(Art, Rennbahn); }
    // Reads the items; false with the reason told to the user when they cannot be read.
    bool LeseItems();
    const std::vector<TDieBestenItem>& Items() const { return m_Items; }
    // Prints the items read onto the device (the preview's printer or a PDF); the page count.
    int Drucke(QPagedPaintDevice& geraet) const;
    // Reads the items and shows the print preview modally (only the system menu and the
    // maximise button). False when the items could not be read.
    bool ZeigeVorschau(QWidget* eltern);

private:
    std::vector<TDieBestenItem> m_Items;
};
