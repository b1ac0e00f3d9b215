// A Carrera Control Unit (or lap counter, or sensor rail) on a pseudo-terminal, for runs of
// the program by hand. It prints its terminal, keeps a symlink to it, and reads commands on
// standard input:
//
//   ereignis <car> [group]      a timer event now (group 1 = start/finish)
//   tank <car> <0..15>          fuel level;  modus <n> fuel mode;  ampel <n> start lights
//   box <car> 0|1               pit lane
//   fehler <name> an|aus        fault switch: stumm, kurz, pruefsumme, quittung, zurueck, muell
//   zeige                       what the unit has received
//   ende                        (or Ctrl-C; end of input too unless cars drive by themselves)
//
// Options: --link <path> (default /tmp/lapwerk-cu), --art cu|rz|schiene, --version <4 chars>,
// --autos <n> with --rundenzeit <ms> (or --runde): cars 1..n pass start/finish on their own;
// --baud <rate>: answers take their time on a serial line of that rate (0 = at once).
#include "devices/emulators/CuPtyEmulator.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> Ende{false};

void BeiSignal(int)
{
    Ende = true;
}

const std::map<std::string, tCuFehler> FehlerNamen = {{"stumm", cfStumm},
                                                      {"kurz", cfKurzerRahmen},
                                                      {"pruefsumme", cfFalschePruefsumme},
                                                      {"quittung", cfFalscheQuittung},
                                                      {"zurueck", cfTimerZurueck},
                                                      {"muell", cfMuellStatus}};

void Befehl(const std::string& zeile, TCuEinheit& einheit)
{
    std::istringstream in(zeile);
    std::string wort;
    in >> wort;
    int a = 0, b = 0;
    if (wort == "ereignis" && in >> a) {
        if (!(in >> b))
            b = 1;
        std::cout << "Ereignis Fahrzeug " << a << " Gruppe " << b << " Timer "
                  << einheit.Ereignis(a, b) << std::endl;
    } else if (wort == "tank" && in >> a >> b) {
        einheit.SetzeTank(a, b);
    } else if (wort == "modus" && in >> a) {
        einheit.SetzeTankModus(a);
    } else if (wort == "ampel" && in >> a) {
        einheit.SetzeStartampel(a);
    } else if (wort == "box" && in >> a >> b) {
        einheit.SetzeBoxengasse(a, b != 0);
    } else if (wort == "fehler") {
        std::string name, an;
        in >> name >> an;
        const auto f = FehlerNamen.find(name);
        if (f == FehlerNamen.end())
            std::cout << "Unbekannter Fehlerschalter: " << name << std::endl;
        else
            einheit.SetzeFehler(f->second, an != "aus");
    } else if (wort == "zeige") {
        std::cout << "Polls " << einheit.Polls() << ", Rennstarts " << einheit.Rennstarts()
                  << ", Starttaste " << einheit.Starttasten() << ", Esctaste "
                  << einheit.Esctasten() << ", Schienenausgaenge " << einheit.RailAusgaenge()
                  << std::endl;
        for (const tCuEmpfangenesWort& w : einheit.Datenworte())
            std::cout << "  Datenwort Adresse " << w.Adresse << " Befehl " << w.Befehl << " Wert "
                      << w.Wert << " n " << w.Wiederholung << std::endl;
    } else if (wort == "ende") {
        Ende = true;
    } else if (!wort.empty()) {
        std::cout << "Unbekannter Befehl: " << zeile << std::endl;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QString link = QStringLiteral("/tmp/lapwerk-cu");
    tCuGeraeteArt art = tCuGeraeteArt::ControlUnit;
    QByteArray version;
    int autos = 0;
    int runde = 4000;
    int baud = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const char* wert = argv[i + 1];
        if (opt == "--link")
            link = QString::fromLocal8Bit(wert);
        else if (opt == "--art")
            art = std::strcmp(wert, "rz") == 0        ? tCuGeraeteArt::Rundenzaehler
                  : std::strcmp(wert, "schiene") == 0 ? tCuGeraeteArt::Sensorschiene
                                                      : tCuGeraeteArt::ControlUnit;
        else if (opt == "--version")
            version = QByteArray(wert);
        else if (opt == "--baud")
            baud = std::max(0, std::atoi(wert));
        else if (opt == "--autos")
            autos = std::atoi(wert);
        else if (opt == "--runde" || opt == "--rundenzeit")
            runde = std::max(100, std::atoi(wert));
        else {
            std::cerr << "Unbekannte Option: " << opt << std::endl;
            return 2;
        }
    }

    TCuPtyEmulator emu(art, link);
    if (!emu.Laeuft()) {
        std::cerr << "Kein Pseudo-Terminal: " << emu.Fehler().toStdString() << std::endl;
        return 1;
    }
    if (!version.isEmpty())
        emu.Einheit().SetzeVersion(version);
    emu.SetzeBaudrate(baud);
    std::cout << "Control-Unit-Emulator auf " << emu.Pfad().toStdString();
    if (!emu.Symlink().isEmpty())
        std::cout << " (Symlink " << emu.Symlink().toStdString() << ")";
    std::cout << std::endl;

    std::signal(SIGINT, BeiSignal);
    std::signal(SIGTERM, BeiSignal);
    using Uhr = std::chrono::steady_clock;
    std::vector<Uhr::time_point> naechste;
    for (int i = 0; i < autos; ++i)
        naechste.push_back(Uhr::now() + std::chrono::milliseconds(runde + 137 * i));
    std::string puffer;
    bool eingabe = true;
    while (!Ende.load()) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (!eingabe) {
            ::poll(nullptr, 0, 20);
        } else if (::poll(&p, 1, 20) > 0) {
            char c[256];
            const ssize_t n = ::read(STDIN_FILENO, c, sizeof c);
            if (n <= 0) {
                // Without input (started in the background) the cars keep driving.
                if (autos == 0)
                    break;
                eingabe = false;
                continue;
            }
            puffer.append(c, static_cast<std::size_t>(n));
            std::size_t ende;
            while ((ende = puffer.find('\n')) != std::string::npos) {
                Befehl(puffer.substr(0, ende), emu.Einheit());
                puffer.erase(0, ende + 1);
            }
        }
        for (std::size_t i = 0; i < naechste.size(); ++i) {
            if (Uhr::now() < naechste[i])
                continue;
            emu.Einheit().Ereignis(static_cast<int>(i) + 1, 1);
            naechste[i] += std::chrono::milliseconds(runde + static_cast<int>(i) * 137 % 500);
        }
    }
    return 0;
}
