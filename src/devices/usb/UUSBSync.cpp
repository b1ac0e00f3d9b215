#include "devices/usb/UUSBSync.h"

#include "core/URegHelper.h"
#include "devices/UDevList.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UsbPause.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Boxes taking part in the sync, in list order: boxes with inputs, no "TNTPlus".
std::vector<TDevice*> SyncListe(TDevList& liste)
{
    std::vector<TDevice*> boxen;
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice* d = liste.GetDevice(i);
        if (d && d->UeberUSB && d->AnzahlEingaenge > 0 && d->DeviceType != dtTNTPlus)
            boxen.push_back(d);
    }
    return boxen;
}

// The other boxes must all report `erwartet` as the master's state.
int32_t PruefeSyncStatus(const std::vector<TDevice*>& boxen, uint8_t erwartet, int& position)
{
    for (std::size_t i = 1; i < boxen.size(); ++i) {
        uint8_t status = 0;
        if (const int32_t rc = USB_LeseSyncStatus(boxen[i]->USBInstanz, status); rc != USB_OK)
            return rc;
        if (status != erwartet) {
            position = static_cast<int>(i) + 1;
            return USB_ERROR_SYNC;
        }
    }
    return USB_OK;
}

} // namespace

tUSBSyncWartezeiten USB_LeseSyncWartezeiten()
{
    tUSBSyncWartezeiten w;
    w.Wartezeit1 =
        RegLeseInteger(RegKeyEinstellungen, QStringLiteral("USBSyncWartezeit1"), w.Wartezeit1);
    w.Wartezeit2 =
        RegLeseInteger(RegKeyEinstellungen, QStringLiteral("USBSyncWartezeit2"), w.Wartezeit2);
    w.Wartezeit3 =
        RegLeseInteger(RegKeyEinstellungen, QStringLiteral("USBSyncWartezeit3"), w.Wartezeit3);
    return w;
}

int32_t USB_SyncBoxen(TDevList& liste, int& position, const tUSBSyncWartezeiten& w)
{
    position = 0;
    const std::vector<TDevice*> boxen = SyncListe(liste);
    // The ring reset also forgets each box's time extended across the timer's wrap. Only the
    // timers that this sync zeroes start afresh; every other box (all of them when there is
    // nothing to sync) keeps counting on from its extended time.
    std::vector<int64_t> ticks;
    ticks.reserve(static_cast<std::size_t>(liste.Count()));
    for (int i = 0; i < liste.Count(); ++i)
        ticks.push_back(liste.GetDevice(i) ? liste.GetDevice(i)->LetzteBoxTicks : -1);
    liste.ResetRinge();
    const bool zeitenNeu = boxen.size() > 1;
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice* d = liste.GetDevice(i);
        if (d && !(zeitenNeu && std::find(boxen.begin(), boxen.end(), d) != boxen.end()))
            d->LetzteBoxTicks = ticks[static_cast<std::size_t>(i)];
    }
    if (!zeitenNeu)
        return USB_OK;

    for (TDevice* box : boxen) {
        if (USB_SyncReset(box->USBInstanz) != USB_OK)
            return USB_ERROR_ALLGEMEIN;
    }
    UsbPause(w.Wartezeit1);
    for (std::size_t i = boxen.size() - 1; i >= 1; --i)
        USB_Sync(boxen[i]->USBInstanz); // the boxes' answers are not looked at
    UsbPause(w.Wartezeit2);
    if (USB_SyncStart(boxen[0]->USBInstanz) != USB_OK)
        return USB_ERROR_ALLGEMEIN;
    UsbPause(w.Wartezeit3);
    for (std::size_t i = 1; i < boxen.size(); ++i) {
        uint8_t ergebnis = 0;
        if (USB_SyncErgebnis(boxen[i]->USBInstanz, ergebnis) != USB_OK)
            return USB_ERROR_ALLGEMEIN;
        if (ergebnis == 0) {
            position = static_cast<int>(i) + 1;
            return USB_ERROR_SYNC;
        }
    }
    return USB_OK;
}

int32_t USB_SyncBoxen(TDevList& liste, int& position)
{
    return USB_SyncBoxen(liste, position, USB_LeseSyncWartezeiten());
}

int32_t USB_SyncMaster(TDevList& liste, int& position)
{
    position = 0;
    const std::vector<TDevice*> boxen = SyncListe(liste);
    if (boxen.size() <= 1)
        return USB_OK;
    const int master = boxen[0]->USBInstanz;
    if (const int32_t rc = USB_SetzeSyncMaster(master, false); rc != USB_OK)
        return rc;
    if (const int32_t rc = PruefeSyncStatus(boxen, 0, position); rc != USB_OK)
        return rc;
    if (const int32_t rc = USB_SetzeSyncMaster(master, true); rc != USB_OK)
        return rc;
    if (const int32_t rc = PruefeSyncStatus(boxen, 1, position); rc != USB_OK)
        return rc;
    return USB_SyncBoxen(liste, position);
}
