// Our own .xls reader against damaged workbooks: each shape is made here from the program's own
// export, changed where the reader must not trust it (sector lists and chains that run in a
// circle or beyond the file, cells far out), and must be refused with its reason while the
// process's memory stays close to the file's size. The writer's cut of over-long texts is
// reported per cell.
#include "common/SpeicherAnstieg.h"
#include "datacenter/UTabellenDatei.h"
#include "datacenter/fuzz/XlsFuzzSamen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

quint32 Wort(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint32>(b.constData() + pos);
}

void SetzeWort(QByteArray& b, qsizetype pos, quint32 wert)
{
    qToLittleEndian(wert, b.data() + pos);
}

// The program's own export of a small property list (512-byte sectors: the workbook from
// sector 0, then the directory, then the FAT).
QByteArray EigenerExport()
{
    return XlsTabelle(QStringLiteral("Eigenschaften"),
                      {{QStringLiteral("Eigenschaft"), QStringLiteral("Wert")},
                       {QStringLiteral("Reifen"), QStringLiteral("Ortmann")},
                       {QStringLiteral("Motor"), QStringLiteral("Sport 21")}});
}

qsizetype SektorPos(quint32 sektor)
{
    return (qsizetype(sektor) + 1) * 512;
}

// The last shared-string cell (LABELSST) of the sheet moved to that row and column.
QByteArray ZelleVerschoben(quint16 zeile, quint16 spalte)
{
    QByteArray b = EigenerExport();
    const qsizetype satz = b.lastIndexOf(QByteArray("\xFD\x00\x0A\x00", 4));
    EXPECT_GT(satz, 0);
    qToLittleEndian(zeile, b.data() + satz + 4);
    qToLittleEndian(spalte, b.data() + satz + 6);
    return b;
}

struct TKaputteMappe
{
    const char* Fall;
    QByteArray Bytes;
    const char* Grund; // a part of the reason the message must name
};

std::vector<TKaputteMappe> KaputteMappen()
{
    std::vector<TKaputteMappe> faelle;
    {
        // 1 KB: the header's DIFAT starts at sector 0, which lists itself 127 times as a FAT
        // sector and names itself as the next DIFAT sector.
        QByteArray b = EigenerExport().left(512);
        SetzeWort(b, 0x2C, 127);
        SetzeWort(b, 0x44, 0);
        SetzeWort(b, 0x48, 1);
        for (int i = 0; i < 109; ++i)
            SetzeWort(b, 0x4C + 4 * i, 0xFFFFFFFF);
        b.append(512, '\0');
        for (int i = 0; i < 128; ++i)
            SetzeWort(b, 512 + 4 * i, 0);
        faelle.push_back({"DIFAT names itself", b, "(DIFAT) führt im Kreis"});
    }
    {
        // The workbook's chain goes from its second sector back to its first.
        QByteArray b = EigenerExport();
        SetzeWort(b, SektorPos(Wort(b, 0x4C)) + 4 * 1, 0);
        faelle.push_back({"FAT chain in a circle", b, "Sektorkette führt im Kreis"});
    }
    {
        // The directory's chain names the directory's sector as its next one.
        QByteArray b = EigenerExport();
        const quint32 verzeichnis = Wort(b, 0x30);
        SetzeWort(b, SektorPos(Wort(b, 0x4C)) + 4 * qsizetype(verzeichnis), verzeichnis);
        faelle.push_back({"directory chain in a circle", b, "Sektorkette führt im Kreis"});
    }
    {
        // The header lists the first sector 109 times as a FAT sector.
        QByteArray b = EigenerExport();
        for (int i = 0; i < 109; ++i)
            SetzeWort(b, 0x4C + 4 * i, 0);
        faelle.push_back({"FAT list longer than the file", b, "mehr Sektoren, als die Datei hat"});
    }
    {
        // The workbook's directory entry claims 2 GB.
        QByteArray b = EigenerExport();
        const qsizetype verzeichnis = SektorPos(Wort(b, 0x30));
        SetzeWort(b, verzeichnis + 128 + 120, 0x7FFFFFFF);
        faelle.push_back({"stream longer than the file", b, "größer als die Datei"});
    }
    faelle.push_back(
        {"cell at row 65,536, column 256", ZelleVerschoben(65535, 255), "mehr als 100000 Zellen"});
    {
        // The same with the sheet's dimensions saying so.
        QByteArray b = ZelleVerschoben(65535, 255);
        const qsizetype dim = b.indexOf(QByteArray("\x00\x02\x0E\x00", 4));
        EXPECT_GT(dim, 0);
        SetzeWort(b, dim + 4 + 4, 65536);
        qToLittleEndian(quint16(256), b.data() + dim + 4 + 10);
        faelle.push_back(
            {"cell at row 65,536, column 256 within the dimensions", b, "mehr als 100000 Zellen"});
    }
    faelle.push_back({"cell at column 65,536", ZelleVerschoben(2, 65535),
                      "Zelle 3/65536 liegt außerhalb der 256 Spalten"});
    return faelle;
}

} // namespace

// Every damaged shape is refused by our reader with its reason, taking no table and little
// memory; the import's real path gives a German message naming the file and that reason.
TEST(XlsLeserGrenzen, DamagedWorkbooksAreRefusedWithTheirReasonInBoundedMemory)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (const TKaputteMappe& fall : KaputteMappen()) {
        QList<QStringList> zeilen{{QStringLiteral("alt")}};
        QString grund;
        bool gelesen = true;
        const qint64 anstieg =
            SpeicherAnstiegMb([&] { gelesen = LeseXlsSelbst(fall.Bytes, zeilen, grund); });
        EXPECT_FALSE(gelesen) << fall.Fall;
        EXPECT_TRUE(zeilen.isEmpty()) << fall.Fall;
        EXPECT_TRUE(grund.contains(QString::fromUtf8(fall.Grund)))
            << fall.Fall << ": " << grund.toStdString();
        EXPECT_LT(anstieg, 32) << fall.Fall << ": the peak memory rose by " << anstieg << " MB";
        std::printf("[ Messung ] %s (%lld Bytes): Speicher +%lld MB, %s\n", fall.Fall,
                    static_cast<long long>(fall.Bytes.size()), static_cast<long long>(anstieg),
                    qPrintable(grund));
        const QString datei = ordner.filePath(QStringLiteral("kaputt.xls"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fall.Bytes);
        f.close();
        zeilen = {{QStringLiteral("alt")}};
        QString fehler;
        EXPECT_FALSE(LeseXlsTabelle(datei, zeilen, fehler)) << fall.Fall;
        EXPECT_TRUE(zeilen.isEmpty()) << fall.Fall;
        EXPECT_EQ(fehler, QStringLiteral("Die Datei \"%1\" kann nicht als Excel-Tabelle (XLS) "
                                         "gelesen werden: %2")
                              .arg(datei, grund))
            << fall.Fall;
    }
}

// The program's own export whose DIMENSIONS record claims more cells than a table may hold is
// refused with the claimed size before anything is built on it; a claim within the limit is
// read as before.
TEST(XlsLeserGrenzen, ClaimedSheetSizeIsCheckedBeforeTheSheetIsAllocated)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const struct
    {
        quint32 Zeilen;
        quint16 Spalten;
        bool Erlaubt;
    } faelle[] = {{65536, 256, false}, {100001, 1, false}, {4, 25001, false}, {50000, 2, true}};
    for (const auto& fall : faelle) {
        QByteArray b = EigenerExport();
        const qsizetype dim = b.indexOf(QByteArray("\x00\x02\x0E\x00", 4));
        ASSERT_GT(dim, 0);
        SetzeWort(b, dim + 4 + 4, fall.Zeilen);
        qToLittleEndian(fall.Spalten, b.data() + dim + 4 + 10);
        const QString datei = ordner.filePath(QStringLiteral("dimension.xls"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
        f.close();

        QList<QStringList> zeilen{{QStringLiteral("alt")}};
        QString fehler;
        bool gelesen = false;
        const qint64 anstieg =
            SpeicherAnstiegMb([&] { gelesen = LeseXlsTabelle(datei, zeilen, fehler); });
        std::printf("[ Messung ] DIMENSIONS %u x %u (%lld Bytes): Speicher +%lld MB\n", fall.Zeilen,
                    fall.Spalten, static_cast<long long>(b.size()),
                    static_cast<long long>(anstieg));
        EXPECT_LT(anstieg, 50) << fall.Zeilen << " x " << fall.Spalten;
        if (fall.Erlaubt) {
            ASSERT_TRUE(gelesen) << fehler.toStdString();
            ASSERT_GE(zeilen.size(), 3);
            EXPECT_EQ(zeilen.at(2).value(1), QStringLiteral("Sport 21"));
            continue;
        }
        EXPECT_FALSE(gelesen) << fall.Zeilen << " x " << fall.Spalten;
        EXPECT_TRUE(zeilen.isEmpty());
        EXPECT_EQ(fehler, QStringLiteral("Die Datei \"%1\" kann nicht als Excel-Tabelle (XLS) "
                                         "gelesen werden: die Tabelle reicht bis Zeile %2, Spalte "
                                         "%3: das sind mehr als 100000 Zellen, so viele hat keine "
                                         "Eigenschaftsliste")
                              .arg(datei)
                              .arg(fall.Zeilen)
                              .arg(fall.Spalten));
    }
}

// Cells far apart are read to their places; the rectangle up to the last one is filled, no
// more. A cell in the last row and the second column is still a table of 65,536 × 2.
TEST(XlsLeserGrenzen, SparseCellsWithinTheLimitsKeepTheirPlaces)
{
    const struct
    {
        quint16 Zeile, Spalte;
    } faelle[] = {{999, 1}, {40, 200}, {49999, 1}};
    for (const auto& fall : faelle) {
        QList<QStringList> zeilen;
        QString grund;
        ASSERT_TRUE(LeseXlsSelbst(ZelleVerschoben(fall.Zeile, fall.Spalte), zeilen, grund))
            << fall.Zeile << "/" << fall.Spalte << ": " << grund.toStdString();
        ASSERT_EQ(zeilen.size(), fall.Zeile + 1);
        for (const QStringList& zeile : std::as_const(zeilen))
            ASSERT_EQ(zeile.size(), fall.Spalte + 1);
        EXPECT_EQ(zeilen.at(fall.Zeile).at(fall.Spalte), QStringLiteral("Sport 21"));
        EXPECT_EQ(zeilen.at(1).at(1), QStringLiteral("Ortmann"));
        EXPECT_EQ(zeilen.at(2).at(0), QStringLiteral("Motor"));
        EXPECT_TRUE(zeilen.at(2).at(1).isEmpty());
    }
}

// A text above the 32,767 characters a cell holds is cut in the file, and each cut is named by
// its row (with the property) and its column (with the header); shorter texts are not.
TEST(XlsLeserGrenzen, TextsCutByTheWriterAreNamedByRowAndColumn)
{
    const QString lang(40000, QChar(0x263A));
    const QList<QStringList> tabelle{
        {QStringLiteral("Eigenschaft"), QStringLiteral("Wert")},
        {QStringLiteral("Reifen"), QString(kXlsMaxText, QLatin1Char('r'))},
        {QStringLiteral("Motor"), lang},
        {QString(kXlsMaxText + 1, QLatin1Char('n')), QStringLiteral("kurz")}};
    QStringList gekuerzt{QStringLiteral("alt")};
    const QByteArray bytes = XlsTabelle(QStringLiteral("Eigenschaften"), tabelle, &gekuerzt);
    EXPECT_EQ(gekuerzt, (QStringList{QStringLiteral("Zeile 3 (Motor), Spalte 2 (Wert): 40000 "
                                                    "Zeichen"),
                                     QStringLiteral("Zeile 4, Spalte 1 (Eigenschaft): 32768 "
                                                    "Zeichen")}));
    QList<QStringList> zeilen;
    QString grund;
    ASSERT_TRUE(LeseXlsSelbst(bytes, zeilen, grund)) << grund.toStdString();
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen.at(1).at(1), tabelle.at(1).at(1));
    EXPECT_EQ(zeilen.at(2).at(1), lang.left(kXlsMaxText));
    EXPECT_EQ(zeilen.at(3).at(0).size(), kXlsMaxText);
}

namespace {

// A workbook of two sheets: the first with two cells, the second with one far out; the first
// sheet without a DIMENSIONS record when `ohneDimension`, with its own cell far out too when
// `ersteWeit`.
QByteArray ZweiBlaetter(bool ohneDimension, bool ersteWeit)
{
    namespace x = xlssamen;
    const auto blattSatz = [](const QByteArray& name) {
        QByteArray d;
        x::U32(d, 0);
        x::U8(d, 0);
        x::U8(d, 0);
        x::U8(d, quint32(name.size()));
        x::U8(d, 0);
        return x::Satz(0x0085, d + name);
    };
    const auto blatt = [&](bool dimension, quint16 zeile, quint16 spalte) {
        QByteArray b = x::Bof(0x0600, 0x0010);
        if (dimension) {
            QByteArray d;
            x::U32(d, 0);
            x::U32(d, quint32(zeile) + 1);
            x::U16(d, 0);
            x::U16(d, quint32(spalte) + 1);
            x::U16(d, 0);
            b += x::Satz(0x0200, d);
        }
        b += x::Satz(0x0203, x::Zelle(0, 0) + x::Zahl(1.5));
        b += x::Satz(0x0203, x::Zelle(zeile, spalte) + x::Zahl(7));
        return b + x::Satz(0x000A, {});
    };
    QByteArray global = x::Bof(0x0600, 0x0005);
    const qsizetype erster = global.size() + 4;
    global += blattSatz("Eins");
    const qsizetype zweiter = global.size() + 4;
    global += blattSatz("Zwei") + x::Satz(0x000A, {});
    const QByteArray eins = blatt(!ohneDimension, ersteWeit ? 65535 : 1, ersteWeit ? 255 : 1);
    qToLittleEndian(quint32(global.size()), global.data() + erster);
    qToLittleEndian(quint32(global.size() + eins.size()), global.data() + zweiter);
    return x::Verbund(global + eins + blatt(false, 65535, 255), false, false);
}

} // namespace

// A far cell without a DIMENSIONS record is refused by the cells read, in little memory; a far
// cell on a second sheet is no part of what is read (only the first sheet is).
TEST(XlsLeserGrenzen, FarCellsWithoutDimensionsOrOnASecondSheet)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.filePath(QStringLiteral("weit.xls"));
    const struct
    {
        const char* Fall;
        QByteArray Bytes;
        bool Lesbar;
    } faelle[] = {
        {"far cell, no DIMENSIONS", ZweiBlaetter(true, true), false},
        {"far cell on the second sheet", ZweiBlaetter(true, false), true},
        {"far cell on the second sheet, first with DIMENSIONS", ZweiBlaetter(false, false), true}};
    for (const auto& fall : faelle) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fall.Bytes);
        f.close();
        QList<QStringList> zeilen;
        QString fehler;
        bool gelesen = false;
        const qint64 anstieg =
            SpeicherAnstiegMb([&] { gelesen = LeseXlsTabelle(datei, zeilen, fehler); });
        EXPECT_LT(anstieg, 32) << fall.Fall;
        EXPECT_EQ(gelesen, fall.Lesbar) << fall.Fall << ": " << fehler.toStdString();
        if (!fall.Lesbar) {
            EXPECT_TRUE(fehler.contains(QStringLiteral("mehr als 100000 Zellen")))
                << fall.Fall << ": " << fehler.toStdString();
            continue;
        }
        EXPECT_EQ(zeilen,
                  (QList<QStringList>{{QStringLiteral("1.5"), {}}, {{}, QStringLiteral("7")}}))
            << fall.Fall;
    }
}

// Every single changed byte of a workbook the program wrote itself, through the import's path:
// read, or refused with a German message naming the file; never a crash.
TEST(XlsLeserGrenzen, EveryChangedByteOfOurOwnExportIsReadOrRefused)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.filePath(QStringLiteral("ein-byte.xls"));
    const QByteArray heil = EigenerExport();
    int gelesen = 0, abgelehnt = 0;
    for (qsizetype i = 0; i < heil.size(); ++i) {
        // One change per byte, by turns a cleared, a full and a flipped one.
        const quint8 wert = i % 3 == 0   ? quint8(heil.at(i) ^ 0x10)
                            : i % 3 == 1 ? quint8(heil.at(i) == 0 ? 0xFF : 0x00)
                                         : quint8(heil.at(i) == char(0xFF) ? 0x00 : 0xFF);
        {
            QByteArray b = heil;
            b[i] = char(wert);
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
            f.close();
            QList<QStringList> zeilen;
            QString fehler;
            if (LeseXlsTabelle(datei, zeilen, fehler)) {
                ++gelesen;
                EXPECT_LE(zeilen.size() * qsizetype(zeilen.value(0).size()), kXlsMaxZellen);
                continue;
            }
            ++abgelehnt;
            ASSERT_TRUE(zeilen.isEmpty()) << i;
            ASSERT_TRUE(fehler.startsWith(QStringLiteral("Die Datei \"%1\" kann nicht als "
                                                         "Excel-Tabelle (XLS) gelesen werden: ")
                                              .arg(datei)))
                << i << ": " << fehler.toStdString();
        }
    }
    std::printf("[ Messung ] %lld Bytes geändert: %d gelesen, %d abgelehnt\n",
                static_cast<long long>(heil.size()), gelesen, abgelehnt);
    EXPECT_GT(abgelehnt, 0);
}
