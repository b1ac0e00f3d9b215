/*
 * Holds the fixed table of device types and answers lookups by number, name and picture index.
 * DeviceTypInfo is the bounds-checked way to a row and returns a pointer into static data, which
 * callers must not free. Unknown input gives nullptr, an empty string, 0 or -1 instead of an
 * error. Resetting an input's roles is done here too.
 */
#include "devices/UDevTypen.h"

namespace {

using Namen = std::array<const char*, MaxEingaenge>;

// Shorter lists leave the remaining entries nullptr, which means unnamed; here terminals 9 to 16.
constexpr Namen PinsAus2bis9 = {"Pin 2", "Pin 3", "Pin 4", "Pin 5",
                                "Pin 6", "Pin 7", "Pin 8", "Pin 9"};
// Shared by the two types with four relay outputs; entries 5 to 16 stay nullptr.
constexpr Namen RelaisA1bisA4 = {"Relais-A1", "Relais-A2", "Relais-A3", "Relais-A4"};

// Indexed by type - 1.
const std::array<tDeviceTypInfo, MaxDeviceType> TypTabelle = {{
    {dtSensorModul,
     "SensorModul",
     8,
     8,
     1,
     1,
     true,
     0,
     {"Pin 15", "Pin 13", "Pin 12", "Pin 10", "Pin 11", "Pin 1", "Pin 14", "Pin 16"},
     PinsAus2bis9},
    {dtLeistungsModul,
     "LeistungsModul",
     4,
     12,
     1,
     2,
     true,
     0,
     {"Pin 11", "Pin 1", "Pin 14", "Pin 16"},
     {"Pin 2", "Pin 3", "Pin 4", "Pin 5", "Pin 6", "Pin 7", "Pin 8", "Pin 9", "Pin 15", "Pin 13",
      "Pin 12", "Pin 10"}},
    {dtTNT, "TNT", 0, 0, 1, 1, true, 4, {}, {}},
    {dtCRz30342, "C-Rz30342", 1, 0, 0, 0, false, 0, {}, {}},
    {dtSensorModul16EAnalog,
     "SensorModul-16EAnalog",
     16,
     0,
     2,
     1,
     true,
     0,
     {"Pin 15", "Pin 13", "Pin 12", "Pin 10", "Pin 11", "Pin 1", "Pin 14", "Pin 16", "Pin 2",
      "Pin 3", "Pin 4", "Pin 5", nullptr, nullptr, nullptr, "Pin 9"},
     {}},
    {dtAmpelModul, "AmpelModul", 0, 8, 1, 1, true, 0, {}, PinsAus2bis9},
    {dtCCU30352, "C-CU30352", 7, 0, 0, 0, false, 0, {}, {}},
    {dtAnalogModul3S,
     "AnalogModul3S",
     7,
     3,
     1,
     1,
     true,
     0,
     {"Slot1-Start/Ziel", "Slot2-Start/Ziel", "Slot3-Start/Ziel", "Slot1-Tanken", "Slot2-Tanken",
      "Slot3-Tanken", "Chaos"},
     {"Slot1-Abschaltung", "Slot2-Abschaltung", "Slot3-Abschaltung"}},
    {dtRelaisModul12E4A,
     "RelaisModul-12E4A",
     12,
     4,
     2,
     1,
     true,
     0,
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, "Aktiver Chaos-Schalter"},
     RelaisA1bisA4},
    {dtSensorModul16A,
     "SensorModul-16A",
     0,
     16,
     1,
     2,
     true,
     0,
     {},
     {"Pin 2", "Pin 3", "Pin 4", "Pin 5", "Pin 6", "Pin 7", "Pin 8", "Pin 9", "Pin 15", "Pin 13",
      "Pin 12", "Pin 10", "Pin 11", "Pin 1", "Pin 14", "Pin 16"}},
    {dtSensorModul12E4A,
     "SensorModul-12E4A",
     12,
     4,
     2,
     1,
     true,
     0,
     {"Pin 15", "Pin 13", "Pin 12", "Pin 10", "Pin 11", "Pin 1", "Pin 14", "Pin 16", "Pin 6",
      "Pin 7", "Pin 8", "Pin 9"},
     {"Pin 2", "Pin 3", "Pin 4", "Pin 5"}},
    {dtFunkAnalog,
     "FunkAnalog",
     10,
     4,
     2,
     1,
     false,
     0,
     {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10"},
     RelaisA1bisA4},
    {dtTNTPlus,
     "TNTPlus",
     5,
     4,
     1,
     1,
     true,
     4,
     {"E 1", "E 2", "E 3", "E 4", "Aktiver Chaos"},
     {"Spurabschaltung-A1", "Spurabschaltung-A2", "Spurabschaltung-A3", "Spurabschaltung-A4"}},
}};

} // namespace

const tDeviceTypInfo* DeviceTypInfo(int deviceType)
{
    // Must come first: type 0 would otherwise turn into a huge unsigned index.
    if (!IstGueltigerDeviceType(deviceType))
        return nullptr;
    return &TypTabelle[static_cast<std::size_t>(deviceType - 1)];
}

bool IstGueltigerDeviceType(int deviceType)
{
    return deviceType >= MinDeviceType && deviceType <= MaxDeviceType;
}

QString DeviceTypName(int deviceType)
{
    const tDeviceTypInfo* info = DeviceTypInfo(deviceType);
    return info ? QString::fromLatin1(info->Name) : QString();
}

int DeviceTypZuName(const QString& name)
{
    // The comparison is case-sensitive, and 0 is free to mean "none" because types start at 1.
    for (const tDeviceTypInfo& info : TypTabelle)
        if (name == QLatin1String(info.Name))
            return info.DeviceType;
    return 0;
}

int DeviceTypeZuImageIndex(int deviceType, bool aktiv)
{
    if (!IstGueltigerDeviceType(deviceType))
        return -1;
    // Type 3 gives 4 when active and 5 when inactive; type 13 ends the range with 24 and 25.
    return (deviceType - 1) * 2 + (aktiv ? 0 : 1);
}

int ImageIndexZuDeviceType(int imageIndex)
{
    if (imageIndex < 0 || imageIndex >= MaxDeviceType * 2)
        return 0;
    // Integer division drops the active/inactive half: 4 and 5 both give type 3.
    return imageIndex / 2 + 1;
}

// Afterwards HatFunktion is false, so the input is no longer stored in the device list. A role
// field added there must be cleared here as well. IstSensor and the kernel's cycle state are left
// alone.
void tEingang::LeereFunktionen()
{
    Slot = 0;
    StartZiel = 0;
    TankenEinfahrt = 0;
    TankenAusfahrt = 0;
    OptionTankenEinfahrt = 0;
    OptionTankenAusfahrt = 0;
    TopSpeedStart = 0;
    TopSpeedStopp = 0;
    Zwischenzeit = 0;
    StreckeTopSpeed = 0;
    Fruehstart = 0;
    Ereignis = 0;
    TasterInputs = 0;
    TankenAufEinerLS = 0;
}
