// The object store: named XML documents in the master table "Objects", addressed by object type
// and name. Names are compared without regard to letter case (umlauts included), so one object
// exists per type and upper-case name; the stored name keeps the letter case of its first save.
//
// TObjectDB is the base of the document classes (session, general data, extended settings);
// other units use it directly with their own documents. The store keeps no cache: every call
// reads or writes the table.
//
// Threading: main thread only. It works on one QSqlDatabase connection (by default the master
// connection of DataModul2), and QtSql connections belong to the thread that opened them.
//
// Errors: every operation returns false when the database refuses a statement; LetzterFehler()
// then holds the database's text and the failure is written to the system log. A failed write
// is never reported as a save. Every value reaches the database as a bound parameter.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TXMLHelper;

// The object types (column "typ"); the type name is what a document's "Info" element carries in
// its attribute "typ".
enum TObjectTyp : quint8 {
    otRennSession = 0,    // race session settings ("AktuelleSession", start-centre favourites)
    otAllgDaten = 1,      // general data ("Allg.Daten")
    otSerie = 2,          // series settings
    otTNTKennl = 3,       // linearisation curve of a refuelling power supply ("TNTPlus-V1")
    otPunkteSerie = 4,    // points scheme
    otSerieTSerie = 5,    // rounds and results of a series
    otFahrzeugFavo = 6,   // favourite cars ("FahrzeugFavo")
    otTankSimu = 7,       // refuelling simulation template
    otTNTFahrzeug = 8,    // refuelling power-supply curve of a car
    otExtendedKonfig = 9, // extended settings ("Extended-Konfig")
    otCUValues = 10,      // Control Unit value curves
    otAudioItems = 11,    // audio assignments
    otAllgKonfig = 12,    // general configuration template
    otCarDataKonfig = 13  // car-data configuration
};
constexpr int ObjectTypAnzahl = 14;

// "otRennSession" ... "otCarDataKonfig"; empty outside 0..13.
QString ObjectTypName(int typ);

// One listed object.
struct tListObject
{
    qint32 ID = 0;
    QString XML;
    QString Name;
    QString Attr1;
    QString Attr2;
    QString Datum;   // YYYYMMDD
    QString Uhrzeit; // HHMMSS
};

class TObjectDB
{
public:
    // Works on the master connection of DataModul2 (an invalid connection when there is no data
    // module: every call then fails with a message).
    TObjectDB();
    // Works on the given connection, which must hold the table "Objects".
    explicit TObjectDB(const QSqlDatabase& verbindung);
    virtual ~TObjectDB();

    // Saves the document: the row of that type whose upper-case name matches is updated, or a
    // new row with the name as given is inserted and filled, all in one transaction. Datum and
    // Uhrzeit get today's date and the time now. False when the database refused the write.
    bool Speichern(quint8 typ, const QString& name, const QString& xml, const QString& attr2,
                   const QString& attr1);
    // The same without the attributes: a new row gets empty Attr1 and Attr2, an existing row
    // keeps its own. An empty text is refused (no document is no save: a builder whose
    // document could not be written hands out an empty text).
    bool SpeichernXML(quint8 typ, const QString& name, const QString& xml);
    // Saves a document as TXMLHelper::GetXMLText writes it. A document that cannot be written
    // is not saved: the row stays as it was, and the result is false with the writer's German
    // reason in LetzterFehler(). Every save of a built document goes through these.
    bool Speichern(quint8 typ, const QString& name, const TXMLHelper& xml, const QString& attr2,
                   const QString& attr1);
    bool SpeichernXML(quint8 typ, const QString& name, const TXMLHelper& xml);
    // The document of the object of that type whose upper-case name matches. False with an empty
    // text when there is none (or the database failed; see LetzterFehler()).
    bool Laden(quint8 typ, const QString& name, QString& xml);
    // Appends every object of that type with a non-empty name (and Attr1 equal to the filter
    // when it is not empty). Order 0: by Name; 1: by Datum, Uhrzeit. True when at least one was
    // found.
    bool Liste(quint8 typ, int ordnung, const QString& attr1Filter, QList<tListObject>& liste);
    // Deletes every object of that type whose name matches exactly or in upper case.
    bool Loeschen(quint8 typ, const QString& name);
    // Renames the objects of that type whose name equals the old name exactly (letter case
    // counts).
    bool Umbenennen(quint8 typ, const QString& alterName, const QString& neuerName);
    // Sets Attr1 and Attr2 of the objects of that type whose upper-case name matches.
    bool SetzeAttribute(quint8 typ, const QString& name, const QString& attr2,
                        const QString& attr1);
    bool Existiert(quint8 typ, const QString& name);
    // The name of the row with that ID; false and empty when there is none.
    bool NameVonID(qint32 id, QString& name);
    // Deletes the series of the row with that ID together with its rounds (types 2 and 5).
    bool LoescheSerieVonID(qint32 id);

    // Text of the last failed statement (empty after success).
    QString LetzterFehler() const { return m_LetzterFehler; }

    // Starts a document of the store: a new document with the root element (normally "items")
    // whose first child is "Info" with the attributes "typ", "typid" and, when not empty,
    // "name". The cursor stays on "Info" so that further attributes can be set.
    static void NeuesDokument(TXMLHelper& xml, quint8 typ, const QString& name,
                              const QString& root = QStringLiteral("items"));

    // The name in upper case as the store compares it (character by character).
    static QString GrossName(const QString& name);

protected:
    QSqlDatabase Verbindung() const { return m_Verbindung; }

private:
    enum class TVergleich { Gross, Exakt };
    // IDs of the rows of that type whose name matches, lowest first.
    bool SucheIDs(quint8 typ, const QString& name, TVergleich vergleich, QList<qint32>& ids);
    // Speichern and SpeichernXML: the attributes are written when mitAttributen is set, and
    // into a new row always.
    bool Schreibe(quint8 typ, const QString& name, const QString& xml, bool mitAttributen,
                  const QString& attr2, const QString& attr1);
    // Runs sql once for every row of that type and name (":ID" bound to the row, the other
    // parameters as given), all in one transaction; wo names the operation in an error.
    bool AendereZeilen(const QString& wo, quint8 typ, const QString& name, TVergleich vergleich,
                       const QString& sql, QVariantMap parameter);
    bool Fehler(const QString& wo, const QString& text);

    QSqlDatabase m_Verbindung;
    QString m_LetzterFehler;
};
