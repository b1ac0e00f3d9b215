/*
 * Joins the best laps with master data and counters to make finished cards. LeseDieBesten first
 * fetches the ranked laps, then fills four maps through Lies, one statement each, and only then
 * walks the laps and looks up driver, car, folders and counters by name. Items are added after all
 * reads have succeeded, so a failure leaves the list empty. Names are upper-cased both when stored
 * and when looked up; changing one side alone would lose the matches.
 */
#include "statistics/UStatistikDieBesten.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/USystemKategorie.h"
#include "statistics/UStatistikFormat.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/UStatistikListe.h"
#include "statistics/UStatistikRekordListe.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Serves drivers and cars alike: Nation is filled for drivers only, Ordner and Ampel for cars
// only. The maps fill it by position, so reordering the strings would swap values without a
// compile error.
struct TStamm
{
    QString Aktiv, Bild, Nation, Ordner;
    int Ampel = 0;
};

struct TZaehler
{
    qint64 Zeit = 0, Strecke = 0, Runden = 0;
    QString Datum;
};

// Runs the statement on its own query and hands each row to `zeile`.
template <typename F>
bool Lies(const QSqlDatabase& db, const QString& sql, const QVariant& typ, QString* fehler, F zeile)
{
    QSqlQuery q(db);
    // Rows are visited once and in order, so the driver need not keep earlier ones for going back.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    // Only the counter statement has the :Typ placeholder; the others pass an invalid QVariant and
    // bind nothing.
    if (ok && typ.isValid())
        q.bindValue(QStringLiteral(":Typ"), typ);
    if (!ok || !q.exec()) {
        if (fehler)
            *fehler = QStringLiteral("Die Bestenliste kann nicht gelesen werden: ") +
                      q.lastError().text();
        return false;
    }
    // The query moves on after each call, so `zeile` has to copy out the values it wants to keep.
    while (q.next())
        zeile(q);
    return true;
}

QString Pfad(const QString& datenPfad, const QString& ordner, const QString& datei)
{
    // A blank name gives no path at all, rather than one naming the bare folder. Otherwise
    // "Autos\a.png" in "Bilder" becomes the data folder plus "Bilder/Autos/a.png".
    const QString d = datei.trimmed();
    if (d.isEmpty())
        return {};
    return datenPfad + ordner + QLatin1Char('/') +
           QString(d).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

QString DieBestenTitel(TDieBestenArt art, const QString& rennbahn)
{
    const QString anfang = art == TDieBestenArt::Fahrer
                               ? QStringLiteral("Die schnellsten Fahrer")
                               : QStringLiteral("Die schnellsten Fahrzeuge");
    if (AlleRennbahnen(rennbahn))
        return anfang + QStringLiteral(" (alle Rennbahnen)");
    return anfang + QStringLiteral(" (Rennbahn: ") + rennbahn + QLatin1Char(')');
}

bool LeseDieBesten(TDieBestenArt art, const QString& rennbahn, const QString& datenPfad,
                   std::vector<TDieBestenItem>& items, QString* fehler)
{
    items.clear();
    const bool fahrer = art == TDieBestenArt::Fahrer;
    std::vector<TRundenrekordZeile> zeilen;
    if (!LeseBestzeiten(fahrer ? TBestzeitGruppe::Fahrer : TBestzeitGruppe::Fahrzeug, rennbahn,
                        zeilen, fehler))
        return false;
    // Without best laps the list is validly empty, and the front element read further down is sure
    // to exist.
    if (zeilen.empty())
        return true;

    const QSqlDatabase stamm = StammVerbindung();
    if (!stamm.isOpen()) {
        if (fehler)
            *fehler = QStringLiteral("Die Bestenliste kann nicht gelesen werden: keine "
                                     "Verbindung zur Stammdatenbank.");
        return false;
    }
    QHash<QString, TStamm> fahrerStamm, fahrzeugStamm;
    QHash<qint32, QString> ordnerNamen;
    QHash<QString, TZaehler> zaehler;
    // The && chain stops at the first statement that fails, so `fehler` keeps that statement's
    // message and no later one runs.
    const bool ok =
        Lies(stamm, QStringLiteral("Select Driver,Activ,Picture,Nation from DriverItems"), {},
             fehler,
             [&](const QSqlQuery& q) {
                 // Names differing only in case share one key. The first row read wins, as a plain
                 // insert would replace it with the later one.
                 const QString name = q.value(0).toString().toUpper();
                 if (!fahrerStamm.contains(name))
                     fahrerStamm.insert(name, {q.value(1).toString(),
                                               q.value(2).toString(),
                                               q.value(3).toString(),
                                               {},
                                               0});
             }) &&
        Lies(stamm, QStringLiteral("Select Car,Activ,Picture,sDirID,ServiceAmpel from CarItems"),
             {}, fehler,
             [&](const QSqlQuery& q) {
                 const QString name = q.value(0).toString().toUpper();
                 if (!fahrzeugStamm.contains(name))
                     fahrzeugStamm.insert(name, {q.value(1).toString(),
                                                 q.value(2).toString(),
                                                 {},
                                                 q.value(3).toString(),
                                                 q.value(4).toInt()});
             }) &&
        Lies(stamm, QStringLiteral("Select ID,Name from ExplorerItems"), {}, fehler,
             [&](const QSqlQuery& q) {
                 ordnerNamen.insert(q.value(0).toInt(), q.value(1).toString());
             }) &&
        Lies(StatistikVerbindung(),
             QStringLiteral("Select Name,totaltime,totaldistance,totalround,LastRunDate from "
                            "StRennCounter where typID=:Typ order by ID"),
             fahrer ? 0 : 1, fehler, [&](const QSqlQuery& q) {
                 // Only counters of the listed kind are read, type 0 for drivers and 1 for cars,
                 // so a driver and a car of the same name cannot mix. With several rows for a
                 // name, the one with the lowest ID counts.
                 const QString name = q.value(0).toString().toUpper();
                 if (!zaehler.contains(name))
                     zaehler.insert(name, {q.value(1).toLongLong(), q.value(2).toLongLong(),
                                           q.value(3).toLongLong(), q.value(4).toString()});
             });
    if (!ok)
        return false;

    // The rows come fastest first, so the front one is the reference for every gap: 9850 ms
    // against 9500 ms gives 350.
    const qint32 erste = zeilen.front().Rundenzeit;
    items.reserve(zeilen.size());
    for (const TRundenrekordZeile& z : zeilen) {
        TDieBestenItem item;
        // The item is not in the list yet, hence the plus one. Equal lap times still get different
        // places.
        item.Platz = int(items.size()) + 1;
        item.FahrerName = z.Fahrer;
        item.FahrzeugName = z.Fahrzeug;
        item.Rennbahn = z.Rennbahn;
        item.BesteRunde = z.Rundenzeit;
        item.Abstand = z.Rundenzeit - erste;
        item.Datum = StatistikDatumText(z.Datum);
        item.Slot = z.Slot;

        // Without a match the item keeps its default "2" and empty picture paths.
        if (auto f = fahrerStamm.constFind(z.Fahrer.toUpper()); f != fahrerStamm.cend()) {
            item.FahrerAktiv = f->Aktiv;
            item.FahrerBild = Pfad(datenPfad, QStringLiteral("Bilder"), f->Bild);
            // The nation is tested here because Pfad would see ".bmp", which is not blank, and
            // return a path for it.
            if (!f->Nation.trimmed().isEmpty())
                item.FlaggeBild = Pfad(datenPfad, QStringLiteral("Flaggen"),
                                       f->Nation.trimmed() + QStringLiteral(".bmp"));
        }
        if (auto c = fahrzeugStamm.constFind(z.Fahrzeug.toUpper()); c != fahrzeugStamm.cend()) {
            item.FahrzeugAktiv = c->Aktiv;
            // Keeps the light within 0 to 3 whatever number the database holds.
            item.ServiceAmpel = qBound(0, c->Ampel, 3);
            item.FahrzeugBild = Pfad(datenPfad, QStringLiteral("Bilder"), c->Bild);
            QList<qint32> ids;
            QStringList namen;
            // Folder ids without a name are skipped and a name is listed once. If the id list
            // cannot be read, the names stay empty.
            if (KategorieListeIDs(c->Ordner, ids))
                for (qint32 id : std::as_const(ids))
                    if (ordnerNamen.contains(id) && !namen.contains(ordnerNamen.value(id)))
                        namen << ordnerNamen.value(id);
            // This replaces the default text even when no folder was found, so that text remains
            // only for cars missing from the master data.
            item.Kategorie = namen.join(QLatin1Char('+'));
        }
        // The counters belong to the kind being ranked, although each item names both a driver and
        // a car.
        const QString name = fahrer ? z.Fahrer : z.Fahrzeug;
        if (auto n = zaehler.constFind(name.toUpper()); n != zaehler.cend()) {
            item.Fahrzeit = FahrzeitDruckText(n->Zeit);
            item.Strecke = TausendstelText(n->Strecke) + QStringLiteral(" km");
            item.Runden = QString::number(n->Runden);
            item.LetzteFahrt = StatistikDatumText(n->Datum);
        }
        items.push_back(std::move(item));
    }
    return true;
}
