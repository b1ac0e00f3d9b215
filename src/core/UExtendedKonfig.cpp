/*
 * Keeps the extended settings in one global object and stores them as a single XML object in the
 * database. The constructor fills in defaults, AusXML lays the stored values over them, and Laden
 * then writes the full set back, so entries missing from an older text are added. That write is
 * withheld when the database reported an error or an unreadable text could not be backed up,
 * because it could destroy the user's settings. Loading and saving both pass the log switches to
 * the log helper.
 */
#include "core/UExtendedKonfig.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// Null until ErzeugeExtendedKonfig runs and again after FreigebeExtendedKonfig, so users have to
// check it outside that span.
TExtendedKonfig* ExtendedKonfig = nullptr;

void ErzeugeExtendedKonfig()
{
    // A repeated call keeps the existing object and the settings loaded into it.
    if (!ExtendedKonfig)
        ExtendedKonfig = new TExtendedKonfig;
}

void FreigebeExtendedKonfig()
{
    delete ExtendedKonfig;
    // Reset so that a second release does nothing and a later ErzeugeExtendedKonfig builds a new
    // object.
    ExtendedKonfig = nullptr;
}

namespace {

// The key of the stored object. Under a changed name Laden would find nothing and store the
// defaults as if on a first start.
const QString kObjektName = QStringLiteral("Extended-Konfig");

QString BoolText(bool wert)
{
    return wert ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

TExtendedKonfig::TExtendedKonfig()
{
    SetzeStandardwerte();
}

void TExtendedKonfig::SetzeStandardwerte()
{
    // These values are also the fallback for AusXML, which leaves many fields alone when their
    // entry is missing. A new field therefore needs a default here besides its lines in ZuXML and
    // AusXML.
    version = AktuelleVersion;
    BxText1 = QStringLiteral("Rundenstrafe %Fahrer%");
    BxText2 = QStringLiteral("%Fahrer% hat eine Zeitstrafe erhalten");
    BxText3 = QStringLiteral("%Fahrer% hat eine Rundenstrafe erhalten");
    BxText4 = QStringLiteral("%Fahrer% wurde disqualifiziert");
    BxText5 = QStringLiteral("%Fahrer% nun aber in die Boxengasse");
    BxText7 = QStringLiteral("%Fahrer% Wartezeit abwarten");
    BxText8 = QStringLiteral("%Fahrer% ist beendet");
    BxText9 = QStringLiteral("%Fahrer% noch %Runde% Rd. Zeit");
    FruehStarter = QStringLiteral("Frühstarterbestrafung: %Fahrer%");
    SecurityMessage = QStringLiteral("Sich.-Rundenzeit: %Fahrer%");
    LogOnline = false;
    LogTNT = false;
    LogAddOn = false;
    LogCaRzCU = false;
    LogUSB = false;
    LogEvents = false;
    lapwerkInternal = false;
    StatistikAnzahlRenntageEinzelRunden = StandardRenntage;
    CUStartCenterCheckerOff = false;
    bRBSKonvertieren = false;
    sLogfileSize = QStringLiteral("1000");
    FontInGrids = QFont();
    bRoundDataNichtSchreiben = false;
    bAutostart = false;
    AddOnMaxLaeufeProHandler = StandardMaxLaeufeProHandler;
}

TLogSchalter TExtendedKonfig::LogSchalter() const
{
    // Copies the switches one by one into a plain struct, so the log helper does not depend on
    // this object's lifetime.
    TLogSchalter s;
    s.Online = LogOnline;
    s.TNT = LogTNT;
    s.USB = LogUSB;
    s.AddOn = LogAddOn;
    s.CaRzCU = LogCaRzCU;
    s.Events = LogEvents;
    return s;
}

void TExtendedKonfig::UebergebeLogSchalter() const
{
    // Without a log helper the switches just stay in the fields; they have to be handed over again
    // once one exists.
    if (LogFileHelper)
        LogFileHelper->SetzeSchalter(LogSchalter());
}

void TExtendedKonfig::ZuXML(TXMLHelper& xml) const
{
    TObjectDB::NeuesDokument(xml, otExtendedKonfig, kObjektName, QStringLiteral("item"));
    xml.SetAttributeInt(QStringLiteral("version"), version);

    // The empty value opens the group. The AddSubValue calls name no group and belong to the value
    // added before them, so no other AddValue may come between.
    xml.AddValue(QStringLiteral("Texte"), QString());
    xml.AddSubValue(QStringLiteral("BxText1"), BxText1);
    xml.AddSubValue(QStringLiteral("BxText2"), BxText2);
    xml.AddSubValue(QStringLiteral("BxText3"), BxText3);
    xml.AddSubValue(QStringLiteral("BxText4"), BxText4);
    xml.AddSubValue(QStringLiteral("BxText5"), BxText5);
    xml.AddSubValue(QStringLiteral("BxText7"), BxText7);
    xml.AddSubValue(QStringLiteral("BxText8"), BxText8);
    xml.AddSubValue(QStringLiteral("BxText9"), BxText9);
    xml.AddSubValue(QStringLiteral("FruehStarter"), FruehStarter);
    xml.AddSubValue(QStringLiteral("SecurityMessage"), SecurityMessage);

    xml.AddValueInt(QStringLiteral("StatistikAnzahlRenntageEinzelRunden"),
                    StatistikAnzahlRenntageEinzelRunden);
    xml.AddValueBool(QStringLiteral("lapwerkInternal"), lapwerkInternal);
    xml.AddValueBool(QStringLiteral("CUStartCenterCheckerOff"), CUStartCenterCheckerOff);
    xml.AddValueBool(QStringLiteral("bRBSKonvertieren"), bRBSKonvertieren);
    xml.AddFont(QStringLiteral("FontInGrids"), FontInGrids);

    // Opens the second group in the same way; AusXML reads these switches only when "Logging" is
    // present.
    xml.AddValue(QStringLiteral("Logging"), QString());
    xml.AddSubValue(QStringLiteral("TNT"), BoolText(LogTNT));
    xml.AddSubValue(QStringLiteral("AddOn"), BoolText(LogAddOn));
    xml.AddSubValue(QStringLiteral("CaRzCU"), BoolText(LogCaRzCU));
    xml.AddSubValue(QStringLiteral("USB"), BoolText(LogUSB));
    xml.AddSubValue(QStringLiteral("Online"), BoolText(LogOnline));
    xml.AddSubValue(QStringLiteral("Events"), BoolText(LogEvents));
    xml.AddSubValue(QStringLiteral("sLogfileSize"), sLogfileSize);

    xml.AddValueBool(QStringLiteral("bRoundDataNichtSchreiben"), bRoundDataNichtSchreiben);
    xml.AddValueBool(QStringLiteral("bAutostart"), bAutostart);
    xml.AddValueInt(QStringLiteral("AddOnMaxLaeufeProHandler"), AddOnMaxLaeufeProHandler);
}

bool TExtendedKonfig::AusXML(const QString& text)
{
    TXMLHelper xml;
    // Returns before any field is changed, so after a failure the object still holds its earlier
    // values, which Laden relies on when it falls back to the defaults.
    if (!xml.LoadXML(text)) {
        LogSystem(QStringLiteral("Extended-Konfig nicht lesbar: ") + xml.Fehlertext());
        return false;
    }
    QString wert;
    int zahl = 0;
    bool schalter = false;

    xml.GetValue(QStringLiteral("Info"), wert);
    xml.GetAttributeInt(QStringLiteral("version"), zahl);
    version = zahl;

    if (xml.GetValue(QStringLiteral("Texte"), wert)) {
        const auto text = [&xml](const char* name, QString& feld) {
            QString gelesen;
            // An empty stored text counts as missing: an empty BxText1 leaves "Rundenstrafe
            // %Fahrer%" in place.
            if (xml.GetSubValue(QString::fromLatin1(name), gelesen) && !gelesen.isEmpty())
                feld = gelesen;
        };
        text("BxText1", BxText1);
        text("BxText2", BxText2);
        text("BxText3", BxText3);
        text("BxText4", BxText4);
        text("BxText5", BxText5);
        text("BxText7", BxText7);
        text("BxText8", BxText8);
        text("BxText9", BxText9);
        text("FruehStarter", FruehStarter);
        text("SecurityMessage", SecurityMessage);
    }

    xml.GetValueBool(QStringLiteral("lapwerkInternal"), schalter);
    lapwerkInternal = schalter;
    xml.GetValueBool(QStringLiteral("CUStartCenterCheckerOff"), schalter);
    CUStartCenterCheckerOff = schalter;
    xml.GetValueBool(QStringLiteral("bRBSKonvertieren"), schalter);
    bRBSKonvertieren = schalter;

    xml.GetFont(QStringLiteral("FontInGrids"), FontInGrids);

    // Without a "Logging" group every switch reads as off.
    const bool logging = xml.GetValue(QStringLiteral("Logging"), wert);
    const auto log = [&xml, logging](const char* name, std::atomic<bool>& feld) {
        // Each switch starts from its own false, so a missing entry reads as off and cannot take
        // over the value of the switch before it.
        bool an = false;
        if (logging)
            xml.GetSubValueBool(QString::fromLatin1(name), an);
        feld = an;
    };
    log("TNT", LogTNT);
    log("AddOn", LogAddOn);
    log("CaRzCU", LogCaRzCU);
    log("USB", LogUSB);
    log("Online", LogOnline);
    log("Events", LogEvents);
    // Kept as text; without an entry the default "1000" stays.
    if (logging && xml.GetSubValue(QStringLiteral("sLogfileSize"), wert))
        sLogfileSize = wert;

    if (xml.GetValueInt(QStringLiteral("StatistikAnzahlRenntageEinzelRunden"), zahl))
        StatistikAnzahlRenntageEinzelRunden = zahl;
    else
        StatistikAnzahlRenntageEinzelRunden = StandardRenntage;
    // At least 1 is required: a stored 0 or -3 gives StandardMaxLaeufeProHandler. The number of
    // race days above has no such lower bound.
    if (xml.GetValueInt(QStringLiteral("AddOnMaxLaeufeProHandler"), zahl) && zahl >= 1)
        AddOnMaxLaeufeProHandler = zahl;
    else
        AddOnMaxLaeufeProHandler = StandardMaxLaeufeProHandler;
    // Only a stored true changes this field and the next; false or a missing entry leaves the
    // value from SetzeStandardwerte.
    if (xml.GetValueBool(QStringLiteral("bRoundDataNichtSchreiben"), schalter) && schalter)
        bRoundDataNichtSchreiben = true;
    if (xml.GetValueBool(QStringLiteral("bAutostart"), schalter) && schalter)
        bAutostart = true;
    return true;
}

bool TExtendedKonfig::Laden()
{
    TObjectDB store;
    return Laden(store);
}

bool TExtendedKonfig::Laden(TObjectDB& store)
{
    QString xml;
    // Three outcomes follow: found, not found without an error (a first start, where the defaults
    // are stored), and not found with an error, where it is unknown whether an object exists.
    const bool gefunden = store.Laden(otExtendedKonfig, kObjektName, xml);
    if (!gefunden && !store.LetzterFehler().isEmpty()) {
        // The stored object may exist: writing the defaults now could replace it.
        UebergebeLogSchalter();
        return false;
    }
    // AusXML runs only on a found text; when it fails, the fields still hold the defaults.
    if (gefunden && !AusXML(xml)) {
        // The defaults are about to replace the stored text: keep it for the user first, and
        // write nothing when it cannot be kept.
        QString datei, fehler;
        const bool gesichert = SichereUnlesbarenText(xml, datei, fehler);
        const QString meldung =
            gesichert
                ? QStringLiteral("Die gespeicherten erweiterten Einstellungen sind nicht lesbar "
                                 "und werden durch die Standardwerte ersetzt.\nDer bisherige "
                                 "Inhalt wurde in \"%1\" gesichert.")
                      .arg(QDir::toNativeSeparators(datei))
                : QStringLiteral("Die gespeicherten erweiterten Einstellungen sind nicht lesbar "
                                 "und konnten nicht gesichert werden:\n%1\nEs gelten die "
                                 "Standardwerte; die gespeicherten Einstellungen bleiben "
                                 "unverändert.")
                      .arg(fehler);
        LogSystem(meldung);
        ZeigeWarnung(meldung);
        if (!gesichert) {
            // The program goes on with the defaults for this run, log switches included, while the
            // stored text stays in the database for a later rescue.
            UebergebeLogSchalter();
            return false;
        }
    }
    UebergebeLogSchalter();
    // Also runs after a clean load and on a first start, so a successful Laden means that the
    // object is stored in its current form.
    return Speichern(store);
}

bool TExtendedKonfig::SichereUnlesbarenText(const QString& xml, QString& datei, QString& fehler)
{
    return SichereUnlesbarenText(xml, QStringLiteral("Extended-Konfig"), datei, fehler);
}

bool TExtendedKonfig::SichereUnlesbarenText(const QString& xml, const QString& art,
                                            QString& datei, QString& fehler)
{
    // The data module's folder comes first and GlobalData is the substitute; UebernehmeDatenPfade
    // fills both with the same path.
    QString daten = DataModul2 ? DataModul2->DatenPfad : QString();
    if (daten.isEmpty() && GlobalData)
        daten = GlobalData->DatenPfad;
    if (daten.isEmpty()) {
        fehler = QStringLiteral("Kein Datenverzeichnis bekannt");
        return false;
    }
    if (!daten.endsWith(QLatin1Char('/')))
        daten += QLatin1Char('/');
    const QString ordner = daten + QStringLiteral("Backup");
    // mkpath also succeeds when the folder already exists, so only a real failure ends here.
    if (!QDir().mkpath(ordner)) {
        fehler = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
                     .arg(QDir::toNativeSeparators(ordner));
        return false;
    }
    // A name per second: an older backup of the same kind is never replaced.
    const QString stamm = ordner + QLatin1Char('/') + art + QStringLiteral("_unlesbar_") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    datei = stamm + QStringLiteral(".xml");
    // Two backups within one second get different names: after "<stamm>.xml" come "<stamm>_2.xml",
    // "<stamm>_3.xml" and so on until a free one is found.
    for (int n = 2; QFileInfo::exists(datei); ++n)
        datei = stamm + QStringLiteral("_%1.xml").arg(n);
    // datei is already set at this point, even if the write fails, so only the result tells
    // whether the backup exists. The reason for a failure is put into fehler.
    return SchreibeDateiSicher(datei, xml.toUtf8(), fehler);
}

bool TExtendedKonfig::Speichern()
{
    TObjectDB store;
    return Speichern(store);
}

bool TExtendedKonfig::Speichern(TObjectDB& store)
{
    // Handed over before the write, so changed log switches take effect even when the database
    // refuses the save.
    UebergebeLogSchalter();
    TXMLHelper xml;
    // The document is built anew from the fields; an entry that ZuXML does not write is not
    // carried over from the stored text.
    ZuXML(xml);
    return store.SpeichernXML(otExtendedKonfig, kObjektName, xml);
}

bool TExtendedKonfig::SpeichernWennVorhanden()
{
    TObjectDB store;
    return SpeichernWennVorhanden(store);
}

bool TExtendedKonfig::SpeichernWennVorhanden(TObjectDB& store)
{
    // A false from Existiert can mean that there is no object or that the query failed. The first
    // counts as success with nothing written, the second gives false.
    if (!store.Existiert(otExtendedKonfig, kObjektName))
        return store.LetzterFehler().isEmpty();
    return Speichern(store);
}
