// Cost of the race screens' work on each 200 ms refresh tick of the race window:
//
// - ScreenRefresh/<objects>/<changed>: TLwScreen::Aktualisiere on a 1920 x 1080 screen with
//   50, 200 or 500 objects (text variables and tank bars of eight lanes, on boxes), once when
//   every shown value changed since the last refresh and once when none did;
// - ScreenFullDrawing/<objects>: TLwScreen::Zeichne (after loading or a re-bind);
// - RaceRecordsCopy: the copy of the race records under the kernel's lock that all screens
//   share for one tick (KopiereRennDaten), and ErneuereScreenDaten, which adds the output
//   helper's values.
//
// The time is the mean per call; the tick has 200 ms for every screen of every monitor.
#include "core/ULkData.h"
#include "screens/ULwScreen.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_Ordner = nullptr;

// A screen of `anzahl` objects in anzahl / 2 cells over 1920 x 1080: per cell a box and on it
// a text variable of the cell's lane (rundenzeit, runde, fahrer, abstand, schnellsterunde,
// position), or in every seventh cell a tank bar.
QString ErzeugeScreen(int anzahl)
{
    const QString datei = g_Ordner->filePath(QStringLiteral("screen%1.xml").arg(anzahl));
    if (QFile::exists(datei))
        return datei;
    static const char* const kVariablen[] = {"rundenzeit", "runde",           "fahrer",
                                             "abstand",    "schnellsterunde", "position"};
    static const char* const kMuster[] = {"88,888",     "8888",   "Xxxxxxxxxxxx",
                                          "+ 88,888 s", "88,888", "8"};
    QString grafik, variablen;
    const int zellen = anzahl / 2;
    const int spalten = 10;
    const int zeilen = (zellen + spalten - 1) / spalten;
    const int b = 1920 / spalten;
    const int h = std::max(20, 1080 / std::max(1, zeilen));
    for (int i = 0; i < zellen; ++i) {
        const int x = (i % spalten) * b;
        const int y = (i / spalten) * h;
        const int nr = i % 8 + 1;
        grafik += QStringLiteral("<box xpos=\"%1\" ypos=\"%2\" breite=\"%3\" hoehe=\"%4\" "
                                 "c=\"303030\"/>\n")
                      .arg(x + 1)
                      .arg(y + 1)
                      .arg(b - 2)
                      .arg(h - 2);
        if (i % 7 == 6) {
            variablen += QStringLiteral("<tankbar xpos=\"%1\" ypos=\"%2\" breite=\"%3\" "
                                        "hoehe=\"%4\" nr=\"%5\" lc=\"808080\" nc=\"FF00\" "
                                        "tc=\"FF\"/>\n")
                             .arg(x + 2)
                             .arg(y + 2)
                             .arg(b - 4)
                             .arg(h - 4)
                             .arg(nr);
            continue;
        }
        const int k = i % 6;
        variablen += QStringLiteral("<%1 xpos=\"%2\" ypos=\"%3\" nr=\"%4\" nks=\"3\" "
                                    "fh=\"%5\" fa=\"right\">%6</%1>\n")
                         .arg(QLatin1String(kVariablen[k]))
                         .arg(x + 4)
                         .arg(y + 2)
                         .arg(nr)
                         .arg(std::min(h - 4, 24))
                         .arg(QLatin1String(kMuster[k]));
    }
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><base>"
                                       "<dim xmax=\"1920\" ymax=\"1080\" bcolor=\"101010\" "
                                       "bimage=\"\" slots=\"8\"/><defaults fh=\"20\" "
                                       "fc=\"FFFFFF\"/></base><grafik>%1</grafik>"
                                       "<variablen>%2</variablen></r>")
                            .arg(grafik, variablen);
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
        f.write(xml.toUtf8());
    return datei;
}

void FuelleRennen(TLwScreenDaten& d, int runde)
{
    tTimerWerte& t = d.Renn.Timer;
    t.RennStatus = 2;
    t.CountOfSlots = 8;
    for (int slot = 1; slot <= 8; ++slot) {
        tSlotData& s = t.Slot[slot];
        s.Runde = runde + slot;
        s.Rundenzeit = 7000 + 37 * runde + 11 * slot;
        s.SchnellsteRunde = 6900 + 3 * runde + slot;
        s.TankProzent = 100 - (runde + slot) % 100;
        s.Position = slot;
        d.Renn.Fahrer[slot].FahrerName = QStringLiteral("Fahrer %1").arg(slot);
        d.Renn.Fahrer[slot].FahrerID = slot;
        d.Renn.Fahrer[slot].InBenutzung = true;
        d.Ausgabe.AbstandRundeFuehrenden[slot] = slot == 1 ? 0 : 100 * slot + runde;
    }
}

void ScreenRefresh(benchmark::State& state)
{
    const int anzahl = int(state.range(0));
    const bool geaendert = state.range(1) != 0;
    TLwScreenDaten daten;
    FuelleRennen(daten, 1);
    TLwScreen screen;
    screen.SetzeDaten(&daten);
    screen.SetzeSlotsFix(true);
    screen.LadeScreen(ErzeugeScreen(anzahl), RbBahnAnalog);
    screen.Zeichne();
    int runde = 1;
    for (auto _ : state) {
        if (geaendert) {
            state.PauseTiming();
            FuelleRennen(daten, ++runde);
            state.ResumeTiming();
        }
        screen.Aktualisiere();
    }
    state.counters["objects"] = double(screen.Objekte().size());
}

void ScreenFullDrawing(benchmark::State& state)
{
    TLwScreenDaten daten;
    FuelleRennen(daten, 1);
    TLwScreen screen;
    screen.SetzeDaten(&daten);
    screen.SetzeSlotsFix(true);
    screen.LadeScreen(ErzeugeScreen(int(state.range(0))), RbBahnAnalog);
    for (auto _ : state) {
        screen.SetzeNeuZeichnen(true);
        screen.SetzeNeuBinden(true);
        screen.Zeichne();
    }
}

void RaceRecordsCopy(benchmark::State& state)
{
    ErzeugeLkData();
    for (int slot = 1; slot <= 8; ++slot) {
        FahrerData[slot].FahrerName = QStringLiteral("Fahrer %1").arg(slot);
        FahrzeugData[slot].FahrzeugName = QStringLiteral("Fahrzeug %1").arg(slot);
        TimerData->Slot[slot].Rekorde.SlotrekordFahrer = QStringLiteral("Rekordhalter");
    }
    tRennDatenKopie kopie;
    for (auto _ : state) {
        if (state.range(0) == 0)
            KopiereRennDaten(kopie);
        else
            ErneuereScreenDaten();
        benchmark::DoNotOptimize(kopie);
    }
    state.counters["bytes"] = double(sizeof(tRennDatenKopie));
    FreigebeLkData();
}

BENCHMARK(ScreenRefresh)
    ->ArgNames({"objects", "changed"})
    ->ArgsProduct({{50, 200, 500}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ScreenFullDrawing)
    ->ArgName("objects")
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RaceRecordsCopy)->ArgName("screenData")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    g_Ordner = &ordner;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Ordner = nullptr;
    return 0;
}
