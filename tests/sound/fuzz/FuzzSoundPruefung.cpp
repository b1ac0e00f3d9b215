// Fuzz target: a sound file from untrusted bytes through the sound gate. The gate only looks at
// headers; whatever the bytes, it ends, reads nothing beyond them, and a refusal says why.
#include "sound/USoundPruefung.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    QBuffer puffer;
    puffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!puffer.open(QIODevice::ReadOnly))
        std::abort();
    const TSoundPruefung p = PruefeSound(puffer);
    if (p.Ok() != p.Grund.isEmpty())
        std::abort();
    if (p.Ok() && p.Format == TSoundFormat::Unbekannt)
        std::abort();
    return 0;
}
