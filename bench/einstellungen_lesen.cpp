// Reading the settings file (TRegHelper) as the program's hot paths read it, one integer at a
// time, from a file of <keys> values (years of window places, list columns and splitters):
//
// - Read/keys:<n>: ReadInteger of a value the file holds;
// - ReadMissing/keys:<n>: ReadInteger of a value it does not hold (the default stays);
// - WriteRead/keys:<n>: WriteInteger of a value, then ReadInteger of another (the write
//   rewrites the whole file; the read after it is what this adds to it).
//
// The file's change time is put well into the past before the reads and the span of unsure
// states is 0: a file changed by another writer within the last moments is read again at each
// read (see URegHelper.h), which is not what a program that has run a while does.
#include "core/URegHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString g_Ordner;

QString LangeDatei(int werte)
{
    const QString datei = g_Ordner + QStringLiteral("/registry-%1.ini").arg(werte);
    if (QFile::exists(datei))
        return datei;
    {
        QSettings s(datei, QSettings::IniFormat);
        for (int n = 0; n < werte; ++n)
            s.setValue(QStringLiteral("Software/LapwerkV2/Fenster%1/Wert%2").arg(n / 20).arg(n),
                       QString::number(n));
        s.setValue(QStringLiteral("Software/LapwerkV2/Einstellungen/StartCenterSplitter"),
                   QStringLiteral("240"));
    }
    return datei;
}

void Altere(const QString& datei)
{
    QFile f(datei);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                      QFileDevice::FileModificationTime);
}

void Read(benchmark::State& state)
{
    const QString datei = LangeDatei(int(state.range(0)));
    Altere(datei);
    TRegHelper reg(datei);
    reg.UnsicherNs = 0; // the change time just set is the file's last change
    int wert = 0;
    for (auto _ : state) {
        reg.ReadInteger(RegKeyEinstellungen, QStringLiteral("StartCenterSplitter"), wert);
        benchmark::DoNotOptimize(wert);
    }
    if (wert != 240)
        state.SkipWithError("value not read");
}

void ReadMissing(benchmark::State& state)
{
    const QString datei = LangeDatei(int(state.range(0)));
    Altere(datei);
    TRegHelper reg(datei);
    reg.UnsicherNs = 0;
    for (auto _ : state) {
        int wert = 7;
        reg.ReadInteger(RegKeyEinstellungen, QStringLiteral("Fehlt"), wert);
        benchmark::DoNotOptimize(wert);
    }
}

void WriteRead(benchmark::State& state)
{
    const QString datei = LangeDatei(int(state.range(0)));
    Altere(datei);
    TRegHelper reg(datei);
    reg.UnsicherNs = 0;
    int wert = 0;
    int n = 0;
    for (auto _ : state) {
        reg.WriteInteger(RegKeyEinstellungen, QStringLiteral("Zaehler"), ++n);
        reg.ReadInteger(RegKeyEinstellungen, QStringLiteral("StartCenterSplitter"), wert);
        benchmark::DoNotOptimize(wert);
    }
}

BENCHMARK(Read)->ArgName("keys")->Arg(100)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadMissing)->ArgName("keys")->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteRead)->ArgName("keys")->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    g_Ordner = ordner.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
