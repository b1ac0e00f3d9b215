// The best list's window: the record page hands in the list kind (drivers or cars), its track
// and the items its reader thread read (statistics/UStatistikDieBesten.h); the window shows the
// print preview (zoom 140 %) titled "Die schnellsten Fahrer (Rennbahn: T)" and so on, from
// which the user prints. Created for one printout and freed after it.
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
    void SetzeItems(std::vector<TDieBestenItem> items) { m_Items = std::move(items); }
    const std::vector<TDieBestenItem>& Items() const { return m_Items; }
    // Prints the items read onto the device (the preview's printer or a PDF); the page count.
    int Drucke(QPagedPaintDevice& geraet) const;
    // Shows the print preview of the items modally (only the system menu and the maximise
    // button); the items are freed afterwards.
    void ZeigeVorschau(QWidget* eltern);

private:
    std::vector<TDieBestenItem> m_Items;
};
