#include "series/USerieSpeicher.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <pugixml.hpp>

#include <cstring>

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

// Makes the heat document writable (see MacheXmlSchreibbar); each change is named with the
// heat it lies in.
QStringList MacheHeatsSchreibbar(TXMLHelper& xml)
{
    QStringList alle;
    const pugi::xml_node root = xml.Dokument().document_element();
    for (pugi::xml_node d = root.first_child(); d; d = d.next_sibling()) {
        if (d.type() != pugi::node_element || std::strcmp(d.name(), "Durchgang") != 0)
            continue;
        QStringList geaendert;
        MacheXmlSchreibbar(d, geaendert);
        const QString ort = QStringLiteral("Renntag %1: ")
                                .arg(QString::fromUtf8(d.attribute("Renntag").value()).left(60));
        for (const QString& zeile : std::as_const(geaendert))
            alle << ort + zeile;
    }
    QStringList rest;
    MacheXmlSchreibbar(xml.Dokument(), rest);
    return alle + rest;
}

// The row as it is stored, copied beside the backup before a save changes values in it; the
// file's name, empty when there was none or it could not be written.
QString SichereGespeicherteRunden(TObjRennSession& store, const QString& name)
{
    QString alt;
    if (!store.Laden(otSerieTSerie, name, alt) || alt.isEmpty())
        return QString();
    return TObjRennSession::SichereBeschaedigteRunden(name, alt.toUtf8());
}

QString Hinweis(const QString& name, const QStringList& geaendert, const QString& kopie)
{
    const int gezeigt = std::min<int>(int(geaendert.size()), 10);
    QString text = QStringLiteral("In den Durchgängen der Serie \"%1\" stehen Werte, die nicht "
                                  "wieder geschrieben werden können. Gespeichert wurde alles "
                                  "andere:\n\n")
                       .arg(name) +
                   QStringList(geaendert.mid(0, gezeigt)).join(u'\n');
    if (geaendert.size() > gezeigt)
        text += QStringLiteral("\n... und %1 weitere").arg(geaendert.size() - gezeigt);
    for (const QString& zeile : geaendert)
        LogSystem(QStringLiteral("Serie \"%1\": %2").arg(name, zeile));
    if (!kopie.isEmpty())
        text += QStringLiteral("\n\nDer bisher gespeicherte Stand wurde nach \"%1\" kopiert.")
                    .arg(kopie);
    return text;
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
    TSerieResultat ergebnis;
    QString text, fehler;
    QStringList geaendert;
    if (!SerieRundenText(xml, text, geaendert, fehler))
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Die Durchgänge der Serie \"%1\" wurden nicht gespeichert: %2\n"
                           "Der gespeicherte Stand bleibt erhalten.")
                .arg(name, fehler));
    if (!geaendert.isEmpty())
        ergebnis.Hinweis = Hinweis(name, geaendert, SichereGespeicherteRunden(store, name));
    if (!store.SpeichernXML(otSerieTSerie, name, text))
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Die Durchgänge der Serie \"%1\" wurden nicht gespeichert: %2")
                .arg(name, store.LetzterFehler()));
    if (TSerie* serie = GlobalData->SerieDaten.AktuelleSerie) {
        const TSerieSperre sperre(SerieLock());
        serie->NachDemSpeichern(name);
    }
    return ergebnis;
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

void ZeigeSpeicherResultat(const TSerieResultat& ergebnis)
{
    if (!ergebnis.Ok())
        ZeigeFehler(ergebnis.Fehler);
    else if (!ergebnis.Hinweis.isEmpty())
        ZeigeWarnung(ergebnis.Hinweis);
}

bool SerieRundenText(TXMLHelper& xml, QString& text, QStringList& geaendert, QString& fehler)
{
    geaendert.clear();
    if (xml.GetXMLText(text, fehler))
        return true;
    // A value read from a damaged row that XML cannot carry must not cost the other heats
    // (the save runs after every race): it is written without what cannot be written, and the
    // user reads which value that was.
    geaendert = MacheHeatsSchreibbar(xml);
    return xml.GetXMLText(text, fehler);
}
