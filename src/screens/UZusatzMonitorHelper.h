// Where each extra monitor shows the start-light picture: the "monitor" commands of the
// start-light file name, per monitor, a top, left, width and height; what is left out the
// window works out itself (StartampelBildRechteck).
//
// One program-wide list (ZusatzMonitorHelper()), filled by the race window's start lights and
// read by the extra-monitor windows. Threading: window thread.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

struct TMonitorObj
{
    int Monitor = 0;
    int Top = -1; // -1: not given
    int Left = -1;
    int Width = -1;
    int Height = -1;
};

class TZusatzMonitorHelper
{
public:
    void Clear() { m_Eintraege.clear(); }
    // Adds an entry when the monitor is a positive integer and every other text is an integer
    // or empty (empty: not given); anything else drops the entry.
    void Add(const QString& monitor, const QString& top, const QString& left, const QString& width,
             const QString& height);
    // The monitor's place (the last entry for it wins); false when there is none.
    bool Find(int monitor, int& top, int& left, int& width, int& height) const;
    int Anzahl() const { return int(m_Eintraege.size()); }

private:
    std::vector<TMonitorObj> m_Eintraege;
};

TZusatzMonitorHelper& ZusatzMonitorHelper();

// Where the start-light picture goes in a window's client area. The picture is first fitted
// to the client height, then to its width, keeping its proportions; a given height (above 0)
// replaces the height and scales the width along unless a width is given, and a given width
// replaces the width and scales the height along unless a height is given; a given top or left
// (above 0) places it, else it is centred.
QRect StartampelBildRechteck(const QSize& bild, const QSize& flaeche, int top, int left, int width,
                             int height);
