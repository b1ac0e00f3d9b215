// Fuzz target: a stored series row (the heats of a series, object type 5) read, saved and read
// again through the program's own load and save against an SQLite object store. Every heat that
// was read is read back after the save; a save that refuses leaves the row as it was and says
// why. A save never stores less than it read as a success.
#include "core/ULkData.h"
#include "core/UObject.h"
#include "series/USerie.h"
#include "series/USerieSpeicher.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const QString kSerieFuzzName = QStringLiteral("Fuzz");

// The program-wide records and the series objects (those of the test program around the
// target when there are), and an in-memory object store made once.
QSqlDatabase& SerieFuzzSpeicher()
{
    static std::unique_ptr<QCoreApplication> app;
    static QSqlDatabase db;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_serie_runden";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (!GlobalData)
        ErzeugeLkData();
    if (!GlobalData->SerieDaten.AktuelleSerie)
        ErzeugeSerienObjekte();
    if (db.isOpen())
        return db;
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("serie-fuzz"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open() ||
        !QSqlQuery(db).exec(QStringLiteral(
            "CREATE TABLE Objects (ID INTEGER PRIMARY KEY AUTOINCREMENT, typ INTEGER, Name TEXT, "
            "Attr1 TEXT, Attr2 TEXT, XMLData MEDIUMTEXT, Datum TEXT, Uhrzeit TEXT)")))
        std::abort();
    return db;
}

QString GespeicherteRunden(const QSqlDatabase& db)
{
    QString text;
    TObjectDB(db).Laden(otSerieTSerie, kSerieFuzzName, text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString zeile = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (zeile.isEmpty())
        return 0;
    const QSqlDatabase& db = SerieFuzzSpeicher();
    GlobalData->DatenPfad.clear(); // no backup files
    GlobalData->RennenMitSpurwechsel = 0;
    TSerie& serie = *GlobalData->SerieDaten.AktuelleSerie;
    if (!TObjectDB(db).SpeichernXML(otSerieTSerie, kSerieFuzzName, zeile))
        std::abort();

    serie.LoescheDurchgaenge();
    if (!LadeSerieTSerie(kSerieFuzzName, db).Ok())
        std::abort(); // reading refuses nothing
    const int gelesen = serie.AnzahlDurchgaengeGesamt();

    const TSerieResultat gespeichert = SpeichereSerieTSerie(db);
    const QString danach = GespeicherteRunden(db);
    if (!gespeichert.Ok()) {
        if (gespeichert.Fehler.isEmpty() || danach != zeile)
            std::abort(); // a refused save leaves the row as it was
        return 0;
    }
    if (danach.isEmpty())
        std::abort();
    serie.LoescheDurchgaenge();
    if (!LadeSerieTSerie(kSerieFuzzName, db).Ok() || serie.AnzahlDurchgaengeGesamt() != gelesen)
        std::abort(); // every heat that was read is read back
    serie.LoescheDurchgaenge();
    return 0;
}
