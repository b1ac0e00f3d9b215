// A short fuzzing run of the sound template reader inside the tests (see FuzzMutator.h), from
// the program's default events as stored.
#include "common/FuzzMutator.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// Feeds the stored default template, a small hand-written one and mutations of both to the
// template reader's fuzz target. A broken round trip aborts the process, so it shows as a crash of
// the test program and not as a failed expectation. The closing check only asks that at least as
// many inputs ran as there are seeds.
extern "C" int lwFuzzAudioVorlage(const uint8_t* data, size_t size);

TEST(AudioVorlageFuzz, TemplateReaderSurvivesMutatedTemplates)
{
    QFile f(QStringLiteral(LW_TEST_DATA_DIR "/sound/Audio-Global-Standard.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray standard = f.readAll();
    // The target takes data[0] % 3 as the level, so 0 reads the rest as Global and 1 as Fa.
    const std::vector<QByteArray> corpus = {
        QByteArray(1, '\0') + standard,
        QByteArray(1, '\1') + standard,
        QByteArray(1, '\0') +
            "<items><AudioEventItemVersion>V1</AudioEventItemVersion><AudioEventItem AudioID=\"9\" "
            "MinTimeRep=\"3\"><AudioItem SprachText=\"a\" AudioLevel=\"0\" Value1=\"-5\">9"
            "</AudioItem><AudioItem SoundFile=\"x.wav\">8</AudioItem></AudioEventItem></items>",
    };
    TFuzzMutator mutator(20261217u,
                         {"<AudioEventItem AudioID=\"", "<AudioItem SprachText=\"", "</AudioItem>",
                          "AudioLevel=\"", "cbNks=\"", "Value12=\"", "-2147483648", "4294967296",
                          "\"", ">9<", "&#0;", "\xc3\xa4", "<", "/>"},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzAudioVorlage, corpus, mutator, 2000, std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("AudioVorlageFuzz: %d Eingaben\n", gelaufen);
}
