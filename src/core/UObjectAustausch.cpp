/*
 * Moves single documents between the object store and XML files. Export loads the text, parses it
 * and writes it to a file only if it is valid XML. Import takes two calls: LeseObjektImport checks
 * the file and fills a TObjektImport without touching the store, then SpeichereObjektImport writes
 * that record. The record may be stored only after the first call returned true.
 */
#include "core/UObjectAustausch.h"

#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QFileInfo>

QString ImportAttr1(int typ)
{
    if (typ == otRennSession)
        return QStringLiteral("Favoriten");
    if (typ == otSerie)
        return QStringLiteral("Aktiv");
    return QString();
}

bool ExportiereObjekt(TObjectDB& store, int typ, const QString& name, const QString& datei,
                      QString& fehler)
{
    QString text;
    if (!store.Laden(static_cast<quint8>(typ), name, text)) {
        // Laden returns false both for a missing object and for a database failure; an empty error
        // text means the object is missing.
        fehler = store.LetzterFehler().isEmpty()
                     ? QStringLiteral("Datensatz ") + name + QStringLiteral(" nicht gefunden")
                     : store.LetzterFehler();
        return false;
    }
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        fehler = QStringLiteral("Datensatz ") + name + QStringLiteral(" ist kein gültiges XML: ") +
                 xml.Fehlertext();
        return false;
    }
    if (!xml.SaveToFile(datei)) {
        fehler = xml.Fehlertext();
        return false;
    }
    return true;
}

bool LeseObjektImport(const QString& datei, TObjektImport& import, QString& fehler)
{
    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        fehler = QStringLiteral("Datei: ") + datei +
                 QStringLiteral(" kann nicht gelesen werden: ") + xml.Fehlertext();
        return false;
    }
    QString info;
    QString typText;
    int typ = -1;
    // The order matters: GetValue finds "Info" first, and GetAttribute then reads from the value
    // just found. Types 0 to 13 pass, 14 is refused.
    if (!xml.GetValue(QStringLiteral("Info"), info) ||
        !xml.GetAttribute(QStringLiteral("typid"), typText) || !XMLTextZuInt(typText, typ) ||
        typ < 0 || typ >= ObjectTypAnzahl) {
        // Storing it under some guessed type could overwrite an unrelated object.
        fehler = QStringLiteral("Datei: ") + datei +
                 QStringLiteral(" enthält keinen gültigen Objekttyp (Info/typid) und wird nicht "
                                "importiert");
        return false;
    }
    import.Typ = typ;
    import.Name = QFileInfo(datei).completeBaseName();
    // A document that cannot be written again is not imported: its empty text would replace
    // the stored object of that name.
    QString grund;
    // The name comes from the file name up to its last dot, so "Cup.2.xml" is imported as "Cup.2".
    if (!xml.SpeicherText(import.Name, import.XML, grund)) {
        fehler =
            QStringLiteral("Datei: ") + datei + QStringLiteral(" wird nicht importiert: ") + grund;
        return false;
    }
    return true;
}

bool SpeichereObjektImport(TObjectDB& store, const TObjektImport& import, QString& fehler)
{
    if (!store.Speichern(static_cast<quint8>(import.Typ), import.Name, import.XML, QString(),
                         ImportAttr1(import.Typ))) {
        fehler = store.LetzterFehler();
        return false;
    }
    return true;
}
