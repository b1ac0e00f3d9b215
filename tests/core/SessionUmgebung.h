// Test environment of the session documents and the master-data cache: a temporary data folder
// with both databases, fresh program-wide records and the objects the main window creates
// (audio levels, add-on input variables, series objects, favourites, statistics helper).
// Messages are recorded, not shown.
#pragma once

#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDBCacheFavoriten.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "series/USerie.h"
#include "sound/UAudioEventItems.h"
#include "statistics/UStatistikModul.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

class SessionUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        NeueRecords();
        LoescheAufgezeichneteMeldungen();
    }

    void TearDown() override
    {
        FreigebeObjekte();
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }

    // Fresh records and objects, as after a program start (the database stays).
    void NeueRecords()
    {
        FreigebeObjekte();
        ErzeugeLkData();
        GlobalData->DatenPfad = m_Ordner.DatenPfad();
        ErzeugeFahrzeugFavoFahrer();
        ErzeugeSerienObjekte();
        ErzeugeAudioEventListen();
        ErzeugefsAddOnEingabeVariablen();
        ErzeugeStatistikHelper();
    }

    void FreigebeObjekte()
    {
        FreigebeStatistikHelper();
        FreigebefsAddOnEingabeVariablen();
        FreigebeAudioEventListen();
        FreigebeSerienObjekte();
        FreigebeFahrzeugFavoFahrer();
    }

    static QString Fixture(const char* name)
    {
        QFile f(QStringLiteral(LW_TEST_DATA_DIR "/session/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    }

    static bool Stamm(const QString& sql, const TSqlParameter& p = {})
    {
        const bool ok = DataModul2->ExecStamm(sql, p);
        EXPECT_TRUE(ok) << DataModul2->LetzterFehler().toStdString();
        return ok;
    }

    static bool Stat(const QString& sql, const TSqlParameter& p = {})
    {
        const bool ok = DataModul2->ExecStat(sql, p);
        EXPECT_TRUE(ok) << DataModul2->LetzterFehler().toStdString();
        return ok;
    }

    // Texts of the messages raised since the last call.
    static QStringList Meldungen()
    {
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        LoescheAufgezeichneteMeldungen();
        return texte;
    }

    TTempDataFolder m_Ordner;
};
