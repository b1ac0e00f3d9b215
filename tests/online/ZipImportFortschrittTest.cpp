// The import dialog with 5,000 packages in one ZIP file: reading and every phase of the import
// (unpacking, moving into place, reading the add-on catalogue again, and on an update of 1,000
// of them loading their input variables) report their progress while the window's loop turns.
// The progress calls are counted per phase; the loop's turns are seen by a timer, and the
// longest time between two turns is printed, never asserted.
#include "OnlineUmgebung.h"
#include "common/TestZip.h"

#include "core/URegHelper.h"
#include "online/UZipImport.h"
#include "online/ui/FoImportZIP.h"
#include "scripting/UAddOnRBSManager.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kPhasen = 5;
const char* const kPhasenNamen[kPhasen] = {"Lesen", "Entpacken", "Uebernehmen", "Katalog",
                                           "Eingaben"};

// The phase whose progress text is shown; kPhasen while none is.
int PhaseVonText(const QString& text)
{
    static const char* const anfaenge[kPhasen] = {
        "Das ZIP-Archiv wird gelesen", "Die Pakete werden entpackt",
        "Die Pakete werden an ihren Platz", "Der AddOn-Katalog", "Die Eingaben der AddOns"};
    for (int p = 0; p < kPhasen; ++p)
        if (text.startsWith(QString::fromUtf8(anfaenge[p])))
            return p;
    return kPhasen;
}

// The progress calls of each phase (on whatever thread they come), and the window loop's turns
// and longest pause while each phase's text was shown (the last entry: while none was).
struct TFortschrittsZaehler
{
    std::array<std::atomic<int>, kPhasen> Meldungen{};
    int Runden = 0;
    std::array<int, kPhasen + 1> RundenJePhase{};
    std::array<qint64, kPhasen + 1> PauseJePhaseMs{};
    QStringList Texte;
};

class ZipImportFortschritt : public OnlineUmgebung
{
protected:
    void SetUp() override
    {
        OnlineUmgebung::SetUp();
        ErzeugeRegHelper(m_Zips.filePath(QStringLiteral("registry.ini")));
        ErzeugeAddOnRBSManager();
    }
    void TearDown() override
    {
        FreigebeAddOnRBSManager();
        FreigebeRegHelper();
        OnlineUmgebung::TearDown();
    }

    // `pakete` add-on packages, each its "Version.xml" and one small file.
    QString PaketeZip(int pakete, const QString& name = QStringLiteral("pakete.zip"),
                      tTestZipDaten daten = tTestZipDaten::Gepackt)
    {
        QList<TZipTestEintrag> eintraege;
        for (int p = 0; p < pakete; ++p) {
            const QByteArray ordner = "P" + QByteArray::number(p);
            eintraege.append({ordner + "/Version.xml", VersionXmlText("AddOn\\Viele", "1.0")});
            eintraege.append({ordner + "/Skript.pas", "begin end." + QByteArray::number(p)});
        }
        const QString datei = m_Zips.filePath(name);
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege, daten));
        return datei;
    }

    // Runs `schritt` with the dialog's progress counted and the loop's turns timed.
    template <class F> void Beobachte(TFormImportZIP& dialog, TFortschrittsZaehler& z, F schritt)
    {
        const auto weiter = dialog.Import.Fortschritt;
        dialog.Import.Fortschritt = [&z, weiter](const TImportStand& stand) {
            ++z.Meldungen[size_t(stand.Phase)];
            return weiter(stand);
        };
        QElapsedTimer uhr;
        uhr.start();
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, &dialog, [&] {
            auto* f = dialog.findChild<QProgressDialog*>(QStringLiteral("EntpackFortschritt"));
            const QString text = f && f->isVisible() ? f->labelText() : QString();
            if (!text.isEmpty() && (z.Texte.isEmpty() || z.Texte.last() != text))
                z.Texte << text;
            const size_t phase = size_t(PhaseVonText(text));
            ++z.Runden;
            ++z.RundenJePhase[phase];
            z.PauseJePhaseMs[phase] = std::max(z.PauseJePhaseMs[phase], uhr.restart());
        });
        wache.start(5);
        schritt();
        wache.stop();
        dialog.Import.Fortschritt = weiter;
    }

    static void Drucke(const char* was, qint64 ms, const TFortschrittsZaehler& z)
    {
        QStringList phasen;
        for (int p = 0; p <= kPhasen; ++p)
            phasen << QStringLiteral("%1: %2 Meldungen, %3 Runden, längste Pause %4 ms")
                          .arg(QLatin1String(p < kPhasen ? kPhasenNamen[p] : "ohne Anzeige"))
                          .arg(p < kPhasen ? z.Meldungen[size_t(p)].load() : 0)
                          .arg(z.RundenJePhase[size_t(p)])
                          .arg(z.PauseJePhaseMs[size_t(p)]);
        std::printf("[ Messung ] %s: %lld ms, %d Runden der Ereignisschleife; %s\n", was,
                    static_cast<long long>(ms), z.Runden,
                    qPrintable(phasen.join(QStringLiteral("; "))));
    }

    int PaketeInstalliert() const
    {
        int n = 0;
        QDirIterator it(Ordner.filePath(QStringLiteral("AddOn/Viele")),
                        QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

    QTemporaryDir m_Zips;
};

TEST_F(ZipImportFortschritt, FiveThousandPackagesReportEveryPhaseWhileTheWindowTurns)
{
    constexpr int kPakete = 5000;
    constexpr int kUpdates = 1000;
    // First 5,000 new packages, then the first 1,000 of them again: those are updates. Stored:
    // the phases are told by entries, whatever their packing.
    const QString zips[] = {
        PaketeZip(kPakete, QStringLiteral("pakete.zip"), tTestZipDaten::Gespeichert),
        PaketeZip(kUpdates, QStringLiteral("update.zip"), tTestZipDaten::Gespeichert)};
    for (const char* durchgang : {"neu", "Update"}) {
        const bool update = QByteArray(durchgang) == "Update";
        const QString zip = zips[update ? 1 : 0];
        const int anzahl = update ? kUpdates : kPakete;
        const QString erfolg = QStringLiteral("%1 AddOns/RBS wurden entpackt und ins Lapwerk-ZT "
                                              "Datenverzeichnis abgelegt")
                                   .arg(anzahl);
        LoescheAufgezeichneteMeldungen();
        TFormImportZIP dialog;
        dialog.show();

        TFortschrittsZaehler lesen;
        QElapsedTimer uhr;
        uhr.start();
        bool gelesen = false;
        Beobachte(dialog, lesen, [&] { gelesen = dialog.ReadZipPackage(zip); });
        ASSERT_TRUE(gelesen) << Meldungen().join('|').toStdString();
        Drucke(update ? "lesen (Update)" : "lesen", uhr.elapsed(), lesen);
        EXPECT_EQ(dialog.KnotenAddOns->childCount(), anzahl);
        EXPECT_GE(lesen.Meldungen[size_t(TImportPhase::Lesen)], 100);
        EXPECT_GT(lesen.RundenJePhase[size_t(TImportPhase::Lesen)], 0)
            << "the window's loop did not turn while reading";
        EXPECT_FALSE(lesen.Texte.filter(QStringLiteral("Das ZIP-Archiv wird gelesen")).isEmpty());

        TFortschrittsZaehler import;
        uhr.restart();
        Beobachte(dialog, import, [&] { QTest::mouseClick(dialog.btnSave, Qt::LeftButton); });
        Drucke(update ? "importieren (Update)" : "importieren", uhr.elapsed(), import);

        EXPECT_EQ(Meldungen(), QStringList{erfolg}) << durchgang;
        EXPECT_EQ(PaketeInstalliert(), kPakete) << durchgang;
        ASSERT_TRUE(AddOnRBSManager);
        EXPECT_EQ(AddOnRBSManager->Count(), kPakete) << durchgang;
        EXPECT_TRUE(AddOnRBSManager->AddOnSeiteVeraltet);
        EXPECT_GT(import.RundenJePhase[size_t(TImportPhase::Entpacken)], 0)
            << "the window's loop did not turn while unpacking";
        // Unpacking and moving are told many times, the catalogue once as it starts; the input
        // variables only on the update, many times.
        EXPECT_GE(import.Meldungen[size_t(TImportPhase::Entpacken)], 100) << durchgang;
        EXPECT_GE(import.Meldungen[size_t(TImportPhase::Uebernehmen)], 100) << durchgang;
        EXPECT_EQ(import.Meldungen[size_t(TImportPhase::Katalog)], 1) << durchgang;
        if (update)
            EXPECT_GE(import.Meldungen[size_t(TImportPhase::Eingaben)], 100);
        else
            EXPECT_EQ(import.Meldungen[size_t(TImportPhase::Eingaben)], 0);
        EXPECT_FALSE(
            import.Texte.filter(QStringLiteral("Die Pakete werden entpackt … (")).isEmpty())
            << import.Texte.join(u'|').toStdString();
    }
}

// "Abbrechen" in the progress dialog while the worker unpacks: the import stops, says so, and
// nothing of it is installed; the dialog's buttons work again afterwards.
TEST_F(ZipImportFortschritt, CancelWhileUnpackingOnTheWorkerInstallsNothing)
{
    const QString zip = PaketeZip(2000);
    TFormImportZIP dialog;
    dialog.show();
    ASSERT_TRUE(dialog.ReadZipPackage(zip)) << Meldungen().join('|').toStdString();
    EXPECT_TRUE(dialog.btnSave->isEnabled());
    LoescheAufgezeichneteMeldungen();

    // Clicked from the window's loop as soon as the unpacking shows its first count.
    bool geklickt = false;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, &dialog, [&] {
        auto* f = dialog.findChild<QProgressDialog*>(QStringLiteral("EntpackFortschritt"));
        if (geklickt || !f || !f->isVisible() ||
            !f->labelText().startsWith(QStringLiteral("Die Pakete werden entpackt")))
            return;
        auto* knopf = f->findChild<QPushButton*>();
        ASSERT_TRUE(knopf);
        EXPECT_EQ(knopf->text(), QStringLiteral("Abbrechen"));
        geklickt = true;
        QTest::mouseClick(knopf, Qt::LeftButton);
    });
    wache.start(2);
    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    wache.stop();

    ASSERT_TRUE(geklickt);
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral(
                               "Das Entpacken wurde abgebrochen. Nichts wurde entpackt.")});
    EXPECT_EQ(PaketeInstalliert(), 0);
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Viele"))));
    EXPECT_EQ(AddOnRBSManager->Count(), 0);
}

} // namespace
