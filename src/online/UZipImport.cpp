/*
 * Reads the packages of a ZIP file, compares them with what is installed, unpacks them into the
 * data folder and brings the program up to date afterwards. LiesPakete checks the archive and
 * fills Items and Datei; EntpackeStill opens the archive again and relies on both, so it must come
 * after. Abschliessen then shows the result and refreshes catalogue and chooser, taking over a
 * catalogue that ScanneKatalog may have read in between. Uebernommen links the steps: it tells
 * whether a failed unpacking may already have changed the installed folders.
 */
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
    // The folder decides first: without it the package is new, whatever the version texts hold. An
    // empty text on either side rules out a comparison.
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
    // Works on a copy, since `replace` changes its string and Ordner must keep its "/" as the key
    // for unpacking. "AddOn\Tools", "Uhr" and " (Neu)" give "AddOn\Tools\Uhr (Neu)".
    return OnlineDir + QLatin1Char('\\') +
           QString(Ordner).replace(QLatin1Char('/'), QLatin1Char('\\')) + Suffix;
}

void TZipImport::Leeren()
{
    Items.clear();
}

bool TZipImport::ReadZipPackage(const QString& zipDatei)
{
    QString fehler;
    if (LiesPakete(zipDatei, GlobalData->DatenPfad, fehler))
        return true;
    // An empty text means the user cancelled, which needs no box.
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
    return false;
}

bool TZipImport::LiesPakete(const QString& zipDatei, const QString& datenPfad, QString& fehler)
{
    Leeren();
    // Kept for EntpackeStill, which opens the archive again by this name.
    Datei = zipDatei;
    fehler.clear();
    TZipPaket paket;
    if (!paket.Oeffne(zipDatei, fehler))
        return false;
    const int anzahl = paket.Anzahl();
    TImportStand stand;
    stand.Phase = TImportPhase::Lesen;
    stand.EintraegeGesamt = anzahl;
    // 1000 entries give a step of 5, and fewer than 400 a step of 1.
    const qint64 schritt = std::max<qint64>(1, anzahl / 200);
    // Cancelling empties both the list and the text; the empty text is how the caller tells a
    // cancel from an error.
    const auto melde = [&] {
        if (!Fortschritt || Fortschritt(stand))
            return true;
        Leeren();
        fehler.clear();
        return false;
    };
    if (!melde())
        return false;
    // Names and sizes of the whole archive are checked before anything is extracted, including
    // entries that belong to no package. One bad entry refuses the archive.
    const QString boese = FindeUnzulaessigenEintrag(paket);
    if (!boese.isEmpty()) {
        fehler = QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: ") + boese +
                 QStringLiteral("\nDas Archiv wird nicht importiert.");
        return false;
    }
    QList<int> alle;
    for (int i = 0; i < anzahl; ++i)
        alle << i;
    if (!PruefeGroessen(paket, alle, TZipGrenzen::AusEinstellungen(), fehler))
        return false;
    QTemporaryDir arbeit; // each package's "Version.xml" is read from here
    QSet<QString> ordnerDa;
    // Drops the packages collected so far as well, so that a failure does not leave half a list to
    // import.
    const auto fehlschlag = [&](const QString& text) {
        Leeren();
        fehler = text;
        return false;
    };
    for (int i = 0; i < anzahl; ++i) {
        // Stands before the `continue` lines below, so that entries which are no "Version.xml"
        // move the progress on too.
        if ((i + 1) % schritt == 0) {
            stand.Eintraege = i + 1;
            if (!melde())
                return false;
        }
        QString pfad;
        // The result needs no check, as FindeUnzulaessigenEintrag has already gone through the
        // names.
        NormalisiereZipPfad(paket.Name(i), pfad);
        if (paket.IstOrdner(i) ||
            pfad.section(QLatin1Char('/'), -1)
                    .compare(QLatin1String("Version.xml"), Qt::CaseInsensitive) != 0)
            continue;
        // "Tools/Uhr/Version.xml" gives the package folder "Tools/Uhr". A "Version.xml" at the
        // archive's root gives an empty folder and ends the import.
        const QString ordner = pfad.section(QLatin1Char('/'), 0, -2);
        if (ordner.isEmpty())
            return fehlschlag(QStringLiteral("Version.xml muss in einem Paketordner liegen: ") +
                              paket.Name(i));
        // Two spellings such as "Version.xml" and "version.xml" in one folder would make two items
        // with the same key; the first in archive order counts.
        if (ordnerDa.contains(ordner))
            continue;
        ordnerDa.insert(ordner);
        TImportItem item;
        item.Ordner = ordner;
        QString grund;
        if (!LiesVersionXmlAusZip(paket, i, item.Version, item.Entwickler, item.Build,
                                  item.OnlineDir, item.Schnellstart, grund,
                                  arbeit.isValid() ? arbeit.path() : QString()))
            return fehlschlag(QStringLiteral("Unzip Probleme Version.xml\n") + paket.Name(i) +
                              QStringLiteral(": ") + grund);
        bool istAddOn = false;
        if (!PruefeOnlineDir(item.OnlineDir, item.Ziel, istAddOn))
            return fehlschlag(
                QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: ") +
                item.OnlineDir);
        item.Art = istAddOn ? QStringLiteral("AddOn") : QStringLiteral("RBS");
        // Cuts off "AddOn/", six characters: "AddOn/Tools" gives "Tools". Race screens keep an
        // empty group.
        if (istAddOn)
            item.Gruppe = item.Ziel.mid(6);
        Items.push_back(item);
    }
    // The comparison with what is installed reads a file per package: counted on.
    stand.Eintraege = anzahl;
    // The total grows by the packages: 300 entries with 4 packages end at 304.
    stand.EintraegeGesamt = anzahl + qint64(Items.size());
    for (size_t n = 0; n < Items.size(); ++n) {
        TImportItem& item = Items[n];
        // The parts are joined without a separator after `datenPfad`, which must therefore end in
        // one.
        const QString installiert = datenPfad + item.Ziel + QLatin1Char('/') + item.Ordner;
        QString version, entwickler, build, reserve, onlineDir, schnellstart;
        TAddOnRBSManager::ReadVersionXML(installiert + QStringLiteral("/Version.xml"), version,
                                         entwickler, build, reserve, onlineDir, schnellstart);
        item.Suffix = ImportSuffix(installiert, version, item.Version);
        if ((n + 1) % size_t(schritt) == 0) {
            stand.Eintraege = anzahl + qint64(n) + 1;
            if (!melde())
                return false;
        }
    }
    stand.Eintraege = stand.EintraegeGesamt;
    // The last report can still cancel, and then the list is emptied and the result is false.
    return melde();
}

int TZipImport::Entpacke()
{
    QString fehler;
    // Refreshes neither catalogue nor chooser; that is left to the caller.
    const int anzahl = EntpackeStill(GlobalData->DatenPfad, fehler);
    if (anzahl < 0)
        ZeigeFehler(fehler);
    return anzahl;
}

int TZipImport::EntpackeStill(const QString& daten, QString& fehler)
{
    // Reset first, so that an early failure is not read as a change to the installed folders.
    Uebernommen = false;
    TZipPaket paket;
    if (!paket.Oeffne(Datei, fehler))
        return -1;
    // Every item is written beside its target first; only when all of them were written
    // do they take the place of what is installed.
    // The entries of each item, in archive order, found in one pass: an entry belongs to the
    // item whose folder is the entry's path or one of the folders above it.
    QHash<QString, int> itemNachOrdner;
    // The folders are unique, as LiesPakete takes each one once, so no insert replaces another.
    for (int n = 0; n < int(Items.size()); ++n)
        itemNachOrdner.insert(Items[size_t(n)].Ordner, n);
    std::vector<QList<int>> eintraege(Items.size());
    TImportStand stand;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QString pfad;
        if (!NormalisiereZipPfad(paket.Name(i), pfad))
            continue;
        // "Tools/Uhr/bild.png" is looked up whole, then as "Tools/Uhr", then as "Tools". The
        // search goes on after a match: if one package lies inside another, the entry belongs to
        // both and is counted for both.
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
    // Below zero, so that no report counts as made yet. The step is in units of work: 1000 entries
    // with 64 MiB are 1000 + 1024 = 2024 units, which gives a step of 10.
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
    // The last entry is reported whatever the step, so the display reaches its end.
    entpacker.EintragFertig = [&] {
        ++stand.Eintraege;
        return melde(stand.Eintraege == stand.EintraegeGesamt);
    };
    // Cancelled before the extractor ran, so the text has to be set here.
    if (!melde(true)) {
        fehler = QStringLiteral("Das Entpacken wurde abgebrochen. Nichts wurde entpackt.");
        return -1;
    }
    for (size_t n = 0; n < Items.size(); ++n) {
        TImportItem& item = Items[n];
        item.Status =
            QFileInfo(daten + item.Ziel).isDir() ? QStringLiteral("Update") : QStringLiteral("Neu");
        const QString wurzel = daten + item.Ziel.section(QLatin1Char('/'), 0, 0);
        // Holds the bytes reached so far, to which the callback above adds those of this item.
        bytesVorher = stand.Bytes;
        if (!entpacker.Bereite(eintraege[n], daten + item.Ziel, wurzel, fehler))
            return -1;
    }
    // Set before the move and not after it: if the move fails part of the way, Abschliessen must
    // still refresh what may have changed.
    Uebernommen = true;
    // Moving into place cannot be cancelled: its progress is only told.
    TImportStand uebernahme;
    uebernahme.Phase = TImportPhase::Uebernehmen;
    uebernahme.EintraegeGesamt = qint64(Items.size());
    const qint64 jeMeldung = std::max<qint64>(1, uebernahme.EintraegeGesamt / 200);
    if (Fortschritt)
        Fortschritt(uebernahme);
    // The total is taken from the extractor. With 1000 packages, every fifth is told, and the last
    // one in any case.
    entpacker.UebernahmeFortschritt = [&](qint64 fertig, qint64 gesamt) {
        uebernahme.Eintraege = fertig;
        uebernahme.EintraegeGesamt = gesamt;
        if (Fortschritt && (fertig % jeMeldung == 0 || fertig == gesamt))
            Fortschritt(uebernahme);
    };
    if (!entpacker.Uebernehme(fehler))
        return -1;
    return int(Items.size());
}

std::unique_ptr<TAddOnRBSManager> TZipImport::ScanneKatalog() const
{
    const bool addOns = std::any_of(Items.begin(), Items.end(), [](const TImportItem& item) {
        return item.Art == QLatin1String("AddOn");
    });
    if (!addOns)
        return nullptr;
    if (Fortschritt) {
        TImportStand stand;
        stand.Phase = TImportPhase::Katalog;
        Fortschritt(stand);
    }
    // A fresh object, so the program-wide catalogue stays untouched until Abschliessen swaps it on
    // the window thread. It has to be read after the unpacking, or the new add-ons would be
    // missing.
    auto katalog = std::make_unique<TAddOnRBSManager>();
    katalog->ScanAddOns();
    return katalog;
}

int TZipImport::Importiere()
{
    QString fehler;
    const int anzahl = EntpackeStill(GlobalData->DatenPfad, fehler);
    // Without a catalogue of its own to hand over, Abschliessen scans the program-wide one again.
    return Abschliessen(anzahl, fehler, nullptr);
}

int TZipImport::Abschliessen(int anzahl, const QString& fehler,
                             std::unique_ptr<TAddOnRBSManager> katalog)
{
    if (anzahl >= 0)
        ZeigeInfo(QString::number(anzahl) +
                  QStringLiteral(
                      " AddOns/RBS wurden entpackt und ins Lapwerk-ZT Datenverzeichnis abgelegt"));
    else {
        if (!fehler.isEmpty())
            ZeigeFehler(fehler);
        // Nothing was moved, so there is nothing to refresh. If the move had begun, the code goes
        // on despite the error but still returns -1.
        if (!Uebernommen)
            return anzahl;
    }
    bool addOns = false;
    bool screens = false;
    std::vector<const TImportItem*> updates;
    for (const TImportItem& item : Items) {
        const bool istAddOn = item.Art == QLatin1String("AddOn");
        addOns = addOns || istAddOn;
        screens = screens || !istAddOn;
        // These point into Items, so Items must not change until the loop below is done, not even
        // from within Fortschritt.
        if (istAddOn && item.Status == QLatin1String("Update"))
            updates.push_back(&item);
    }
    // Told about every 200th add-on: the dialog keeps the window's loop going between.
    TImportStand stand;
    stand.Phase = TImportPhase::Eingaben;
    stand.EintraegeGesamt = qint64(updates.size());
    const qint64 schritt = std::max<qint64>(1, stand.EintraegeGesamt / 200);
    for (const TImportItem* item : updates) {
        // Group and folder form the name: "Tools" and "Uhr" give "Tools.Uhr".
        TAddOnRBSManager::LoadConfigPackage(GlobalData->DatenPfad + item->Ziel + QLatin1Char('/') +
                                                item->Ordner,
                                            item->Gruppe + QLatin1Char('.') + item->Ordner);
        if (Fortschritt && (++stand.Eintraege % schritt == 0))
            Fortschritt(stand);
    }
    // Without a program-wide catalogue there is nothing to mark, and a catalogue handed in is
    // freed on return.
    if (AddOnRBSManager) {
        if (katalog) {
            // Read on the worker from the same folder: it takes the old catalogue's place.
            delete AddOnRBSManager;
            // Ownership passes to the program-wide pointer. Pointers kept into the old catalogue
            // are invalid from here on.
            AddOnRBSManager = katalog.release();
        } else if (addOns) {
            AddOnRBSManager->ScanAddOns();
        }
        // Set for an import of race screens alone too.
        AddOnRBSManager->AddOnSeiteVeraltet = true;
        AddOnRBSManager->ControlCenterVeraltet = true;
    }
    if (screens && RBSImportiert)
        RBSImportiert();
    return anzahl;
}
