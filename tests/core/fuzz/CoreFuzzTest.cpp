// A short fuzzing run of the application core's targets inside the tests (see FuzzMutator.h).
#include "common/BildTorSamen.h"
#include "common/FuzzMutator.h"
#include "common/TestMetafile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

extern "C" int lwFuzzXmlSchreiber(const uint8_t* data, size_t size);
extern "C" int lwFuzzMetafile(const uint8_t* data, size_t size);
extern "C" int lwFuzzBildTor(const uint8_t* data, size_t size);

TEST(CoreFuzz, XmlWriterHandsOutOnlyWhatReadsBack)
{
    // First byte: the declaration (modulo 8; bit 3: the rest in UTF-16); then lines
    // "<op>name=text" (op 0 value, 1 sub-value, 2 attribute, 3 delete, 4 processing
    // instruction, 5 comment, 6 and 7 CDATA; taken modulo 8 of the letter).
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const std::vector<QByteArray> corpus = {
        QByteArray("\x04") + "0Wert=vor" + '\0' + "nach\n2a=\x01\n4Zaehler=n=1\n5= Liste \n",
        QByteArray("\x0d") +
            utf16(QStringLiteral("0Wert=a") + QChar(0xD800) + QStringLiteral("\n1Sub=\u20AC\n")),
        QByteArray("\x00") + "0Info=\n2typ=otSerie\n0Durchgang=erster Lauf \xc3\xa4\n1Item=eins\n",
        QByteArray("\x01") + "0Name=Wert\n2a*b=Wert\n",
        QByteArray("\x02") + "0a b=x\n",
        QByteArray("\x03") + "0Fremd=\xc5\x81\xe2\x82\xac\n1Zeile=1\r\n2\n3Fremd=\n",
        QByteArray("\x00") + "0Pr\xc3\xa4mie=5\n2\xe2\x82\xac=1\n",
        QByteArray("\x04") + "0Zeilen=a\rb\r\n\xe2\x80\x9e\xe2\x82\xac\xe2\x80\x9c\r\n2a=\r\n"
                             "6=c\rd\n5=k\rk\n4p=x\ry\n",
        QByteArray("\x02") + "0Zeilen=\r\n6=]]>\r\n2a=\r\n",
    };
    TFuzzMutator mutator(20261216u, {"0", "1", "2", "3", "=", "\n", "<", "&", "\"", "]]>",
                                     "\xc3\xa4", "\xe2\x82\xac", ":", "xml", " ", "\r"});
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzXmlSchreiber, corpus, mutator, 3000, std::chrono::milliseconds(4000));
    // How many ran depends on the machine's load; the seeds always run.
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("CoreFuzz: %d Eingaben\n", gelaufen);
}

TEST(CoreFuzz, MetafilePlayerDrawsOrRefusesMutatedFiles)
{
    // First byte: odd, read as a picked picture; even, the size it is drawn at. Then the file:
    // the seeds that use every record the player knows, each both ways.
    std::vector<QByteArray> corpus;
    for (const auto& [name, datei] : TestMetafile::SaatDateien()) {
        corpus.push_back(QByteArray("\x31") + datei);
        corpus.push_back(QByteArray("\x30") + datei);
    }
    // Record headers of both kinds: sizes and functions the player knows.
    TFuzzMutator mutator(19700101u,
                         {QByteArray::fromHex("070000001804"), QByteArray::fromHex("050000001b04"),
                          QByteArray::fromHex("2a00000010000000"), QByteArray::fromHex("ffffff7f"),
                          QByteArray::fromHex("0000"), QByteArray::fromHex("01000000"),
                          QByteArray::fromHex("1d00000018000000"),
                          QByteArray::fromHex("0a0000001504")},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzMetafile, corpus, mutator, 3000, std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("CoreFuzz: %d Eingaben\n", gelaufen);
}

TEST(CoreFuzz, PictureGateReadsOrRefusesMutatedFiles)
{
    // First byte: the way the gate is called (bits 0-1 the box, bit 2 the header check alone);
    // then a picture of every kind the gate reads.
    std::vector<QByteArray> corpus;
    int weg = 0;
    for (const auto& [name, datei] : BildTorSamen::Samen())
        corpus.push_back(QByteArray(1, char(weg++ % 5)) + datei);
    // Markers and chunk names of the formats, and lengths that run past the end.
    TFuzzMutator mutator(20261217u,
                         {QByteArray::fromHex("ffc2"), QByteArray::fromHex("ffda"),
                          QByteArray::fromHex("ffd9"), QByteArray::fromHex("ffc0001108"), "IDAT",
                          "zTXt", "IEND", "tEXt", QByteArray::fromHex("ffffff7f"),
                          QByteArray::fromHex("0000"), "BM", "GIF89a"},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzBildTor, corpus, mutator, 3000, std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("CoreFuzz: %d Eingaben\n", gelaufen);
}
