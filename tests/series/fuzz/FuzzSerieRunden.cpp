// Fuzz target: a stored series row (the heats of a series, object type 5) read, written as the
// save writes it and read again, through the program's reader (SerieRundenAusXML) and the
// save's text (SerieRundenText). Every heat that was read is read back; a text the save would
// refuse comes with the German reason (the save then leaves the row as it was). The save's
// database part is the object store's; the series tests run it with damaged rows.
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "series/USerie.h"
#include "series/USerieSpeicher.h"

#include <QSqlDatabase>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    // The program-wide records and the series objects of the test program around the target,
    // or made once.
    if (!GlobalData)
        ErzeugeLkData();
    if (!GlobalData->SerieDaten.AktuelleSerie)
        ErzeugeSerienObjekte();
    const QString zeile = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("Fuzz");
    GlobalData->DatenPfad.clear(); // no backup files
    TSerie& serie = *GlobalData->SerieDaten.AktuelleSerie;
    TObjRennSession store{QSqlDatabase()};
    store.Typ = otSerieTSerie;

    serie.LoescheDurchgaenge();
    QString fehler, hinweis;
    if (!store.SerieRundenAusXML(zeile, &fehler, &hinweis, name))
        std::abort(); // reading refuses nothing
    const int gelesen = serie.AnzahlDurchgaengeGesamt();

    TXMLHelper xml;
    store.SerieRundenZuXML(xml);
    QString text;
    QStringList geaendert;
    if (!SerieRundenText(xml, text, geaendert, fehler)) {
        if (fehler.isEmpty())
            std::abort();
        serie.LoescheDurchgaenge();
        return 0;
    }
    if (text.isEmpty())
        std::abort(); // the document always holds its "Info"
    serie.LoescheDurchgaenge();
    if (!store.SerieRundenAusXML(text, &fehler, &hinweis, name) ||
        serie.AnzahlDurchgaengeGesamt() != gelesen)
        std::abort(); // every heat that was read is read back
    serie.LoescheDurchgaenge();
    return 0;
}
