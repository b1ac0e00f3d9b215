// Fuzz target: our own .xls reader on untrusted bytes. Whatever it accepts must be a table
// within the limits it promises; what it refuses must come with a reason.
#include "datacenter/UTabellenDatei.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QStringList> zeilen;
    QString grund;
    if (!LeseXlsSelbst(bytes, zeilen, grund)) {
        if (grund.isEmpty() || !zeilen.isEmpty())
            std::abort();
        return 0;
    }
    const qsizetype spalten = zeilen.isEmpty() ? 0 : zeilen.first().size();
    if (spalten > kXlsMaxSpalten || zeilen.size() > kXlsMaxZeilen ||
        qint64(zeilen.size()) * spalten > kXlsMaxZellen)
        std::abort();
    for (const QStringList& zeile : std::as_const(zeilen))
        if (zeile.size() != spalten)
            std::abort();
    return 0;
}
