// A short fuzzing run of the race-screen reader inside the tests (see FuzzMutator.h), from the
// complete test screen and shipped screens.
#include "common/FuzzMutator.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

extern "C" int lwFuzzRennBildschirm(const uint8_t* data, size_t size);

TEST(RennBildschirmFuzz, ReaderSurvivesMutatedScreens)
{
    const QString dateien[] = {
        QStringLiteral(LW_TEST_DATA_DIR "/screens/Vollstaendig.xml"),
        QStringLiteral(LW_SHIPPED_DATA_DIR
                       "/Datenordner/RennBildschirm/Lw Defaults/EINFACHESRENNENSPURWECHSEL.XML"),
        QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lapwerk/2 Fahrer/"
                                           "Lw-2S-01 Standard 800x600/Rennen.xml"),
    };
    std::vector<QByteArray> corpus;
    for (const QString& datei : dateien) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        const QByteArray inhalt = f.readAll();
        // Each once for the race window on either track kind and once for the designer.
        corpus.push_back(QByteArray(1, '\x00') + inhalt);
        corpus.push_back(QByteArray(1, '\x01') + inhalt);
        corpus.push_back(QByteArray(1, '\x07') + inhalt);
    }
    TFuzzMutator mutator(20261217u,
                         {"<variablen>", "</variablen>", "<datagrid nr=\"1\" variable=\"runde\"/>",
                          "<subscreen>", "<load name=\"s.xml\" interval=\"", "nr=\"", "xpos=\"",
                          "-2147483648", "99999999999", "FFFFFFFF", "typ=\"", "\"", "<", "/>",
                          "&#0;", "\xe2\x82\xac"},
                         64 * 1024);
    const int gelaufen = FuttereFuzzZiel(lwFuzzRennBildschirm, corpus, mutator, 2000,
                                         std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("RennBildschirmFuzz: %d Eingaben\n", gelaufen);
}
