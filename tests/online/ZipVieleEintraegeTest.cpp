// ZIP packages of many tiny entries: over the entry limit refused with a German message and
// nothing written; under it imported through the dialog, which shows its progress by entries
// (the packages are far below the size from which a large package shows it). The times are
// printed, not asserted.
#include "OnlineUmgebung.h"
#include "common/TestZip.h"

#include "core/URegHelper.h"
#include "online/UZipImport.h"
#include "online/UZipPaket.h"
#include "online/ui/FoImportZIP.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstdio>

namespace {

class ZipVieleEintraege : public OnlineUmgebung
{
protected:
    void SetUp() override
    {
        OnlineUmgebung::SetUp();
        ErzeugeRegHelper(m_Zips.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override
    {
        FreigebeRegHelper();
        OnlineUmgebung::TearDown();
    }

    // `pakete` add-on packages of `dateienJePaket` tiny files and their "Version.xml" each:
    // pakete * (dateienJePaket + 1) entries, stored (what is counted here is entries, not
    // bytes).
    QString VieleKleinePakete(int pakete, int dateienJePaket)
    {
        QList<TZipTestEintrag> eintraege;
        for (int p = 0; p < pakete; ++p) {
            const QByteArray ordner = "P" + QByteArray::number(p);
            eintraege.append({ordner + "/Version.xml", VersionXmlText("AddOn\\Viele", "1.0")});
            for (int d = 0; d < dateienJePaket; ++d)
                eintraege.append(
                    {ordner + "/Daten/d" + QByteArray::number(d) + ".txt", QByteArray::number(d)});
        }
        const QString datei = m_Zips.filePath(QStringLiteral("viele%1.zip").arg(++m_Nr));
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege, tTestZipDaten::Gespeichert));
        return datei;
    }

    int DateienUnter(const QString& relativ) const
    {
        int n = 0;
        QDirIterator it(Ordner.filePath(relativ), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

    QTemporaryDir m_Zips;
    int m_Nr = 0;
};

TEST_F(ZipVieleEintraege, OverTheEntryLimitIsRefusedInGermanAndWritesNothing)
{
    const QString zip = VieleKleinePakete(2000, 4); // 10,000 entries
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ZipMaxEintraege"),
                      QStringLiteral("9999"));
    const QString erwartet = QStringLiteral(
        "Das ZIP-Archiv hat zu viele Einträge: 10000, erlaubt sind 9999. Nichts wurde entpackt.");

    // The import dialog refuses on reading.
    TFormImportZIP dialog;
    EXPECT_FALSE(dialog.ReadZipPackage(zip));
    EXPECT_EQ(Meldungen(), QStringList{erwartet});
    EXPECT_FALSE(dialog.btnSave->isEnabled());

    // The update service and the program update refuse on opening.
    LoescheAufgezeichneteMeldungen();
    TZipPaket paket;
    QString fehler;
    EXPECT_FALSE(paket.Oeffne(zip, fehler));
    EXPECT_EQ(fehler, erwartet);

    // Opened under a larger limit, the extractor still holds it to the setting's.
    TZipGrenzen weit;
    weit.MaxEintraege = 20000;
    ASSERT_TRUE(paket.Oeffne(zip, fehler, weit)) << fehler.toStdString();
    QList<int> alle;
    for (int i = 0; i < paket.Anzahl(); ++i)
        alle << i;
    const QString wurzel = Ordner.filePath(QStringLiteral("AddOn"));
    EXPECT_FALSE(EntpackeSicher(paket, alle, wurzel + QStringLiteral("/Viele"), wurzel, fehler));
    EXPECT_EQ(fehler, erwartet);
    EXPECT_FALSE(QFileInfo::exists(wurzel + QStringLiteral("/Viele")));
}

// The entry count is taken from the archive's end record (or its ZIP64 end record) before the
// directory is read: files of a few bytes that claim 65,535 or 500,000 entries and hold no
// directory at all are refused with the count (libzip, had it read them, would call them
// damaged), by the dialog and by the package reader alike.
TEST_F(ZipVieleEintraege, EntryCountOfTheEndRecordIsRefusedBeforeTheDirectoryIsRead)
{
    const auto u16 = [](QByteArray& b, quint16 v) {
        b.append(char(v & 0xFF)).append(char(v >> 8));
    };
    const auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, quint16(v & 0xFFFF));
        u16(b, quint16(v >> 16));
    };
    const auto u64 = [&](QByteArray& b, quint64 v) {
        u32(b, quint32(v & 0xFFFFFFFF));
        u32(b, quint32(v >> 32));
    };
    const auto endeSatz = [&](quint16 anzahl) {
        QByteArray b("PK\x05\x06", 4);
        u16(b, 0);
        u16(b, 0);
        u16(b, anzahl);
        u16(b, anzahl);
        u32(b, anzahl == 0xFFFF ? 0xFFFFFFFF : 0);
        u32(b, anzahl == 0xFFFF ? 0xFFFFFFFF : 0);
        u16(b, 0);
        return b;
    };
    // ZIP64: the end record, its locator, then the classic end record saying "see ZIP64".
    QByteArray zip64("PK\x06\x06", 4);
    u64(zip64, 44);
    u16(zip64, 45);
    u16(zip64, 45);
    u32(zip64, 0);
    u32(zip64, 0);
    u64(zip64, 500000);
    u64(zip64, 500000);
    u64(zip64, 500000 * 46ULL);
    u64(zip64, 0);
    zip64.append("PK\x06\x07", 4);
    u32(zip64, 0);
    u64(zip64, 0);
    u32(zip64, 1);
    zip64 += endeSatz(0xFFFF);

    const struct
    {
        const char* Fall;
        QByteArray Bytes;
        const char* Anzahl;
    } faelle[] = {
        {"end record claims 65,535", endeSatz(0xFFFF), "65535"},
        {"ZIP64 end record claims 500,000", zip64, "500000"},
    };
    for (const auto& fall : faelle) {
        const QString zip = m_Zips.filePath(QStringLiteral("klein%1.zip").arg(++m_Nr));
        SchreibeTestDatei(zip, fall.Bytes);
        const QString erwartet = QStringLiteral("Das ZIP-Archiv hat zu viele Einträge: %1, "
                                                "erlaubt sind 20000. Nichts wurde entpackt.")
                                     .arg(QLatin1String(fall.Anzahl));
        TZipPaket paket;
        QString fehler;
        EXPECT_FALSE(paket.Oeffne(zip, fehler)) << fall.Fall;
        EXPECT_EQ(fehler, erwartet) << fall.Fall;
        EXPECT_EQ(paket.Anzahl(), 0) << fall.Fall;

        LoescheAufgezeichneteMeldungen();
        TFormImportZIP dialog;
        EXPECT_FALSE(dialog.ReadZipPackage(zip)) << fall.Fall;
        EXPECT_EQ(Meldungen(), QStringList{erwartet}) << fall.Fall;
    }
    // Under the limit the same tiny file goes on to libzip, which finds no directory.
    TZipGrenzen weit;
    weit.MaxEintraege = 600000;
    TZipPaket paket;
    QString fehler;
    EXPECT_FALSE(
        paket.Oeffne(m_Zips.filePath(QStringLiteral("klein%1.zip").arg(m_Nr)), fehler, weit));
    EXPECT_FALSE(fehler.contains(QStringLiteral("zu viele Einträge"))) << fehler.toStdString();
}

TEST_F(ZipVieleEintraege, UnderTheLimitTenThousandEntriesImportWithProgressByEntries)
{
    const struct
    {
        const char* Fall;
        int Pakete;
        int DateienJePaket;
    } faelle[] = {
        {"2,000 packages of five entries", 2000, 4},
        {"one package of 10,000 entries", 1, 9999},
    };
    for (const auto& fall : faelle) {
        QDir(Ordner.filePath(QStringLiteral("AddOn"))).removeRecursively();
        LoescheAufgezeichneteMeldungen();
        const QString zip = VieleKleinePakete(fall.Pakete, fall.DateienJePaket);
        ASSERT_LT(QFileInfo(zip).size(), TZipGrenzen().FortschrittAb) << fall.Fall;

        TFormImportZIP dialog;
        dialog.show();
        QElapsedTimer uhr;
        uhr.start();
        ASSERT_TRUE(dialog.ReadZipPackage(zip)) << fall.Fall << Meldungen().join('|').toStdString();
        const qint64 lesenMs = uhr.elapsed();
        EXPECT_EQ(dialog.KnotenAddOns->childCount(), fall.Pakete) << fall.Fall;

        // While it unpacks, the window's loop runs: the progress dialog is seen with its count.
        QStringList gesehen;
        int hoechsterWert = -1;
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, &dialog, [&] {
            auto* f = dialog.findChild<QProgressDialog*>(QStringLiteral("EntpackFortschritt"));
            if (!f || !f->isVisible())
                return;
            if (gesehen.isEmpty() || gesehen.last() != f->labelText())
                gesehen << f->labelText();
            hoechsterWert = std::max(hoechsterWert, f->value());
        });
        wache.start(5);
        uhr.restart();
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        const qint64 importMs = uhr.elapsed();
        wache.stop();

        EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("%1 AddOns/RBS wurden entpackt und ins "
                                                          "Lapwerk-ZT Datenverzeichnis abgelegt")
                                               .arg(fall.Pakete)})
            << fall.Fall;
        EXPECT_EQ(DateienUnter(QStringLiteral("AddOn/Viele")),
                  fall.Pakete * (fall.DateienJePaket + 1))
            << fall.Fall;
        ASSERT_FALSE(gesehen.isEmpty()) << fall.Fall << ": no progress shown";
        EXPECT_FALSE(gesehen.filter(QStringLiteral("von 10000 Dateien")).isEmpty())
            << fall.Fall << ": " << gesehen.join(u'|').toStdString();
        EXPECT_GT(hoechsterWert, 0) << fall.Fall;
        std::printf("[ Messung ] %s: lesen %lld ms, importieren %lld ms, %lld Fortschrittstexte\n",
                    fall.Fall, static_cast<long long>(lesenMs), static_cast<long long>(importMs),
                    static_cast<long long>(gesehen.size()));
    }
}

} // namespace
