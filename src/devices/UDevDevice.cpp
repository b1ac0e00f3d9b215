/*
 * Sets up a device from its type table, prepares it for a race and keeps its output state. Kernel
 * and script outputs live in two separate images that are merged by OR into the one read for the
 * box. Before a race the sparse rule array is flattened into a short table of active rules and the
 * images are emptied. For a Control Unit, the refuelling and pit-lane flags are translated into
 * the roles of inputs 6 and 7.
 */
#include "devices/UDevDevice.h"

#include "core/Meldungen.h"

#include <algorithm>

TDevice::TDevice(uint8_t deviceType) : DeviceType(deviceType)
{
    // Scripts add blinking outputs under the kernel's lock; room for every output keeps that
    // free of allocation in the usual case.
    BlinkAusgaenge.reserve(MaxAusgaenge);
    RailFrei.Fuellen(1);
}

TDevice::~TDevice() = default;

void TDevice::SetzeTypVorgaben()
{
    const tDeviceTypInfo* info = DeviceTypInfo(DeviceType);
    if (!info)
        return;
    Name = QString::fromLatin1(info->Name);
    Aktiv = true;
    UeberUSB = info->UeberUSB;
    AnzahlEingaenge = info->AnzahlEingaenge;
    AnzahlAusgaenge = info->AnzahlAusgaenge;
    AnzahlEingangsBytes = info->AnzahlEingangsBytes;
    AnzahlAusgangsBytes = info->AnzahlAusgangsBytes;
    AnzahlKanaele = info->AnzahlKanaele;
    for (int i = 1; i <= MaxEingaenge; ++i) {
        // Terminals count from 1, the type table from 0. A null entry becomes an empty name, so no
        // name of an earlier type stays behind.
        const char* n = info->EingangName[static_cast<std::size_t>(i - 1)];
        EingangName[i] = n ? QString::fromLatin1(n) : QString();
    }
    for (int i = 1; i <= MaxAusgaenge; ++i) {
        const char* n = info->AusgangName[static_cast<std::size_t>(i - 1)];
        AusgangName[i] = n ? QString::fromLatin1(n) : QString();
    }
    for (int k = 1; k <= MaxKanaele; ++k)
        KanalName[k] = k <= AnzahlKanaele ? QStringLiteral("Analog Ausgang %1").arg(k) : QString();

    // The defaults below only switch things on; rules and input roles already set are kept.
    // LeereKonfiguration has to run before this method, since afterwards it would wipe the
    // defaults too.
    auto regel = [this](int ausgang, int slotId, int funktion) {
        Schaltregel[ausgang][slotId][funktion].Aktiv = true;
    };
    auto zaehltRunden = [this](int eingang, int slot) {
        Eingang[eingang].StartZiel = 1;
        Eingang[eingang].Slot = slot;
    };

    switch (DeviceType) {
    case dtTNT:
    case dtTNTPlus:
        for (int k = 1; k <= 4; ++k)
            TNTMappingSlots[k] = k;
        if (DeviceType == dtTNT) {
            TNTKonfigName = QStringLiteral("Widerstand5K6");
        } else {
            TNTKonfigName = QStringLiteral("TNTPlus-V1");
            TNTSpgOhneAngabe = 105;
            TNTYPRampenzeit = 200;
            Eingang[5].Slot = 1;
            Eingang[5].TasterInputs = 8; // "Schalter: Chaos"
            for (int a = 1; a <= 4; ++a)
                regel(a, a, 26);
        }
        break;
    case dtCRz30342:
        Eingang[1].StartZiel = 1;
        break;
    case dtCCU30352:
        Eingang[1].StartZiel = 1;
        CCU_Startampel = true;
        CCU_TankInhalt = true;
        CCU_BoxengassePit = true;
        break;
    case dtAnalogModul3S:
    case dtFunkAnalog:
        zaehltRunden(1, 1);
        zaehltRunden(2, 2);
        if (DeviceType == dtFunkAnalog) {
            regel(1, 1, 26);
            regel(2, 2, 26);
        }
        break;
    case dtLeistungsModul:
        for (int a = 1; a <= 7; ++a)
            regel(a, 0, a - 1);
        regel(8, 0, 12);
        // Outputs 9 to 12 serve slots 1 to 4, for example output 10 slot 2.
        for (int a = 9; a <= 12; ++a)
            regel(a, a - 8, 26);
        break;
    case dtAmpelModul:
        for (int a = 1; a <= 7; ++a)
            regel(a, 0, a - 1);
        break;
    default:
        break;
    }
}

void TDevice::LeereKonfiguration()
{
    // The counts are plain fields, so they are capped at the array sizes before they serve as an
    // index bound.
    for (int i = 1; i <= std::min(AnzahlEingaenge, MaxEingaenge); ++i)
        Eingang[i].LeereFunktionen();
    for (int a = 1; a <= std::min(AnzahlAusgaenge, MaxAusgaenge); ++a)
        for (auto& proSlot : Schaltregel[a])
            for (tSchaltRegel& r : proSlot)
                r.Leeren();
}

namespace {
void SetzeBit(std::array<uint8_t, 2>& bild, int bit, bool an)
{
    // Bit 10, for example, is output 11: byte 1, mask 4. The index is not checked here, so callers
    // ask BitGueltig first.
    uint8_t& b = bild[static_cast<std::size_t>(bit / 8)];
    const uint8_t maske = static_cast<uint8_t>(1u << (bit % 8));
    b = an ? static_cast<uint8_t>(b | maske) : static_cast<uint8_t>(b & ~maske);
}
bool BitGueltig(int bit)
{
    return bit >= 0 && bit < 16;
}
} // namespace

void TDevice::SetzeAusgaenge()
{
    // An output stays on while either image holds its bit; clearing it in one image alone does not
    // switch it off.
    for (std::size_t i = 0; i < 2; ++i)
        Ausgaenge[i].store(static_cast<uint8_t>(AusgaengeKernel[i] | AusgaengeAddOn[i]),
                           std::memory_order_relaxed);
}

void TDevice::SetAusgangKernel(int bit, bool an)
{
    if (BitGueltig(bit))
        SetzeBit(AusgaengeKernel, bit, an);
    // Runs even for an ignored bit, so script changes waiting in AusgaengeAddOn are still taken
    // over.
    SetzeAusgaenge();
}

void TDevice::SetAusgangAddOn(int bit, bool an)
{
    if (BitGueltig(bit))
        SetzeBit(AusgaengeAddOn, bit, an);
}

bool TDevice::GetAusgang(int bit) const
{
    if (!BitGueltig(bit))
        return false;
    return (Ausgaenge[static_cast<std::size_t>(bit / 8)].load(std::memory_order_relaxed) >>
            (bit % 8)) &
           1u;
}

bool TDevice::GetEingang(int bit) const
{
    if (!BitGueltig(bit))
        return false;
    return (Eingaenge[static_cast<std::size_t>(bit / 8)].load(std::memory_order_relaxed) >>
            (bit % 8)) &
           1u;
}

uint8_t TDevice::GetAnalogwert(int eingang) const
{
    return Analogwerte.Gueltig(eingang) ? Analogwerte[eingang] : 0;
}

TBlinkAusgang* TDevice::SucheBlinkAusgang(int ausgang)
{
    auto it = std::find_if(BlinkAusgaenge.begin(), BlinkAusgaenge.end(),
                           [ausgang](const TBlinkAusgang& b) { return b.Ausgang == ausgang; });
    // The pointer goes into the vector and is valid only until an entry is added or removed.
    return it == BlinkAusgaenge.end() ? nullptr : &*it;
}

void TDevice::SetBlinkAusgang(int ausgang, int einZeit, int ausZeit)
{
    // An output already blinking is changed in place, so repeated calls add no second entry and
    // the order stays.
    if (TBlinkAusgang* b = SucheBlinkAusgang(ausgang)) {
        b->EinZeit = einZeit;
        b->AusZeit = ausZeit;
        b->LetzteSchaltzeit = 0;
        return;
    }
    BlinkAusgaenge.push_back(TBlinkAusgang{ausgang, einZeit, ausZeit, 0, 0});
}

void TDevice::LoescheBlinkAusgang(int ausgang)
{
    std::erase_if(BlinkAusgaenge,
                  [ausgang](const TBlinkAusgang& b) { return b.Ausgang == ausgang; });
}

int TDevice::BaueSchaltTabelle()
{
    // All three images must be cleared together: a bit left in either source would be merged back
    // by the next SetAusgangKernel.
    for (std::size_t i = 0; i < 2; ++i) {
        Ausgaenge[i].store(0, std::memory_order_relaxed);
        AusgaengeKernel[i] = 0;
        AusgaengeAddOn[i] = 0;
    }
    for (int i = 1; i <= std::min(AnzahlEingaenge, MaxEingaenge); ++i) {
        tEingang& e = Eingang[i];
        // Derived once from the roles, so a role changed later has no effect on IstSensor until
        // the table is built again.
        e.IstSensor = e.StartZiel > 0 || e.TankenAusfahrt > 0 || e.TankenEinfahrt > 0 ||
                      e.Zwischenzeit > 0 || e.TopSpeedStart > 0 || e.TopSpeedStopp > 0 ||
                      e.Fruehstart > 0 || e.TankenAufEinerLS > 0 || e.Ereignis == 1 ||
                      e.TasterInputs == 11 || e.TasterInputs == 12;
    }
    Pegel.Fuellen(1);

    int aktive = 0;
    SchaltTabelle.Anzahl = 0;
    // The nesting gives the order of the table: by output, then function, then slot. It also
    // decides which rules are dropped when the table is full, namely those of the highest outputs.
    for (int a = 1; a <= MaxAusgaenge; ++a)
        for (int f = 0; f <= MaxAusgangsFunktion; ++f)
            for (int s = 0; s <= MaxSlotID; ++s) {
                if (!Schaltregel[a][s][f].Aktiv)
                    continue;
                if (aktive < MaxSchaltTabelle) {
                    tSchaltEintrag& e = SchaltTabelle.Eintrag[static_cast<std::size_t>(aktive)];
                    e.Ausgang = static_cast<uint16_t>(a);
                    e.SlotID = static_cast<uint16_t>(s);
                    e.Funktion = static_cast<uint8_t>(f);
                    SchaltTabelle.Anzahl = static_cast<uint16_t>(aktive + 1);
                }
                // Counts on past the end of the table, so the message and the return value give
                // the number configured while Anzahl stops at MaxSchaltTabelle.
                ++aktive;
            }
    if (aktive > MaxSchaltTabelle)
        ZeigeWarnung(QStringLiteral("Die Anzahl konfigurierter Schaltfunktionen wurde "
                                    "überschritten (%1)")
                         .arg(aktive));
    return aktive;
}

void TDevice::ResetRing()
{
    // Only the positions go back, to the values of a new device; old entries stay in EreignisRing
    // until they are overwritten.
    RingSchreibIndex = 1;
    RingLeseIndex = 1;
    LetzteTokenID = -1;
    LetzteBoxZeit = 0;
    LetzteBoxTicks = -1;
}

void TDevice::SetzeCUVorgaben()
{
    // The default steps in only when no way is chosen, so a stored choice is never overridden.
    if (!CCU_BoxengassePit && !CCU_BoxengasseSensoren)
        CCU_BoxengassePit = true;
    if (!CCU_TankInhalt && !CCU_LapwerkTankenPit && !CCU_LapwerkTankenSensoren)
        CCU_TankInhalt = true;
}

void TDevice::SetzeCUTankOptionen()
{
    // Input 6 reports the pit entry, input 7 the pit exit of the unit.
    constexpr int einfahrt = 6;
    constexpr int ausfahrt = 7;
    tEingang& ein = Eingang[einfahrt];
    tEingang& aus = Eingang[ausfahrt];
    // The options must start from 0 because not every branch below writes them: with
    // CCU_LapwerkTankenPit and CCU_BoxengassePit on and CCU_LapwerkTankenSensoren off, none
    // applies and 0 is the result.
    ein.TankenEinfahrt = 0;
    ein.OptionTankenEinfahrt = 0;
    ein.OptionTankenAusfahrt = 0;
    aus.TankenAusfahrt = 0;
    aus.OptionTankenEinfahrt = 0;
    aus.OptionTankenAusfahrt = 0;
    ein.TankenEinfahrt = 1;
    aus.TankenAusfahrt = 1;

    if (!CCU_LapwerkTankenPit && !CCU_LapwerkTankenSensoren) {
        // Neither Lapwerk refuelling way is on, so only the pit-lane way decides between the two
        // options.
        const int32_t option = CCU_BoxengassePit ? otCUTankPit : otCUTankSensoren;
        ein.OptionTankenEinfahrt = option;
        aus.OptionTankenAusfahrt = option;
    } else if (CCU_LapwerkTankenSensoren) {
        if (CCU_BoxengassePit) {
            // Refuelling runs over the sensors here, so inputs 6 and 7 serve the pit lane alone.
            // This branch also wins when both Lapwerk refuelling flags are set.
            ein.OptionTankenEinfahrt = otNurBoxengasseStrafe;
            aus.OptionTankenAusfahrt = otNurBoxengasseStrafe;
        } else {
            // Neither refuelling nor the pit lane uses the unit's own pit reports, so the roles
            // given above are taken back.
            ein.TankenEinfahrt = 0;
            aus.TankenAusfahrt = 0;
        }
    } else if (!CCU_BoxengassePit) {
        // The reverse case: the pit reports serve refuelling, while the pit lane is not taken from
        // them.
        ein.OptionTankenEinfahrt = otNurTanken;
        aus.OptionTankenAusfahrt = otNurTanken;
    }
}
