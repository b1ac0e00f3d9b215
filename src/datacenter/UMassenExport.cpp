/*
 * Turns the chosen records into items of one XML document and copies their pictures beside it.
 * Exportiere sets the target folder and writes the header, then picks a routine by Typ; drivers,
 * cars and tracks share ExportiereZeile and differ only in their element lists, while series come
 * from the object store. A step that fails leaves its text in m_Fehler and ends the export. The
 * document is saved last, so a record that fails leaves no new XML file, though pictures copied up
 * to then stay.
 */
#include "datacenter/UMassenExport.h"

#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/UMassenKategorien.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// The element's column: "ShortName" is stored in "Shortname"; case does not matter to the
// database, but the record is read by field name.
QString SpalteVonElement(const QString& element)
{
    return element == QLatin1String("ShortName") ? QStringLiteral("Shortname") : element;
}

} // namespace

QString BildBasisName(const QString& bild)
{
    QString name = bild;
    // "C:\Bilder\auto.png" and "x/auto.png" both give "auto.png"; a name that ends with a
    // separator has an empty last part and gives an empty result, which callers take as "no
    // picture".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

TMassenExport::TMassenExport(const QString& datenPfad)
    : m_BilderOrdner(MitEndSchraegstrich(datenPfad) + QStringLiteral("Bilder/"))
{
}

bool TMassenExport::Exportiere(const QList<TControlInfo>& eintraege, const QString& datei)
{
    m_Fehler.clear();
    // Must be set before the first record, because KopiereBild writes into this folder while the
    // records are gathered.
    m_ExportOrdner = MitEndSchraegstrich(QFileInfo(datei).absolutePath());
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    // The header has to be the first item: TMassenImport::Importiere reads "version" from it and
    // takes only the items after it as records.
    xml.AddValue(QStringLiteral("item"), QString());
    xml.AddSubValue(QStringLiteral("exporter"), QStringLiteral("Lapwerk-ZT"));
    xml.AddSubValue(QStringLiteral("version"), QStringLiteral("2"));
    for (const TControlInfo& e : eintraege) {
        bool ok = true;
        switch (e.Typ) {
        case ciFahrer:
            ok = ExportiereFahrer(xml, e.ID);
            break;
        case ciFahrzeug:
            ok = ExportiereFahrzeug(xml, e.ID);
            break;
        case ciRennbahn:
            ok = ExportiereRennbahn(xml, e.ID);
            break;
        case ciSerienRennen:
            ok = ExportiereSerie(xml, e.ID);
            break;
        // An entry of another kind is passed over and does not count as an error.
        default:
            break;
        }
        if (!ok)
            return false;
    }
    if (!xml.SaveToFile(datei)) {
        m_Fehler =
            QStringLiteral("Die Exportdatei konnte nicht geschrieben werden: ") + xml.Fehlertext();
        return false;
    }
    return true;
}

bool TMassenExport::ExportiereFahrer(TXMLHelper& xml, qint32 id)
{
    return ExportiereZeile(xml, ciFahrer, id, QStringLiteral("driver"),
                           {"Driver", "sDirID", "sDirIDText", "ShortName", "NameSprachausgabe",
                            "FullName", "Nation", "XMLData", "Activ", "Picture"});
}

bool TMassenExport::ExportiereFahrzeug(TXMLHelper& xml, qint32 id)
{
    return ExportiereZeile(xml, ciFahrzeug, id, QStringLiteral("car"),
                           {"Car", "sDirID", "sDirIDText", "FullName", "CarType", "CarID", "TankNT",
                            "XMLData", "Activ", "ServiceAktiv", "ServiceAmpel", "ServiceWerte",
                            "Picture"});
}

bool TMassenExport::ExportiereRennbahn(TXMLHelper& xml, qint32 id)
{
    return ExportiereZeile(xml, ciRennbahn, id, QStringLiteral("course"),
                           {"Course", "sDirID", "sDirIDText", "FullName", "Activ", "CourseTyp",
                            "CountOfSlots", "XMLData", "XMLOptionen", "XMLDeviceList", "Picture"});
}

bool TMassenExport::ExportiereSerie(TXMLHelper& xml, qint32 id)
{
    TObjectDB store;
    QString name;
    // The store's error text tells the two cases apart: with a text the export fails, without one
    // the series is gone or has no name and is left out.
    if (!store.NameVonID(id, name) || name.isEmpty()) {
        if (!store.LetzterFehler().isEmpty()) {
            m_Fehler = store.LetzterFehler();
            return false;
        }
        return true;
    }
    QString serie;
    QString serieDaten;
    // A series consists of two objects stored under the same name with different object types; the
    // import writes both back.
    store.Laden(otSerie, name, serie);
    store.Laden(otSerieTSerie, name, serieDaten);
    xml.AddValue(QStringLiteral("item"), QString());
    xml.AddSubValue(QStringLiteral("type"), QStringLiteral("serie"));
    xml.AddSubValue(QStringLiteral("name"), name);
    xml.AddSubValue(QStringLiteral("serie"), serie);
    xml.AddSubValue(QStringLiteral("serieDaten"), serieDaten);
    return true;
}

bool TMassenExport::ExportiereZeile(TXMLHelper& xml, qint32 art, qint32 id, const QString& typ,
                                    const QStringList& elemente)
{
    if (!DataModul2 || !DataModul2->IstVerbunden()) {
        m_Fehler = QStringLiteral("Keine Verbindung zur Datenbank");
        return false;
    }
    QSqlQuery q(DataModul2->ZConnection());
    // The comma expression binds the id only after a successful prepare, and then the result of
    // exec decides. Either failure leads to the same error text from q.
    if (!q.prepare(QStringLiteral("Select * From %1 where ID=:ID").arg(TabelleVonTyp(art))) ||
        (q.bindValue(QStringLiteral(":ID"), id), !q.exec())) {
        m_Fehler = q.lastError().text();
        return false;
    }
    if (!q.next())
        return true; // deleted meanwhile
    // The record holds its own copy of the values, so it stays usable after finish(), which ends
    // the select before the categories are looked up.
    const QSqlRecord zeile = q.record();
    q.finish();
    xml.AddValue(QStringLiteral("item"), QString());
    xml.AddSubValue(QStringLiteral("type"), typ);
    for (const QString& element : elemente) {
        QString wert;
        // "sDirIDText" is no column: the category names are worked out from the ids in sDirID, so
        // that another database with other ids can find its own categories.
        if (element == QLatin1String("sDirIDText")) {
            if (!KategorienZuText(zeile.value(QStringLiteral("sDirID")).toString(), art, wert,
                                  &m_Fehler))
                return false;
        } else {
            wert = zeile.value(SpalteVonElement(element)).toString();
        }
        xml.AddSubValue(element, wert);
    }
    KopiereBild(zeile.value(QStringLiteral("Picture")).toString());
    return true;
}

void TMassenExport::KopiereBild(const QString& bild)
{
    const QString name = BildBasisName(bild);
    if (name.isEmpty())
        return;
    // The picture comes first and its thumbnail second; return instead of continue means that
    // without the picture the thumbnail is not copied either.
    for (const QString& datei : {name, QStringLiteral("tn_") + name}) {
        const QString quelle = FindeDateiOhneGrossKlein(m_BilderOrdner, datei);
        if (quelle.isEmpty())
            return;
        const QString ziel = m_ExportOrdner + datei;
        // When the export goes into the picture folder itself, both paths are equal and nothing
        // needs copying; the loop still goes on to the thumbnail.
        if (QFileInfo(quelle).absoluteFilePath() == QFileInfo(ziel).absoluteFilePath())
            continue;
        if (!KopiereDateiUeberschreiben(quelle, ziel))
            return;
    }
}
