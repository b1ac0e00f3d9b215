// The driver installer: when it comes at start, the question on closing, missing setup
// programs and the boot loader of a box chosen by its number (against the box emulator).
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "devices/ui/FoInstaller.h"
#include "devices/usb/UUSBZugriff.h"
#include "usb/BoxEmulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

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
