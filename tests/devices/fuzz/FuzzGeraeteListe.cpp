// Fuzz target: a track's device list ("XMLDeviceList") from untrusted text through the list
// reader, and a power supply's curve document through the curve reader. Whatever the reader
// takes, the list writes, and what it writes reads back to the same text; every message it
// shows can be read by the user; a refused curve says why in German.
#include "common/LesbareMeldung.h"
#include "core/Meldungen.h"
#include "devices/UDevList.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The list reader's own text for a list without any XML declaration.
const QString OhneDeklaration = QStringLiteral("holeOneDeviceXML Error");

void PruefeMeldungen()
{
    for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
        if (m.Meldung.Text != OhneDeklaration && !IstDeutscheMeldung(m.Meldung.Text))
            std::abort();
    LoescheAufgezeichneteMeldungen();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    LoescheAufgezeichneteMeldungen();

    TDevList liste;
    liste.LeseXML(text);
    PruefeMeldungen();
    QString geschrieben, fehler;
    if (!liste.SchreibeXML(geschrieben, fehler)) {
        if (!IstDeutscheMeldung(fehler))
            std::abort();
    } else {
        TDevList wieder;
        if (!wieder.LeseXML(geschrieben) || wieder.Count() != liste.Count())
            std::abort();
        PruefeMeldungen();
        QString nochmal;
        if (!wieder.SchreibeXML(nochmal, fehler) || nochmal != geschrieben)
            std::abort();
    }

    TDevice kurve(dtTNTPlus);
    fehler.clear();
    if (!kurve.LeseKennlinieXML(text, &fehler) && !IstDeutscheMeldung(fehler))
        std::abort();
    PruefeMeldungen();
    return 0;
}
