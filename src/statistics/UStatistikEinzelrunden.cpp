/*
 * Turns the stored single laps into a day and session tree, into the lap table of one session, and
 * deletes them again. The session IDs that LeseEinzelrundenTage delivers are the ones
 * LeseEinzelrunden and LoescheEinzelrundenSitzung take; the laps read then go through
 * EinzelrundenListe to become columns and rows. Statements over sessions share one condition,
 * built by EinzelrundenBedingung and completed by BindeRennbahn, so both need the same track.
 * Nothing is kept between calls: results land in the caller's containers, and a failure comes back
 * as false with an optional text.
 */
#include "statistics/UStatistikEinzelrunden.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "devices/URoundData.h"
#include "statistics/UStatistikLeser.h"

#include <QSqlError>
#include <QSqlQuery>

#include <pugixml.hpp>

#include <cstdio>

namespace {

// Returns false in every case, so a caller can store the text and leave in one return statement; a
// null fehler just drops the text.
bool EinzelrundenFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

bool EinzelrundenDbBereit(QString* fehler)
{
    if (StatistikVerbunden())
        return true;
    return EinzelrundenFehler(fehler, QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
}

// Mode and track condition on EinzelRundenDef (alias d when given).
QString EinzelrundenBedingung(int art, const QString& rennbahn, const QString& alias = {})
{
    // The alias carries its own dot ("d."), giving for kind 32 with a track "d.RennMode='q' AND
    // d.Course=:Course". An unknown kind would leave the mode part empty and the WHERE clause
    // broken, so callers test EinzelrundenModus first.
    QString sql = alias + EinzelrundenModus(art);
    if (!AlleRennbahnen(rennbahn))
        sql += QStringLiteral(" AND ") + alias + QStringLiteral("Course=:Course");
    return sql;
}

// Goes with EinzelrundenBedingung: the placeholder :Course exists in the SQL only under this same
// test, so the two tests must stay alike.
void BindeRennbahn(QSqlQuery& q, const QString& rennbahn)
{
    if (!AlleRennbahnen(rennbahn))
        q.bindValue(QStringLiteral(":Course"), rennbahn);
}

// A missing attribute reads as an empty string, because pugixml answers with an empty value for a
// null attribute.
QString AttributText(const pugi::xml_node& n, const char* name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

qint32 AttributZahl(const pugi::xml_node& n, const char* name)
{
    return StrToIntSicher(AttributText(n, name));
}

// Text that TextZuFloat refuses, a missing attribute's included, counts as 0, which
// EinzelrundenListe in turn treats as "not measured" for top speeds.
double AttributKommazahl(const pugi::xml_node& n, const char* name)
{
    double wert = 0;
    return TextZuFloat(AttributText(n, name), wert) ? wert : 0.0;
}

} // namespace

// The result is pasted into SQL text, so it must stay a fixed literal. The empty result doubles as
// the test for an unknown kind.
QString EinzelrundenModus(int art)
{
    switch (art) {
    case 31:
        return QStringLiteral("RennMode='t'");
    case 32:
        return QStringLiteral("RennMode='q'");
    case 33:
        return QStringLiteral("RennMode='r'");
    }
    return {};
}

bool LeseEinzelrundenTage(int art, const QString& rennbahn, std::vector<TEinzelrundenTag>& tage,
                          QString* fehler)
{
    // Emptied before the checks, so after a failure the caller holds no days of an earlier read.
    tage.clear();
    if (EinzelrundenModus(art).isEmpty())
        return EinzelrundenFehler(fehler, QStringLiteral("Unbekannte Einzelrunden-Seite."));
    if (!EinzelrundenDbBereit(fehler))
        return false;
    // One statement for all days. The laps are counted per session through the DEF_ID index;
    // a join grouped over all lap rows costs several times as much on years of laps.
    QSqlQuery q(StatistikVerbindung());
    // The rows are walked once from front to back, so the driver need not keep them all for
    // jumping back.
    q.setForwardOnly(true);
    bool ok = q.prepare(QStringLiteral("Select d.Datum,d.Uhrzeit,d.ID,d.AnalogBahn,(Select "
                                       "count(*) from EinzelRunden r where r.DEF_ID=d.ID) from "
                                       "EinzelRundenDef d where ") +
                        EinzelrundenBedingung(art, rennbahn, QStringLiteral("d.")) +
                        QStringLiteral(" order by d.Datum desc,d.Uhrzeit,d.ID"));
    if (ok) {
        BindeRennbahn(q, rennbahn);
        ok = q.exec();
    }
    if (!ok)
        return EinzelrundenFehler(fehler, QStringLiteral("Die Einzelrunden können nicht gelesen "
                                                         "werden: ") +
                                              q.lastError().text());
    // Grouping compares a row only with the last day added, which works because the statement
    // sorts by Datum first. Rows dated 20240502, 20240502, 20240501 give two days with two
    // sessions and one; without that order a day could appear twice.
    while (q.next()) {
        const int runden = q.value(4).toInt();
        // Skipped before the day is created; further down, a day with only lapless sessions would
        // show up as an empty node.
        if (runden <= 0)
            continue;
        const QString datum = q.value(0).toString();
        if (tage.empty() || tage.back().Datum != datum)
            tage.push_back({datum, {}});
        TEinzelrundenSitzung s;
        s.Uhrzeit = q.value(1).toString();
        s.ID = q.value(2).toLongLong();
        s.Analog = q.value(3).toInt() > 0;
        s.Runden = runden;
        tage.back().Sitzungen.push_back(s);
    }
    return true;
}

QString EinzelrundenSitzungText(const TEinzelrundenSitzung& sitzung)
{
    return TDataModul2::DBZeitZuText(sitzung.Uhrzeit, true) + QStringLiteral(" (") +
           QString::number(sitzung.Runden) + QLatin1Char(')');
}

// Any kind other than 31 and 32 gets the race title; unlike the readers, this one does not reject
// unknown kinds.
QString EinzelrundenTitel(int art, const QString& dbDatum, const QString& dbUhrzeit)
{
    const QString titel = art == 31   ? QStringLiteral("Trainingsdaten vom ")
                          : art == 32 ? QStringLiteral("Qualidaten vom ")
                                      : QStringLiteral("Renndaten vom ");
    return titel + TDataModul2::DBDatumZuText(dbDatum) + QLatin1Char(' ') +
           TDataModul2::DBZeitZuText(dbUhrzeit, true);
}

bool LeseRundenXMLDaten(const QString& xml, TRoundData& r)
{
    pugi::xml_document doc;
    // The parser needs the length in UTF-8 bytes, not in QString characters: "ü" is one character
    // but two bytes. The encoding is named so that pugixml does not have to detect it.
    const QByteArray text = xml.toUtf8();
    if (!doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default,
                         pugi::encoding_utf8))
        return false;
    // Calling child() on a null node gives a null node again, so the one test below covers a
    // missing "xml" as well as a missing "data". Nothing has been written to r up to here, which
    // keeps it unchanged on failure.
    const pugi::xml_node d = doc.child("xml").child("data");
    if (!d)
        return false;
    r.SlotID = AttributZahl(d, "Slot");
    r.Slot = r.SlotID;
    // Only the exact lower-case "true" sets the flag; any other text or a missing attribute gives
    // 0.
    r.RundeTankLeer = AttributText(d, "RundeTankLeer") == QLatin1String("true") ? 1 : 0;
    r.Fahrzeug = AttributText(d, "Fahrzeug");
    r.Position = AttributZahl(d, "Position");
    r.GesamtZeit = AttributZahl(d, "GesamtZeit");
    r.DurchGeschw = AttributKommazahl(d, "DurchGeschw");
    r.TankStand1000 = AttributZahl(d, "TankStand1000");
    r.AktTankZeit = AttributZahl(d, "AktTankZeit");
    // The longest name, "Zwischenzeit8", takes 13 characters plus the terminator, 14 of the 16
    // bytes. Longer names or numbers with more digits need a look at this size.
    char name[16];
    // Stations count from 1 as in the attribute names, so element 0 of these arrays is not filled.
    for (int n = 1; n <= 4; ++n) {
        std::snprintf(name, sizeof name, "TopSpeed%d", n);
        r.TopSpeed[n].Geschw = AttributKommazahl(d, name);
    }
    for (int n = 1; n <= 8; ++n) {
        std::snprintf(name, sizeof name, "Zwischenzeit%d", n);
        r.Zwischenzeit[n] = AttributZahl(d, name);
        std::snprintf(name, sizeof name, "Sektorzeit%d", n);
        r.Sektorzeit[n] = AttributZahl(d, name);
    }
    return true;
}

// A session without laps, or an ID that does not exist, gives an empty list and true: only a
// missing connection or a refused statement is a failure.
bool LeseEinzelrunden(qint64 sitzung, std::vector<TRoundData>& runden, QString* fehler)
{
    runden.clear();
    if (!EinzelrundenDbBereit(fehler))
        return false;
    QSqlQuery q(StatistikVerbindung());
    q.setForwardOnly(true);
    bool ok = q.prepare(QStringLiteral("Select Fahrer,Rundenzeit,Runden,XMLData from EinzelRunden "
                                       "where DEF_ID=:ID order by ID desc"));
    if (ok) {
        q.bindValue(QStringLiteral(":ID"), sitzung);
        ok = q.exec();
    }
    if (!ok)
        return EinzelrundenFehler(fehler, QStringLiteral("Die Runden können nicht gelesen "
                                                         "werden: ") +
                                              q.lastError().text());
    while (q.next()) {
        TRoundData r;
        r.Fahrer = q.value(0).toString();
        r.Rundenzeit = q.value(1).toInt();
        r.Runde = q.value(2).toInt();
        // The result is ignored on purpose of keeping the lap: driver, lap time and lap number
        // come from the columns above and are not touched by the XML reader.
        LeseRundenXMLDaten(q.value(3).toString(), r);
        runden.push_back(std::move(r));
    }
    return true;
}

// Works in two passes over the laps: the first decides which station columns exist, the second
// writes the rows. Headings and cells are built under the same conditions in the same order; a
// column added in one place must be added at the same position in the other.
TStatistikListe EinzelrundenListe(const std::vector<TRoundData>& runden, bool analog, bool rennen)
{
    // Indexed by station number from 1. One lap with a value above 0 is enough to show the column
    // for all laps. The station flags come from the intermediate times alone and also decide about
    // the sector columns.
    bool topSpeed[5] = {}, station[9] = {};
    for (const TRoundData& r : runden) {
        for (int n = 1; n <= 4; ++n)
            topSpeed[n] = topSpeed[n] || r.TopSpeed[n].Geschw > 0;
        for (int n = 1; n <= 8; ++n)
            station[n] = station[n] || r.Zwischenzeit[n] > 0;
    }

    TStatistikListe liste;
    liste.Spalten << QStringLiteral("ID") << QStringLiteral("Fahrer") << QStringLiteral("Fahrzeug");
    liste.Breiten << 30 << 100 << 100;
    if (analog)
        liste.Spalten << QStringLiteral("Spur");
    if (rennen)
        liste.Spalten << QStringLiteral("Position") << QStringLiteral("Gesamtzeit");
    liste.Spalten << QStringLiteral("Runde") << QStringLiteral("Rundenzeit (sec)")
                  << QStringLiteral("Geschw.") << QStringLiteral("TankStand")
                  << QStringLiteral("Zeit in Boxengasse (sec)");
    for (int n = 1; n <= 4; ++n)
        if (topSpeed[n])
            liste.Spalten << QStringLiteral("ToppSpeed(%1)").arg(n);
    for (int n = 1; n <= 8; ++n)
        if (station[n])
            liste.Spalten << QStringLiteral("Zwischenzeit(%1)").arg(n);
    for (int n = 1; n <= 8; ++n)
        if (station[n])
            liste.Spalten << QStringLiteral("Sektorzeit(%1)").arg(n);
    // Every column needs a width entry; those after the first three get -1. A digital training
    // session without stations has 8 columns, so five entries are added.
    while (liste.Breiten.size() < liste.Spalten.size())
        liste.Breiten << -1;

    int nr = 0;
    liste.Zeilen.reserve(runden.size());
    for (const TRoundData& r : runden) {
        TStatistikZeile z;
        // Adds text and sort value together, so both lists stay equally long. The sort value keeps
        // its number type: as text, lap "10" would come before lap "9".
        auto zelle = [&z](const QString& text, const QVariant& sortierung) {
            z.Zellen << text;
            z.Sortierung << sortierung;
        };
        ++nr;
        zelle(QString::number(nr), nr);
        zelle(r.Fahrer, r.Fahrer);
        zelle(r.Fahrzeug, r.Fahrzeug);
        if (analog)
            zelle(QString::number(r.SlotID), r.SlotID);
        if (rennen) {
            zelle(QString::number(r.Position), r.Position);
            zelle(MsZuMinSekText(r.GesamtZeit, 3), r.GesamtZeit);
        }
        zelle(QString::number(r.Runde), r.Runde);
        const QString leer = QStringLiteral("XXX");
        // The placeholder replaces only the shown text; the sort value stays the stored time or
        // speed.
        zelle(r.RundeTankLeer ? leer : RundenzeitZuText(r.Rundenzeit), r.Rundenzeit);
        zelle(r.RundeTankLeer ? leer : FloatZuText(r.DurchGeschw), r.DurchGeschw);
        zelle(MsZuSekTextNk2(r.TankStand1000, 1), r.TankStand1000);
        // Times below 1 leave the cell empty, yet the cell itself must be added or the following
        // columns would shift left.
        zelle(r.AktTankZeit >= 1 ? MsZuSekTextNk2(r.AktTankZeit, 1) : QString(), r.AktTankZeit);
        for (int n = 1; n <= 4; ++n)
            if (topSpeed[n])
                zelle(FloatZuText(r.TopSpeed[n].Geschw), r.TopSpeed[n].Geschw);
        for (int n = 1; n <= 8; ++n)
            if (station[n])
                zelle(MsZuSekText(r.Zwischenzeit[n]), r.Zwischenzeit[n]);
        for (int n = 1; n <= 8; ++n)
            if (station[n])
                zelle(MsZuSekText(r.Sektorzeit[n]), r.Sektorzeit[n]);
        liste.Zeilen.push_back(std::move(z));
    }
    return liste;
}

bool LoescheEinzelrundenTag(int art, const QString& rennbahn, const QString& dbDatum,
                            QString* fehler)
{
    auto scheitert = [fehler](const QString& text) {
        return EinzelrundenFehler(fehler, QStringLiteral("Der Renntag konnte nicht gelöscht "
                                                         "werden: ") +
                                              text);
    };
    if (EinzelrundenModus(art).isEmpty())
        return scheitert(QStringLiteral("unbekannte Seite."));
    if (!EinzelrundenDbBereit(fehler))
        return false;
    const QSqlDatabase db = StatistikVerbindung();
    // Begun before the session IDs are read; the queries below run on the same connection db and
    // so belong to it. Commit is reached only when every delete has succeeded.
    TTransaktion t(db);
    if (!t.Begonnen())
        return scheitert(t.Fehler());
    const QString bedingung =
        EinzelrundenBedingung(art, rennbahn) + QStringLiteral(" AND Datum=:Datum");
    QSqlQuery q(db);
    // Runs a statement that ends in bedingung. Reading the IDs and deleting the sessions both go
    // through here, so they use the same condition and the same bound values.
    auto fuehreAus = [&](const QString& sql) {
        if (!q.prepare(sql))
            return false;
        BindeRennbahn(q, rennbahn);
        q.bindValue(QStringLiteral(":Datum"), dbDatum);
        return q.exec();
    };
    // The day's sessions first, then their laps by a list of IDs: MariaDB runs a DELETE with
    // an IN sub-select as a scan of every lap row (seconds in a club's table).
    if (!fuehreAus(QStringLiteral("Select ID from EinzelRundenDef where ") + bedingung))
        return scheitert(q.lastError().text());
    QStringList sitzungen;
    // The detour through a number means that only digits, with a sign at most, enter the ID list,
    // which is joined into the SQL text instead of being bound.
    while (q.next())
        sitzungen << QString::number(q.value(0).toLongLong());
    // Releases the finished SELECT before q is used again for the deletes.
    q.finish();
    constexpr int kJeAnweisung = 500;
    // Keeps each statement to at most 500 IDs: 1200 sessions go as 500, 500 and 200, as mid()
    // stops at the list's end. With no sessions the loop does not run, which avoids an invalid "in
    // ()".
    for (qsizetype i = 0; i < sitzungen.size(); i += kJeAnweisung) {
        if (!q.exec(QStringLiteral("Delete from EinzelRunden where DEF_ID in (") +
                    sitzungen.mid(i, kJeAnweisung).join(QLatin1Char(',')) + QLatin1Char(')')))
            return scheitert(q.lastError().text());
    }
    if (!fuehreAus(QStringLiteral("Delete from EinzelRundenDef where ") + bedingung))
        return scheitert(q.lastError().text());
    if (!t.Commit())
        return scheitert(t.Fehler());
    return true;
}

// An ID without laps also gives true, since a DELETE that matches no row is no error.
bool LoescheEinzelrundenSitzung(qint64 sitzung, QString* fehler)
{
    if (!EinzelrundenDbBereit(fehler))
        return false;
    QSqlQuery q(StatistikVerbindung());
    if (!q.prepare(QStringLiteral("Delete from EinzelRunden where DEF_ID=:ID")))
        return EinzelrundenFehler(fehler, q.lastError().text());
    q.bindValue(QStringLiteral(":ID"), sitzung);
    if (!q.exec())
        return EinzelrundenFehler(fehler, QStringLiteral("Die Runden konnten nicht gelöscht "
                                                         "werden: ") +
                                              q.lastError().text());
    return true;
}
