// The program's own .xls export of generated sheets read back: small ones, empty ones, ones
// whose used cells come close to the table limit from either side, ones with empty rows and
// columns behind their last text (which must not count), and ones with texts long enough to go
// on in CONTINUE records. What the export
// holds comes back cell for cell up to its last row and column with a text; only a sheet whose
// used cells are more than the limit is refused, with the German reason.
#include "common/ZufallsSeed.h"
#include "datacenter/UTabellenDatei.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

QString ExportText(std::mt19937& rng, bool lang)
{
    static const QStringList teile{QStringLiteral("Reifen"),     QStringLiteral("ÄÖÜ ß"),
                                   QStringLiteral("€ 12,50"),    QStringLiteral(" "),
                                   QStringLiteral("\n"),         QStringLiteral("7"),
                                   QStringLiteral("\U0001F3CE"), QStringLiteral("x")};
    QString text;
    const int n = lang ? 4200 + int(rng() % 5000) : 1 + int(rng() % 4);
    while (text.size() < n)
        text += teile.at(int(rng() % teile.size()));
    return text;
}

struct TExportBlatt
{
    QList<QStringList> Zeilen;
    int BenutzteZeilen = 0; // up to the last text
    int BenutzteSpalten = 0;
};

// A sheet whose used range is `zeilen` x `spalten` (its last row and column hold a text), with
// `leerZeilen` empty rows and `leerSpalten` empty cells behind it, filled at `dichte`.
TExportBlatt ErzeugeExportBlatt(std::mt19937& rng, int zeilen, int spalten, int leerZeilen,
                                int leerSpalten, double dichte, bool langerText)
{
    TExportBlatt b;
    std::bernoulli_distribution gesetzt(dichte);
    for (int r = 0; r < zeilen + leerZeilen; ++r) {
        // Rows of any length: shorter than the used range, or with empty cells behind it.
        const int laenge = r < zeilen ? int(rng() % (spalten + leerSpalten + 1)) : leerSpalten;
        QStringList zeile(laenge);
        for (int c = 0; r < zeilen && c < std::min(laenge, spalten); ++c)
            if (gesetzt(rng))
                zeile[c] = ExportText(rng, false);
        b.Zeilen << zeile;
    }
    if (zeilen > 0 && spalten > 0) {
        const int r = int(rng() % zeilen);
        const int c = int(rng() % spalten);
        for (auto [zr, zc] : {std::pair{zeilen - 1, c}, std::pair{r, spalten - 1}}) {
            QStringList& zeile = b.Zeilen[zr];
            while (zeile.size() <= zc)
                zeile << QString();
            zeile[zc] = ExportText(rng, langerText && zr == r);
        }
    }
    b.BenutzteZeilen = spalten > 0 ? zeilen : 0;
    b.BenutzteSpalten = zeilen > 0 ? spalten : 0;
    return b;
}

} // namespace

TEST(XlsEigenerExport, GeneratedSheetsReadBackCellForCellAndOnlyMoreThanTheLimitIsRefused)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const std::uint64_t seed = ZufallsSeed("LW_XLS_SEED");
    const int faelle = ZufallsFaelle("LW_XLS_FAELLE", 48);
    int gelesen = 0, abgelehnt = 0;
    for (int fall = 0; fall < faelle && !HasFailure(); ++fall) {
        std::mt19937 rng(std::uint32_t(seed * 1000003u + std::uint64_t(fall)));
        int zeilen = 0, spalten = 0;
        double dichte = 0.5;
        switch (fall % 4) {
        case 0: // small
            zeilen = int(rng() % 30);
            spalten = 1 + int(rng() % 8);
            break;
        case 1: { // near the limit, from below or above
            spalten = 1 + int(rng() % 256);
            const qint64 ziel = kXlsMaxZellen - 300 + qint64(rng() % 600);
            zeilen = int(std::min<qint64>(ziel / spalten, 65536));
            dichte = 0.02;
            break;
        }
        case 2: // nothing but empty cells, or nothing at all
            zeilen = 0;
            spalten = 0;
            break;
        default: // exactly at the limit
            for (int t : {2, 4, 5, 8, 10, 16, 20, 25, 32, 40, 50, 80, 100, 125, 160, 200, 250})
                if (rng() % 3 == 0 || t == 250) {
                    spalten = t;
                    break;
                }
            zeilen = int(kXlsMaxZellen / spalten);
            dichte = 0.05;
            break;
        }
        const int leerZeilen = rng() % 2 ? int(rng() % 2000) : 0;
        const int leerSpalten = rng() % 2 ? int(rng() % 256) : 0;
        const bool langerText = rng() % 3 == 0;
        const TExportBlatt blatt =
            ErzeugeExportBlatt(rng, zeilen, spalten, leerZeilen,
                               std::min(leerSpalten, 256 - spalten), dichte, langerText);
        SCOPED_TRACE(testing::Message()
                     << "LW_XLS_SEED=" << seed << " case " << fall << ": used " << zeilen << " x "
                     << spalten << ", " << blatt.Zeilen.size() << " rows written, empty columns "
                     << leerSpalten << (langerText ? ", a long text" : ""));

        const QString datei = ordner.filePath(QStringLiteral("export.xls"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(f.write(XlsTabelle(QStringLiteral("Eigenschaften"), blatt.Zeilen)), 0);
        f.close();

        QList<QStringList> tabelle{{QStringLiteral("alt")}};
        QString fehler;
        const bool ok = LeseXlsTabelle(datei, tabelle, fehler);
        if (qint64(blatt.BenutzteZeilen) * blatt.BenutzteSpalten > kXlsMaxZellen) {
            ++abgelehnt;
            EXPECT_FALSE(ok);
            EXPECT_TRUE(tabelle.isEmpty());
            EXPECT_EQ(fehler, QStringLiteral("Die Datei \"%1\" kann nicht als Excel-Tabelle (XLS) "
                                             "gelesen werden: %2")
                                  .arg(datei, XlsZuVieleZellen(blatt.BenutzteZeilen,
                                                               blatt.BenutzteSpalten)));
            continue;
        }
        ++gelesen;
        ASSERT_TRUE(ok) << fehler.toStdString();
        ASSERT_EQ(tabelle.size(), blatt.BenutzteZeilen);
        for (int r = 0; r < blatt.BenutzteZeilen; ++r) {
            ASSERT_EQ(tabelle.at(r).size(), blatt.BenutzteSpalten) << "row " << r;
            for (int c = 0; c < blatt.BenutzteSpalten; ++c)
                ASSERT_EQ(tabelle.at(r).at(c), blatt.Zeilen.at(r).value(c))
                    << "row " << r << ", column " << c;
        }
    }
    std::cout << "[ Fälle    ] " << gelesen << " read back, " << abgelehnt << " refused"
              << std::endl;
    if (faelle >= 8) {
        EXPECT_GT(gelesen, 0);
        EXPECT_GT(abgelehnt, 0);
    }
}
