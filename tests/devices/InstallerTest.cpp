// The driver installer: when it comes at start, the question on closing, missing setup
// programs and the boot loader of a box chosen by its number (against the box emulator).
#include "common/Lesbarkeit.h"
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FoPdfAnsicht.h"
#include "devices/ui/FoInstaller.h"
#include "devices/usb/UUSBZugriff.h"
#include "usb/BoxEmulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QPdfView>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A left click on the button, as the user gives it.
void KlickeInstaller(QPushButton& knopf)
{
    const QPointF mitte = QRectF(knopf.rect()).center();
    for (const QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent maus(art, mitte, knopf.mapToGlobal(mitte), Qt::LeftButton,
                         art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&knopf, &maus);
    }
}

// A setup program in the data folder's "Treiber" made of a shell script.
void LegeSetupAn(const QString& relativ, const QByteArray& skript)
{
    const QString datei = GlobalData->DatenPfad + QStringLiteral("Treiber/") + relativ;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + skript + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

using Lesbarkeit::TextKontrast;

QString Installer()
{
    return RegLeseString(RegKeyEinstellungen, QStringLiteral("LapwerkInstaller"));
}

TEST(Installer, ShownAtStartUntilTheUserDeclines)
{
    TProgrammUmgebung u(false);
    const struct
    {
        const char* Name;
        bool BeimStart;
        int Antwort;
        QString Erwartet;
        bool GefragtErwartet;
    } faelle[] = {
        {"yes: not again", true, mrYes, QStringLiteral("Checked"), true},
        {"no: again next time", true, mrNo, QString(), true},
        {"opened on demand: no question", false, mrYes, QStringLiteral("unverändert"), false},
    };
    for (const auto& fall : faelle) {
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("LapwerkInstaller"),
                          QStringLiteral("unverändert"));
        LoescheAufgezeichneteMeldungen();
        TFormInstaller dialog;
        if (fall.BeimStart) {
            RegSchreibeString(RegKeyEinstellungen, QStringLiteral("LapwerkInstaller"), QString());
            EXPECT_TRUE(dialog.ZeigeBeimStart()) << fall.Name;
            EXPECT_TRUE(dialog.cbSprachEngine->isChecked()) << fall.Name;
        }
        LegeAntwortFest(fall.Antwort);
        dialog.Schliessen();
        EXPECT_EQ(Installer(), fall.Erwartet) << fall.Name;
        EXPECT_EQ(AufgezeichneteMeldungen().size() == 1, fall.GefragtErwartet) << fall.Name;
    }
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("LapwerkInstaller"),
                      QStringLiteral("Checked"));
    TFormInstaller dialog;
    EXPECT_FALSE(dialog.ZeigeBeimStart());
}

TEST(Installer, MissingSetupIsReportedAndTheOthersStillRun)
{
    TProgrammUmgebung u(false);
    // Only the FTDI setup exists, in the data folder's "Treiber".
    const QString ftdi = GlobalData->DatenPfad + QStringLiteral("Treiber/KabelTreiber/ftdi/");
    ASSERT_TRUE(QDir().mkpath(ftdi));
    QFile skript(ftdi + QStringLiteral("CDM20814.exe"));
    ASSERT_TRUE(skript.open(QIODevice::WriteOnly));
    skript.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/gelaufen\"\n");
    skript.close();
    skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(TFormInstaller::FindeSetup(QStringLiteral("KabelTreiber/ftdi/CDM20814.exe")),
              ftdi + QStringLiteral("CDM20814.exe"));

    TFormInstaller dialog;
    int beendet = 0;
    dialog.BeendeProgramm = [&beendet] { ++beendet; };
    dialog.show();
    dialog.cbPL2303->setChecked(true);
    dialog.cbFTDI->setChecked(true);
    dialog.cbSprachEngine->setChecked(false);
    LoescheAufgezeichneteMeldungen();
    KlickeInstaller(*dialog.btnInstallation);
    const QStringList texte = Meldungstexte();
    ASSERT_GE(texte.size(), 1);
    EXPECT_EQ(texte.first(),
              QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe\n nicht gefunden !"));
    EXPECT_TRUE(QFile::exists(ftdi + QStringLiteral("gelaufen")));
    // One setup ran: complete, the dialog closes and the program ends.
    EXPECT_TRUE(texte.contains(QStringLiteral("Die Treiber-Installation ist abgeschlossen")));
    EXPECT_EQ(dialog.btnInstallation->text(), QStringLiteral("Installation starten"));
    EXPECT_EQ(beendet, 1);
    EXPECT_FALSE(dialog.isVisible());
}

// With the speech engine ticked and none of its setups there, nothing was installed: the two
// missing files are reported, and the dialog stays open naming them, the program running.
TEST(Installer, NothingRanSaysSoAndStaysOpen)
{
    TProgrammUmgebung u(false);
    TFormInstaller dialog;
    int beendet = 0;
    dialog.BeendeProgramm = [&beendet] { ++beendet; };
    dialog.show();
    dialog.cbSprachEngine->setChecked(true);
    LoescheAufgezeichneteMeldungen();
    KlickeInstaller(*dialog.btnInstallation);
    EXPECT_EQ(Meldungstexte(),
              (QStringList{QStringLiteral("SprachEngine/lhttsged.exe\n nicht gefunden !"),
                           QStringLiteral("SprachEngine/spchapi.exe\n nicht gefunden !")}));
    EXPECT_EQ(beendet, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.lblErgebnis->text(),
              QStringLiteral("Nicht installiert:\nSprachEngine/lhttsged.exe\n"
                             "SprachEngine/spchapi.exe"));
    EXPECT_TRUE(dialog.btnInstallation->isEnabled());
}

// A ticked setup that starts and fails (exit code, killed) leaves the installation incomplete:
// the failing step is named, nothing says "abgeschlossen", the program keeps running and the
// dialog stays open for another try; also when another ticked setup ran.
TEST(Installer, AFailedSetupIsNamedAndTheDialogStaysOpen)
{
    const struct
    {
        const char* Name;
        QByteArray Ftdi;
        bool Pl2303Laeuft; // the PL2303 setup is ticked too and runs fine
        QString Grund;
    } faelle[] = {
        {"exit code 1", "exit 1", false,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: ist mit Fehlercode 1 beendet worden")},
        {"killed", "kill -9 $$", false,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: wurde abgebrochen")},
        {"exit code 3 after another setup ran", "exit 3", true,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: ist mit Fehlercode 3 beendet worden")},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        TProgrammUmgebung u(false);
        LegeSetupAn(QStringLiteral("KabelTreiber/ftdi/CDM20814.exe"), fall.Ftdi);
        if (fall.Pl2303Laeuft)
            LegeSetupAn(QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe"), "exit 0");
        TFormInstaller dialog;
        int beendet = 0;
        dialog.BeendeProgramm = [&beendet] { ++beendet; };
        dialog.show();
        dialog.cbPL2303->setChecked(fall.Pl2303Laeuft);
        dialog.cbFTDI->setChecked(true);
        dialog.cbSprachEngine->setChecked(false);
        LoescheAufgezeichneteMeldungen();
        KlickeInstaller(*dialog.btnInstallation);
        EXPECT_EQ(
            Meldungstexte(),
            QStringList{QStringLiteral("Die Treiber-Installation ist nicht abgeschlossen.\n") +
                        fall.Grund});
        EXPECT_EQ(beendet, 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.lblErgebnis->text(), QStringLiteral("Fehlgeschlagen:\n") + fall.Grund);
        EXPECT_TRUE(dialog.btnInstallation->isEnabled());
        EXPECT_EQ(dialog.btnInstallation->text(), QStringLiteral("Installation starten"));
    }
}

// The failure text reads (contrast 4.5:1 or more) without a skin and under every shipped one.
TEST(Installer, FailureTextReadsUnderEverySkin)
{
    TProgrammUmgebung u(false);
    LegeSetupAn(QStringLiteral("KabelTreiber/ftdi/CDM20814.exe"), "exit 1");
    const Lesbarkeit::StyleSheetZurueck zurueck;
    const auto liste = Lesbarkeit::MitgelieferteSkins();
    ASSERT_GE(liste.size(), 6) << "no skin, three built in, two in the data folder";
    for (const auto& [name, sheet] : liste) {
        SCOPED_TRACE(name.toStdString());
        qApp->setStyleSheet(sheet);
        TFormInstaller dialog;
        dialog.BeendeProgramm = [] {};
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.cbFTDI->setChecked(true);
        dialog.cbSprachEngine->setChecked(false);
        LoescheAufgezeichneteMeldungen();
        KlickeInstaller(*dialog.btnInstallation);
        ASSERT_FALSE(dialog.lblErgebnis->text().isEmpty());
        QApplication::processEvents();
        EXPECT_GE(TextKontrast(dialog.lblErgebnis->grab().toImage()), 4.5);
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            dialog.grab().save(QDir(QString::fromLocal8Bit(ordner))
                                   .filePath(QStringLiteral("installer-fehler-%1.png").arg(name)));
    }
}

TEST(Installer, BootLoaderGoesToTheBoxWithTheEnteredNumber)
{
    TProgrammUmgebung u(false);
    auto emulator = std::make_unique<TBoxEmulator>();
    TBoxEmulator* emu = emulator.get();
    ErzeugeUsbZugriff(std::move(emulator));
    emu->NeueBox(1, 2);
    emu->NeueBox(1, 1);

    const struct
    {
        int Nummer;
        const char* Meldung;
        int BootBox; // -1: no box gets "F"
    } faelle[] = {
        {1, "Bootloader Befehl wurde abgeschickt", 1},
        {2, "Bootloader Befehl wurde abgeschickt", 0},
        {3, "Sensor-Modulnummer nicht gefunden ", -1},
    };
    for (const auto& fall : faelle) {
        TFormInstaller dialog;
        dialog.seBoxNummer->setValue(fall.Nummer);
        LoescheAufgezeichneteMeldungen();
        emu->LoescheProtokoll();
        dialog.BootLoaderAktivieren();
        EXPECT_EQ(Meldungstexte(), QStringList{QString::fromUtf8(fall.Meldung)})
            << "box " << fall.Nummer;
        std::vector<int> boot;
        for (const auto& [box, befehl] : emu->Protokoll())
            if (befehl == 'F')
                boot.push_back(box);
        EXPECT_EQ(boot, fall.BootBox < 0 ? std::vector<int>{} : std::vector<int>{fall.BootBox})
            << "box " << fall.Nummer;
    }
    FreigebeUsbZugriff();

    TFormInstaller ohneBox;
    LoescheAufgezeichneteMeldungen();
    ohneBox.BootLoaderAktivieren();
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Keine Sensor-Modul gefunden")});
}

} // namespace

// The link to the box driver's guide opens it in the program's own PDF window, so a PC without
// a PDF viewer shows it too; a guide missing from the installation is named.
TEST(Installer, HelpLinkShowsTheShippedGuideInTheProgram)
{
    TProgrammUmgebung u(false);
    QTemporaryDir programm;
    ASSERT_TRUE(programm.isValid());
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    TFormInstaller dialog;
    dialog.BeendeProgramm = [] {};
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTabBar* reiter = dialog.Seiten->tabBar();
    QTest::mouseClick(reiter, Qt::LeftButton, Qt::NoModifier, reiter->tabRect(1).center());
    ASSERT_TRUE(dialog.lblHilfe->isVisible());
    const auto klickeLink = [&] {
        QTest::mouseClick(dialog.lblHilfe, Qt::LeftButton, Qt::NoModifier,
                          QPoint(12, dialog.lblHilfe->height() / 2));
    };
    const QString datei =
        programm.filePath(QStringLiteral("Doku/LwZT-USB-Treiber-Installieren.pdf"));

    LoescheAufgezeichneteMeldungen();
    klickeLink();
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden")});
    EXPECT_EQ(dialog.findChild<TFormPdfAnsicht*>(), nullptr);

    ASSERT_TRUE(QDir().mkpath(programm.filePath(QStringLiteral("Doku"))));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(LW_SHIPPED_DATA_DIR
                                   "/Programmordner/Doku/LwZT-USB-Treiber-Installieren.pdf"),
                    datei));
    LoescheAufgezeichneteMeldungen();
    klickeLink();
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    TFormPdfAnsicht* ansicht = dialog.findChild<TFormPdfAnsicht*>();
    ASSERT_NE(ansicht, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht));
    EXPECT_EQ(ansicht->Datei(), datei);
    EXPECT_GE(ansicht->SeitenAnzahl(), 1);
    EXPECT_EQ(ansicht->Seite(), 0);
    // The page is drawn: its text shows in the view.
    EXPECT_TRUE(WarteBis([&] {
        const QImage bild = ansicht->Ansicht->viewport()->grab().toImage();
        int dunkel = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                dunkel += qGray(bild.pixel(x, y)) < 100;
        return dunkel > 200;
    }));
    const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
    if (!ordner.isEmpty())
        ansicht->grab().save(
            QDir(QString::fromLocal8Bit(ordner)).filePath(QStringLiteral("installer-hilfe.png")));
    ansicht->close();
}
