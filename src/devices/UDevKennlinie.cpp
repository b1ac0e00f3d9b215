// Linearisation curve of a refuelling power supply, kept as a named document of the object
// store (object type 3).
#include "devices/UDevDevice.h"

#include "core/Meldungen.h"
#include "core/UObject.h"

bool TDevice::LeseKennlinie()
{
    if (TNTKonfigName.isEmpty())
        return false;
    QString dokument;
    TObjectDB store;
    if (!store.Laden(otTNTKennl, TNTKonfigName, dokument) || dokument.trimmed().isEmpty()) {
        ZeigeFehler(QStringLiteral("TNT Linearisierungskennlinie nicht vorhanden !"));
        return false;
    }
    QString fehler;
    if (!LeseKennlinieXML(dokument, &fehler)) {
        ZeigeFehler(
            QStringLiteral("TNT Linearisierungskennlinie \"%1\": %2").arg(TNTKonfigName, fehler));
        return false;
    }
    return true;
}
