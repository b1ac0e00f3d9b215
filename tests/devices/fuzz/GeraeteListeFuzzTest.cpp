// A short fuzzing run of the device list and curve readers inside the tests (see
// FuzzMutator.h), from lists of every device type with settings in every part.
#include "common/FuzzMutator.h"
#include "devices/UDevList.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

extern "C" int lwFuzzGeraeteListe(const uint8_t* data, size_t size);

namespace {

QByteArray GeraeteFixture(const char* name)
{
    QFile f(QStringLiteral(LW_TEST_DATA_DIR "/devices/") + QLatin1String(name));
    // A file that cannot be opened gives an empty array, which the test's own check turns into a
    // failure naming the file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GeraeteListeFuzz, ListAndCurveReadersSurviveMutatedDocuments)
{
    std::vector<QByteArray> corpus;
    TDevList alle;
    // Each type goes into a list of its own and into the common list, so the mutator starts from
    // small documents as well as one holding all types together.
    for (int typ = MinDeviceType; typ <= MaxDeviceType; ++typ) {
        TDevice* d = alle.AddDevice(typ, -1);
        ASSERT_NE(d, nullptr) << typ;
        TDevList einzeln;
        TDevice* e = einzeln.AddDevice(typ, -1);
        // The count itself is used as index, as these arrays are addressed from 1: the setting
        // sits in the last input, and likewise in the last output below.
        if (e->AnzahlEingaenge > 0)
            e->Eingang[e->AnzahlEingaenge].StartZiel = 1;
        if (e->AnzahlAusgaenge > 0)
            e->Schaltregel[e->AnzahlAusgaenge][8][3].Aktiv = true;
        for (int k = 1; k <= e->AnzahlKanaele; ++k)
            e->TNTMappingSlots[k] = k;
        corpus.push_back(einzeln.SchreibeXML().toUtf8());
    }
    corpus.push_back(alle.SchreibeXML().toUtf8());
    for (const char* name :
         {"Liste-kurze-Deklaration.xml", "CU-ohne-Optionen.xml", "TNTPlus-Vorgaben.xml"}) {
        corpus.push_back(GeraeteFixture(name));
        ASSERT_FALSE(corpus.back().isEmpty()) << name;
    }
    QByteArray kurve = "<?xml version=\"1.0\"?><items><kennlinie";
    // Eleven points with rising x and falling y: i = 3 adds x3="36" y3="252", and the last point
    // is 120 and 245.
    for (int i = 0; i <= 10; ++i)
        kurve += QStringLiteral(" x%1=\"%2\" y%1=\"%3\"").arg(i).arg(i * 12).arg(255 - i).toUtf8();
    corpus.push_back(kurve + "/></items>");

    // The fragments are pieces of the list's own markup, numbers at or beyond the usual limits, a
    // null character reference and a two-byte UTF-8 letter.
    TFuzzMutator mutator(20261217u,
                         {"<?xml version=\"1.0\"?>", "<?xml ", "<Eingang Nr=\"", "<Ausgang Nr=\"",
                          "\">Aktiv</Eingang>", "Slot=\"", "dig=\"", "<DeviceType>",
                          "</DeviceType>", "-1", "2147483647", "99", "&#0;", "\xc3\xa4", "<", ">"},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzGeraeteListe, corpus, mutator, 2000, std::chrono::milliseconds(4000));
    // Checks only the number of runs, which must at least match the number of starting documents;
    // the rules for reading and writing are not tested here.
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("GeraeteListeFuzz: %d Eingaben\n", gelaufen);
}
