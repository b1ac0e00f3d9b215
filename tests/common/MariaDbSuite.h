// Fixture base for suites that run against MariaDB: one private server per suite with the
// program's two databases ("lwv2stamm", "lwv2statistik") made from the shipped schema. A test
// is skipped only when the server binaries are missing; any other start failure fails it.
#pragma once

#include "common/MariaDbServer.h"
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"

#include <QString>
#include <gtest/gtest.h>

class MariaDbSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Grund.clear();
        s_Fehler.clear();
        QString grund;
        if (!TMariaDbServer::Verfuegbar(&grund)) {
            s_Grund = grund;
            return;
        }
        s_Server = new TMariaDbServer;
        if (!s_Server->Start(&s_Fehler))
            return;
        for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
            QString fehler;
            if (LegeMySqlDatenbankAn(s_Server->Einstellungen(), QLatin1String(name),
                                     SchemaDatei(LW_SHIPPED_DATA_DIR, QLatin1String(name)),
                                     &fehler) != TAnlegeErgebnis::Angelegt)
                s_Fehler += fehler;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_Server;
        s_Server = nullptr;
    }
    void SetUp() override
    {
        if (!s_Grund.isEmpty())
            GTEST_SKIP() << s_Grund.toStdString();
        ASSERT_TRUE(s_Fehler.isEmpty()) << s_Fehler.toStdString();
    }

    // Creates the program-wide data module on this suite's server, its data folder `ordner`,
    // and connects it (a fatal failure when that fails).
    static void VerbindeDataModul2(const QString& ordner)
    {
        ErzeugeDataModul2();
        DataModul2->Einstellungen = s_Server->Einstellungen();
        DataModul2->DatenPfad = ordner + QStringLiteral("/");
        ASSERT_TRUE(DataModul2->Verbinden()) << DataModul2->LetzterFehler().toStdString();
    }

    static inline TMariaDbServer* s_Server = nullptr;
    static inline QString s_Grund;  // why the suite is skipped
    static inline QString s_Fehler; // why the server or a database did not start
};
