// A short fuzzing run of the sound gate inside the tests (see FuzzMutator.h), from a WAV, an MP3
// with its ID3 tag and the first page of an Ogg stream.
#include "../TestSoundDateien.h"
#include "common/FuzzMutator.h"
#include "common/TestWav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

extern "C" int lwFuzzSoundPruefung(const uint8_t* data, size_t size);

TEST(SoundPruefungFuzz, GateSurvivesMutatedSoundFiles)
{
    const std::vector<QByteArray> corpus = {TestWav(20), TestMp3(3, true), TestVorbis()};
    TFuzzMutator mutator(20261218u,
                         {"RIFF", "WAVE", "fmt ", "data", "LIST", "ID3", "\xff\xfb\x90", "OggS",
                          "\x01vorbis", "OpusHead", "\xff\xff\xff\xff", "\x7f\xff\xff\xff", "TAG"},
                         64 * 1024);
    const int gelaufen = FuttereFuzzZiel(lwFuzzSoundPruefung, corpus, mutator, 100000,
                                         std::chrono::milliseconds(3000));
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("SoundPruefungFuzz: %d Eingaben\n", gelaufen);
}
