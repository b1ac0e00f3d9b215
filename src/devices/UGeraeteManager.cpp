#include "devices/UGeraeteManager.h"

#include "devices/UDevList.h"

bool IstBox(const TDevice& device)
{
    return device.UeberUSB;
}

bool SortiereBoxenNachVorn(TDevList& liste)
{
    // Passes are repeated until nothing moves: one pass moves a new box back by one place only,
    // and a box left behind a Control Unit would be compared with the wrong found box.
    bool bewegt = false;
    for (bool nochmal = true; nochmal;) {
        nochmal = false;
        for (int i = 0; i + 1 < liste.Count(); ++i) {
            const TDevice& vorne = *liste.GetDevice(i);
            const TDevice& hinten = *liste.GetDevice(i + 1);
            const bool vorneWeichen = !IstBox(vorne) || vorne.DeviceType == dtTNTPlus;
            // Two "TNTPlus" side by side stay as they are.
            if (vorneWeichen && IstBox(hinten) && hinten.DeviceType != dtTNTPlus) {
                liste.Tausche(i, i + 1);
                bewegt = nochmal = true;
            }
        }
    }
    return bewegt;
}

bool DarfTauschen(const TDevList& liste, int a, int b)
{
    const TDevice* da = liste.GetDevice(a);
    const TDevice* db = liste.GetDevice(b);
    return da && db && a != b && IstBox(*da) == IstBox(*db);
}

int BoxNummer(const TDevList& liste, int index)
{
    const TDevice* d = liste.GetDevice(index);
    if (!d || !IstBox(*d))
        return 0;
    int nummer = 1;
    for (int i = 0; i < index; ++i) {
        const TDevice& vor = *liste.GetDevice(i);
        if (IstBox(vor) && vor.Aktiv)
            ++nummer;
    }
    return nummer;
}

tPlugPlayVergleich VergleicheGefundeneBoxen(const TDevList& konfiguriert, const TDevList& gefunden)
{
    tPlugPlayVergleich v;
    if (konfiguriert.Count() == 0) {
        v.Text = QStringLiteral("Alle gefundenen USB-Geräte können übernommen werden");
        for (int i = 0; i < gefunden.Count(); ++i)
            v.NeueTypen.push_back(gefunden.GetDevice(i)->DeviceType);
        v.Uebernehmbar = !v.NeueTypen.empty();
        return v;
    }
    // The found boxes are compared with the configured boxes only: a Control Unit or lap
    // counter in the list is no box the search could find.
    std::vector<const TDevice*> boxen;
    for (int i = 0; i < konfiguriert.Count(); ++i)
        if (IstBox(*konfiguriert.GetDevice(i)))
            boxen.push_back(konfiguriert.GetDevice(i));
    bool abweichung = false;
    for (int i = 0; i < gefunden.Count(); ++i) {
        const int typ = gefunden.GetDevice(i)->DeviceType;
        if (i < static_cast<int>(boxen.size()))
            abweichung = abweichung || boxen[static_cast<std::size_t>(i)]->DeviceType != typ;
        else
            v.NeueTypen.push_back(typ);
    }
    if (!abweichung && gefunden.Count() == static_cast<int>(boxen.size())) {
        v.Text = QStringLiteral("Gefundene USB-Geräte stimmen mit der Konfiguration überein");
        v.NeueTypen.clear();
    } else if (abweichung || v.NeueTypen.empty()) {
        v.Text = QStringLiteral("Keine USB-Geräte können übernommen werden");
        v.NeueTypen.clear();
    } else {
        v.Text = QStringLiteral("Die zusätzlichen USB-Geräte können übernommen werden");
        v.Uebernehmbar = true;
    }
    return v;
}

void UebernehmeGefundeneBoxen(TDevList& konfiguriert, const std::vector<int>& typen)
{
    for (int typ : typen)
        konfiguriert.AddDevice(typ, -1);
    SortiereBoxenNachVorn(konfiguriert);
}
