/*
 * Reads an export file and adds or updates its records one by one. Importiere takes the version
 * from the first item and hands each later item to the routine for its type. Such a routine
 * settles the name through PruefeImportName, which also decides between insert and update. For
 * drivers, cars and tracks it then resolves the categories, checks the lengths, copies the picture
 * and writes the row, in this order, so that a refused record leaves no picture. The routines give
 * true also for a refused or skipped record; false ends the whole import. Refusals are counted in
 * m_Abgelehnt for ErgebnisText.
 */
#include "datacenter/UMassenImport.h"

#include "core/Meldungen.h"
#include "core/UCrashHandler.h"
#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/UMassenExport.h"
#include "datacenter/UMassenKategorien.h"
#include "datacenter/UStammZeile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString ImportWert(TXMLHelper& xml, const QString& name)
{
    // The result of GetSubValue is not passed on, so callers do not distinguish a missing element
    // from an empty one.
    QString wert;
    xml.GetSubValue(name, wert);
    return wert;
}

// An integer column: the number, or NULL for a text that is none (an empty element).
QVariant ImportZahl(const QString& text)
{
    int wert = 0;
    if (XMLTextZuInt(text.trimmed(), wert))
        return wert;
    return QVariant();
}

QVariant ImportZahlOderNull0(const QString& text)
{
    // For columns that older files may lack: an empty text becomes 0 instead of NULL. A text that
    // is there but is no number, such as "abc" or a single blank, still gives NULL.
    return text.isEmpty() ? QVariant(0) : ImportZahl(text);
}

// Accepts only the digits 0 to 9, not the digits of other scripts that QChar::isDigit would let
// through; an empty text is no number.
bool NurZiffern(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const QString ImportOrt = QStringLiteral("Massen-Import");

} // namespace

TMassenImport::TMassenImport(const QString& datenPfad)
    : m_BilderOrdner(MitEndSchraegstrich(datenPfad) + QStringLiteral("Bilder/"))
{
}

bool TMassenImport::Importiere(const QString& datei)
{
    // The state of an earlier run is dropped so that one object can import several files; Modus
    // and Prefix are kept.
    m_Fehler.clear();
    m_Zeilen.clear();
    m_Nummer = 0;
    m_Abgelehnt = 0;
    // An empty prefix would make the renaming loop of PruefeImportName try the same name for ever.
    if (Prefix.isEmpty())
        Prefix = QStringLiteral("_");
    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        m_Fehler = QStringLiteral("Die Importdatei ist fehlerhaft: ") + xml.Fehlertext();
        MeldeAusnahme(ImportOrt, m_Fehler);
        return false;
    }
    const QString ordner = MitEndSchraegstrich(QFileInfo(datei).absolutePath());
    QString text;
    // A readable file without any item counts as a successful import of nothing.
    if (!xml.GetValue(QStringLiteral("item"), text))
        return true;
    // A missing version marks the older format. It is passed on as v and changes two things:
    // drivers and cars get an empty XMLData, and a car's TankNT is converted.
    const QString v = ImportWert(xml, QStringLiteral("version"));
    if (v.isEmpty())
        ZeigeWarnung(QStringLiteral("Import von Lapwerk V1.9x\nFahrzeugtyp nach Imports prüfen !"));
    while (xml.GetNextValue(QStringLiteral("item"), text)) {
        // The number counts every item after the header, also those of an unknown type, which are
        // passed over. It is what the messages call "Datensatz".
        ++m_Nummer;
        const QString typ = ImportWert(xml, QStringLiteral("type"));
        bool ok = true;
        if (typ == QLatin1String("driver"))
            ok = ImportiereFahrer(xml, v, ordner);
        else if (typ == QLatin1String("car"))
            ok = ImportiereFahrzeug(xml, v, ordner);
        else if (typ == QLatin1String("course"))
            ok = ImportiereRennbahn(xml, v, ordner);
        else if (typ == QLatin1String("serie"))
            ok = ImportiereSerie(xml);
        // Only a tank curve that cannot be read gets here. Records imported before it stay, since
        // each one was written on its own.
        if (!ok) {
            MeldeAusnahme(ImportOrt, m_Fehler);
            return false;
        }
    }
    return true;
}

// Finds the record whose name is equal under GrossName. "Not found" is a success with id -1; false
// means a database error, which DatenbankFehler has already shown and counted, so callers must not
// report it again.
bool TMassenImport::SucheName(const QString& name, qint32 art, qint32& id, QString& gespeichert)
{
    id = -1;
    gespeichert.clear();
    const QString gross = TObjectDB::GrossName(name);
    if (art == ciSerienRennen) {
        TObjectDB store;
        QList<tListObject> liste;
        if (!store.Liste(otSerie, 0, QString(), liste) && !store.LetzterFehler().isEmpty())
            return DatenbankFehler(name, store.LetzterFehler());
        // The list is not in the order of the ids, so all of it is searched and the smallest id
        // wins among equal names. This matches the tables below, where "order by ID" makes the
        // first hit the smallest.
        for (const tListObject& o : std::as_const(liste))
            if (TObjectDB::GrossName(o.Name) == gross && (id < 0 || o.ID < id)) {
                id = o.ID;
                gespeichert = o.Name;
            }
        return true;
    }
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return DatenbankFehler(name, QStringLiteral("Keine Verbindung zur Datenbank"));
    const QString spalte = art == ciFahrer     ? QStringLiteral("Driver")
                           : art == ciFahrzeug ? QStringLiteral("Car")
                                               : QStringLiteral("Course");
    // All names are read and compared in the program, so tables and series follow the same
    // GrossName rule instead of the database's own comparison.
    QSqlQuery q(DataModul2->ZConnection());
    if (!q.exec(
            QStringLiteral("Select ID, %1 from %2 order by ID").arg(spalte, TabelleVonTyp(art))))
        return DatenbankFehler(name, q.lastError().text());
    while (q.next())
        if (TObjectDB::GrossName(q.value(1).toString()) == gross) {
            id = q.value(0).toInt();
            gespeichert = q.value(1).toString();
            return true;
        }
    return true;
}

// Settles under which name a record is stored. On true, vorhandeneID is the row to update or -1
// for a new one, and name may have been changed. False means either a database error, already
// counted, or the user's "no", which is not counted; the callers go on with the next record in
// both cases.
bool TMassenImport::PruefeImportName(QString& name, qint32 art, qint32& vorhandeneID)
{
    // Set here as well as in Importiere, so that the loop below ends whoever calls the method.
    if (Prefix.isEmpty())
        Prefix = QStringLiteral("_");
    vorhandeneID = -1;
    QString gespeichert;
    // The prefix is added exactly once, whether or not the name is taken. "Bob" becomes "_Bob";
    // importing the same file again finds "_Bob" and updates it instead of making "__Bob".
    if (Modus == TImportModus::AllesUmbenennen) {
        name = Prefix + name;
        if (!SucheName(name, art, vorhandeneID, gespeichert))
            return false;
        if (vorhandeneID >= 0)
            name = gespeichert;
        return true;
    }
    // Only the renaming mode goes round again: with "Bob" and "_Bob" both taken, the third search
    // is for "__Bob", which is free. The other modes leave the loop at the first hit.
    for (;;) {
        if (!SucheName(name, art, vorhandeneID, gespeichert))
            return false;
        if (vorhandeneID < 0)
            return true;
        switch (Modus) {
        case TImportModus::Nachfragen: {
            const QString frage = QStringLiteral("Datensatz: ") + name +
                                  QStringLiteral(" existiert bereits. Überschreiben = Ja");
            // A Frage function set by the owner replaces the dialog; without one FrageJaNein asks.
            if (!(Frage ? Frage(frage) : FrageJaNein(frage)))
                return false;
            // The stored spelling is taken over, so an update does not change the case of a name
            // under which other data may be filed.
            name = gespeichert;
            return true;
        }
        case TImportModus::Ueberschreiben:
            name = gespeichert;
            return true;
        default:
            name = Prefix + name;
            break;
        }
    }
}

// Gives the name for the Picture column and copies the file and its thumbnail if needed. The name
// is returned also when the picture is not beside the import file or cannot be copied, so the
// record still says which picture belongs to it.
QString TMassenImport::ImportiereBild(const QString& bild, const QString& importOrdner)
{
    const QString basis = BildBasisName(bild);
    if (basis.isEmpty())
        return QString();
    QDir().mkpath(m_BilderOrdner);
    const QString quelle = FindeDateiOhneGrossKlein(importOrdner, basis);
    // Without a source file the digest stays empty and istDasBild never matches. A name that is
    // already taken then gets a number too, so the record does not point to a different picture.
    const QString quellMD5 = quelle.isEmpty() ? QString() : BildMD5(quelle);
    // A file of that name with the same bytes is this picture already (the same export
    // imported again); only a different picture under a taken name gets a numbered name.
    const auto istDasBild = [&](const QString& name) {
        const QString vorhanden = FindeDateiOhneGrossKlein(m_BilderOrdner, name);
        return !quellMD5.isEmpty() && !vorhanden.isEmpty() && BildMD5(vorhanden) == quellMD5;
    };
    QString name = basis;
    bool schonDa = istDasBild(name);
    if (!schonDa && !FindeDateiOhneGrossKlein(m_BilderOrdner, name).isEmpty()) {
        // A leading number is counted on instead of being stacked: "3_auto.png" gives
        // "4_auto.png", while "auto.png" gives "1_auto.png". At most nine digits are read as a
        // number; a longer run of digits stays part of the name.
        const int strich = basis.indexOf(QLatin1Char('_'));
        QString rest = basis;
        qint64 nummer = 0;
        if (strich > 0 && NurZiffern(basis.left(strich)) && strich <= 9) {
            nummer = basis.left(strich).toLongLong();
            rest = basis.mid(strich + 1);
        }
        // Ends at the first name that is free or already holds the same bytes, so a repeated
        // import finds its numbered copy again instead of making another one.
        do {
            ++nummer;
            name = QString::number(nummer) + QLatin1Char('_') + rest;
            schonDa = istDasBild(name);
        } while (!schonDa && !FindeDateiOhneGrossKlein(m_BilderOrdner, name).isEmpty());
    }
    if (quelle.isEmpty())
        return name;
    if (!schonDa && !KopiereDateiUeberschreiben(quelle, m_BilderOrdner + name))
        return name;
    // The thumbnail is searched under the old name but stored under the new one: "tn_auto.png"
    // becomes "tn_1_auto.png". If the picture was there already, the thumbnail is copied only
    // where none exists, so an existing one is not overwritten.
    const QString tn = FindeDateiOhneGrossKlein(importOrdner, QStringLiteral("tn_") + basis);
    const QString tnZiel = QStringLiteral("tn_") + name;
    if (!tn.isEmpty() && (!schonDa || FindeDateiOhneGrossKlein(m_BilderOrdner, tnZiel).isEmpty()))
        KopiereDateiUeberschreiben(tn, m_BilderOrdner + tnZiel);
    return name;
}

// Turns a curve held in the attributes of one "data" element into a document with one element per
// value. ImportiereFahrzeug passes the same string as alt and neu, so neu must not be written
// before alt has been read completely. nichtSchreibbar tells the two failures apart: true for a
// result that cannot be stored, false for an input that is no XML.
bool TMassenImport::KonvertiereTankNT(const QString& alt, QString& neu, QString* fehler,
                                      bool* nichtSchreibbar)
{
    if (nichtSchreibbar)
        *nichtSchreibbar = false;
    static const QStringList namen{"x0", "x1", "x2", "x3",  "x4",  "x5", "x6",
                                   "x7", "x8", "x9", "x10", "min", "max"};
    QStringList werte;
    // A car without a curve gets a default one: every value "0", only "max" is "20".
    if (alt.trimmed().isEmpty()) {
        for (const QString& n : namen)
            werte << (n == QLatin1String("max") ? QStringLiteral("20") : QStringLiteral("0"));
    } else {
        TXMLHelper alteKurve;
        // A text without an XML declaration gets one in front that names ISO-8859-1 before it is
        // loaded.
        const QString text =
            alt.trimmed().startsWith(QLatin1String("<?xml"))
                ? alt
                : QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + alt;
        if (!alteKurve.LoadXML(text)) {
            if (fehler)
                *fehler = alteKurve.Fehlertext();
            return false;
        }
        // pugixml gives empty handles for a missing element or attribute, and their value is an
        // empty text, so an incomplete curve yields empty values, not an error.
        const pugi::xml_node data = alteKurve.Dokument().document_element().child("data");
        for (const QString& n : namen)
            werte << QString::fromUtf8(data.attribute(n.toUtf8().constData()).value());
    }
    TXMLHelper kurve;
    kurve.NewXML(QStringLiteral("items"));
    // Both branches above add exactly one value per name in the same order, which is why one index
    // serves both lists.
    for (int i = 0; i < namen.size(); ++i)
        kurve.AddValue(namen.at(i), werte.at(i));
    QString grund;
    if (kurve.SpeicherText(QStringLiteral("TankNT"), neu, grund))
        return true;
    if (nichtSchreibbar)
        *nichtSchreibbar = true;
    if (fehler)
        *fehler = grund;
    return false;
}

QString TMassenImport::Kategorien(TXMLHelper& xml, qint32 art, bool& ok)
{
    const QString text = ImportWert(xml, QStringLiteral("sDirIDText"));
    QString liste = ImportWert(xml, QStringLiteral("sDirID"));
    QString fehler;
    // Category names go before ids: with names in the file TextZuKategorien settles the list, and
    // the ids from the file are used only when there are no names. On failure the record is
    // counted here, so the caller just skips it.
    ok = text.isEmpty() || TextZuKategorien(text, art, liste, &fehler);
    if (!ok)
        DatenbankFehler(QString(), fehler);
    // A record none of whose categories exist here is a record without category, filed under
    // its own kind's root ("|-1|", "|-2|", "|-3|") where the start centre's filters look for
    // it; an empty list would be stored as NULL, which the category filters never match.
    if (liste.trimmed().isEmpty())
        liste = WurzelListe(art);
    return liste;
}

void TMassenImport::Zeile(const QString& art, const QString& name)
{
    const QString zeile = art + QStringLiteral(" \"") + name + QStringLiteral("\" importiert");
    // The line is kept for the end of the run and also handed to Protokoll at once, if that is
    // set.
    m_Zeilen << zeile;
    if (Protokoll)
        Protokoll(zeile);
}

// Counts and shows a refused record and gives false, so that SucheName can return the call
// directly. An empty name leaves only the record's number in the message.
bool TMassenImport::DatenbankFehler(const QString& name, const QString& text)
{
    ++m_Abgelehnt;
    // The name and the text are filled in by one arg() call, so a "%1" or "%3" inside a name is
    // not taken for a place marker.
    ZeigeFehler(
        QStringLiteral("Datensatz %1%2 wurde nicht importiert: %3")
            .arg(m_Nummer)
            .arg(name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(KurzName(name)),
                 text));
    return false;
}

// Checks the values before they reach the database and refuses the record through LehneAb. Picture
// is not among them, since its final name is known only after ImportiereBild.
bool TMassenImport::PasstInSpalten(const QString& art, const QString& name,
                                   const QVariantMap& werte)
{
    QString fehler;
    if (PruefeStammLaengen(werte, fehler))
        return true;
    LehneAb(art, name, fehler);
    return false;
}

// Counts like DatenbankFehler but names the kind of record instead of its number. A refusal must
// go through only one of the two, or it would be counted twice.
void TMassenImport::LehneAb(const QString& art, const QString& name, const QString& fehler)
{
    ++m_Abgelehnt;
    ZeigeFehler(art + QStringLiteral(" \"") + KurzName(name) +
                QStringLiteral("\" wurde nicht importiert:\n") + fehler);
}

QString TMassenImport::ErgebnisText() const
{
    // Only refused records count. Those without a name, of an unknown type or declined by the user
    // do not change the text.
    if (m_Abgelehnt == 0)
        return QStringLiteral("Datensätze wurden Importiert bzw. Aktualisiert !");
    if (m_Abgelehnt == 1)
        return QStringLiteral("1 Datensatz wurde nicht importiert; die übrigen wurden importiert "
                              "bzw. aktualisiert.");
    return QStringLiteral("%1 Datensätze wurden nicht importiert; die übrigen wurden importiert "
                          "bzw. aktualisiert.")
        .arg(m_Abgelehnt);
}

bool TMassenImport::ImportiereFahrer(TXMLHelper& xml, const QString& v, const QString& ordner)
{
    QString name = ImportWert(xml, QStringLiteral("Driver"));
    qint32 id = -1;
    // A record without a name is passed over silently; PruefeImportName is not reached then, so no
    // question is asked for it.
    if (name.trimmed().isEmpty() || !PruefeImportName(name, ciFahrer, id))
        return true;
    bool ok = true;
    const QString sDirID = Kategorien(xml, ciFahrer, ok);
    if (!ok)
        return true;
    // The keys are the placeholder names of both statements below, so a key changed here must be
    // changed in each of them. DirID is written as NULL; the categories are held in sDirID.
    TSqlParameter p{
        {"Driver", name},
        {"Shortname", ImportWert(xml, QStringLiteral("ShortName"))},
        {"NameSprachausgabe", ImportWert(xml, QStringLiteral("NameSprachausgabe"))},
        {"Fullname", ImportWert(xml, QStringLiteral("FullName"))},
        {"Nation", ImportWert(xml, QStringLiteral("Nation"))},
        {"Activ", ImportZahl(ImportWert(xml, QStringLiteral("Activ")))},
        {"XMLData", v.isEmpty() ? QString() : ImportWert(xml, QStringLiteral("XMLData"))},
        {"sDirID", sDirID},
        {"DirID", QVariant()}};
    // Checked before the picture is copied: a refused record leaves nothing behind.
    if (!PasstInSpalten(QStringLiteral("Fahrer"), name, p))
        return true;
    p.insert(QStringLiteral("Picture"),
             ImportiereBild(ImportWert(xml, QStringLiteral("Picture")), ordner));
    QString sql;
    // The id from PruefeImportName chooses the statement: -1 inserts a new row, any other value
    // updates that row. ID is bound only for the update, because the insert has no such
    // placeholder.
    if (id < 0) {
        sql = QStringLiteral("Insert Into DriverItems (Driver,Shortname,NameSprachausgabe,FullName,"
                             "Nation,Activ,Picture,XMLData,sDirID,DirID) VALUES(:Driver,:Shortname,"
                             ":NameSprachausgabe,:Fullname,:Nation,:Activ,:Picture,:XMLData,"
                             ":sDirID,:DirID)");
    } else {
        sql = QStringLiteral("Update DriverItems Set Driver=:Driver,Shortname=:Shortname,"
                             "NameSprachausgabe=:NameSprachausgabe,FullName=:Fullname, "
                             "Nation=:Nation,Activ=:Activ,Picture=:Picture,XMLData=:XMLData,"
                             "sDirID=:sDirID,DirID=:DirID  where ID=:ID");
        p.insert(QStringLiteral("ID"), id);
    }
    // DataModul2 cannot be null here: without a connection SucheName has already made
    // PruefeImportName fail.
    if (!DataModul2->ExecStamm(sql, p)) {
        DatenbankFehler(name, DataModul2->LetzterFehler());
        return true;
    }
    // The new or changed row may lie in other categories, so the counts kept for this kind are
    // dropped, but only after a successful write.
    VerwerfeKategorieZahlen(ciFahrer);
    Zeile(QStringLiteral("Fahrer"), name);
    return true;
}

bool TMassenImport::ImportiereFahrzeug(TXMLHelper& xml, const QString& v, const QString& ordner)
{
    QString name = ImportWert(xml, QStringLiteral("Car"));
    qint32 id = -1;
    // Tested apart from PruefeImportName, because the tank curve is converted between the two; the
    // user is not asked about a car whose curve then turns out to be unusable.
    if (name.trimmed().isEmpty())
        return true;
    QString tankNT = ImportWert(xml, QStringLiteral("TankNT"));
    if (v.isEmpty()) {
        // Converted before anything is written: a curve that is no XML ends the import.
        QString fehler;
        bool nichtSchreibbar = false;
        if (!KonvertiereTankNT(tankNT, tankNT, &fehler, &nichtSchreibbar)) {
            // Only this record is refused: the others are imported.
            if (nichtSchreibbar) {
                LehneAb(QStringLiteral("Fahrzeug"), name, fehler);
                return true;
            }
            // This is the one place where a record ends the whole import. Importiere passes the
            // text on through m_Fehler, and the record is not counted as refused.
            m_Fehler = QStringLiteral("Datensatz %1 (Fahrzeug \"%2\"), Tankkurve: %3")
                           .arg(m_Nummer)
                           .arg(name, fehler);
            return false;
        }
    }
    if (!PruefeImportName(name, ciFahrzeug, id))
        return true;
    bool ok = true;
    const QString sDirID = Kategorien(xml, ciFahrzeug, ok);
    if (!ok)
        return true;
    // Empty ServiceAktiv and ServiceAmpel elements become 0, while the other number columns get
    // NULL. TankNT is already in the new form here, converted above for files without a version.
    TSqlParameter p{
        {"Car", name},
        {"CarType", ImportZahl(ImportWert(xml, QStringLiteral("CarType")))},
        {"CarID", ImportZahl(ImportWert(xml, QStringLiteral("CarID")))},
        {"Fullname", ImportWert(xml, QStringLiteral("FullName"))},
        {"TankNT", tankNT},
        {"Activ", ImportZahl(ImportWert(xml, QStringLiteral("Activ")))},
        {"XMLData", v.isEmpty() ? QString() : ImportWert(xml, QStringLiteral("XMLData"))},
        {"sDirID", sDirID},
        {"DirID", QVariant()},
        {"ServiceAktiv", ImportZahlOderNull0(ImportWert(xml, QStringLiteral("ServiceAktiv")))},
        {"ServiceAmpel", ImportZahlOderNull0(ImportWert(xml, QStringLiteral("ServiceAmpel")))},
        {"ServiceWerte", ImportWert(xml, QStringLiteral("ServiceWerte"))}};
    if (!PasstInSpalten(QStringLiteral("Fahrzeug"), name, p))
        return true;
    p.insert(QStringLiteral("Picture"),
             ImportiereBild(ImportWert(xml, QStringLiteral("Picture")), ordner));
    QString sql;
    // The insert does not name Propertys either, so an imported car comes without a template from
    // the file.
    if (id < 0) {
        sql = QStringLiteral(
            "Insert Into CarItems (Car,CarType,CarID,FullName,TankNT,Activ,Picture,XMLData,sDirID,"
            "DirID,ServiceAktiv,ServiceAmpel,ServiceWerte) VALUES(:Car,:CarType,:CarID,:Fullname,"
            ":TankNT,:Activ,:Picture,:XMLData,:sDirID,:DirID,:ServiceAktiv,:ServiceAmpel,"
            ":ServiceWerte)");
    } else {
        // An updated car keeps its property template (Propertys).
        sql = QStringLiteral(
            "Update CarItems Set Car=:Car,CarType=:CarType,CarID=:CarID,FullName=:Fullname,"
            "TankNT=:TankNT ,Activ=:Activ,Picture=:Picture,XMLData=:XMLData,sDirID=:sDirID,"
            "DirID=:DirID  ,ServiceAktiv=:ServiceAktiv,ServiceAmpel=:ServiceAmpel,"
            "ServiceWerte=:ServiceWerte  where ID=:ID");
        p.insert(QStringLiteral("ID"), id);
    }
    if (!DataModul2->ExecStamm(sql, p)) {
        DatenbankFehler(name, DataModul2->LetzterFehler());
        return true;
    }
    // Reached only after the row was written, like the line for the protocol, so both speak of
    // stored cars only.
    VerwerfeKategorieZahlen(ciFahrzeug);
    Zeile(QStringLiteral("Fahrzeug"), name);
    return true;
}

bool TMassenImport::ImportiereRennbahn(TXMLHelper& xml, const QString& v, const QString& ordner)
{
    QString name = ImportWert(xml, QStringLiteral("Course"));
    qint32 id = -1;
    // An empty name is tested first, so that PruefeImportName never searches for one or puts a
    // prefix before it.
    if (name.trimmed().isEmpty() || !PruefeImportName(name, ciRennbahn, id))
        return true;
    bool ok = true;
    const QString sDirID = Kategorien(xml, ciRennbahn, ok);
    if (!ok)
        return true;
    // Tracks keep their XMLData also from files without version.
    TSqlParameter p{{"Course", name},
                    {"CourseTyp", ImportZahl(ImportWert(xml, QStringLiteral("CourseTyp")))},
                    {"CountOfSlots", ImportZahl(ImportWert(xml, QStringLiteral("CountOfSlots")))},
                    {"Fullname", ImportWert(xml, QStringLiteral("FullName"))},
                    {"XMLOptionen", ImportWert(xml, QStringLiteral("XMLOptionen"))},
                    {"Activ", ImportZahl(ImportWert(xml, QStringLiteral("Activ")))},
                    {"XMLData", ImportWert(xml, QStringLiteral("XMLData"))},
                    {"sDirID", sDirID},
                    {"DirID", QVariant()},
                    {"XMLDeviceList", ImportWert(xml, QStringLiteral("XMLDeviceList"))}};
    // Must stay before ImportiereBild, which copies files that nothing here would remove again.
    if (!PasstInSpalten(QStringLiteral("Rennbahn"), name, p))
        return true;
    p.insert(QStringLiteral("Picture"),
             ImportiereBild(ImportWert(xml, QStringLiteral("Picture")), ordner));
    QString sql;
    // Both statements take the same parameters apart from ID; a column added to one belongs in the
    // other too, or updated tracks would differ from new ones.
    if (id < 0) {
        sql = QStringLiteral(
            "Insert Into CourseItems (Course,CourseTyp,CountOfSlots,FullName,XMLOptionen,Activ,"
            "Picture,XMLData,sDirID,DirID,XMLDeviceList) VALUES(:Course,:CourseTyp,:CountOfSlots,"
            ":Fullname,:XMLOptionen,:Activ,:Picture,:XMLData,:sDirID,:DirID,:XMLDeviceList)");
    } else {
        sql = QStringLiteral(
            "Update CourseItems Set Course=:Course,CourseTyp=:CourseTyp,CountOfSlots=:CountOfSlots,"
            "FullName=:Fullname,XMLOptionen=:XMLOptionen ,Activ=:Activ,Picture=:Picture,"
            "XMLData=:XMLData,sDirID=:sDirID,DirID=:DirID,XMLDeviceList=:XMLDeviceList  where "
            "ID=:ID");
        p.insert(QStringLiteral("ID"), id);
    }
    if (!DataModul2->ExecStamm(sql, p)) {
        DatenbankFehler(name, DataModul2->LetzterFehler());
        return true;
    }
    VerwerfeKategorieZahlen(ciRennbahn);
    Zeile(QStringLiteral("Rennbahn"), name);
    return true;
}

bool TMassenImport::ImportiereSerie(TXMLHelper& xml)
{
    QString name = ImportWert(xml, QStringLiteral("name"));
    qint32 id = -1;
    // The id only says that the series exists. It is not needed for writing, because Speichern
    // works by name; in the overwriting modes name already has the stored spelling.
    if (name.trimmed().isEmpty() || !PruefeImportName(name, ciSerienRennen, id))
        return true;
    const QString serie = ImportWert(xml, QStringLiteral("serie"));
    const QString serieDaten = ImportWert(xml, QStringLiteral("serieDaten"));
    // The two objects of a series are written in one transaction, so a failure of the second does
    // not leave the first one alone in the store.
    TTransaktion t(DataModul2->ZConnection());
    TObjectDB store;
    // The chain stops at the first step that fails, so Commit is reached only when both objects
    // were stored.
    if (!t.Begonnen() ||
        !store.Speichern(otSerie, name, serie, QString(), QStringLiteral("Aktiv")) ||
        !store.Speichern(otSerieTSerie, name, serieDaten, QString(), QString()) || !t.Commit()) {
        // Rolled back before the message appears, so the transaction is not left open while the
        // user reads it.
        t.Rollback();
        // The store's text is used if it has one; otherwise beginning or committing the
        // transaction failed, and its own text is shown.
        DatenbankFehler(name, t.Begonnen() && !store.LetzterFehler().isEmpty()
                                  ? store.LetzterFehler()
                                  : t.Fehler());
        return true;
    }
    Zeile(QStringLiteral("Serie"), name);
    return true;
}
