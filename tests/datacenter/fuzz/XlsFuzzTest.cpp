// A short fuzzing run of our own .xls reader inside the tests: mutated seed workbooks by a
// fixed-seed mutator that favours what the reader trusts (sector numbers in the header, the FAT
// and the directory, record lengths, cell places), bounded in count and time. A crash, a
// sanitizer report or an abort in the target fails the test program.
#include "XlsFuzzSamen.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <chrono>
#include <cstdint>
#include <random>

extern "C" int lwFuzzXlsLeser(const uint8_t* data, size_t size);

namespace {

class XlsMutator
{
public:
    explicit XlsMutator(quint32 seed) : m_Zufall(seed) {}

    QByteArray Veraendere(QByteArray in)
    {
        const int schritte = 1 + int(Wahl(3));
        for (int s = 0; s < schritte && !in.isEmpty(); ++s) {
            const quint32 n = quint32(in.size());
            switch (Wahl(6)) {
            case 0: // a bit anywhere
                in[qsizetype(Wahl(n))] ^= char(1 << Wahl(8));
                break;
            case 1: { // a 32-bit word of the header or a sector: a sector number's kind of value
                const quint32 bereich = Wahl(2) == 0 ? std::min<quint32>(n, 512) : n;
                const qsizetype at = qsizetype(Wahl(bereich / 4) * 4);
                if (at + 4 <= in.size())
                    qToLittleEndian(Wort(n), in.data() + at);
                break;
            }
            case 2: { // a 16-bit value (record type or length, a cell's row or column)
                const qsizetype at = qsizetype(Wahl(n));
                if (at + 2 <= in.size())
                    qToLittleEndian(quint16(Wahl(2) == 0 ? 0xFFFF - Wahl(4) : Wahl(300)),
                                    in.data() + at);
                break;
            }
            case 3: // cut the file
                in.truncate(qsizetype(Wahl(n)));
                break;
            case 4: { // copy one sector over another
                const quint32 sektoren = n / 512;
                if (sektoren >= 2) {
                    const QByteArray stueck = in.mid(qsizetype(Wahl(sektoren)) * 512, 512);
                    in.replace(qsizetype(Wahl(sektoren)) * 512, stueck.size(), stueck);
                }
                break;
            }
            default: // a random byte
                in[qsizetype(Wahl(n))] = char(Wahl(256));
                break;
            }
        }
        return in;
    }
    quint32 Wahl(quint32 n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<quint32>(0, n - 1)(m_Zufall);
    }

private:
    quint32 Wort(quint32 groesse)
    {
        switch (Wahl(5)) {
        case 0:
            return 0xFFFFFFFE - Wahl(3); // end of chain, FAT sector, DIFAT sector
        case 1:
            return Wahl(groesse / 512 + 2); // a sector of the file, or just past it
        case 2:
            return Wahl(8);
        case 3:
            return 0x7FFFFFFF + Wahl(3);
        default:
            return quint32(m_Zufall());
        }
    }
    std::mt19937 m_Zufall;
};

} // namespace

TEST(XlsFuzz, OwnReaderSurvivesMutatedWorkbooks)
{
    const std::vector<QByteArray> samen = XlsFuzzSamen();
    for (const QByteArray& s : samen)
        lwFuzzXlsLeser(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size()));
    XlsMutator m(20260105u);
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int gelaufen = 0;
    while (gelaufen < 3000 && std::chrono::steady_clock::now() < ende) {
        const QByteArray in = m.Veraendere(samen[m.Wahl(quint32(samen.size()))]);
        lwFuzzXlsLeser(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size()));
        ++gelaufen;
    }
    EXPECT_GT(gelaufen, 300);
}
