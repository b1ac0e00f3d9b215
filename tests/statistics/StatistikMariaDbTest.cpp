// The statistics writer's statements on a real MariaDB server (the database kind "mysql").
#include "common/MariaDbSuite.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the statistics writer against a MariaDB server and reads the stored rows back as text. The
// test plays a race by filling the shared globals FahrerData, FahrzeugData and TimerData, then
// lets StatistikHelper store results, wins and records from them. Each later step builds on the
// rows of the earlier ones, up to the renames at the end. The fixture creates the data module, the
// race data and the helper in that order and releases them in reverse.
class StatistikMariaDb : public MariaDbSuite
{
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // A return or a fatal failure in the base method leaves just that method, so the skip and
        // the failure have to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        VerbindeDataModul2(m_Ordner.path());
        // The connection can fail in the same way, and the objects below must not be created
        // without it.
        if (HasFatalFailure())
            return;
        ErzeugeLkData();
        ErzeugeStatistikHelper();
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
        TimerData->CountOfSlots = 2;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so these releases also
        // run if nothing was created.
        FreigebeStatistikHelper();
        FreigebeLkData();
        FreigebeDataModul2();
        LoescheAufgezeichneteMeldungen();
    }

    static QStringList Zeilen(const QString& sql) { return StatistikZeilen(sql); }

    QTemporaryDir m_Ordner;
};

} // namespace

TEST_F(StatistikMariaDb, ResultsRecordsWinsAndRenames)
{
    const QString heute = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (int s = 1; s <= 2; ++s) {
        FahrerData[s].FahrerName = s == 1 ? QStringLiteral("Anna") : QStringLiteral("Bert");
        FahrerData[s].FahrerID = s;
        FahrzeugData[s].FahrzeugName = QStringLiteral("Käfer_%");
        TimerData->Reihenfolge[s] = qint16(s);
    }
    // Anna in slot 1 is always one millisecond faster than Bert: a base of 7800 gives 7801 and
    // 7802. ErgebnisGeschrieben is reset so that each round of results can be written again.
    auto fahre = [](qint32 runden, qint32 beste) {
        for (int s = 1; s <= 2; ++s) {
            TimerData->Slot[s].Runde = runden;
            TimerData->Slot[s].SchnellsteRunde = beste + s;
            TimerData->Slot[s].GesamtZeit = runden * 8000;
            TimerData->Slot[s].ErgebnisGeschrieben = 0;
        }
    };
    // Two partial results come before the race end. Their laps add up to 10 + 12 = 22, and the
    // better best lap, 7951 instead of 8101, is kept.
    fahre(10, 8100);
    ASSERT_TRUE(StatistikHelper->MerkeResultate())
        << StatistikHelper->LetzterFehler().toStdString();
    fahre(12, 7950);
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    TimerData->RennStatus = 2;
    fahre(20, 7800);
    ASSERT_TRUE(StatistikHelper->SpeichereRennende())
        << StatistikHelper->LetzterFehler().toStdString();
    // There must be a single master row, since its ID is what links the four result rows below.
    const QStringList master = Zeilen("Select ID from StRennResults where RennArt=-1");
    ASSERT_EQ(master.size(), 1);
    EXPECT_EQ(Zeilen("Select RennArt,Fahrer,Runden,BesteRunde,Platz,MasterID,Datum from "
                     "StRennResults where RennArt>0 order by RennArt,Platz"),
              QStringList({QStringLiteral("2|Anna|22|7951|1|%1|%2").arg(master[0], heute),
                           QStringLiteral("2|Bert|22|7952|2|%1|%2").arg(master[0], heute),
                           QStringLiteral("4|Anna|20|7801|1|%1|%2").arg(master[0], heute),
                           QStringLiteral("4|Bert|20|7802|2|%1|%2").arg(master[0], heute)}));
    // Three results were written, yet each driver counts one race, and the win goes to place 1.
    EXPECT_EQ(Zeilen("Select Name,AnzahlRennen,AnzahlSiege from StWinnerItems order by Name"),
              QStringList({"Anna|1|1", "Bert|1|0"}));

    TimerData->Slot[1].Rekorde.Speichern = 1;
    TimerData->Slot[1].Rekorde.SpeicherZeit = 7801;
    TimerData->MaxTopSpeedStation = 1;
    // 1.0625 lies exactly halfway between two thousandths; read back below it must be 1.062 and
    // not 1.063.
    TimerData->TopSpeedNeu[1] = {412, 1.0625, QStringLiteral("Bert"), QStringLiteral("X"), 1};
    StatistikHelper->SchreibeRekorde();
    EXPECT_EQ(StatistikHelper->AnzahlOffeneRekorde(), 0)
        << StatistikHelper->LetzterFehler().toStdString();
    // Loads the records from the database again, so the checks below see stored values and not
    // those just set.
    ASSERT_TRUE(StatistikHelper->LadeRekorde());
    EXPECT_EQ(TimerData->Slot[1].Rekorde.PersRundenrekord, 7801);
    EXPECT_EQ(TimerData->Slot[1].Rekorde.PersSlotrekordFz, 7801);
    EXPECT_DOUBLE_EQ(TimerData->TopSpeedRekorde[1].Geschw, 1.062);

    // The car's name holds LIKE wildcards; a car they would match stays.
    for (const char* autoName : {"Käfer_%", "KäferX%"}) {
        // Taken as a LIKE pattern, "Käfer_%" also fits "KäferX%": the underscore matches the X and
        // the percent sign the rest.
        TRoundData r;
        r.Fahrzeug = QString::fromUtf8(autoName);
        ASSERT_TRUE(DataModul2->ExecStat(
            QStringLiteral("Insert into EinzelRunden (Fahrer,XMLData) values ('Anna',:X)"),
            {{QStringLiteral("X"), TRoundDataHelper::RundenXML(r)}}));
    }
    ASSERT_TRUE(
        StatistikHelper->FahrzeugUmbenennen(QStringLiteral("Käfer_%"), QStringLiteral("Bus")));
    ASSERT_TRUE(StatistikHelper->FahrerUmbenennen(QStringLiteral("Anna"), QStringLiteral("Anja")));
    // Sorted by ID, the first row is the renamed car and the second the lookalike that must keep
    // its name.
    const QStringList runden = Zeilen("Select Fahrer,XMLData from EinzelRunden order by ID");
    ASSERT_EQ(runden.size(), 2);
    EXPECT_TRUE(runden[0].startsWith(QStringLiteral("Anja|")) &&
                runden[0].contains(QStringLiteral("Fahrzeug=\"Bus\"")))
        << runden[0].toStdString();
    EXPECT_TRUE(runden[1].contains(QStringLiteral("Fahrzeug=\"KäferX%\"")))
        << runden[1].toStdString();
    EXPECT_EQ(Zeilen("Select distinct Driver,Car from StRoundtime"), QStringList({"Anja|Bus"}));
}
