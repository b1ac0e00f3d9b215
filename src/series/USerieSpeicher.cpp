#include "series/USerieSpeicher.h"

#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

namespace {

TSerieResultat Lade(const QString& name, TObjRennSession& store)
{
    if (name.isEmpty() || !GlobalData)
        return {};
    QString text;
    if (!store.Laden(otSerieTSerie, name, text) && !store.LetzterFehler().isEmpty())
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Die Durchgänge der Serie \"%1\" konnten nicht gelesen werden: %2")
                .arg(name, store.LetzterFehler()));
    QString fehler, hinweis;
    if (!store.SerieRundenAusXML(text, &fehler, &hinweis, name))
        return TSerieResultat::Fehlerhaft(fehler);
    // Only heats that were read take the name: a later save must not write the heats still
    // in memory over the stored ones of this series.
    GlobalData->SerieDaten.SerieName = name;
    TSerieResultat r;
    r.Hinweis = hinweis;
    return r;
}

TSerieResultat Speichere(TObjRennSession& store)
{
    if (!GlobalData || GlobalData->RennenMitSpurwechsel)
        return {};
    const QString name = GlobalData->SerieDaten.SerieName;
    if (name.isEmpty())
        return TSerieResultat::Fehlerhaft(QStringLiteral(
            "Die Serie hat keinen Namen: Ihre Durchgänge werden nicht gespeichert."));
    TXMLHelper xml;
    store.SerieRundenZuXML(xml);
    if (!store.SpeichernXML(otSerieTSerie, name, xml.GetXMLText()))
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Die Durchgänge der Serie \"%1\" wurden nicht gespeichert: %2")
                .arg(name, store.LetzterFehler()));
    if (TSerie* serie = GlobalData->SerieDaten.AktuelleSerie) {
        const TSerieSperre sperre(SerieLock());
        serie->NachDemSpeichern(name);
    }
    return {};
}

} // namespace

TSerieResultat LadeSerieTSerie(const QString& serienName)
{
    TObjRennSession store;
    return Lade(serienName, store);
}

TSerieResultat LadeSerieTSerie(const QString& serienName, const QSqlDatabase& verbindung)
{
    TObjRennSession store(verbindung);
    return Lade(serienName, store);
}

TSerieResultat SpeichereSerieTSerie()
{
    TObjRennSession store;
    return Speichere(store);
}

TSerieResultat SpeichereSerieTSerie(const QSqlDatabase& verbindung)
{
    TObjRennSession store(verbindung);
    return Speichere(store);
}
