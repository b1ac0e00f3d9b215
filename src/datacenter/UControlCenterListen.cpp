/*
 * Turns database records, fixed tables and folder contents into TListenZeile rows. Records run
 * through Oeffne, which prepares and executes the statement, and then through ZeileAus, which the
 * full list and the single-record read share. Fixed entries and files go through DateiZeile
 * instead. Captions from ListenSpalten and the texts of a row are tied by position alone: the
 * first caption belongs to Titel, the following ones to Spalten, so both places must change
 * together. The picture folder's names stay in static variables between calls, without a lock.
 */
#include "datacenter/UControlCenterListen.h"

#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/USystemKategorie.h"
#include "datacenter/UKategorieZahlen.h"
#include "statistics/UDruckItems.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

bool ListenFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

QString JaNein(qint32 activ)
{
    return activ > 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// The files of the picture folder by name, read once for a list rather than one look-up per
// row (a club holds thousands of pictures); read again when the folder changed since.
class TBilderOrdner
{
public:
    // The names live in static variables, so the next list of an unchanged folder costs one look
    // at its modification time. m_Namen points into that shared table: an object built later for
    // another folder replaces what an earlier one sees.
    explicit TBilderOrdner(const QString& ordner) : m_Ordner(ordner)
    {
        static QString gelesenerOrdner;
        static QDateTime gelesenAm;
        static QHash<QString, QString> namen; // case-folded name -> name
        // Taken before the folder is read. A file added during the reading gives the folder a
        // newer time than the one kept here, so the next construction reads again. Without a valid
        // time, as for a missing folder, the names are read each time.
        const QDateTime geaendert = QFileInfo(ordner).lastModified();
        if (ordner != gelesenerOrdner || !geaendert.isValid() || geaendert != gelesenAm) {
            namen.clear();
            for (QDirIterator it(ordner, QDir::Files | QDir::Hidden); it.hasNext();) {
                it.next();
                const QString name = it.fileName();
                namen.insert(name.toCaseFolded(), name);
            }
            gelesenerOrdner = ordner;
            gelesenAm = geaendert;
        }
        m_Namen = &namen;
    }

    // The file's path, its name matched without regard to case; empty when it is missing. A
    // name not listed as it is written (a path, another case, a file added meanwhile) is looked
    // up on the disk.
    QString Finde(const QString& name) const
    {
        const auto it = m_Namen->constFind(name.toCaseFolded());
        // The spelling must match as well, since the path is built from name itself. With
        // "Audi.JPG" in the record and "audi.jpg" in the folder the table has a hit, but the disk
        // look-up decides.
        if (it != m_Namen->cend() && *it == name)
            return m_Ordner + QLatin1Char('/') + name;
        return FindeDateiOhneGrossKlein(m_Ordner, name);
    }

private:
    QString m_Ordner;
    const QHash<QString, QString>* m_Namen = nullptr;
};

// The places of a statement's columns, found by name once for all its rows.
class TListenSpalten
{
public:
    explicit TListenSpalten(const QSqlRecord& r) : m_Record(r) {}
    // By the name's address: the rows are read with the same literals each time.
    int Index(const char* name)
    {
        // A column the statement lacks is kept as -1, so it is searched for just once too.
        auto it = m_Index.constFind(name);
        if (it == m_Index.cend())
            it = m_Index.insert(name, m_Record.indexOf(QLatin1String(name)));
        return *it;
    }

private:
    QSqlRecord m_Record;
    QHash<const char*, int> m_Index;
};

// A row of DriverItems, CarItems or CourseItems, read by column name, so the list statement and
// "Select *" give the same row.
TListenZeile ZeileAus(qint32 typ, const QSqlQuery& q, TListenSpalten& spalten,
                      const TBilderOrdner* bilder = nullptr)
{
    // A missing column gives an invalid QVariant, which turns into 0 or an empty string below
    // instead of failing.
    auto wert = [&q, &spalten](const char* spalte) {
        const int i = spalten.Index(spalte);
        return i >= 0 ? q.value(i) : QVariant();
    };
    TListenZeile z;
    z.Info.Typ = typ;
    z.Info.ID = wert("ID").toInt();
    const qint32 activ = wert("Activ").toInt();
    // Active records use the number of their kind, inactive ones 9 more: a car (typ 1) with Activ
    // 0 gets 1 + 9 = 10.
    z.Info.Symbol = typ + (activ != 0 ? 0 : 9);
    z.Info.Bild = -1;
    z.Inaktiv = activ <= 0;
    const QString kategorien = KategorieNamen(wert("sDirID").toString(), QStringLiteral("+"));
    // Each text list here has to follow the captions of ListenSpalten after the first. For a car
    // these are category, type, full name, activated and service.
    switch (typ) {
    case ciFahrer:
        z.Titel = wert("Driver").toString();
        z.Spalten = {kategorien, wert("Shortname").toString(), wert("FullName").toString(),
                     JaNein(activ)};
        break;
    case ciFahrzeug:
        z.Titel = wert("Car").toString();
        z.Ampel = wert("ServiceAmpel").toInt();
        z.Spalten = {kategorien, DruckFahrzeugTyp(wert("CarType").toInt()),
                     wert("FullName").toString(), JaNein(activ),
                     ServiceText(wert("ServiceAktiv").toInt(), z.Ampel)};
        break;
    default:
        z.Titel = wert("Course").toString();
        z.Info.Name = z.Titel;
        z.Spalten = {kategorien, DruckRennbahnTyp(wert("CourseTyp").toInt()),
                     wert("FullName").toString(), JaNein(activ)};
        break;
    }
    const QString bild = wert("Picture").toString();
    // Without GlobalData the folder is unknown; the picture is then not searched for and BildFehlt
    // stays false.
    if (!bild.isEmpty() && GlobalData) {
        // A single record comes without bilder and asks the disk directly, which saves reading the
        // whole folder for one name.
        z.BildDatei = bilder ? bilder->Finde(bild)
                             : FindeDateiOhneGrossKlein(
                                   GlobalData->DatenPfad + QStringLiteral("Bilder"), bild);
        z.BildFehlt = z.BildDatei.isEmpty();
    }
    return z;
}

// Leaves q before the first row, so callers start with next(). An id of 0 means that the statement
// has no :ID placeholder and nothing is bound.
bool Oeffne(QSqlQuery& q, const QString& sql, qint32 id, QString* fehler)
{
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return ListenFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
    // The new query object discards earlier settings of q, so setForwardOnly has to come after
    // this line, and before prepare and exec to take effect.
    q = QSqlQuery(DataModul2->ZConnection());
    // Read once from first to last: no copy of every row's values is kept.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return ListenFehler(fehler, q.lastError().text());
    if (id != 0)
        q.bindValue(QStringLiteral(":ID"), id);
    if (!q.exec())
        return ListenFehler(fehler, q.lastError().text());
    return true;
}

// Regular files of a folder (hidden ones too), sorted by name without regard to case.
QStringList Dateien(const QString& ordner, const QStringList& muster = {})
{
    return QDir(ordner).entryList(muster, QDir::Files | QDir::Hidden,
                                  QDir::Name | QDir::IgnoreCase);
}

// Shared by fixed entries and files; symbol serves the small icon and the tile alike. The text
// list gets an empty second element, which FesteEintraege takes off again.
TListenZeile DateiZeile(qint32 typ, qint32 id, const QString& titel, const QString& spalte,
                        qint32 symbol, const QString& name)
{
    TListenZeile z;
    z.Info.Typ = typ;
    z.Info.ID = id;
    z.Info.Symbol = symbol;
    z.Info.Bild = symbol;
    z.Info.Name = name;
    z.Titel = titel;
    z.Spalten = {spalte, QString()};
    return z;
}

} // namespace

QStringList ListenSpalten(qint32 typ, bool* unveraendert)
{
    if (unveraendert)
        *unveraendert = false;
    switch (typ) {
    case ciFahrer:
        return {QStringLiteral("Fahrer"), QStringLiteral("Kategorie"), QStringLiteral("Kurzz."),
                QStringLiteral("Voller Name"), QStringLiteral("Aktiviert")};
    case ciFahrzeug:
        return {QStringLiteral("Fahrzeug"),  QStringLiteral("Kategorie"),
                QStringLiteral("Typ    "),   QStringLiteral("Genaue Bezeichnung   "),
                QStringLiteral("Aktiviert"), QStringLiteral("Service-Intervalle")};
    case ciRennbahn:
        return {QStringLiteral("Rennbahn   "), QStringLiteral("Kategorie    "),
                QStringLiteral("Rennbahn Typ    "), QStringLiteral("Mehr Info zur Bahn   "),
                QStringLiteral("Aktiviert")};
    case ciDiagnose:
    case ciMassenAktionen:
        return {QStringLiteral("Beschreibung   "), QStringLiteral("Kommentar   ")};
    case ciRennbildschirm:
        return {QStringLiteral("Beschreibung   "), QStringLiteral("XML-Datei   ")};
    case ciBasisEinstellungen:
        return {QStringLiteral("Konfiguration   "), QStringLiteral("Beschreibung   ")};
    case ciDruckEinfachesRennen:
    case ciDruckSerienRennen:
        return {QStringLiteral("Beschreibung   "), QStringLiteral("   ")};
    case ciAddOn:
        return {QStringLiteral("Dateiname   "), QStringLiteral("Kommentar   ")};
    default:
        if (unveraendert)
            *unveraendert = true;
        return {};
    }
}

// filter is put into the statement as SQL text and has to be a whole condition without the word
// "where". Kinds other than drivers and cars fall through to the tracks.
QString ListenSQL(qint32 typ, const QString& filter)
{
    QString sql;
    switch (typ) {
    case ciFahrer:
        // The upper-case name stands first for the sake of "order by 1" below, so that "abt" sorts
        // before "Berg"; ZeileAus does not read it.
        sql = QStringLiteral("Select Upper(Driver),Driver,ID,Activ,Picture,Shortname,FullName,"
                             "sDirID from DriverItems");
        break;
    case ciFahrzeug:
        sql = QStringLiteral("Select Upper(Car),Car,ID,Activ,Picture,CarType,FullName,sDirID,"
                             "ServiceAktiv,ServiceAmpel from CarItems");
        break;
    default:
        sql = QStringLiteral("Select Upper(Course),Course,ID,Activ,Picture,FullName,CourseTyp,"
                             "sDirID from CourseItems");
        break;
    }
    if (!filter.isEmpty())
        sql += QStringLiteral(" where ") + filter;
    return sql + QStringLiteral(" order by 1");
}

bool LeseDatensaetze(qint32 typ, const QString& filter, QList<TListenZeile>& zeilen,
                     QString* fehler)
{
    // Emptied before the statement runs, so after a failure no rows of an earlier call remain.
    zeilen.clear();
    QSqlQuery q;
    if (!Oeffne(q, ListenSQL(typ, filter), 0, fehler))
        return false;
    // Built after the query has succeeded, so a failed statement costs no reading of the folder.
    const TBilderOrdner bilder(GlobalData ? GlobalData->DatenPfad + QStringLiteral("Bilder")
                                          : QString());
    TListenSpalten spalten(q.record());
    while (q.next())
        zeilen << ZeileAus(typ, q, spalten, &bilder);
    return true;
}

// True means that the query ran, not that a row exists; without a row zeile keeps its old content.
bool LeseDatensatz(qint32 typ, qint32 id, TListenZeile& zeile, bool& gefunden, QString* fehler)
{
    gefunden = false;
    QSqlQuery q;
    if (!Oeffne(q,
                QStringLiteral("Select * from ") + TabelleVonTyp(typ) +
                    QStringLiteral(" where ID=:ID"),
                id, fehler))
        return false;
    if (q.next()) {
        gefunden = true;
        TListenSpalten spalten(q.record());
        zeile = ZeileAus(typ, q, spalten);
    }
    return true;
}

// The switch has priority over the light: ServiceAktiv 0 gives "Aus" even with light 3, while 1
// with light 2 gives "Gelb". Light values outside 1 to 3 give an empty text.
QString ServiceText(qint32 serviceAktiv, qint32 serviceAmpel)
{
    if (serviceAktiv == 0)
        return QStringLiteral("Aus");
    switch (serviceAmpel) {
    case 1:
        return QStringLiteral("Grün");
    case 2:
        return QStringLiteral("Gelb");
    case 3:
        return QStringLiteral("Rot");
    default:
        return {};
    }
}

// One table holds the entries of three kinds and is filtered by typ; other kinds give an empty
// list. An ID is unique within its kind only: 1 occurs in all three, so Typ and ID together
// identify an entry.
QList<TListenZeile> FesteEintraege(qint32 typ)
{
    const struct
    {
        qint32 Typ;
        qint32 ID;
        const char* Titel;
        const char* Kommentar;
    } eintraege[] = {
        {ciDiagnose, 0, "Diagnose Lapwerk USB-Geräte",
         "E/A Prüfung und SystemChecks für alle angeschlossenen Lapwerk USB-Geräte"},
        {ciDiagnose, 1, "Diagnose Carrera Rz",
         "Funktionalität des Carrera Rundenzählers 30342 prüfen"},
        {ciDiagnose, 2, "Diagnose Carrera CU",
         "Funktionalität der Carrera Central Unit 30352 prüfen"},
        {ciDiagnose, 3, "Diagnose FKAnalog-Schiene",
         "Funktionalität der Lapwerk-ZT FunkAnalog-Schiene prüfen"},
        {ciBasisEinstellungen, 1, "Allgemein", "Allgemeine Einstellungen"},
        {ciBasisEinstellungen, 2, "Erweitert", "Erweiterte Einstellungen"},
        {ciBasisEinstellungen, 3, "Treiber/Sensor-Modul Firmware",
         "Installation der Treiber/Sensor-Modul Firmware"},
        {ciMassenAktionen, 1, "Massenaktionen/Export/Import",
         "Von Fahrer/Fahrzeug/Rennbahn/SerienRennen"},
        {ciMassenAktionen, 2, "Für Experten", "Nur für Experten"},
    };
    const qint32 symbol = typ == ciDiagnose ? 34 : typ == ciBasisEinstellungen ? 14 : 44;
    QList<TListenZeile> zeilen;
    for (const auto& e : eintraege) {
        if (e.Typ != typ)
            continue;
        TListenZeile z = DateiZeile(typ, e.ID, QString::fromUtf8(e.Titel),
                                    QString::fromUtf8(e.Kommentar), symbol, QString());
        z.Spalten.removeLast();
        zeilen << z;
    }
    return zeilen;
}

QList<TListenZeile> RennbildschirmDateien(const QString& datenPfad, const QString& design)
{
    const struct
    {
        const char* Datei;
        const char* Titel;
        qint32 Symbol;
    } bekannte[] = {
        {"RENNEN.XML", "Design des Rennbildschirm", 13},
        {"VERSION.XML", "Version,Entwickler,..", 12},
        {"STARTAMPEL.XML", "Design der Startampel", 13},
        {"STARTAMPEL.XML.CCU", "Design der Startampel mit CU30352", 13},
        {"SIEGEREINFACHESRENNEN.XML", "Design für die Siegerausgabe -Einfaches Rennen", 13},
        {"STANDSERIERENNEN.XML", "Design für die Siegerausgabe -Serie", 13},
        {"EINFACHESRENNENSPURWECHSEL.XML",
         "Design für die Siegerausgabe -Einfaches Rennen mit Spurwechsel", 13},
    };
    // datenPfad is joined without a separator and so has to end with one.
    const QString relativ = QStringLiteral("RennBildschirm/") + design;
    QList<TListenZeile> zeilen;
    for (const QString& datei : Dateien(datenPfad + relativ)) {
        const QString gross = datei.toUpper();
        // The table's names must be written in capitals, because the file's name is compared in
        // capitals. "Rennen.xml" matches "RENNEN.XML" and gets symbol 13, while column and path
        // keep the spelling on the disk. Files not in the table give no row.
        for (const auto& b : bekannte)
            if (gross == QLatin1String(b.Datei))
                zeilen << DateiZeile(ciRennbildschirm, IDRennbildschirmDesign,
                                     QString::fromUtf8(b.Titel), datei, b.Symbol,
                                     relativ + QLatin1Char('/') + datei);
    }
    return zeilen;
}

QList<TListenZeile> DruckVorlagen(const QString& datenPfad, qint32 typ, qint32 id)
{
    const QString relativ = typ == ciDruckSerienRennen
                                ? QStringLiteral("DruckVorlagen/Serie")
                                : QStringLiteral("DruckVorlagen/EinfachesRennen");
    QList<TListenZeile> zeilen;
    // QDir matches the pattern without regard to case here, so "A.XML" is listed as well.
    for (const QString& datei : Dateien(datenPfad + relativ, {QStringLiteral("*.xml")}))
        zeilen << DateiZeile(typ, id, datei, QString(), 15, relativ + QLatin1Char('/') + datei);
    return zeilen;
}

QList<TListenZeile> AddOnDateien(const QString& datenPfad, const QString& gruppe,
                                 const QString& paket, qint32 id)
{
    // For the group LIB, in whatever case it is written, the files lie in the group folder itself,
    // so paket is not added to the folder path.
    const bool lib = gruppe.toUpper() == QLatin1String("LIB");
    QString ordner = datenPfad + QStringLiteral("AddOn/") + gruppe;
    if (!lib)
        ordner += QLatin1Char('/') + paket;
    QList<TListenZeile> zeilen;
    for (const QString& datei : Dateien(ordner)) {
        const QString gross = datei.toUpper();
        QString text;
        qint32 symbol = 0;
        // The full names are tested before the endings: "VERSION.XML" also ends in "XML" and would
        // otherwise be listed as a plain XML screen.
        if (gross == QLatin1String("CONFIGPACKAGE.XML")) {
            text = QStringLiteral("Package Konfiguration");
            symbol = 105;
        } else if (gross == QLatin1String("ADDON.LWS.XML")) {
            text = QStringLiteral("AddOn Script");
            symbol = 48;
        } else if (gross == QLatin1String("INFO.TXT")) {
            text = QStringLiteral("Informationen über das Package");
            symbol = 12;
        } else if (gross == QLatin1String("VERSION.XML")) {
            text = QStringLiteral("Versionsnummer,Entwickler...");
            symbol = 12;
        } else if (gross.endsWith(QLatin1String("XML"))) {
            text = QStringLiteral("XML-Screen");
            symbol = 13;
        } else if (gross.endsWith(QLatin1String("PAS"))) {
            text = QStringLiteral("Library");
            symbol = 48;
        } else {
            continue;
        }
        zeilen << DateiZeile(ciAddOn, id, datei, text, symbol, paket + QLatin1Char('/') + datei);
    }
    return zeilen;
}
