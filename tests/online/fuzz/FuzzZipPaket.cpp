// Fuzz target: a ZIP package from untrusted bytes through the package reader as the import, the
// update service and the program update use it: opened under small limits, its entries named,
// checked and streamed out. What it opens must hold no more entries than the limit allows (the
// end records' claims, the ZIP64 end record's included, are checked before the directory is
// read); an entry that passes the size check is never streamed past its declared size; every
// refusal comes with a reason.
#include "online/UZipPaket.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Counts what is written and keeps nothing.
class TZaehlGeraet : public QIODevice
{
public:
    qint64 Geschrieben = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        Geschrieben += n;
        return n;
    }
};

QString ZipDatei()
{
    static const QString pfad =
        QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                       : QDir::tempPath())
            .filePath(QStringLiteral("lw-fuzz-zip-%1.zip").arg(qint64(::getpid())));
    return pfad;
}

[[noreturn]] void ZipBruch(const char* was)
{
    std::fprintf(stderr, "ZIP-Paket: %s\n", was);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    {
        QFile f(ZipDatei());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    TZipGrenzen grenzen;
    grenzen.MaxBytes = 8 * TZipGrenzen::MB;
    grenzen.MaxEintraege = 64; // the limit's own path is met as often as the entries
    TZipPaket paket;
    QString fehler;
    if (!paket.Oeffne(ZipDatei(), fehler, grenzen)) {
        if (fehler.isEmpty())
            ZipBruch("Öffnen ohne Grund verweigert");
        return 0;
    }
    if (paket.Anzahl() < 0 || paket.Anzahl() > grenzen.MaxEintraege)
        ZipBruch("mehr Einträge als erlaubt geöffnet");
    QList<int> alle;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QString pfad;
        NormalisiereZipPfad(paket.Name(i), pfad);
        alle << i;
    }
    FindeUnzulaessigenEintrag(paket);
    if (!PruefeGroessen(paket, alle, grenzen, fehler)) {
        if (fehler.isEmpty())
            ZipBruch("Größen ohne Grund verweigert");
        return 0;
    }
    for (int i : std::as_const(alle)) {
        if (paket.IstOrdner(i) || !paket.IstGewoehnlich(i))
            continue;
        TZaehlGeraet ziel;
        ziel.open(QIODevice::WriteOnly);
        QString grund;
        const bool ok = paket.Schreibe(
            i, ziel, [](qint64) { return true; }, grund);
        if (ziel.Geschrieben > paket.Groesse(i))
            ZipBruch("Eintrag über seine angegebene Größe hinaus geschrieben");
        if (!ok && grund.isEmpty())
            ZipBruch("Eintrag ohne Grund nicht geschrieben");
    }
    return 0;
}
