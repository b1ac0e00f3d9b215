#include "devices/URealTimeTaster.h"

#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeDecoder.h"
#include "devices/UScriptEventRing.h"

namespace {

TDevList* TasterGeraete()
{
    return GlobalData ? GlobalData->Rennbahn.DevList : nullptr;
}

int TasterEingaenge(const TDevice& dev)
{
    return qBound(0, dev.AnzahlEingaenge, MaxEingaenge);
}

// Calls f(device, device number from 1, input) for every input of every device.
template <typename F> void FuerEingaenge(F f)
{
    TDevList* liste = TasterGeraete();
    if (!liste)
        return;
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        for (int j = 1, m = TasterEingaenge(dev); j <= m; ++j)
            if (f(dev, i + 1, j))
                return;
    }
}

bool IstChaos(quint8 funktion)
{
    return funktion == tiSchalterChaos || funktion == tiSchalterChaosFahrer ||
           funktion == tiTasterChaos || funktion == tiTasterChaosFahrer;
}

// The keys the race window acts on; chaos inputs have PruefeChaosSchalter and the speed-limit
// inputs act in the kernel cycle, so their changes never hide a key pressed in the same poll.
bool IstRennleiterTaste(quint8 funktion)
{
    return (funktion >= tiAbbruch && funktion <= tiQuali) || funktion == tiBoxengasseStrafe;
}

} // namespace

void AktualisiereTasterEingaenge()
{
    // The Bluetooth sensor rail has no input image: its levels are its detectors' state bytes.
    FuerEingaenge([](TDevice& dev, int, int j) {
        dev.PegelVorher[j] = dev.Pegel[j];
        dev.Pegel[j] = dev.DeviceType == dtFunkAnalog ? dev.RailFrei[j]
                                                      : quint8(EingangsPegel(dev, j));
        dev.Eingang[j].TasterBehandelt = 0;
        return false;
    });
}

TChaosSchalter PruefeChaosSchalter()
{
    TChaosSchalter r;
    bool irgendeinerGeaendert = false;
    FuerEingaenge([&](TDevice& dev, int, int j) {
        const tEingang& e = dev.Eingang[j];
        if (!IstChaos(e.TasterInputs))
            return false;
        const bool geaendert = dev.Pegel[j] != dev.PegelVorher[j];
        irgendeinerGeaendert = irgendeinerGeaendert || geaendert;
        if (dev.Pegel[j] != 0)
            return false;
        r.Funktion = e.TasterInputs;
        r.Slot = e.Slot;
        r.Geaendert = geaendert;
        r.Aktiv = true;
        return true;
    });
    if (!r.Aktiv)
        r.Geaendert = irgendeinerGeaendert;
    return r;
}

TTasterFunktion HoleTasterFunktion()
{
    TTasterFunktion r;
    FuerEingaenge([&](TDevice& dev, int nr, int j) {
        tEingang& e = dev.Eingang[j];
        if (e.TasterBehandelt || dev.Pegel[j] == dev.PegelVorher[j])
            return false;
        const bool gestiegen = dev.Pegel[j] > dev.PegelVorher[j];
        if (e.Ereignis == 2) {
            e.TasterBehandelt = 1;
            AddScriptEvent(seDigInputEvent, gestiegen ? 1 : 0, j, nr);
        }
        if (!IstRennleiterTaste(e.TasterInputs))
            return false;
        e.TasterBehandelt = 1;
        r.Funktion = e.TasterInputs;
        r.Slot = e.Slot;
        r.Flanke = gestiegen ? tfGestiegen : tfGefallen;
        return true;
    });
    return r;
}
