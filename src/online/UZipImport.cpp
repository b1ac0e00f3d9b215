#include "online/UZipImport.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "online/UZipPaket.h"
#include "scripting/UAddOnRBSManager.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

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
    QTemporaryDir arbeit; // each package's "Version.xml" is read from here
    QSet<QString> ordnerDa;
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
        if (ordnerDa.contains(ordner))
            continue;
        ordnerDa.insert(ordner);
        TImportItem item;
        item.Ordner = ordner;
        if (!LiesVersionXmlAusZip(paket, i, item.Version, item.Entwickler, item.Build,
                                  item.OnlineDir, item.Schnellstart, fehler,
                                  arbeit.isValid() ? arbeit.path() : QString())) {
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
    // The entries of each item, in archive order, found in one pass: an entry belongs to the
    // item whose folder is the entry's path or one of the folders above it.
    QHash<QString, int> itemNachOrdner;
    for (int n = 0; n < int(Items.size()); ++n)
        itemNachOrdner.insert(Items[size_t(n)].Ordner, n);
    std::vector<QList<int>> eintraege(Items.size());
    TImportStand stand;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QString pfad;
        if (!NormalisiereZipPfad(paket.Name(i), pfad))
            continue;
        for (qsizetype ende = pfad.size(); ende > 0;
             ende = pfad.lastIndexOf(QLatin1Char('/'), ende - 1)) {
            const auto it = itemNachOrdner.constFind(pfad.left(ende));
            if (it != itemNachOrdner.constEnd()) {
                eintraege[size_t(*it)] << i;
                ++stand.EintraegeGesamt;
                stand.BytesGesamt += paket.IstOrdner(i) ? 0 : paket.Groesse(i);
            }
        }
    }
    // The dialog hears of the work at most about 200 times, and always of the last step.
    const qint64 schritt = std::max<qint64>(1, stand.ArbeitGesamt() / 200);
    qint64 gemeldet = -1;
    const auto melde = [&](bool immer) {
        if (!Fortschritt || (!immer && stand.Arbeit() - gemeldet < schritt))
            return true;
        gemeldet = stand.Arbeit();
        return Fortschritt(stand);
    };
    TZipEntpacker entpacker(paket);
    qint64 bytesVorher = 0; // of the items before the current one
    entpacker.Fortschritt = [&](qint64 geschrieben, qint64) {
        stand.Bytes = bytesVorher + geschrieben;
        return melde(false);
    };
    entpacker.EintragFertig = [&] {
        ++stand.Eintraege;
        return melde(stand.Eintraege == stand.EintraegeGesamt);
    };
    if (!melde(true)) {
        ZeigeFehler(QStringLiteral("Das Entpacken wurde abgebrochen. Nichts wurde entpackt."));
        return -1;
    }
    for (size_t n = 0; n < Items.size(); ++n) {
        TImportItem& item = Items[n];
        item.Status =
            QFileInfo(daten + item.Ziel).isDir() ? QStringLiteral("Update") : QStringLiteral("Neu");
        const QString wurzel = daten + item.Ziel.section(QLatin1Char('/'), 0, 0);
        bytesVorher = stand.Bytes;
        if (!entpacker.Bereite(eintraege[n], daten + item.Ziel, wurzel, fehler)) {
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
