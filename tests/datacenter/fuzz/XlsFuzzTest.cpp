// A short fuzzing run of our own .xls reader inside the tests (see FuzzMutator.h), with a
// mutator that favours what the reader trusts (sector numbers in the header, the FAT and the
// directory, record lengths, cell places).
#include "XlsFuzzSamen.h"
#include "common/FuzzMutator.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

extern "C" int lwFuzzXlsLeser(const uint8_t* data, size_t size);
extern "C" int lwFuzzEigenschaftenImport(const uint8_t* data, size_t size);

namespace {

class XlsMutator
{
public:
    explicit XlsMutator(quint32 seed) : m_Zufall(seed) {}

    QByteArray Mutiere(QByteArray in, const std::vector<QByteArray>&)
    {
        const int schritte = 1 + int(Waehle(3));
        for (int s = 0; s < schritte && !in.isEmpty(); ++s) {
            const quint32 n = quint32(in.size());
            switch (Waehle(6)) {
            case 0: // a bit anywhere
                in[qsizetype(Waehle(n))] ^= char(1 << Waehle(8));
                break;
            case 1: { // a 32-bit word of the header or a sector: a sector number's kind of value
                const quint32 bereich = Waehle(2) == 0 ? std::min<quint32>(n, 512) : n;
                const qsizetype at = qsizetype(Waehle(bereich / 4) * 4);
                if (at + 4 <= in.size())
                    qToLittleEndian(Wort(n), in.data() + at);
                break;
            }
            case 2: { // a 16-bit value (record type or length, a cell's row or column)
                const qsizetype at = qsizetype(Waehle(n));
                if (at + 2 <= in.size())
                    qToLittleEndian(quint16(Waehle(2) == 0 ? 0xFFFF - Waehle(4) : Waehle(300)),
                                    in.data() + at);
                break;
            }
            case 3: // cut the file
                in.truncate(qsizetype(Waehle(n)));
                break;
            case 4: { // copy one sector over another
                const quint32 sektoren = n / 512;
                if (sektoren >= 2) {
                    const QByteArray stueck = in.mid(qsizetype(Waehle(sektoren)) * 512, 512);
                    in.replace(qsizetype(Waehle(sektoren)) * 512, stueck.size(), stueck);
                }
                break;
            }
            default: // a random byte
                in[qsizetype(Waehle(n))] = char(Waehle(256));
                break;
            }
        }
        return in;
    }
    quint32 Waehle(quint32 n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<quint32>(0, n - 1)(m_Zufall);
    }

private:
    quint32 Wort(quint32 groesse)
    {
        switch (Waehle(5)) {
        case 0:
            return 0xFFFFFFFE - Waehle(3); // end of chain, FAT sector, DIFAT sector
        case 1:
            return Waehle(groesse / 512 + 2); // a sector of the file, or just past it
        case 2:
            return Waehle(8);
        case 3:
            return 0x7FFFFFFF + Waehle(3);
        default:
            return quint32(m_Zufall());
        }
    }
    std::mt19937 m_Zufall;
};

} // namespace

// The seeds built record by record read as they were built, in sectors of their own, in the
// mini stream and with the sector table in a DIFAT sector, with the BIFF8 BOF and the older
// one: every record and every part of the compound file the reader walks is met.
TEST(XlsFuzz, SeedsUseEveryRecordTheReaderWalks)
{
    const QList<QStringList> erwartet{
        {QStringLiteral("Motor"), QStringLiteral("Label!"), {}, {}},
        {QStringLiteral("ä€x"), QStringLiteral("ß€"), {}, {}},
        {QStringLiteral("Fett"), QStringLiteral("3.25"), {}, {}},
        {QStringLiteral("Reifen Ωmega"), QStringLiteral("12.34"), {}, {}},
        {{}, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("-5")},
        {{}, QStringLiteral("42.5"), {}, {}},
        {{}, QStringLiteral("Formel"), {}, {}},
        {{}, QStringLiteral("WAHR"), QStringLiteral("#NV"), QStringLiteral("FALSCH")},
        {{}, QStringLiteral("2024-03-01"), QStringLiteral("12:00:00"), {}},
    };
    for (const bool biff8 : {true, false}) {
        for (const bool klein : {false, true}) {
            for (const bool difat : {false, true}) {
                QList<QStringList> zeilen;
                QString grund;
                TXlsBefund befund;
                EXPECT_TRUE(
                    LeseXlsSelbst(xlssamen::Verbund(xlssamen::Arbeitsmappe(biff8), klein, difat),
                                  zeilen, grund, &befund))
                    << biff8 << klein << difat << ": " << grund.toStdString();
                EXPECT_EQ(zeilen, erwartet) << biff8 << klein << difat;
                EXPECT_TRUE(befund.Fortsetzung);
            }
        }
    }
    for (const QByteArray& samen : XlsFuzzSamen()) {
        QList<QStringList> zeilen;
        QString grund;
        EXPECT_TRUE(LeseXlsSelbst(samen, zeilen, grund)) << grund.toStdString();
    }
}

TEST(XlsFuzz, OwnReaderSurvivesMutatedWorkbooks)
{
    const std::vector<QByteArray> samen = XlsFuzzSamen();
    XlsMutator mutator(20260105u);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzXlsLeser, samen, mutator, 3000, std::chrono::milliseconds(4000));
    // How many ran depends on the machine's load; the seeds always run.
    EXPECT_GE(gelaufen, int(samen.size()));
    std::printf("XlsFuzz: %d Eingaben\n", gelaufen);
}

TEST(XlsFuzz, PropertyImportReadsOrRefusesMutatedWorkbookFiles)
{
    const std::vector<QByteArray> samen = XlsFuzzSamen();
    XlsMutator mutator(20261217u);
    const int gelaufen = FuttereFuzzZiel(lwFuzzEigenschaftenImport, samen, mutator, 2000,
                                         std::chrono::milliseconds(4000));
    EXPECT_GE(gelaufen, int(samen.size()));
    std::printf("XlsFuzz Import: %d Eingaben\n", gelaufen);
}
