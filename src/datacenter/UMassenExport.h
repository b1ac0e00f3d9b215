// Mass export: the chosen drivers, cars, tracks and series written into one XML file (root
// "items", a header "item" with "exporter" and "version" "2", then one "item" per record with
// its "type"), the records' pictures and thumbnails copied beside it.
//
// The file is written in iso-8859-1 through TXMLHelper; characters beyond Latin-1 become
// character references. Record ids, DirID, a car's property template and its CarData rows are
// not exported; categories travel as names (UMassenKategorien.h).
//
// Main thread only (DataModul2's master connection and the object store).
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>

class TXMLHelper;

// The name a stored or imported picture name stands for: its last path part ("\" read as "/"),
// so a name can neither read nor write outside its folder; empty for "", "." and "..".
QString BildBasisName(const QString& bild);

class TMassenExport
{
public:
    // datenPfad: the data folder whose "Bilder" holds the pictures (ends with "/").
    explicit TMassenExport(const QString& datenPfad);

    // Writes the entries (Typ 0 driver, 1 car, 2 track, 18 series) in their order into datei.
    // Entries whose record is gone give no "item"; pictures that are missing or cannot be
    // copied are left out without a message. False with a German text in Fehler() when a
    // record cannot be read or the file cannot be written.
    bool Exportiere(const QList<TControlInfo>& eintraege, const QString& datei);
    QString Fehler() const { return m_Fehler; }

    bool ExportiereFahrer(TXMLHelper& xml, qint32 id);
    bool ExportiereFahrzeug(TXMLHelper& xml, qint32 id);
    bool ExportiereRennbahn(TXMLHelper& xml, qint32 id);
    bool ExportiereSerie(TXMLHelper& xml, qint32 id);

private:
    // One record of the table as an "item": its "type", then the elements in order, each the
    // column of that name (the category names after "sDirID"), then the picture copied.
    bool ExportiereZeile(TXMLHelper& xml, qint32 art, qint32 id, const QString& typ,
                         const QStringList& elemente);
    void KopiereBild(const QString& bild);

    QString m_BilderOrdner;
    QString m_ExportOrdner;
    QString m_Fehler;
};
