/*
 * Writes the race session and then the favourites, collecting one line per failure instead of
 * stopping at the first, so a refused session does not keep the favourites from being written. The
 * collected lines go to the log, into one error box and back to the caller.
 */
#include "core/USpeichernBeimBeenden.h"

#include "core/Meldungen.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"

QStringList SpeichereBeimBeenden()
{
    QStringList nichtGeschrieben;
    TObjRennSession session;
    TObjectDB store;
    if (!session.SpeichereAktuelleSession())
        nichtGeschrieben << QStringLiteral("die aktuelle Session (Einstellungen des "
                                           "Einzelrennens): %1")
                                .arg(session.LetzterFehler());
    // Without global data or a favourites object there is nothing to write, which counts as
    // success.
    if (GlobalData && GlobalData->FahrzeugFavoFahrer &&
        !GlobalData->FahrzeugFavoFahrer->Speichern(store))
        nichtGeschrieben << QStringLiteral("die Fahrzeug-Favoriten: %1").arg(store.LetzterFehler());
    if (nichtGeschrieben.isEmpty())
        return {};
    const QString meldung =
        QStringLiteral("Beim Beenden konnte nicht gespeichert werden:\n\n- ") +
        nichtGeschrieben.join(QStringLiteral("\n- ")) +
        QStringLiteral("\n\nDie zuletzt gespeicherte Fassung bleibt erhalten; die Änderungen "
                       "dieser Sitzung gehen verloren. Ist der Datenträger voll oder fehlt die "
                       "Schreibberechtigung?");
    LogSystem(meldung);
    ZeigeFehler(meldung);
    return nichtGeschrieben;
}
