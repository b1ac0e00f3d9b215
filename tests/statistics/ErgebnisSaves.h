// Test helpers of the race results pages on either database kind: saves written as the
// statistics writer leaves them, and a set of saves whose tree of groups is known.
#pragma once

#include "core/UDatabase2.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>

// One result row of a save.
struct TGespeichert
{
    const char* Fahrer;
    const char* Fahrzeug;
    int Runden, Gesamtzeit, BesteRunde, Platz;
};

// One save on the track `bahn`: a master row of kind -1 whose ID every row of the save carries,
// then the rows of `rennArt`. With `master` given, the rows join that save instead. Returns the
// master ID.
inline qint64 SpeichereErgebnisse(const QDate& tag, const char* uhrzeit, int rennArt,
                                  const QString& bahn, std::initializer_list<TGespeichert> zeilen,
                                  qint64 master = 0)
{
    const TSqlParameter zeit = {{QStringLiteral("D"), TDataModul2::DatumZuDBText(tag)},
                                {QStringLiteral("U"), QString::fromLatin1(uhrzeit)},
                                {QStringLiteral("J"), tag.year()},
                                {QStringLiteral("M"), tag.month()},
                                {QStringLiteral("C"), bahn}};
    auto sql = [](const QString& text, const TSqlParameter& p) {
        EXPECT_TRUE(DataModul2->ExecStat(text, p))
            << DataModul2->LetzterFehler().toStdString() << '\n'
            << text.toStdString();
    };
    if (master == 0) {
        sql(QStringLiteral("Insert into StRennResults (Datum,Uhrzeit,Jahr,Monat,RennArt,"
                           "RennStrecke) values (:D,:U,:J,:M,-1,:C)"),
            zeit);
        master = DataModul2->ZQueryStat1.lastInsertId().toLongLong();
        sql(QStringLiteral("Update StRennResults set MasterID=ID where ID=:I"),
            {{QStringLiteral("I"), master}});
    }
    for (const TGespeichert& z : zeilen) {
        TSqlParameter p = zeit;
        p.insert(QStringLiteral("Ma"), master);
        p.insert(QStringLiteral("A"), rennArt);
        p.insert(QStringLiteral("F"), QString::fromUtf8(z.Fahrer));
        p.insert(QStringLiteral("Fz"), QString::fromUtf8(z.Fahrzeug));
        p.insert(QStringLiteral("R"), z.Runden);
        p.insert(QStringLiteral("G"), z.Gesamtzeit);
        p.insert(QStringLiteral("B"), z.BesteRunde);
        p.insert(QStringLiteral("P"), z.Platz);
        sql(QStringLiteral("Insert into StRennResults (Datum,Uhrzeit,Jahr,Monat,MasterID,RennArt,"
                           "RennStrecke,Fahrer,Fahrzeug,Runden,Gesamtzeit,BesteRunde,Platz) "
                           "values (:D,:U,:J,:M,:Ma,:A,:C,:F,:Fz,:R,:G,:B,:P)"),
            p);
    }
    return master;
}

// The tree of the race page (kind 43) over saves that test its grouping and order: several
// rows per save, training rows inside a race save, two saves at the same minute, months of two
// years, a save of another track and one of training only, and result rows not yet saved.
// Today is 15.03.2024. Checked on the track "Keller" and on all tracks; the results table is
// emptied first.
inline void PruefeErgebnisBaum()
{
    ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("Delete from StRennResults")));
    const QDate heute(2024, 3, 15);
    const QString keller = QStringLiteral("Keller");
    const std::initializer_list<TGespeichert> zwei = {{"Anna", "Käfer", 10, 60000, 5800, 1},
                                                      {"Bernd", "Golf", 9, 61000, 5900, 2}};
    auto save = [&](int tageZurueck, const char* uhrzeit, const QString& bahn = QString(),
                    int art = 4) {
        return SpeichereErgebnisse(heute.addDays(-tageZurueck), uhrzeit, art,
                                   bahn.isEmpty() ? keller : bahn, zwei);
    };
    const qint64 heute10 = save(0, "100000");
    const qint64 heute09 = save(0, "093000");
    const qint64 vor8 = save(8, "201500");
    SpeichereErgebnisse(heute.addDays(-8), "201500", 2, keller, zwei, vor8);
    const qint64 gestern = save(1, "080000");
    const qint64 maerzA = save(9, "190000");
    const qint64 maerzB = save(9, "190000");
    const qint64 maerz1 = save(14, "070000");
    const qint64 februar = save(34, "180000");
    save(36, "180000", QString(), 2); // training only
    const qint64 dezember = save(82, "120500");
    const qint64 januar23 = save(435, "235959");
    const qint64 dach = save(20, "110000", QStringLiteral("Dach"));
    // Rows of a race whose save has not been made yet.
    EXPECT_TRUE(DataModul2->ExecStat(
        QStringLiteral("Insert into StRennResults (Datum,RennArt,RennStrecke,Fahrer) values "
                       "('20240301',4,'Keller','Emil')")));

    const auto text = [](const std::vector<TErgebnisGruppe>& gruppen) {
        QStringList zeilen;
        for (const TErgebnisGruppe& g : gruppen)
            for (const TErgebnisSpeicherung& s : g.Speicherungen)
                zeilen << QStringLiteral("%1|%2|%3").arg(g.Text, s.Text).arg(s.MasterID);
        return zeilen;
    };
    const auto zeile = [](const char* gruppe, const char* speicherung, qint64 master) {
        return QStringLiteral("%1|%2|%3")
            .arg(QString::fromLatin1(gruppe), QString::fromLatin1(speicherung))
            .arg(master);
    };
    const QStringList kellerBaum = {
        zeile("Heute", "09:30:00", heute09),
        zeile("Heute", "10:00:00", heute10),
        zeile("Letzte 7 Tage", "07.03.2024 20:15:00", vor8),
        zeile("Letzte 7 Tage", "14.03.2024 08:00:00", gestern),
        zeile("2024-03", "01.03.2024 07:00", maerz1),
        zeile("2024-03", "06.03.2024 19:00", maerzB),
        zeile("2024-03", "06.03.2024 19:00", maerzA),
        zeile("2024-02", "10.02.2024 18:00", februar),
        zeile("2023-12", "24.12.2023 12:05", dezember),
        zeile("2023-01", "05.01.2023 23:59", januar23),
    };
    QStringList alleBaum = kellerBaum;
    alleBaum.insert(8, zeile("2024-02", "24.02.2024 11:00", dach));

    const struct
    {
        QString Bahn;
        QStringList Baum;
    } faelle[] = {{keller, kellerBaum}, {QStringLiteral(" "), alleBaum}};
    for (const auto& f : faelle) {
        std::vector<TErgebnisGruppe> gruppen;
        QString fehler;
        ASSERT_TRUE(LeseErgebnisBaum(43, f.Bahn, heute, gruppen, &fehler)) << fehler.toStdString();
        EXPECT_EQ(text(gruppen), f.Baum) << "track '" << f.Bahn.toStdString() << "'";
        QStringList gruppenTexte;
        for (const TErgebnisGruppe& g : gruppen)
            gruppenTexte << g.Text;
        EXPECT_EQ(gruppenTexte, QStringList({"Heute", "Letzte 7 Tage", "2024-03", "2024-02",
                                             "2023-12", "2023-01"}));
    }
}
