// A short fuzzing run inside the tests: a fuzz target gets inputs mutated from a seed corpus by
// a fixed-seed mutator, bounded in count and time, so every run of the test program repeats the
// same inputs. A crash, sanitizer report or abort in the target fails the test program. The
// libFuzzer builds of the same targets run for real (see the fuzz folders' CMake files).
#pragma once

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

class TFuzzMutator
{
public:
    // `woerter`: pieces of the input's own language (tokens, record headers ...) that the
    // mutator inserts; may be empty. `maxGroesse`: inputs are cut to this many bytes.
    TFuzzMutator(quint32 seed, std::vector<QByteArray> woerter, qsizetype maxGroesse = 16 * 1024)
        : m_Rng(seed), m_Woerter(std::move(woerter)), m_MaxGroesse(maxGroesse)
    {
    }

    QByteArray Mutiere(QByteArray in, const std::vector<QByteArray>& corpus)
    {
        const int schritte = 1 + int(Waehle(4));
        for (int s = 0; s < schritte; ++s) {
            const qsizetype n = in.size();
            switch (Waehle(m_Woerter.empty() ? 6 : 7)) {
            case 0: // flip a bit
                if (n > 0)
                    in[qsizetype(Waehle(quint32(n)))] ^= char(1 << Waehle(8));
                break;
            case 1: // random byte
                if (n > 0)
                    in[qsizetype(Waehle(quint32(n)))] = char(Waehle(256));
                break;
            case 2: // insert bytes
                in.insert(qsizetype(Waehle(quint32(n) + 1)),
                          QByteArray(1 + int(Waehle(4)), char(Waehle(256))));
                break;
            case 3: // delete a range
                if (n > 0) {
                    const qsizetype at = qsizetype(Waehle(quint32(n)));
                    in.remove(at, qsizetype(1 + Waehle(quint32(std::min<qsizetype>(16, n - at)))));
                }
                break;
            case 4: // duplicate a chunk
                if (n > 0) {
                    const qsizetype at = qsizetype(Waehle(quint32(n)));
                    const QByteArray stueck = in.mid(at, qsizetype(1 + Waehle(32)));
                    in.insert(qsizetype(Waehle(quint32(n) + 1)), stueck);
                }
                break;
            case 5: { // splice in a piece of another seed
                const QByteArray& anderer = corpus[Waehle(quint32(corpus.size()))];
                if (!anderer.isEmpty()) {
                    const qsizetype at = qsizetype(Waehle(quint32(anderer.size())));
                    in.insert(qsizetype(Waehle(quint32(n) + 1)),
                              anderer.mid(at, qsizetype(1 + Waehle(64))));
                }
                break;
            }
            default: // a word of the input's language
                in.insert(qsizetype(Waehle(quint32(n) + 1)),
                          m_Woerter[Waehle(quint32(m_Woerter.size()))]);
                break;
            }
            if (in.size() > m_MaxGroesse)
                in.truncate(m_MaxGroesse);
        }
        return in;
    }

    quint32 Waehle(quint32 n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<quint32>(0, n - 1)(m_Rng);
    }

private:
    std::mt19937 m_Rng;
    std::vector<QByteArray> m_Woerter;
    qsizetype m_MaxGroesse;
};

// Feeds the target every seed, then mutated inputs until `anzahl` ran or `budget` passed;
// returns how many ran. Any mutator with Mutiere(input, corpus) and Waehle(n) serves (a format's
// own mutator may know what its reader trusts).
template <typename Ziel, typename Mutator = TFuzzMutator>
int FuttereFuzzZiel(Ziel ziel, const std::vector<QByteArray>& corpus, Mutator& mutator, int anzahl,
                    std::chrono::milliseconds budget)
{
    const auto ende = std::chrono::steady_clock::now() + budget;
    int gelaufen = 0;
    for (const QByteArray& s : corpus) {
        ziel(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size()));
        ++gelaufen;
    }
    while (gelaufen < anzahl && std::chrono::steady_clock::now() < ende) {
        const QByteArray in =
            mutator.Mutiere(corpus[mutator.Waehle(quint32(corpus.size()))], corpus);
        ziel(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size()));
        ++gelaufen;
    }
    return gelaufen;
}
