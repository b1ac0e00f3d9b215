// A short fuzzing run of the ZIP package reader inside the tests (see FuzzMutator.h), with the
// signatures and markers of the format's records as words to insert.
#include "ZipFuzzSamen.h"
#include "common/FuzzMutator.h"
#include "online/UZipPaket.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

extern "C" int lwFuzzZipPaket(const uint8_t* data, size_t size);

// Every seed is a package the reader opens (so that the mutations start from the real paths),
// and mutated packages neither crash it nor break its promises.
TEST(ZipFuzz, PackageReaderSurvivesMutatedPackages)
{
    const std::vector<QByteArray> samen = ZipFuzzSamen();
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (size_t i = 0; i < samen.size(); ++i) {
        const QString datei = ordner.filePath(QStringLiteral("samen%1.zip").arg(i));
        ASSERT_TRUE(SchreibeZipRoh(datei, samen[i]));
        TZipPaket paket;
        QString fehler;
        EXPECT_TRUE(paket.Oeffne(datei, fehler, TZipGrenzen()))
            << i << ": " << fehler.toStdString();
    }
    TFuzzMutator mutator(20261216u,
                         {QByteArray("PK\x03\x04", 4), QByteArray("PK\x01\x02", 4),
                          QByteArray("PK\x05\x06", 4), QByteArray("PK\x06\x06", 4),
                          QByteArray("PK\x06\x07", 4), QByteArray("\xFF\xFF", 2),
                          QByteArray("\xFF\xFF\xFF\xFF", 4), QByteArray(8, '\xFF')},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzZipPaket, samen, mutator, 3000, std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(samen.size()));
    std::printf("ZipFuzz: %d Eingaben\n", gelaufen);
}
