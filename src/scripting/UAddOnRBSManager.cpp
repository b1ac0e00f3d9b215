/*
 * Keeps the list of installed add-ons and the switches that deactivate add-ons and screen designs.
 * ScanAddOns walks the group folders below the add-on folder, ScanGruppe turns each package folder
 * into an item named "Gruppe.Paket" and fills it from Version.xml and the stored switch. Input
 * variables are a separate path: LoadConfigPackage reads ConfigPackage.xml and hands them to
 * fsAddOnEingabeVariablen. The switches go through RegHelper, and the folder location comes from
 * GlobalData, so both should exist before a scan.
 */
#include "scripting/UAddOnRBSManager.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLHelper.h"
#include "scripting/UfsAddOnEingabeVariablen.h"

#include <QDir>

TAddOnRBSManager* AddOnRBSManager = nullptr;

void ErzeugeAddOnRBSManager()
{
    // Deleting a null pointer does nothing, so this also serves the first call. On later calls the
    // old manager's items die with it, and pointers to them must not be kept.
    delete AddOnRBSManager;
    AddOnRBSManager = new TAddOnRBSManager();
}

void FreigebeAddOnRBSManager()
{
    delete AddOnRBSManager;
    AddOnRBSManager = nullptr;
}

namespace {

const QString KeyDeAktivAddOn = QStringLiteral("Software\\LapwerkV2\\DeAktivAddOn");
const QString KeyDeAktivRBS = QStringLiteral("Software\\LapwerkV2\\DeAktivRBS");
const QString VersionDateiDefektHinweis =
    QStringLiteral("Die Versionsdatei \"Version.xml\" dieses AddOns ist beschädigt: Version, "
                   "Entwickler und Schnellstart sind unbekannt.");

// Half of an add-on name. A dot inside it would make "Gruppe.Paket" ambiguous to split, and a
// slash or backslash would change the folder path or the switch name built from it.
bool IstNamensTeil(const QString& teil)
{
    return !teil.isEmpty() && !teil.contains(QLatin1Char('.')) &&
           !teil.contains(QLatin1Char('/')) && !teil.contains(QLatin1Char('\\'));
}

bool LeseSchalter(const QString& key, const QString& name)
{
    // The default covers a missing RegHelper: the switch reads as false, meaning not deactivated.
    bool wert = false;
    if (RegHelper)
        RegHelper->ReadBool(key, name, wert);
    return wert;
}

void SchreibeSchalter(const QString& key, const QString& name, bool wert)
{
    if (RegHelper)
        RegHelper->WriteBool(key, name, wert);
}

// One spelling of a design folder for the switch, however the caller built the path.
QString DesignSchluessel(const QString& designOrdner)
{
    // "D:\Design\Rennen\" and "D:/Design//Rennen" both become "D:/Design/Rennen". Upper and lower
    // case are left as given.
    QString pfad = designOrdner;
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(pfad);
}

} // namespace

TAddOnRBSManager::TAddOnRBSManager() = default;

TAddOnRBSManager::~TAddOnRBSManager() = default;

QString TAddOnRBSManager::AddOnOrdner()
{
    // Without GlobalData the result is the relative folder "AddOn".
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("AddOn");
}

bool TAddOnRBSManager::IstGueltigerAddOnName(const QString& addOnName)
{
    // Split at the first dot: "Lapwerk.Basis" is valid, "Lapwerk" has no dot, ".Basis" has an
    // empty group, and "A.B.C" fails because the rest, "B.C", still contains one.
    const qsizetype punkt = addOnName.indexOf(QLatin1Char('.'));
    return punkt >= 0 && IstNamensTeil(addOnName.left(punkt)) &&
           IstNamensTeil(addOnName.mid(punkt + 1));
}

// Rebuilds the list from disk. Clearing m_Items frees the items, so pointers obtained earlier from
// FindeItem, HoleItem or Item are invalid afterwards.
void TAddOnRBSManager::ScanAddOns()
{
    m_Items.clear();
    Ordner.clear();
    Gruppen.clear();
    HoleUnterordner(AddOnOrdner() + QStringLiteral("/*"), Ordner);
    for (const QString& name : std::as_const(Ordner))
        if (!name.startsWith(QLatin1Char('_')))
            Gruppen << name;
    // Two passes put the items of the "Lapwerk" group, in whatever case it is written, ahead of
    // the others; the item index follows this order.
    for (const QString& g : std::as_const(Gruppen))
        if (g.toUpper() == QLatin1String("LAPWERK"))
            ScanGruppe(g);
    for (const QString& g : std::as_const(Gruppen))
        if (g.toUpper() != QLatin1String("LAPWERK"))
            ScanGruppe(g);
}

void TAddOnRBSManager::ScanGruppe(const QString& gruppe)
{
    // Pakete is a member that is refilled per group, so after a scan it holds the packages of the
    // last group only.
    Pakete.clear();
    const QString gruppenOrdner = AddOnOrdner() + QLatin1Char('/') + gruppe;
    HoleUnterordner(gruppenOrdner + QStringLiteral("/*"), Pakete);
    for (const QString& paket : std::as_const(Pakete)) {
        // Folders starting with "_" or "." are passed over silently, whereas other unusable names
        // are logged below.
        if (paket.startsWith(QLatin1Char('_')) || paket.startsWith(QLatin1Char('.')))
            continue;
        const QString name = gruppe + QLatin1Char('.') + paket;
        // This check has to precede HoleItem, which returns nullptr for an invalid name, while the
        // code below uses its result unchecked.
        if (!IstNamensTeil(gruppe) || !IstNamensTeil(paket)) {
            LogSystem(QStringLiteral("AddOn \"%1/%2\" übergangen: Gruppen- und Paketnamen dürfen "
                                     "weder \".\" noch \"/\" oder \"\\\" enthalten.")
                          .arg(gruppe, paket));
            continue;
        }
        QString version, entwickler, build, reserve, onlineDir, schnellstart, fehler;
        // A missing Version.xml leaves fehler empty, so the package is still listed, with blank
        // details and no Hinweis. An unreadable file is logged and marked, and the package is
        // listed too.
        ReadVersionXML(gruppenOrdner + QLatin1Char('/') + paket + QStringLiteral("/Version.xml"),
                       version, entwickler, build, reserve, onlineDir, schnellstart, &fehler);
        if (!fehler.isEmpty()) {
            LogSystem(QStringLiteral("AddOn \"%1\": \"Version.xml\" ist fehlerhaft: %2")
                          .arg(name, fehler));
            version.clear();
            entwickler.clear();
            build.clear();
            onlineDir.clear();
            schnellstart.clear();
        }
        // Names that differ only in case share one item, so the folder scanned later overwrites
        // the details of the earlier one.
        TAddOnItem* item = HoleItem(name);
        item->Paket = paket;
        item->Gruppe = gruppe;
        // The switch is stored under "Gruppe\Paket" with a backslash, unlike the item name with
        // its dot. Callers of SetzeAddOnDeAktiv must use the same form.
        item->Aktiv = !IstAddOnDeAktiv(gruppe + QLatin1Char('\\') + paket);
        item->Version = version;
        item->Entwickler = entwickler;
        item->Build = build;
        item->OnlineDir = onlineDir;
        item->Schnellstart = schnellstart;
        item->Hinweis = fehler.isEmpty() ? QString() : VersionDateiDefektHinweis;
    }
}

TAddOnItem* TAddOnRBSManager::FindeItem(const QString& addOnName) const
{
    for (const auto& [name, item] : m_Items)
        if (name.compare(addOnName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TAddOnItem* TAddOnRBSManager::HoleItem(const QString& addOnName)
{
    if (TAddOnItem* item = FindeItem(addOnName))
        return item;
    if (!IstGueltigerAddOnName(addOnName))
        return nullptr;
    // Items are held by unique_ptr, so a returned pointer stays valid when the vector grows. A new
    // item is blank; the caller fills it.
    m_Items.emplace_back(addOnName, std::make_unique<TAddOnItem>());
    return m_Items.back().second.get();
}

QString TAddOnRBSManager::ItemName(int index) const
{
    // An index outside the list gives an empty name, as Item gives nullptr.
    return index >= 0 && index < Count() ? m_Items[size_t(index)].first : QString();
}

TAddOnItem* TAddOnRBSManager::Item(int index) const
{
    return index >= 0 && index < Count() ? m_Items[size_t(index)].second.get() : nullptr;
}

// False has two meanings. If the file is not found, the outputs and fehler stay untouched; if it
// cannot be loaded, the outputs are emptied and fehler, when given, receives the text.
bool TAddOnRBSManager::ReadVersionXML(const QString& datei, QString& version, QString& entwickler,
                                      QString& build, QString& reserve, QString& onlineDir,
                                      QString& schnellstart, QString* fehler)
{
    const QString gefunden = FindeDateiOhneGrossKlein(datei);
    if (gefunden.isEmpty())
        return false;
    version.clear();
    entwickler.clear();
    build.clear();
    onlineDir.clear();
    schnellstart.clear();
    // Not read from the file: reserve is "0" whenever the file was found.
    reserve = QStringLiteral("0");
    TXMLHelper xml;
    if (!xml.LoadFromFile(gefunden)) {
        if (fehler)
            *fehler = xml.Fehlertext();
        return false;
    }
    xml.GetValue(QStringLiteral("version"), version);
    xml.GetValue(QStringLiteral("entwickler"), entwickler);
    xml.GetValue(QStringLiteral("build"), build);
    xml.GetValue(QStringLiteral("onlinedir"), onlineDir);
    xml.GetValue(QStringLiteral("schnellstart"), schnellstart);
    // Put into upper case so that later comparisons need not care how the file spells it.
    schnellstart = schnellstart.toUpper();
    return true;
}

// Returns false only when the file exists but cannot be loaded. No file or no "Variables" element
// means there is nothing to enter, which counts as success.
bool LeseConfigPackageVariablen(const QString& ordner, const QString& addOnName,
                                TfsAddOnEingabeVariablen& ziel, QString& fehler)
{
    const QString datei = FindeDateiOhneGrossKlein(ordner, QStringLiteral("ConfigPackage.xml"));
    if (datei.isEmpty())
        return true;
    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        fehler = xml.Fehlertext();
        return false;
    }
    QString wert;
    if (!xml.GetValue(QStringLiteral("Variables"), wert))
        return true;
    const QString element = QStringLiteral("Variable");
    for (bool da = xml.GetSubValue(element, wert); da; da = xml.GetNextSubValue(element, wert)) {
        // Declared inside the loop, so an attribute absent from one variable cannot inherit the
        // value of the one before.
        QString name, datatyp, value, index, beschreibung, set;
        xml.GetAttribute(QStringLiteral("name"), name);
        xml.GetAttribute(QStringLiteral("datatyp"), datatyp);
        xml.GetAttribute(QStringLiteral("value"), value);
        xml.GetAttribute(QStringLiteral("xmlindex"), index);
        xml.GetAttribute(QStringLiteral("beschreibung"), beschreibung);
        if (datatyp.toUpper() == QLatin1String("COMBO"))
            xml.GetAttribute(QStringLiteral("set"), set);
        // The input page numbers its rows by this index: anything else has no row.
        bool zahl = false;
        // "3" and " 3 " pass, while an empty text or "3a" is logged and skipped; the remaining
        // variables are still read.
        index.trimmed().toInt(&zahl);
        if (!zahl) {
            LogSystem(QStringLiteral("AddOn \"%1\": Variable \"%2\" ohne gültigen xmlindex "
                                     "(\"%3\") übersprungen.")
                          .arg(addOnName, name, index));
            continue;
        }
        ziel.AddVariable(ordner, addOnName, index, value, name, datatyp, beschreibung, set);
    }
    return true;
}

void TAddOnRBSManager::LoadConfigPackage(const QString& ordner, const QString& addOnName)
{
    // With no receiver for the variables, the file is not even opened and no error is shown.
    if (!fsAddOnEingabeVariablen)
        return;
    if (!IstGueltigerAddOnName(addOnName)) {
        LogSystem(QStringLiteral("AddOn \"%1\": kein gültiger AddOn-Name, die Eingaben werden "
                                 "nicht gelesen.")
                      .arg(addOnName));
        return;
    }
    QString fehler;
    // A load error arises before the first variable is added, so the message box never stands for
    // a half-read package.
    if (!LeseConfigPackageVariablen(ordner, addOnName, *fsAddOnEingabeVariablen, fehler))
        ZeigeFehler(QStringLiteral("Package: ") + ordner + QLatin1Char('\n') + fehler);
}

bool TAddOnRBSManager::ReadConfigInfo(const QString& ordner, QString& version, QString& entwickler)
{
    const QString datei = FindeDateiOhneGrossKlein(ordner, QStringLiteral("ConfigPackage.xml"));
    TXMLHelper xml;
    QString wert;
    // On failure version and entwickler keep the caller's values. True means that "Info" was
    // found, not that both entries exist in it.
    if (datei.isEmpty() || !xml.LoadFromFile(datei) || !xml.GetValue(QStringLiteral("Info"), wert))
        return false;
    xml.GetSubValue(QStringLiteral("Version"), version);
    xml.GetSubValue(QStringLiteral("Entwickler"), entwickler);
    return true;
}

bool TAddOnRBSManager::IstAddOnAktiv(const QString& addOnName)
{
    // Looks in the session's race options, a different matter from the stored switch behind
    // IstAddOnDeAktiv. Without GlobalData the answer is false.
    return GlobalData &&
           GlobalData->Session.OptionenRennen.AktiveAddOns.contains(addOnName, Qt::CaseInsensitive);
}

bool IstAddOnDeAktiv(const QString& addOnPfad)
{
    return LeseSchalter(KeyDeAktivAddOn, addOnPfad);
}

void SetzeAddOnDeAktiv(const QString& addOnPfad, bool wert)
{
    SchreibeSchalter(KeyDeAktivAddOn, addOnPfad, wert);
}

bool IstRBSDeAktiv(const QString& designOrdner)
{
    // Reading and writing both normalise the folder through DesignSchluessel; if one side did not,
    // a switch set with backslashes would not be found with slashes.
    return LeseSchalter(KeyDeAktivRBS, DesignSchluessel(designOrdner));
}

void SetzeRBSDeAktiv(const QString& designOrdner, bool wert)
{
    SchreibeSchalter(KeyDeAktivRBS, DesignSchluessel(designOrdner), wert);
}
