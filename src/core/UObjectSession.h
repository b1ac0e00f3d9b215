// The session documents of the object store: the race session ("AktuelleSession" and named
// race sessions, type 0), the general data ("Allg.Daten", type 1), the series settings (type 2)
// and the series rounds (type 5). They belong with the object store (TObjectDB) and are parsed
// into, and built from, the program-wide records of ULkData.
//
// Race options come in groups (slot colours, false-start penalty, key penalty, "Global" audio
// assignments, penalty dialog and chaos options, fuel simulation, categories, add-ons). Each
// group lives in exactly one place, chosen by its selector byte in the general settings:
// OptionenQuelleAllgDaten (the general data), OptionenQuelleRennbahn (the active track's
// XMLOptionen) or OptionenQuelleSession (the race session). SchreibeOptionen / LeseOptionen with
// a source touch only the groups whose selector equals that source; a selector outside 0..2
// keeps its group out of every document. The online settings live only in the race session.
//
// Reading rules: a missing text or flag keeps its field; a missing or non-numeric integer gives
// 0; the groups with named defaults (slot colours, both penalties) take those defaults for what
// is missing. A document that cannot be parsed changes nothing.
//
// Threading: main thread only (object store, message boxes). The documents are parsed into the
// records without the kernel's lock: they are read and written only while no race runs.
#pragma once

#include "core/UObject.h"

#include <QString>

class TAudioEventItems;
class TXMLHelper;
class TfsAddOnEingabeVariablen;
struct tSession;

// Name under which the race session of the last run is kept.
inline constexpr const char* AktuelleSessionName = "AktuelleSession";
// Name of the general data object.
inline constexpr const char* AllgDatenName = "Allg.Daten";

// Where the options of a document are read into and written from. By default the program-wide
// records: GlobalData->Session, its "Global" audio assignments and fsAddOnEingabeVariablen. The
// track loading reads a track's options into copies and takes them over only when the whole
// track has loaded.
struct tSessionZiel
{
    tSession* Session = nullptr;
    TAudioEventItems* AudioGlobal = nullptr;            // nullptr: the audio group is skipped
    TfsAddOnEingabeVariablen* AddOnVariablen = nullptr; // nullptr: the add-on values are skipped
};

class TObjGlobSession : public TObjectDB
{
public:
    // Works on the master connection of DataModul2 and on the program-wide records.
    TObjGlobSession();
    // Works on the given connection (which holds the table "Objects").
    explicit TObjGlobSession(const QSqlDatabase& verbindung);

    // Reads and writes go to these records from now on.
    void SetzeZiel(const tSessionZiel& ziel) { m_Ziel = ziel; }
    const tSessionZiel& Ziel() const { return m_Ziel; }

    // Session data: training, qualifying and the race screens per monitor.
    void SchreibeSessionDaten(TXMLHelper& xml);
    void LeseSessionDaten(TXMLHelper& xml);

    // The option groups whose selector equals `quelle` (0, 1 or 2), in their fixed order; with
    // source 2 also the online settings. Reading without a document (nullptr) sets the defaults
    // of the groups that have one.
    void SchreibeOptionen(TXMLHelper& xml, int quelle);
    void LeseOptionen(TXMLHelper* xml, int quelle);

    // Defines the input variables of the add-on "group.package" from its "ConfigPackage.xml".
    // False when the package folder holds no "AddOn.lws.xml" (the add-on is not activated). A
    // "ConfigPackage.xml" that cannot be read is reported ("Package: " + folder + "\r" + text);
    // the result is still true.
    bool LeseAddOnVariablen(const QString& addOnName);

    // The package folder of an add-on name: the data folder's "AddOn/" and the name with every
    // "." turned into a folder separator.
    static QString AddOnOrdner(const QString& addOnName);

protected:
    tSession& S() const { return *m_Ziel.Session; }
    bool HatZiel() const { return m_Ziel.Session != nullptr; }

private:
    void SetzeStandardZiel();

    tSessionZiel m_Ziel;
};

// The general data "Allg.Daten" (object type 1).
class TObjAllgDaten : public TObjGlobSession
{
public:
    TObjAllgDaten();
    explicit TObjAllgDaten(const QSqlDatabase& verbindung);

    // Saves the document built by ZuXML. False when the database refused the write.
    bool Speichern();
    // Reads and parses the stored object; true when it exists. A stored text that is not
    // well-formed changes nothing and is reported.
    bool Laden();

    void ZuXML(TXMLHelper& xml);
    void AusXML(TXMLHelper& xml);
};

// Race sessions (type 0), series settings (type 2) and series rounds (type 5).
class TObjRennSession : public TObjGlobSession
{
public:
    TObjRennSession();
    explicit TObjRennSession(const QSqlDatabase& verbindung);

    // otRennSession (default), otSerie or otSerieTSerie.
    quint8 Typ = otRennSession;

    // Type 0 only: saves the race session under "AktuelleSession". False for another type or
    // when the database refused the write.
    bool SpeichereAktuelleSession();
    // Reads "AktuelleSession" of the object's type and, for type 0, parses it. True when found.
    bool LadeAktuelleSession();
    // Builds the document of the object's type and saves it under the name with that Attr1
    // (Attr2 empty). False when the database refused the write.
    bool SpeichereSession(const QString& name, const QString& attr1);
    // Reads the object of the object's type by name and parses it. Always true.
    bool LadeSession(const QString& name);

    bool ListeSessions(int ordnung, const QString& attr1Filter, QList<tListObject>& liste);
    bool LoescheSession(const QString& name);
    bool UmbenenneSession(const QString& alterName, const QString& neuerName);
    bool ExistiertSession(const QString& name);

    // The documents of the three types (type 0 race session, type 2 series settings, type 5
    // series rounds). Building the rounds also writes the backup file (see SerieBackupDatei).
    void SessionZuXML(TXMLHelper& xml);
    void SessionAusXML(TXMLHelper& xml);
    void SerieZuXML(TXMLHelper& xml);
    void SerieAusXML(TXMLHelper& xml);
    void SerieRundenZuXML(TXMLHelper& xml);
    // Frees the rounds of the series in use for an empty text, otherwise reads them. Damaged
    // values (TSerie::LeseDokument) and a text that does not parse to its end (read as far as
    // it parses; the text is copied to the backup folder first) give a German note for the
    // user in `hinweis`, which the caller shows once. `fehler` stays for callers that show a
    // refusal; reading refuses nothing.
    bool SerieRundenAusXML(const QString& text, QString* fehler = nullptr,
                           QString* hinweis = nullptr, const QString& serienName = QString());
    // The text of unparsable rounds as a file beside the backup file ("..._beschaedigt.xml",
    // never replacing another text); its name, empty when it could not be written (logged).
    static QString SichereBeschaedigteRunden(const QString& serienName, const QByteArray& daten);

    // The backup file of the series rounds: the data folder's "Backup/" and the series name,
    // made a safe file name, followed by "_SerieTSerie.xml".
    static QString SerieBackupDatei(const QString& serienName);
    // A series name as one file name: path separators, characters that file systems refuse,
    // control characters and leading dots become "_"; an empty result becomes "Serie".
    static QString SichererDateiname(const QString& name);

private:
    void Baue(TXMLHelper& xml);
    void Parse(const QString& text);
};
