// Mass import: the drivers, cars, tracks and series of an export file (UMassenExport.h) taken
// into the master database, created or updated by name, with their pictures copied into the
// data folder's "Bilder" under a free name.
//
// Existing names are compared without regard to letter case (umlauts included), so "max" is
// never imported beside "Max"; an overwritten record keeps its stored name. What happens to a
// record whose name exists is the mode's rule (PruefeImportName). Questions go through Frage,
// the lines of the import memo through Protokoll.
//
// Each record is written with one statement (a series' two objects in one transaction), so a
// failing record leaves nothing half-written; records imported before it stay. A file that is
// no readable XML, or an old refuelling curve that cannot be parsed, ends the import with a
// German text naming the place (Fehler()), which is also written to the crash log. A curve
// that parses but cannot be written again refuses only its record, named in a message.
//
// Main thread only (DataModul2's master connection and the object store).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TXMLHelper;

enum class TImportModus {
    Nachfragen,     // ask; Yes overwrites, No skips
    Ueberschreiben, // overwrite the existing record
    Umbenennen,     // prefix the name until it is free, then insert
    AllesUmbenennen // prefix every name once; overwrite a record that has the prefixed name
};

class TMassenImport
{
public:
    // datenPfad: the data folder whose "Bilder" takes the pictures (ends with "/").
    explicit TMassenImport(const QString& datenPfad);

    TImportModus Modus = TImportModus::Nachfragen;
    QString Prefix = QStringLiteral("_"); // an empty prefix counts as "_"
    // The question for an existing name; true for Yes. Default: FrageJaNein.
    std::function<bool(const QString& frage)> Frage;
    // Receives each memo line as it is written.
    std::function<void(const QString& zeile)> Protokoll;

    // Imports the file. False when it ended on an error (Fehler()); records written before
    // stay and are in Zeilen(). A file without "version" shows the version-1.9 warning.
    bool Importiere(const QString& datei);
    QString Fehler() const { return m_Fehler; }
    // The memo lines written ("Fahrer \"Max\" importiert").
    QStringList Zeilen() const { return m_Zeilen; }
    // Records refused on the way (a value too long for its column, a database error); each was
    // reported when it happened, the others were imported.
    int Abgelehnt() const { return m_Abgelehnt; }
    // The closing message of an import that ran through: the success text when no record was
    // refused, else how many were not imported.
    QString ErgebnisText() const;

    // The rule for a name that exists (kind 0 driver, 1 car, 2 track, 18 series): false when
    // the record is to be skipped. vorhandeneID is the row to overwrite, -1 to insert.
    bool PruefeImportName(QString& name, qint32 art, qint32& vorhandeneID);
    // Copies the picture (and its thumbnail "tn_" + name) from the import folder into "Bilder",
    // numbering the name when it is taken there ("pic.jpg" -> "1_pic.jpg", "3_pic.jpg" ->
    // "4_pic.jpg"); only the base name of the file's text is used. A file there with the same
    // bytes (the name or a numbered one) is taken as it is, not copied again. Returns the stored
    // name, also when the file is missing (copied then is nothing).
    QString ImportiereBild(const QString& bild, const QString& importOrdner);
    // The refuelling curve of a version-1.9 file as the current document (root "items",
    // elements "x0" to "x10", "min", "max"); "0" ... and "20" for an empty text. False with the
    // parser's text in fehler when the old text is no XML; false with the writer's German
    // reason and *nichtSchreibbar set when a value read cannot be written again.
    static bool KonvertiereTankNT(const QString& alt, QString& neu, QString* fehler = nullptr,
                                  bool* nichtSchreibbar = nullptr);

private:
    bool ImportiereFahrer(TXMLHelper& xml, const QString& v, const QString& ordner);
    bool ImportiereFahrzeug(TXMLHelper& xml, const QString& v, const QString& ordner);
    bool ImportiereRennbahn(TXMLHelper& xml, const QString& v, const QString& ordner);
    bool ImportiereSerie(TXMLHelper& xml);
    // The ID and stored name of the row with that name ignoring case; -1 when there is none.
    bool SucheName(const QString& name, qint32 art, qint32& id, QString& gespeichert);
    QString Kategorien(TXMLHelper& xml, qint32 art, bool& ok);
    void Zeile(const QString& art, const QString& name);
    bool DatenbankFehler(const QString& name, const QString& text);
    // Counts the record as refused and says why, naming it.
    void LehneAb(const QString& art, const QString& name, const QString& fehler);
    // Refuses a record whose values do not fit their columns (PruefeStammLaengen) with a German
    // message naming it; true when it fits.
    bool PasstInSpalten(const QString& art, const QString& name, const QVariantMap& werte);

    QString m_BilderOrdner;
    QString m_Fehler;
    QStringList m_Zeilen;
    int m_Nummer = 0; // item being imported (1 = first record after the header)
    int m_Abgelehnt = 0;
};
