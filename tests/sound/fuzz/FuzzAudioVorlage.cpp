// Fuzz target: a stored sound template (the events and items of one level) from untrusted
// text through the template reader. What it reads writes again, and what it writes reads back
// to the same document; a document the writer refuses is refused in German.
#include "common/LesbareMeldung.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioVorlage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    // First byte: the level (the program's, a driver's, a car's).
    static const char* const ebenen[] = {"Global", "Fa", "Fz"};
    const QString ebene = QString::fromLatin1(ebenen[data[0] % 3]);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    TAudioEventItems gelesen(ebene);
    if (!LeseAudioVorlage(gelesen, text))
        return 0;
    QString einmal, fehler;
    if (!AudioVorlageXML(gelesen, QStringLiteral("Fuzz"), einmal, fehler)) {
        if (!IstDeutscheMeldung(fehler))
            std::abort();
        return 0;
    }
    TAudioEventItems wieder(ebene);
    QString zweimal;
    if (!LeseAudioVorlage(wieder, einmal) ||
        !AudioVorlageXML(wieder, QStringLiteral("Fuzz"), zweimal, fehler) || zweimal != einmal)
        std::abort();
    return 0;
}
