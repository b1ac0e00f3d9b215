// Storing and loading the heats of the series in use in the object store, on SQLite and on a
// MariaDB server started for this suite.
#include "common/LogUmleitung.h"
#include "common/MariaDbSuite.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "series/USerie.h"
#include "series/USerieSpeicher.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("Meisterschaft");

// Fresh program-wide records and series objects over a temporary data folder.
struct TSerieUmgebung
{
    TSerieUmgebung()
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = Ordner.DatenPfad();
        ErzeugeSerienObjekte();
        LoescheAufgezeichneteMeldungen();
    }
    ~TSerieUmgebung()
    {
        FreigebeSerienObjekte();
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }
    TSerieUmgebung(const TSerieUmgebung&) = delete;
    TSerieUmgebung& operator=(const TSerieUmgebung&) = delete;

    TTempDataFolder Ordner;
};

TSerie& Serie()
{
    return *GlobalData->SerieDaten.AktuelleSerie;
}

// The series in use holds the golden two-heat document.
void LadeGolden()
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(
        QStringLiteral(LW_TEST_DATA_DIR "/../series/golden/Serie-Zwei-Durchgaenge.xml")));
    Serie().LeseXML(xml);
    ASSERT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
}

QString Gespeichert(const QSqlDatabase& v, quint8 typ = otSerieTSerie)
{
    QString text;
    TObjectDB(v).Laden(typ, kName, text);
    return text;
}

// Store, load into an emptied series, store again: the same document both times; a series
// stored twice keeps the list folder of its rows.
void SpeichernLadenSpeichern(const QSqlDatabase& v)
{
    TObjRennSession einstellungen(v);
    einstellungen.Typ = otSerie;
    ASSERT_TRUE(einstellungen.SpeichereSession(kName, QStringLiteral("Ordner A")));
    TObjRennSession runden(v);
    runden.Typ = otSerieTSerie;
    GlobalData->SerieDaten.SerieName = kName;
    ASSERT_TRUE(runden.SpeichereSession(kName, QStringLiteral("Ordner A")));

    LadeGolden();
    const TSerieResultat erst = SpeichereSerieTSerie(v);
    ASSERT_TRUE(erst.Ok()) << erst.Fehler.toStdString();
    const QString text = Gespeichert(v);
    EXPECT_TRUE(text.contains(QStringLiteral("Łukasz")));

    Serie().LoescheDurchgaenge();
    GlobalData->SerieDaten.SerieName.clear();
    const TSerieResultat geladen = LadeSerieTSerie(QStringLiteral("MEISTERSCHAFT"), v);
    ASSERT_TRUE(geladen.Ok()) << geladen.Fehler.toStdString();
    EXPECT_EQ(GlobalData->SerieDaten.SerieName, QStringLiteral("MEISTERSCHAFT"));
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    ASSERT_TRUE(SpeichereSerieTSerie(v).Ok());
    EXPECT_EQ(Gespeichert(v), text);

    for (quint8 typ : {quint8(otSerie), quint8(otSerieTSerie)}) {
        QList<tListObject> liste;
        EXPECT_TRUE(TObjectDB(v).Liste(typ, 0, QStringLiteral("Ordner A"), liste)) << typ;
        EXPECT_EQ(liste.size(), 1) << typ;
    }
}

class SerieSpeicher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.Ordner.IstBereit()) << m_Umgebung.Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Umgebung.Ordner.VerbindeDataModul2());
    }

    TSerieUmgebung m_Umgebung;
};

} // namespace

TEST_F(SerieSpeicher, StoreLoadStoreGivesTheSameDocumentOnSqlite)
{
    SpeichernLadenSpeichern(DataModul2->ZConnection());
}

TEST_F(SerieSpeicher, BackupFailureIsLoggedAndTheDatabaseWriteGoesOn)
{
    TLogUmleitung log(m_Umgebung.Ordner.DatenPfad());
    // A file where the backup folder belongs: the backup cannot be written.
    QFile sperre(m_Umgebung.Ordner.DatenPfad() + QStringLiteral("Backup"));
    QDir(m_Umgebung.Ordner.DatenPfad() + QStringLiteral("Backup")).removeRecursively();
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();

    LadeGolden();
    GlobalData->SerieDaten.SerieName = kName;
    EXPECT_TRUE(SpeichereSerieTSerie().Ok());
    EXPECT_TRUE(Gespeichert(DataModul2->ZConnection()).contains(QStringLiteral("Finale")));
    EXPECT_TRUE(log.SystemLog().contains("Sicherung der Serie nicht geschrieben"));
}

TEST_F(SerieSpeicher, NothingIsStoredDuringASimpleRaceWithLaneChangeOrWithoutAName)
{
    LadeGolden();
    GlobalData->SerieDaten.SerieName = kName;
    GlobalData->RennenMitSpurwechsel = 1;
    EXPECT_TRUE(SpeichereSerieTSerie().Ok());
    EXPECT_TRUE(Gespeichert(DataModul2->ZConnection()).isEmpty());
    EXPECT_FALSE(QFile::exists(TObjRennSession::SerieBackupDatei(kName)));

    GlobalData->RennenMitSpurwechsel = 0;
    GlobalData->SerieDaten.SerieName.clear();
    EXPECT_FALSE(SpeichereSerieTSerie().Ok());
    QList<tListObject> liste;
    EXPECT_FALSE(TObjectDB().Liste(otSerieTSerie, 0, QString(), liste));
}

TEST_F(SerieSpeicher, UnreadableHeatsLeaveTheSeriesInMemoryAsItWas)
{
    LadeGolden();
    GlobalData->SerieDaten.SerieName = QStringLiteral("Alt");
    ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, QStringLiteral("<items><Durch")));

    const TSerieResultat r = LadeSerieTSerie(kName);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.Fehler.contains(QStringLiteral("fehlerhaft"))) << r.Fehler.toStdString();
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    EXPECT_EQ(GlobalData->SerieDaten.SerieName, QStringLiteral("Alt"))
        << "a later save must not write these heats over the stored ones";
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << "the caller shows the error";

    // A series without stored heats frees them; an empty name does nothing.
    EXPECT_TRUE(LadeSerieTSerie(QString()).Ok());
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    EXPECT_TRUE(LadeSerieTSerie(QStringLiteral("Neu")).Ok());
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 0);
}

// ---- MariaDB ------------------------------------------------------------------------------

namespace {

class SerieSpeicherMariaDb : public MariaDbSuite
{
protected:
    TSerieUmgebung m_Umgebung;
};

} // namespace

TEST_F(SerieSpeicherMariaDb, StoreLoadStoreGivesTheSameDocument)
{
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden());
    SpeichernLadenSpeichern(m.ZConnection());
}
