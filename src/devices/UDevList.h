// The device list of a track: its devices in order, each kept under its name.
//
// The list owns its devices. Order matters: the box read-cycle thread, the check of configured
// against found boxes and the device manager compare devices by position.
//
// Threads: the composition of the list changes only on the window thread and never while a
// race runs; during a race the reader, kernel and script threads walk it by index (see
// UDevDevice.h for which fields each may touch).
#pragma once

#include "devices/UDevDevice.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TDevList
{
public:
    TDevList();
    ~TDevList();
    TDevList(const TDevList&) = delete;
    TDevList& operator=(const TDevList&) = delete;

    // Frees every device and empties the list.
    void Clear();

    // A device of the type with the type's terminals, names and defaults, USBInstanz =
    // instanz, appended under the type's name. nullptr for a type outside 1 to 13.
    TDevice* AddDevice(int deviceType, int instanz);
    // Appends the device under the name; the list takes it over.
    TDevice* Add(const QString& name, std::unique_ptr<TDevice> device);
    int Count() const { return static_cast<int>(m_Eintraege.size()); }
    // Index 0 to Count() - 1; nullptr outside.
    TDevice* GetDevice(int index) const;
    // The name the device is kept under; empty outside.
    QString Name(int index) const;
    // Position of the device, -1 when it is not in the list.
    int IndexOf(const TDevice* device) const;
    // Takes the device's entry out of the list and hands the device back to the caller (the
    // race start keeps the removed devices and appends them again). Empty when not found.
    std::unique_ptr<TDevice> Remove(TDevice* device);
    // Swaps the entries (name and device) at positions a and b; nothing when either is outside.
    void Tausche(int a, int b);

    // The list XML of a track's "XMLDeviceList": one document per device, concatenated. A
    // reading error of one document (broken XML, unknown type) is shown and that document is
    // skipped; the other devices are read. Returns false when anything was skipped.
    bool LeseXML(const QString& text);
    // False with the German reason, naming the device, when a device's document cannot be
    // written: nothing is to be stored then (a device left out would be lost with the save).
    bool SchreibeXML(QString& text, QString& fehler) const;
    // The text, empty when a device cannot be written (for showing and comparing; a save takes
    // the form above).
    QString SchreibeXML() const;

    // Before a race: the switching tables of every device. Window thread, without the lock.
    void BaueSchaltTabellen();
    // Every device's box event ring to its start.
    void ResetRinge();

private:
    std::vector<std::pair<QString, std::unique_ptr<TDevice>>> m_Eintraege;
};

// Cuts the next device document out of the list text: `rest` loses the document (and anything
// in front of its declaration), `dokument` receives it. False when the rest holds no XML
// declaration (then `rest` is left as it was).
bool holeOneDeviceXML(QString& rest, QString& dokument);
