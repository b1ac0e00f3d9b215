#include "online/UZipImport.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "online/UZipPaket.h"
#include "scripting/UAddOnRBSManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString ImportSuffix(const QString& installiertOrdner, const QString& installiert,
                     const QString& gepackt)
{
    if (!QFileInfo(installiertOrdner).isDir())
        return QStringLiteral(" (Neu)");
    if (installiert.isEmpty() || gepackt.isEmpty())
        return QStringLiteral(" (Versionsvergleich nicht möglich)");
    const int vergleich = installiert.compare(gepackt);
    if (vergleich == 0)
        return QStringLiteral(" (Version is up to date)");
    return vergleich > 0 ? QStringLiteral(" (Installierte Version ist Neuer)")
                         : QStringLiteral(" (Neuere Version)");
}

} // namespace

QString TImportItem::Knotentext() const
{
    return OnlineDir + QLatin1Char('\\') +
           QString(Ordner).replace(QLatin1Char('/'), QLatin1Char('\\')) + Suffix;
}

void TZipImport::Leeren()
{
    Items.clear();
}

bool TZipImport::ReadZipPackage(const QString& zipDatei)
{
    Leeren();
    Datei = zipDatei;
    TZipPaket paket;
    QString fehler;
    if (!paket.Oeffne(zipDatei, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    const QString boese = FindeUnzulaessigenEintrag(paket);
    if (!boese.isEmpty()) {
        ZeigeFehler(QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: ") + boese +
                    QStringLiteral("\nDas Archiv wird nicht importiert."));
        return false;
    }
    QList<int> alle;
    for (int i = 0; i < paket.Anzahl(); ++i)
        alle << i;
    if (!PruefeGroessen(paket, alle, TZipGrenzen::AusEinstellungen(), fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    const QString daten = GlobalData->DatenPfad;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QString pfad;
        NormalisiereZipPfad(paket.Name(i), pfad);
        if (paket.IstOrdner(i) ||
            pfad.section(QLatin1Char('/'), -1)
                    .compare(QLatin1String("Version.xml"), Qt::CaseInsensitive) != 0)
            continue;
        const QString ordner = pfad.section(QLatin1Char('/'), 0, -2);
        if (ordner.isEmpty()) {
            ZeigeFehler(QStringLiteral("Version.xml muss in einem Paketordner liegen: ") +
                        paket.Name(i));
            Leeren();
            return false;
        }
        bool schonDa = false;
        for (const TImportItem& item : Items)
            schonDa = schonDa || item.Ordner == ordner;
        if (schonDa)
            continue;
        TImportItem item;
        item.Ordner = ordner;
        if (!LiesVersionXmlAusZip(paket, i, item.Version, item.Entwickler, item.Build,
                                  item.OnlineDir, item.Schnellstart, fehler)) {
            ZeigeFehler(QStringLiteral("Unzip Probleme Version.xml\n") + paket.Name(i) +
                        QStringLiteral(": ") + fehler);
            Leeren();
            return false;
        }
        bool istAddOn = false;
        if (!PruefeOnlineDir(item.OnlineDir, item.Ziel, istAddOn)) {
            ZeigeFehler(QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: ") +
                        item.OnlineDir);
            Leeren();
            return false;
        }
        item.Art = istAddOn ? QStringLiteral("AddOn") : QStringLiteral("RBS");
        if (istAddOn)
            item.Gruppe = item.Ziel.mid(6);
        Items.push_back(item);
    }
    for (TImportItem& item : Items) {
        const QString installiert = daten + item.Ziel + QLatin1Char('/') + item.Ordner;
        QString version, entwickler, build, reserve, onlineDir, schnellstart;
        TAddOnRBSManager::ReadVersionXML(installiert + QStringLiteral("/Version.xml"), version,
                                         entwickler, build, reserve, onlineDir, schnellstart);
        item.Suffix = ImportSuffix(installiert, version, item.Version);
    }
    return true;
}

int TZipImport::Entpacke()
{
    Uebernommen = false;
    TZipPaket paket;
    QString fehler;
    if (!paket.Oeffne(Datei, fehler)) {
        ZeigeFehler(fehler);
        return -1;
    }
    // Every item is written beside its target first; only when all of them were written
    // do they take the place of what is installed.
    const QString daten = GlobalData->DatenPfad;
    TZipEntpacker entpacker(paket);
    entpacker.Fortschritt = Fortschritt;
    for (TImportItem& item : Items) {
        QList<int> eintraege;
        for (int i = 0; i < paket.Anzahl(); ++i) {
            QString pfad;
            if (NormalisiereZipPfad(paket.Name(i), pfad) &&
                (pfad == item.Ordner || pfad.startsWith(item.Ordner + QLatin1Char('/'))))
                eintraege << i;
        }
        item.Status =
            QFileInfo(daten + item.Ziel).isDir() ? QStringLiteral("Update") : QStringLiteral("Neu");
        const QString wurzel = daten + item.Ziel.section(QLatin1Char('/'), 0, 0);
        if (!entpacker.Bereite(eintraege, daten + item.Ziel, wurzel, fehler)) {
            ZeigeFehler(fehler);
            return -1;
        }
    }
    Uebernommen = true;
    if (!entpacker.Uebernehme(fehler)) {
        ZeigeFehler(fehler);
        return -1;
    }
    return int(Items.size());
}

int TZipImport::Importiere()
{
    const int anzahl = Entpacke();
    if (anzahl >= 0)
        ZeigeInfo(QString::number(anzahl) +
                  QStringLiteral(
                      " AddOns/RBS wurden entpackt und ins Lapwerk-ZT Datenverzeichnis abgelegt"));
    else if (!Uebernommen)
        return anzahl;
    bool addOns = false;
    bool screens = false;
    for (const TImportItem& item : Items) {
        const bool istAddOn = item.Art == QLatin1String("AddOn");
        addOns = addOns || istAddOn;
        screens = screens || !istAddOn;
        if (istAddOn && item.Status == QLatin1String("Update"))
            TAddOnRBSManager::LoadConfigPackage(GlobalData->DatenPfad + item.Ziel +
                                                    QLatin1Char('/') + item.Ordner,
                                                item.Gruppe + QLatin1Char('.') + item.Ordner);
    }
    if (AddOnRBSManager) {
        if (addOns)
            AddOnRBSManager->ScanAddOns();
        AddOnRBSManager->AddOnSeiteVeraltet = true;
        AddOnRBSManager->ControlCenterVeraltet = true;
    }
    if (screens && RBSImportiert)
        RBSImportiert();
    return anzahl;
}
