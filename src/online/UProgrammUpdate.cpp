/*
 * Rates program packages of the update service against the running build and installs a chosen
 * one. ZeigeZustand fills the display fields of an item. Installiere checks rights and shows its
 * notices before LadeUndStarte downloads, unpacks and checks the package. StartUpdater comes last,
 * after the signature check has passed. Each failed step shows its own error box or returns false,
 * and the later steps are then skipped.
 */
#include "online/UProgrammUpdate.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "online/UUpdateServiceHelper.h"
#include "online/UZipPaket.h"
#include "screens/URBSConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

TProgrammUpdate::TProgrammUpdate(TServiceHelper& helper) : m_Helper(helper)
{
    // The reason put into grund ends up in the error box of LadeUndStarte, so a replacement for
    // this function should fill it whenever it returns false.
    SignaturGueltig = [](const QString&, QString& grund) {
        grund = QStringLiteral("Die Signatur des Update-Programms kann auf diesem System nicht "
                               "geprüft werden. Lapwerk-ZT wird hier über die Paketverwaltung "
                               "aktualisiert.");
        return false;
    };
    // quit() only asks the event loop to end and returns at once, so StartUpdater still finishes
    // and hands back its result.
    BeendeProgramm = [] { QCoreApplication::quit(); };
    if (GlobalData)
        ProgrammOrdner = GlobalData->ProgrammPfad;
}

bool TProgrammUpdate::ZeigeListe()
{
    if (m_Helper.GetUploadList(QLatin1String(ListenTyp), QString(), QString(), QString()))
        return true;
    ZeigeFehler(QStringLiteral("Fehler ist aufgetreten. StatusCode: ") +
                QString::number(m_Helper.Status));
    return false;
}

void TProgrammUpdate::ZeigeZustand(TUploadSet& item)
{
    // Without a ProgrammBuild function the running build counts as 0, and so does an item build
    // that is no number. With program build 320, an item of build 325 is shown as newer, 320 as
    // installed and 318 as older.
    const int programm = m_Helper.ProgrammBuild ? m_Helper.ProgrammBuild() : 0;
    const int build = item.build.toInt();
    item.Installiert = build == programm;
    item.Installierbar = IstGueltigerOrdnerName(item.name);
    if (build == programm) {
        item.Status = QStringLiteral("Diese Version ist Installiert");
        item.Farbe = QColor(153, 255, 153);
    } else if (build > programm) {
        item.Status = QStringLiteral("Neuere Version kann installiert werden");
        item.Farbe = QColor(255, 255, 153);
    } else {
        item.Status = QStringLiteral("Neuere Version ist bei Ihnen installiert");
        item.Farbe = QColor(255, 204, 102);
    }
    item.Vorschau.clear();
    // The name becomes part of a local file path below, so an item with a refused name gets its
    // status but no preview.
    if (!item.Installierbar)
        return;
    QString bild = QDir::tempPath() + QLatin1Char('/') + item.name + QStringLiteral(".jpg");
    const QString pfad = TServiceHelper::VorschauPfad(QLatin1String(ListenTyp), item.name);
    // The second call runs only when the first one failed; after two failures the preview stays
    // empty.
    if (m_Helper.DownloadFile(pfad, bild) || m_Helper.DownloadFile(pfad, bild))
        item.Vorschau = TServiceHelper::VorschauHtml(bild);
}

bool TProgrammUpdate::DarfUpdaten() const
{
    // cleanPath removes a trailing slash, without which fileName() would be empty: ".../PGM/"
    // becomes ".../PGM" and yields "PGM". A folder of that name passes without a write test; an
    // empty ProgrammOrdner is refused because it is no directory.
    const QString ordner = QDir::cleanPath(ProgrammOrdner);
    if (QFileInfo(ordner).fileName().toUpper() == QLatin1String("PGM"))
        return true;
    const QFileInfo info(ordner);
    return info.isDir() && info.isWritable();
}

void TProgrammUpdate::Installiere(const TUploadSet& item)
{
    if (!DarfUpdaten()) {
        ZeigeFehler(QStringLiteral(
            "Für ein Lapwerk-ZT Update müssen Sie Lapwerk-ZT als Administrator starten !"));
        return;
    }
    ZeigeInfo(QStringLiteral("Nach erfolgreichem Update wird Lapwerk-ZT automatisch beendet.\r"
                             "Der nächste Start erfolgt dann mit der neuen Version"));
    const int programm = m_Helper.ProgrammBuild ? m_Helper.ProgrammBuild() : 0;
    // Only the one build 301 is barred, and only from program builds above 312: build 313 is
    // refused, build 312 may still go on.
    if (programm > 312 && item.build.toInt() == 301) {
        ZeigeInfo(QStringLiteral("Sie können leider nicht mehr auf die V 3.0.0 upgraden."));
        return;
    }
    LadeUndStarte(item);
}

bool TProgrammUpdate::LadeUndStarte(const TUploadSet& item)
{
    if (!IstGueltigerOrdnerName(item.name))
        return false;
    const QString downloads = GlobalData->DatenPfad + QStringLiteral("Downloads");
    QString datei = downloads + QLatin1Char('/') + item.name + QStringLiteral(".zip");
    if (!m_Helper.DownloadFile(TServiceHelper::PaketPfad(QLatin1String(ListenTyp), item.name),
                               datei)) {
        ZeigeFehler(item.name + QStringLiteral(": Download war nicht erfolgreich"));
        return false;
    }
    TZipPaket paket;
    QString fehler;
    QList<int> alle;
    if (paket.Oeffne(datei, fehler))
        for (int i = 0; i < paket.Anzahl(); ++i)
            alle << i;
    // An opening error skips the unpacking through the short-circuit, and both kinds of failure
    // share the one text in fehler.
    if (!fehler.isEmpty() ||
        !EntpackeSicher(paket, alle, downloads, downloads, fehler, EntpackFortschritt)) {
        ZeigeFehler(fehler);
        return false;
    }
    const QString ordner = downloads + QLatin1Char('/') + item.name;
    if (!QFileInfo(ordner + QStringLiteral("/LapwerkV2.exe")).isFile()) {
        ZeigeFehler(QStringLiteral("Entpacktes ZIP-File enthält keine LapwerkV2.exe"));
        return false;
    }
    const QString updater = ordner + QStringLiteral("/LapwerkV2Updater.exe");
    if (!QFileInfo(updater).isFile()) {
        ZeigeFehler(QStringLiteral("Entpacktes ZIP-File enthält kein LapwerkV2Updater.exe"));
        return false;
    }
    // The download is reported once the package has both programs, whatever the signature check
    // decides afterwards.
    m_Helper.ReportDownload(item.name);
    QString grund;
    // An empty function counts as a refusal, so clearing SignaturGueltig doesn't switch the check
    // off.
    if (!SignaturGueltig || !SignaturGueltig(updater, grund)) {
        ZeigeFehler(QStringLiteral("Das Update kann nicht gestartet werden.\n") + grund);
        return false;
    }
    return StartUpdater(ordner);
}

bool TProgrammUpdate::StartUpdater(const QString& ordner)
{
    // The program folder is stored before the start so that the value is already there when the
    // updater process runs.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("LapwerkUpdater"), ProgrammOrdner);
    // A detached process outlives this program, which is about to end; its working directory is
    // the unpacked package folder.
    const bool gestartet =
        QProcess::startDetached(ordner + QStringLiteral("/LapwerkV2Updater.exe"), {}, ordner);
    if (!gestartet)
        ZeigeFehler(QStringLiteral("Das Update-Programm kann nicht gestartet werden."));
    if (BeendeProgramm)
        BeendeProgramm();
    return gestartet;
}
