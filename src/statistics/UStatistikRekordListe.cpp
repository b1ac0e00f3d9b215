/*
 * Reads lap, sector and top-speed record rows from the statistics database and turns them into
 * lists of shown cells with a parallel list of sort values. LeseRekordListe chooses columns and
 * statement by kind: 1 to 4 go through LeseBestzeiten, which thins out StRoundtime while reading,
 * 5 and 6 read StMoreRecords directly. Both readers build their condition with Bedingung and run
 * it with Oeffne; these two have to agree on when a track is filtered, because one writes the
 * placeholder and the other binds it.
 */
#include "statistics/UStatistikRekordListe.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "statistics/UStatistikFormat.h"
#include "statistics/UStatistikLeser.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Returns false so that a caller can set the text and leave in one statement; without a fehler
// pointer the text is dropped.
bool Scheitert(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// A query of its own on the statistics connection, forward only: lists may be long.
bool Oeffne(QSqlQuery& q, const QString& sql, const QString& rennbahn, QString* fehler)
{
    if (!StatistikVerbunden())
        return Scheitert(fehler, QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
    q = QSqlQuery(StatistikVerbindung());
    // Has to be set before the statement runs; afterwards the rows can only be stepped through
    // with next(), as the loops below do.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    // The same test as in Bedingung, so the value is bound exactly when the text contains :Course.
    if (ok && !AlleRennbahnen(rennbahn))
        q.bindValue(QStringLiteral(":Course"), rennbahn);
    // A failed prepare skips exec, so lastError still holds the reason of the prepare.
    if (!ok || !q.exec())
        return Scheitert(fehler, QStringLiteral("Die Rekorde können nicht gelesen werden: ") +
                                     q.lastError().text());
    return true;
}

// Starts with a blank so it can follow the table name directly. With a track and "Sector=0" it
// gives " where Sector=0 and Course=:Course"; with neither it is empty and the whole table is
// read.
QString Bedingung(const QString& rennbahn, const QString& weitere = {})
{
    QStringList teile;
    if (!weitere.isEmpty())
        teile << weitere;
    if (!AlleRennbahnen(rennbahn))
        teile << QStringLiteral("Course=:Course");
    return teile.isEmpty() ? QString()
                           : QStringLiteral(" where ") + teile.join(QStringLiteral(" and "));
}

// The order has to match the cells that Anfang appends. Callers copy the list before adding their
// own columns, so the shared one stays unchanged.
const QStringList& KopfDatumBisFahrzeug()
{
    static const QStringList k = {QStringLiteral("Datum"), QStringLiteral("Rennbahn"),
                                  QStringLiteral("Fahrer"), QStringLiteral("Fahrzeug")};
    return k;
}

// The shown text of a date, made once for a run of rows of the same date (records are mostly
// written on few days).
class TDatumsText
{
public:
    const QString& operator()(const QString& datum)
    {
        // The null test makes the first call compute the text even when the first date is empty
        // and so equals the initial m_Datum.
        if (m_Text.isNull() || datum != m_Datum) {
            m_Datum = datum;
            m_Text = StatistikDatumText(datum);
        }
        return m_Text;
    }

private:
    QString m_Datum, m_Text;
};

// The first four cells of every record row and their sort values.
void Anfang(TStatistikZeile& z, TDatumsText& datumsText, const QString& datum,
            const QString& rennbahn, const QString& fahrer, const QString& fahrzeug)
{
    // Room for every cell of the longest row at once: lists of tens of thousands of rows.
    z.Zellen.reserve(8);
    z.Sortierung.reserve(8);
    z.Zellen << datumsText(datum) << rennbahn << fahrer << fahrzeug;
    // Sorting uses the date as stored, not the shown text. Callers append to both lists in step,
    // so a cell and its sort value keep the same index.
    z.Sortierung << datum << rennbahn << fahrer << fahrzeug;
}

// Needs at least one column because the first is set by index; the lists here have 6, 7 or 8.
QList<int> Breiten(int anzahl)
{
    QList<int> b(anzahl, -1);
    b[0] = 80;
    return b;
}

} // namespace

// Since the statement sorts by time and then ID, the first row seen of a group is its best. If one
// driver has 7100 under IDs 9 and 4 on a track, ID 4 comes first and 9 is skipped. The output is
// cleared up front, so a refused statement leaves it empty.
bool LeseBestzeiten(TBestzeitGruppe gruppe, const QString& rennbahn,
                    std::vector<TRundenrekordZeile>& zeilen, QString* fehler)
{
    zeilen.clear();
    QSqlQuery q;
    if (!Oeffne(q,
                QStringLiteral("Select ID,Course,Car,Driver,Date,Roundtime,Slot from StRoundtime") +
                    Bedingung(rennbahn) + QStringLiteral(" order by Roundtime,ID"),
                rennbahn, fehler))
        return false;
    QSet<QString> gesehen;
    while (q.next()) {
        TRundenrekordZeile z;
        z.ID = q.value(0).toLongLong();
        z.Rennbahn = q.value(1).toString();
        z.Fahrzeug = q.value(2).toString();
        z.Fahrer = q.value(3).toString();
        z.Datum = q.value(4).toString();
        z.Rundenzeit = q.value(5).toInt();
        z.Slot = q.value(6).toInt();
        if (gruppe != TBestzeitGruppe::Alle) {
            // Names are kept apart by a character no name holds.
            QString schluessel = z.Rennbahn + QChar(0);
            switch (gruppe) {
            case TBestzeitGruppe::Fahrer:
                schluessel += z.Fahrer;
                break;
            case TBestzeitGruppe::FahrerSlot:
                // Without the separator, driver "Max1" on slot 2 and driver "Max" on slot 12 would
                // share the key "Max12" and one of them would vanish.
                schluessel += z.Fahrer + QChar(0) + QString::number(z.Slot);
                break;
            // Only the car grouping gets here, as Alle was excluded above.
            default:
                schluessel += z.Fahrzeug;
                break;
            }
            // The comparison is exact, so names differing only in case form separate groups.
            if (gesehen.contains(schluessel))
                continue;
            gesehen.insert(schluessel);
        }
        zeilen.push_back(std::move(z));
    }
    return true;
}

// The list is reset first and rows are added only after the statement succeeded; after a refusal
// the columns may already be set.
bool LeseRekordListe(int art, const QString& rennbahn, TStatistikListe& liste, QString* fehler)
{
    liste = TStatistikListe();
    if (art >= 1 && art <= 4) {
        liste.Spalten = KopfDatumBisFahrzeug();
        liste.Spalten << QStringLiteral("Rundenzeit (sec)") << QStringLiteral("Spur");
        liste.Breiten = Breiten(liste.Spalten.size());
        liste.Tabelle = TStatistikTabelle::Roundtime;
        // Indexed by kind minus one, so the order is fixed: kind 3 takes entry 2, FahrerSlot.
        static const TBestzeitGruppe gruppen[] = {TBestzeitGruppe::Alle, TBestzeitGruppe::Fahrer,
                                                  TBestzeitGruppe::FahrerSlot,
                                                  TBestzeitGruppe::Fahrzeug};
        std::vector<TRundenrekordZeile> zeilen;
        if (!LeseBestzeiten(gruppen[art - 1], rennbahn, zeilen, fehler))
            return false;
        liste.Zeilen.reserve(zeilen.size());
        TDatumsText datumsText;
        for (const TRundenrekordZeile& r : zeilen) {
            TStatistikZeile z;
            z.ID = r.ID;
            Anfang(z, datumsText, r.Datum, r.Rennbahn, r.Fahrer, r.Fahrzeug);
            z.Zellen << RundenzeitZuText(r.Rundenzeit) << SpurText(r.Slot);
            // Raw numbers, so that 10 sorts after 9, which texts would not do.
            z.Sortierung << r.Rundenzeit << r.Slot;
            liste.Zeilen.push_back(std::move(z));
        }
        return true;
    }
    if (art != 5 && art != 6)
        return Scheitert(fehler, QStringLiteral("Unbekannte Rekordliste %1.").arg(art));

    const bool topSpeed = art == 5;
    liste.Spalten = KopfDatumBisFahrzeug();
    if (topSpeed)
        liste.Spalten << QStringLiteral("TopSpeed-Station") << QStringLiteral("TopSpeed (km/h)")
                      << QStringLiteral("TopSpeed (Sek.)") << QString();
    else
        liste.Spalten << QStringLiteral("Sektor") << QStringLiteral("Sektor-Zeit (Sek.)")
                      << QString();
    liste.Breiten = Breiten(liste.Spalten.size());
    liste.Tabelle = TStatistikTabelle::MoreRecords;
    // One table holds both sorts of record, told apart by which number is 0. Speeds rise within a
    // station and times fall within a sector, so the best row ends its block in both lists. Both
    // kinds select the same columns, which keeps the value indexes below valid for either.
    const QString sql =
        QStringLiteral("Select ID,Date,Course,Driver,Car,RecordTime,Sector,TopSpeedSector,"
                       "TopSpeedValue from StMoreRecords") +
        (topSpeed ? Bedingung(rennbahn, QStringLiteral("Sector=0")) +
                        QStringLiteral(" order by TopSpeedSector,TopSpeedValue")
                  : Bedingung(rennbahn, QStringLiteral("TopSpeedSector=0")) +
                        QStringLiteral(" order by Sector,RecordTime desc"));
    QSqlQuery q;
    if (!Oeffne(q, sql, rennbahn, fehler))
        return false;
    TDatumsText datumsText;
    while (q.next()) {
        TStatistikZeile z;
        z.ID = q.value(0).toLongLong();
        Anfang(z, datumsText, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
               q.value(4).toString());
        const qint32 zeit = q.value(5).toInt();
        if (topSpeed) {
            const int station = q.value(7).toInt();
            const qint64 wert = q.value(8).toLongLong();
            // The value is stored as km/h times 1000. The empty last cell fills the column without
            // a title, and the sort list gets an empty entry to match.
            z.Zellen << QString::number(station) << TausendstelText(wert) << RundenzeitZuText(zeit)
                     << QString();
            z.Sortierung << station << wert << zeit << QString();
        } else {
            const int sektor = q.value(6).toInt();
            z.Zellen << QString::number(sektor) << RundenzeitZuText(zeit) << QString();
            z.Sortierung << sektor << zeit << QString();
        }
        liste.Zeilen.push_back(std::move(z));
    }
    return true;
}
