// Fuzz target: the car property import of an .xls file as the program calls it (a file on disk
// read by LeseEigenschaftenDatei). It imports property rows or refuses the file with a German
// message naming it; nothing else.
#include "datacenter/UEigenschaftenImport.h"
#include "datacenter/UXlsLeser.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    static QTemporaryDir ordner;
    if (!ordner.isValid())
        std::abort();
    const QString datei = ordner.filePath(QStringLiteral("eigenschaften.xls"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    QList<TEigenschaftWert> zeilen;
    QString fehler;
    if (LeseEigenschaftenDatei(datei, TEigenschaftenFormat::XLS, zeilen, fehler)) {
        if (zeilen.isEmpty() || zeilen.size() > kXlsMaxZeilen)
            std::abort();
        return 0;
    }
    if (!zeilen.isEmpty() || !fehler.contains(datei))
        std::abort();
    return 0;
}
