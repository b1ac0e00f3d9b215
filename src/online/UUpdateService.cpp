/*
 * Shows, installs and removes packages that live in folders below the data path. ZielOrdner
 * decides for every operation whether an item's online folder and name are acceptable, and an
 * empty result stops the operation before the disk is touched. Installiere downloads the ZIP and
 * leaves checking and unpacking to Entpacke, while Entferne deletes the folder after a question.
 * NachAenderung then brings the add-on manager or the converted data in line with the disk;
 * neither Installiere nor Entferne calls it, so it is a separate step for the caller.
 */
#include "online/UUpdateService.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "online/UUpdateServiceHelper.h"
#include "online/UZipPaket.h"
#include "screens/URBSConverter.h"
#include "scripting/UAddOnRBSManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QColor kHellRot(255, 153, 153);
const QColor kHellGelb(255, 255, 153);
const QColor kHellGruen(153, 255, 153);
const QColor kOrange(255, 204, 102);

// The online folder spelt for this disk ("AddOn/Tools"); empty when not allowed.
QString ZielOrdner(const TUploadSet& item, bool& istAddOn)
{
    QString relativ;
    // Both parts come from the item and end up in a local path, so both must pass. istAddOn is
    // filled by the folder check and tells the two kinds of package apart in NachAenderung.
    if (!PruefeOnlineDir(item.onlinedir, relativ, istAddOn) || !IstGueltigerOrdnerName(item.name))
        return {};
    return relativ;
}

} // namespace

// On false, ordner keeps its old value, while istAddOn is written either way. The relative folder
// is joined to DatenPfad without a separator, so DatenPfad must end with one: "AddOn/Tools" and
// the name "Uhr" give DatenPfad + "AddOn/Tools/Uhr".
bool TUpdateService::InstallOrdner(const TUploadSet& item, QString& ordner, bool* istAddOn)
{
    bool addOn = false;
    const QString relativ = ZielOrdner(item, addOn);
    if (istAddOn)
        *istAddOn = addOn;
    if (relativ.isEmpty())
        return false;
    ordner = GlobalData->DatenPfad + relativ + QLatin1Char('/') + item.name;
    return true;
}

void TUpdateService::ZeigeZustand(TUploadSet& item)
{
    // The fields are reset first because a refused item returns early and must not keep the state
    // of an earlier call.
    item.Installierbar = false;
    item.Installiert = false;
    item.Status.clear();
    item.Vorschau.clear();
    item.Farbe = Qt::white;
    QString ordner;
    if (!InstallOrdner(item, ordner))
        return;
    const int programm = m_Helper.ProgrammBuild ? m_Helper.ProgrammBuild() : 0;
    const int noetig = item.build.toInt();
    QString installiert, entwickler, build, reserve, onlineDir, schnellstart, fehler;
    // The order of the cases matters: a program that is too old is reported before the disk is
    // looked at, so Installiert stays false even if the folder exists. An unknown program build
    // counts as 0 and falls below every positive requirement.
    if (programm < noetig) {
        item.Status = QStringLiteral("min. Lapwerk-ZT Version Build: ") +
                      item.build.toHtmlEscaped() + QStringLiteral(" notwendig");
        item.Farbe = kHellRot;
    } else if (!QFileInfo(ordner).isDir()) {
        item.Status = QStringLiteral("Nicht Installiert");
        item.Installierbar = true;
    } else if (!TAddOnRBSManager::ReadVersionXML(ordner + QStringLiteral("/Version.xml"),
                                                 installiert, entwickler, build, reserve, onlineDir,
                                                 schnellstart, &fehler) ||
               !fehler.isEmpty()) {
        // The folder exists but its version can't be read. Both flags are set, so the item counts
        // as installed and may still be installed again.
        item.Status = QStringLiteral("Versionsvergleich nicht möglich");
        item.Installierbar = item.Installiert = true;
        item.Farbe = kHellRot;
    } else {
        item.Installierbar = item.Installiert = true;
        // The status is HTML, as the line breaks show, so version texts from files or the service
        // are escaped before they are joined in.
        item.Status = QStringLiteral("Installierte Version: ") + installiert.toHtmlEscaped() +
                      QStringLiteral("<br><br>");
        const int vergleich = installiert.compare(item.version);
        if (vergleich < 0) {
            item.Status += QStringLiteral("Neuere Version kann installiert werden");
            item.Farbe = kHellGelb;
        } else if (vergleich == 0) {
            // The same version is the only readable case that can't be installed again; an older
            // or newer installed one can be replaced.
            item.Installierbar = false;
            item.Status += QStringLiteral("Diese Version ist Installiert");
            item.Farbe = kHellGruen;
        } else {
            item.Status += QStringLiteral("Neuere Version ist bei Ihnen installiert");
            item.Farbe = kOrange;
        }
    }
    QString bild = QDir::tempPath() + QLatin1Char('/') + item.name + QStringLiteral(".jpg");
    // The item's own type is tried first, then the general list type; if both fail, the preview
    // stays empty.
    if (m_Helper.DownloadFile(TServiceHelper::VorschauPfad(item.typ, item.name), bild) ||
        m_Helper.DownloadFile(TServiceHelper::VorschauPfad(ListenTyp, item.name), bild))
        item.Vorschau = TServiceHelper::VorschauHtml(bild);
}

bool TUpdateService::Installiere(const TUploadSet& item)
{
    QString ordner;
    if (!InstallOrdner(item, ordner))
        return false;
    QString datei =
        GlobalData->DatenPfad + QStringLiteral("Downloads/") + item.name + QStringLiteral(".zip");
    if (!m_Helper.DownloadFile(TServiceHelper::PaketPfad(item.typ, item.name), datei)) {
        ZeigeFehler(item.name + QStringLiteral(": Download war nicht erfolgreich"));
        return false;
    }
    ZeigeInfo(datei + QStringLiteral(": Download war erfolgreich  "));
    // Entpacke has already shown its error box when it returns false, so nothing is added here,
    // and a failed installation is not reported as a download.
    if (!Entpacke(datei, item))
        return false;
    ZeigeInfo(item.name + QStringLiteral(": wurde erfolgreich installiert"));
    m_Helper.ReportDownload(item.name);
    return true;
}

bool TUpdateService::Entpacke(const QString& zipDatei, const TUploadSet& item)
{
    bool istAddOn = false;
    const QString relativ = ZielOrdner(item, istAddOn);
    TZipPaket paket;
    QString fehler;
    // A refused target leaves fehler empty because the ZIP is never opened; that is how the two
    // messages are told apart.
    if (relativ.isEmpty() || !paket.Oeffne(zipDatei, fehler)) {
        ZeigeFehler(fehler.isEmpty() ? QStringLiteral("Ungültiges Ziel: ") + item.onlinedir
                                     : fehler);
        return false;
    }
    // The package's own "Version.xml" is read before anything is written.
    const QString erwartet = item.name + QStringLiteral("/Version.xml");
    int versionIndex = -1;
    QList<int> alle;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QString pfad;
        NormalisiereZipPfad(paket.Name(i), pfad);
        // Names are compared in normalised form and without regard to case, so "uhr/version.xml"
        // matches "Uhr/Version.xml". If several entries match, the last one counts.
        if (pfad.compare(erwartet, Qt::CaseInsensitive) == 0)
            versionIndex = i;
        alle << i;
    }
    QString version, entwickler, build, onlineDir, schnellstart;
    // The values read are not used further; only whether the version file can be read decides if
    // the unpacking goes ahead.
    if (versionIndex < 0 || !LiesVersionXmlAusZip(paket, versionIndex, version, entwickler, build,
                                                  onlineDir, schnellstart, fehler)) {
        ZeigeFehler(QStringLiteral("ZIP-File enthält keine version.xml Datei !"));
        return false;
    }
    const QString daten = GlobalData->DatenPfad;
    // For "AddOn/Tools" the two folders passed are "AddOn/Tools" and its first part "AddOn", both
    // below the data path.
    if (!EntpackeSicher(paket, alle, daten + relativ,
                        daten + relativ.section(QLatin1Char('/'), 0, 0), fehler,
                        EntpackFortschritt)) {
        ZeigeFehler(fehler);
        return false;
    }
    for (int i : alle) {
        QString pfad;
        NormalisiereZipPfad(paket.Name(i), pfad);
        // For the item "Uhr", the entries "Uhr" and "Uhr/a.txt" match, while "Andere/a.txt" brings
        // a notice. The files are already written by then, so a mismatch informs the user but
        // doesn't fail the installation.
        if (!pfad.startsWith(item.name + QLatin1Char('/'), Qt::CaseInsensitive) &&
            pfad.compare(item.name, Qt::CaseInsensitive) != 0)
            ZeigeInfo(QStringLiteral("Entpacktes ZIP File stimmt Name nicht ") + paket.Name(i));
    }
    return true;
}

bool TUpdateService::Entferne(const TUploadSet& item)
{
    QString ordner;
    if (!InstallOrdner(item, ordner))
        return false;
    if (!FrageJaNein(QStringLiteral("Soll ") + item.name +
                     QStringLiteral(" wirklich entfernt werden ?")))
        return false;
    // A declined question and a failed deletion both return false, but only the failure shows a
    // box.
    if (!LoescheOrdner(ordner)) {
        ZeigeFehler(item.name + QStringLiteral(": konnte nicht erfolgreich entfernt werden"));
        return false;
    }
    ZeigeInfo(item.name + QStringLiteral(": wurde erfolgreich entfernt"));
    return true;
}

void TUpdateService::NachAenderung(const TUploadSet& item)
{
    bool istAddOn = false;
    const QString relativ = ZielOrdner(item, istAddOn);
    if (relativ.isEmpty())
        return;
    const QString ordner = GlobalData->DatenPfad + relativ + QLatin1Char('/') + item.name;
    if (istAddOn) {
        if (AddOnRBSManager)
            AddOnRBSManager->ScanAddOns();
        // mid(6) cuts off "AddOn/", so "AddOn/Tools" with the item "Uhr" gives the add-on name
        // "Tools.Uhr".
        const QString name = relativ.mid(6) + QLatin1Char('.') + item.name;
        if (TAddOnRBSManager::IstAddOnAktiv(name))
            TAddOnRBSManager::LoadConfigPackage(ordner, name);
        // After a removal the folder is gone, so this step applies only while the package is on
        // the disk.
        if (QFileInfo(ordner).isDir())
            LoescheOrdner(ordner + QStringLiteral("/*.ilc"));
    } else {
        if (RBSGeaendert)
            RBSGeaendert();
        LoescheKonvertierungen(relativ.mid(15) + QLatin1Char('/') + item.name);
    }
    // Both flags are set for either kind of package, so the change also marks the two views as
    // outdated when no add-on was involved.
    if (AddOnRBSManager) {
        AddOnRBSManager->AddOnSeiteVeraltet = true;
        AddOnRBSManager->ControlCenterVeraltet = true;
    }
}
