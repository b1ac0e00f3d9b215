// The rules of the device manager without its widgets: the palette of device types, keeping
// the boxes in front of the other devices, which neighbours may swap, the box number a box
// gets in a race, and what the plug-and-play search may take over into the list.
//
// Window thread, while no race runs (the list is the track's configuration).
#pragma once

#include <QString>
#include <array>
#include <vector>

class TDevList;
class TDevice;

// The palette's device types in the order it lists them.
inline constexpr std::array<int, 13> GeraetePalette = {7, 1, 11, 5, 10, 9, 12, 13, 2, 6, 3, 4, 8};

// A device reached through the box protocol.
bool IstBox(const TDevice& device);

// Passes from the front over neighbour pairs, until nothing moves: a device that is no box, or
// a "TNTPlus", standing right before a box swaps places with it. True when anything moved.
bool SortiereBoxenNachVorn(TDevList& liste);
// The devices at a and b may swap: both boxes, or both no boxes.
bool DarfTauschen(const TDevList& liste, int a, int b);
// 1 + the active boxes before the device; 0 for a device that is no box or not in the list.
int BoxNummer(const TDevList& liste, int index);

// The plug-and-play comparison of the boxes found against the track's list.
struct tPlugPlayVergleich
{
    QString Text;
    bool Uebernehmbar = false;
    std::vector<int> NeueTypen; // types to append on take-over, in the order found
};
tPlugPlayVergleich VergleicheGefundeneBoxen(const TDevList& konfiguriert, const TDevList& gefunden);
// Appends a device per type (no box opened) and keeps the boxes in front.
void UebernehmeGefundeneBoxen(TDevList& konfiguriert, const std::vector<int>& typen);
