// The Linux checks of the driver installer: what this machine needs for the track hardware
// and, for each missing piece, how to fix it (in German).
//
// - the udev rule that gives the user access to the boxes (USB 04d8:0f01),
// - the user in the group that owns the serial ports (Control Unit cables, lap counter),
// - a speech engine for QTextToSpeech,
// - a Bluetooth adapter (AppConnect, sensor rail).
//
// The places looked at can be changed for tests. Window thread (the speech and Bluetooth
// probes create Qt objects).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct tTreiberPruefung
{
    QString Name; // what was checked
    bool Ok = false;
    QString Text; // the finding, and when not Ok how to fix it
};

struct tTreiberPruefOrte
{
    // Folders with udev rules, in the order udev reads them.
    QStringList UdevOrdner{QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
                           QStringLiteral("/usr/lib/udev/rules.d"),
                           QStringLiteral("/lib/udev/rules.d")};
    // Serial device nodes whose group the user needs (the first that exists counts).
    QStringList SerielleGeraete{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyACM0"),
                                QStringLiteral("/dev/ttyS0")};
    // The groups of this process; empty = asked from the system.
    std::function<std::vector<unsigned>()> Gruppen;
    // The speech engines and Bluetooth adapters; empty = asked from Qt.
    std::function<QStringList()> SprachEngines;
    std::function<int()> BluetoothAdapter;
};

// A udev rule line that matches the boxes: vendor 04d8 and product 0f01 (any case, with or
// without ATTR/ATTRS) on one line that is no comment.
bool UdevRegelPasst(const QString& zeile);

tTreiberPruefung PruefeUdevRegel(const tTreiberPruefOrte& orte);
tTreiberPruefung PruefeSerielleGruppe(const tTreiberPruefOrte& orte);
tTreiberPruefung PruefeSprachEngine(const tTreiberPruefOrte& orte);
tTreiberPruefung PruefeBluetooth(const tTreiberPruefOrte& orte);
// All four, in that order.
std::vector<tTreiberPruefung> PruefeTreiber(const tTreiberPruefOrte& orte = {});
