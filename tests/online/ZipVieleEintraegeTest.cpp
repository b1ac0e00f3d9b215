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
    // pakete * (dateienJePaket + 1) entries.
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
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege));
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

    // The extractor of the update service and the program update refuses as well.
    LoescheAufgezeichneteMeldungen();
    TZipPaket paket;
    QString fehler;
    ASSERT_TRUE(paket.Oeffne(zip, fehler));
    QList<int> alle;
    for (int i = 0; i < paket.Anzahl(); ++i)
        alle << i;
    const QString wurzel = Ordner.filePath(QStringLiteral("AddOn"));
    EXPECT_FALSE(EntpackeSicher(paket, alle, wurzel + QStringLiteral("/Viele"), wurzel, fehler));
    EXPECT_EQ(fehler, erwartet);
    EXPECT_FALSE(QFileInfo::exists(wurzel + QStringLiteral("/Viele")));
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
        EXPECT_TRUE(gesehen.last().contains(QStringLiteral("von 10000 Dateien")))
            << fall.Fall << ": " << gesehen.last().toStdString();
        EXPECT_GT(hoechsterWert, 0) << fall.Fall;
        std::printf("[ Messung ] %s: lesen %lld ms, importieren %lld ms, %lld Fortschrittstexte\n",
                    fall.Fall, static_cast<long long>(lesenMs), static_cast<long long>(importMs),
                    static_cast<long long>(gesehen.size()));
    }
}

} // namespace
