// The driver installer: when it comes at start, the question on closing, which setups it
// offers, missing, failing and hung setup programs, and the boot loader of a box chosen by its
// number (against the box emulator).
#include "common/Lesbarkeit.h"
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FoPdfAnsicht.h"
#include "core/ui/ULwAnwendung.h"
#include "devices/USetupLauf.h"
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
#include <QPdfView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <optional>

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

// A setup file in the data folder's "Treiber" with these bytes, executable when asked.
void LegeSetupDateiAn(const QString& relativ, const QByteArray& inhalt, bool ausfuehrbar = true)
{
    const QString datei = GlobalData->DatenPfad + QStringLiteral("Treiber/") + relativ;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                     (ausfuehrbar ? QFile::ExeOwner : QFile::Permissions()));
}

// A setup program in the data folder's "Treiber" made of a shell script.
void LegeSetupAn(const QString& relativ, const QByteArray& skript)
{
    LegeSetupDateiAn(relativ, "#!/bin/sh\n" + skript + "\n");
}

// Qt's own texts in German, as the program has them, for the life of the object.
class TQtAufDeutsch
{
public:
    TQtAufDeutsch() : m_Uebersetzer(LadeQtUebersetzungen(qApp)) {}
    ~TQtAufDeutsch()
    {
        if (m_Uebersetzer) {
            QCoreApplication::removeTranslator(m_Uebersetzer);
            delete m_Uebersetzer;
        }
    }
    TQtAufDeutsch(const TQtAufDeutsch&) = delete;
    TQtAufDeutsch& operator=(const TQtAufDeutsch&) = delete;
    bool Geladen() const { return m_Uebersetzer != nullptr; }

private:
    QTranslator* m_Uebersetzer;
};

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
    // Both cable setups are there when the dialog opens; the PL2303 one goes before the run.
    LegeSetupAn(QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe"), "exit 0");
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
    ASSERT_TRUE(QFile::remove(GlobalData->DatenPfad +
                              QStringLiteral("Treiber/KabelTreiber/pl2303hx/PL2303Setup.exe")));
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

// With the speech engine ticked and none of its setups there any more when the run starts,
// nothing was installed: the two missing files are reported, and the dialog stays open naming
// them, the program running.
TEST(Installer, NothingRanSaysSoAndStaysOpen)
{
    TProgrammUmgebung u(false);
    for (const QString& setup :
         {QStringLiteral("SprachEngine/lhttsged.exe"), QStringLiteral("SprachEngine/spchapi.exe")})
        LegeSetupAn(setup, "exit 0");
    TFormInstaller dialog;
    int beendet = 0;
    dialog.BeendeProgramm = [&beendet] { ++beendet; };
    dialog.show();
    dialog.cbSprachEngine->setChecked(true);
    ASSERT_TRUE(
        QDir(GlobalData->DatenPfad + QStringLiteral("Treiber/SprachEngine")).removeRecursively());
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
    // What is gone is no longer offered; with nothing left, there is nothing to start.
    EXPECT_FALSE(dialog.cbSprachEngine->isEnabled());
    EXPECT_FALSE(dialog.cbSprachEngine->isChecked());
    EXPECT_FALSE(dialog.btnInstallation->isEnabled());
    EXPECT_EQ(dialog.btnInstallation->text(), QStringLiteral("Installation starten"));
}

// A ticked setup that starts and fails (exit code, ended by a signal) leaves the installation
// incomplete: the failing step is named, nothing says "abgeschlossen", the program keeps
// running and the dialog stays open for another try; also when another ticked setup ran. A
// setup that something else ended reads apart from the user's own cancel ("wurde vom Benutzer
// abgebrochen"), also when it was the same signal the cancel sends; Qt speaks German as in the
// program.
TEST(Installer, AFailedSetupIsNamedAndTheDialogStaysOpen)
{
    const TQtAufDeutsch deutsch;
    ASSERT_TRUE(deutsch.Geladen()) << "package qt6-translations-l10n missing";
    const struct
    {
        const char* Name;
        QByteArray Ftdi;
        bool Pl2303Laeuft; // the PL2303 setup is ticked too and runs fine
        QString Grund;
    } faelle[] = {
        {"exit code 1", "exit 1", false,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: ist mit Fehlercode 1 beendet worden")},
        {"killed", "kill -KILL $$", false,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: wurde von außen zwangsweise beendet "
                        "(Signal SIGKILL)")},
        {"terminated by another program", "kill -TERM $$", false,
         QStringLiteral(
             "KabelTreiber/ftdi/CDM20814.exe: wurde von außen beendet (Signal SIGTERM)")},
        {"crashed", "kill -SEGV $$", false,
         QStringLiteral("KabelTreiber/ftdi/CDM20814.exe: ist abgestürzt (Speicherzugriffsfehler, "
                        "Signal SIGSEGV)")},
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

// Only what this computer holds is offered: an entry whose setup file (either of the speech
// engine's two) is missing is unticked and disabled, and says which file is missing; the start
// ticks the speech engine only where it is offered.
TEST(Installer, OnlySetupsFoundHereAreOffered)
{
    const QString pl2303 = QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe");
    const QString ftdi = QStringLiteral("KabelTreiber/ftdi/CDM20814.exe");
    const QString sprache1 = QStringLiteral("SprachEngine/lhttsged.exe");
    const QString sprache2 = QStringLiteral("SprachEngine/spchapi.exe");
    const struct
    {
        const char* Name;
        QStringList Vorhanden;
        bool Pl2303, Ftdi, Sprache; // offered
        QString SpracheGrund;
    } faelle[] = {
        {"none (Linux)",
         {},
         false,
         false,
         false,
         QStringLiteral("Nicht angeboten, die Setup-Dateien fehlen: SprachEngine/lhttsged.exe, "
                        "SprachEngine/spchapi.exe")},
        {"one part of the speech engine",
         {sprache1, ftdi},
         false,
         true,
         false,
         QStringLiteral("Nicht angeboten, die Setup-Datei fehlt: SprachEngine/spchapi.exe")},
        {"all", {pl2303, ftdi, sprache1, sprache2}, true, true, true, QString()},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        TProgrammUmgebung u(false);
        for (const QString& setup : fall.Vorhanden)
            LegeSetupAn(setup, "exit 0");
        TFormInstaller dialog;
        dialog.BeendeProgramm = [] {};
        EXPECT_TRUE(dialog.ZeigeBeimStart());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const struct
        {
            QCheckBox* Box;
            QLabel* Grund;
            bool Angeboten;
            QString Setup;
        } eintraege[] = {
            {dialog.cbPL2303, dialog.lblPL2303Fehlt, fall.Pl2303, pl2303},
            {dialog.cbFTDI, dialog.lblFTDIFehlt, fall.Ftdi, ftdi},
            {dialog.cbSprachEngine, dialog.lblSprachEngineFehlt, fall.Sprache, QString()}};
        for (const auto& e : eintraege) {
            SCOPED_TRACE(e.Box->text().toStdString());
            EXPECT_EQ(e.Box->isEnabled(), e.Angeboten);
            EXPECT_EQ(e.Grund->isVisible(), !e.Angeboten);
            if (!e.Angeboten) {
                EXPECT_FALSE(e.Box->isChecked());
            }
            if (!e.Angeboten && !e.Setup.isEmpty()) {
                EXPECT_EQ(e.Grund->text(),
                          QStringLiteral("Nicht angeboten, die Setup-Datei fehlt: ") + e.Setup);
            }
        }
        EXPECT_EQ(dialog.cbSprachEngine->isChecked(), fall.Sprache) << "ticked at start";
        if (!fall.Sprache) {
            EXPECT_EQ(dialog.lblSprachEngineFehlt->text(), fall.SpracheGrund);
        }
        EXPECT_EQ(dialog.btnInstallation->isEnabled(), fall.Pl2303 || fall.Ftdi || fall.Sprache);

        // A click on an entry that is not offered ticks nothing.
        LoescheAufgezeichneteMeldungen();
        QTest::mouseClick(dialog.cbPL2303, Qt::LeftButton);
        EXPECT_EQ(dialog.cbPL2303->isChecked(), fall.Pl2303);
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty() && fall.Vorhanden.isEmpty())
            dialog.grab().save(QDir(QString::fromLocal8Bit(ordner))
                                   .filePath(QStringLiteral("installer-angebot.png")));
    }
}

// One run at a time, and a setup that hangs (ignoring the request to end) can be stopped: while
// it runs, a second "Installation starten" (click or call) is refused and the dialog does not
// close; "Setup abbrechen" ends it, it is named as cancelled in the message, in the result and
// in the system log, and the setup that would have come next is not started.
TEST(Installer, OneSetupRunsAtATimeAndAHungOneIsCancelled)
{
    TProgrammUmgebung u(false);
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    const QString pl2303 = QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe");
    const QString treiber = GlobalData->DatenPfad + QStringLiteral("Treiber/");
    LegeSetupAn(pl2303, "echo x >> \"$(dirname \"$0\")/gestartet\"\ntrap '' TERM\n"
                        "while :; do sleep 1; done");
    LegeSetupAn(QStringLiteral("KabelTreiber/ftdi/CDM20814.exe"),
                "touch \"$(dirname \"$0\")/gelaufen\"");
    const QString gestartet = treiber + QStringLiteral("KabelTreiber/pl2303hx/gestartet");
    const auto anzahlStarts = [&gestartet] {
        QFile f(gestartet);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('x')) : 0;
    };

    TFormInstaller dialog;
    int beendet = 0;
    dialog.BeendeProgramm = [&beendet] { ++beendet; };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.cbPL2303->setChecked(true);
    dialog.cbFTDI->setChecked(true);
    LoescheAufgezeichneteMeldungen();

    // What the user does while the setup hangs; the run's own wait delivers the timer.
    bool gesehen = false;
    bool knopfAn = true;
    bool geschlossen = true;
    QString laufText;
    QTimer waehrendDesLaufs;
    waehrendDesLaufs.setInterval(10);
    QObject::connect(&waehrendDesLaufs, &QTimer::timeout, [&] {
        if (gesehen || !dialog.SetupLaeuft() || anzahlStarts() == 0)
            return;
        gesehen = true;
        knopfAn = dialog.btnInstallation->isEnabled();
        KlickeInstaller(*dialog.btnInstallation);
        dialog.InstallationStarten();
        geschlossen = dialog.close();
        laufText = dialog.lblLauf->isVisible() ? dialog.lblLauf->text() : QString();
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            dialog.grab().save(QDir(QString::fromLocal8Bit(ordner))
                                   .filePath(QStringLiteral("installer-lauf.png")));
        KlickeInstaller(*dialog.btnSetupAbbrechen);
    });
    waehrendDesLaufs.start();
    KlickeInstaller(*dialog.btnInstallation); // returns when the run is over
    waehrendDesLaufs.stop();

    ASSERT_TRUE(gesehen) << "the setup never ran";
    EXPECT_FALSE(knopfAn) << "\"Installation starten\" could be clicked during the run";
    EXPECT_FALSE(geschlossen) << "the dialog closed while a setup ran";
    EXPECT_EQ(laufText, QStringLiteral("Setup läuft: ") + pl2303);
    EXPECT_EQ(anzahlStarts(), 1) << "a second run started";
    EXPECT_FALSE(QFile::exists(treiber + QStringLiteral("KabelTreiber/ftdi/gelaufen")))
        << "the next setup was started after the cancel";
    const QString abbruch = pl2303 + QStringLiteral(": wurde vom Benutzer abgebrochen");
    EXPECT_EQ(
        Meldungstexte(),
        QStringList{QStringLiteral("Die Treiber-Installation wurde abgebrochen.\n") + abbruch});
    EXPECT_EQ(dialog.lblErgebnis->text(),
              QStringLiteral("Abgebrochen:\n") + abbruch +
                  QStringLiteral("\nNicht installiert:\nKabelTreiber/ftdi/CDM20814.exe"));
    const QString systemLog = QString::fromUtf8(log.SystemLog());
    EXPECT_TRUE(systemLog.contains(QStringLiteral("PL2303Setup.exe vom Benutzer abgebrochen")))
        << systemLog.toStdString();
    EXPECT_TRUE(systemLog.contains(QStringLiteral("zweiter Start wurde abgelehnt")));
    EXPECT_EQ(beendet, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.SetupLaeuft());
    EXPECT_FALSE(dialog.pnlLauf->isVisible());
    EXPECT_TRUE(dialog.btnInstallation->isEnabled());
    EXPECT_EQ(dialog.btnInstallation->text(), QStringLiteral("Installation starten"));
}

// A setup the system refuses to start is named with its reason in German, with Qt's own texts
// in German as in the program; the system's words go to the log as Qt gave them.
TEST(Installer, SetupThatCannotStartIsNamedInGerman)
{
    const TQtAufDeutsch deutsch;
    ASSERT_TRUE(deutsch.Geladen()) << "package qt6-translations-l10n missing";
    const QString ftdi = QStringLiteral("KabelTreiber/ftdi/CDM20814.exe");
    const struct
    {
        const char* Name;
        QByteArray Inhalt;
        bool Ausfuehrbar;
        const char* Grund;
        const char* ImLog; // Qt's own words for it
    } faelle[] = {
        {"not executable", "#!/bin/sh\nexit 0\n", false, "keine Berechtigung zum Ausführen",
         "Zugriff verweigert"},
        {"its interpreter is missing", "#!/gibt/es/nicht\nexit 0\n", true,
         "das Programm, das die Datei ausführen soll, fehlt", "nicht gefunden werden"},
        {"a Windows program", QByteArray("MZ\x90\0\3\0\0\0", 8) + QByteArray(120, '\0'), true,
         "kein unter Linux ausführbares Programm", "Exec format error"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        TProgrammUmgebung u(false);
        QTemporaryDir logOrdner;
        TLogUmleitung log(logOrdner.path());
        LegeSetupDateiAn(ftdi, fall.Inhalt, fall.Ausfuehrbar);
        TFormInstaller dialog;
        dialog.BeendeProgramm = [] {};
        dialog.show();
        dialog.cbFTDI->setChecked(true);
        LoescheAufgezeichneteMeldungen();
        KlickeInstaller(*dialog.btnInstallation);
        const QString grund = ftdi + QStringLiteral(": konnte nicht gestartet werden (") +
                              QString::fromUtf8(fall.Grund) + QLatin1Char(')');
        EXPECT_EQ(
            Meldungstexte(),
            QStringList{QStringLiteral("Die Treiber-Installation ist nicht abgeschlossen.\n") +
                        grund});
        EXPECT_EQ(dialog.lblErgebnis->text(), QStringLiteral("Fehlgeschlagen:\n") + grund);
        EXPECT_TRUE(QString::fromUtf8(log.SystemLog()).contains(QString::fromUtf8(fall.ImLog)))
            << log.SystemLog().toStdString();
    }
}

// QProcess's error kinds and the system's reasons it passes on, in German, whether Qt worded
// them in English or, with its translations loaded, in German.
TEST(SetupLauf, ProcessErrorsAreSaidInGerman)
{
    const struct
    {
        bool QtDeutsch;
        QProcess::ProcessError Fehler;
        const char* Text;
        const char* Deutsch;
    } faelle[] = {
        {false, QProcess::FailedToStart, "execvp: Permission denied",
         "konnte nicht gestartet werden (keine Berechtigung zum Ausführen)"},
        {true, QProcess::FailedToStart, "execvp: Zugriff verweigert",
         "konnte nicht gestartet werden (keine Berechtigung zum Ausführen)"},
        {false, QProcess::FailedToStart, "execve: No such file or directory",
         "konnte nicht gestartet werden (Datei nicht gefunden)"},
        {true, QProcess::FailedToStart,
         "execvp: Die Datei oder das Verzeichnis konnte nicht gefunden werden",
         "konnte nicht gestartet werden (Datei nicht gefunden)"},
        {true, QProcess::FailedToStart, "execvp: Permission denied",
         "konnte nicht gestartet werden (keine Berechtigung zum Ausführen)"},
        {false, QProcess::FailedToStart, "Exec format error",
         "konnte nicht gestartet werden (kein unter Linux ausführbares Programm)"},
        {false, QProcess::FailedToStart, "fork: Resource temporarily unavailable",
         "konnte nicht gestartet werden (zu viele laufende Prozesse)"},
        {false, QProcess::FailedToStart, "Process failed to start: something new",
         "konnte nicht gestartet werden (Einzelheiten in \"LogSystem.txt\")"},
        {false, QProcess::Crashed, "", "ist abgestürzt oder wurde von außen beendet"},
        {false, QProcess::Timedout, "Process operation timed out",
         "hat nicht rechtzeitig geantwortet "
         "(Einzelheiten in \"LogSystem.txt\")"},
        {false, QProcess::WriteError, "Broken pipe",
         "nahm keine Eingaben an (Verbindung zum Programm unterbrochen)"},
        {true, QProcess::ReadError, "Input/output error",
         "lieferte keine lesbare Ausgabe (Ein-/Ausgabefehler)"},
        {false, QProcess::UnknownError, "", "ist mit einem unbekannten Fehler beendet worden"},
    };
    for (const auto& fall : faelle) {
        std::optional<TQtAufDeutsch> deutsch;
        if (fall.QtDeutsch)
            deutsch.emplace();
        EXPECT_EQ(ProzessFehlerAufDeutsch(fall.Fehler, QString::fromUtf8(fall.Text)),
                  QString::fromUtf8(fall.Deutsch))
            << fall.Text;
    }
    // A signal nobody named gets its name at least.
    EXPECT_EQ(SignalEndeAufDeutsch(SIGUSR1),
              QStringLiteral("wurde durch das Signal SIGUSR1 beendet"));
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

// The dialog over a program folder of its own, empty until the test puts files there.
struct TInstallerImProgrammordner
{
    TInstallerImProgrammordner()
    {
        EXPECT_TRUE(Programm.isValid());
        GlobalData->ProgrammPfad = Programm.path() + QLatin1Char('/');
        Dialog.emplace();
        Dialog->BeendeProgramm = [] {};
    }
    TProgrammUmgebung U{false};
    QTemporaryDir Programm;
    std::optional<TFormInstaller> Dialog;
};

} // namespace

// The link to the box driver's guide opens it in the program's own PDF window, so a PC without
// a PDF viewer shows it too; a guide missing from the installation is named.
TEST(Installer, HelpLinkShowsTheShippedGuideInTheProgram)
{
    TInstallerImProgrammordner installer;
    const QTemporaryDir& programm = installer.Programm;
    TFormInstaller& dialog = *installer.Dialog;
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

// The firmware loader is handed to the desktop; a missing loader is named, and one the desktop
// cannot start is said in German instead of nothing happening.
TEST(Installer, FirmwareLoaderThatCannotStartIsSaid)
{
    TInstallerImProgrammordner ordner;
    TFormInstaller& dialog = *ordner.Dialog;
    QList<QUrl> geoeffnet;
    bool startet = false;
    dialog.OeffneMitDesktop = [&](const QUrl& url) {
        geoeffnet << url;
        return startet;
    };
    const QString datei =
        ordner.Programm.filePath(QStringLiteral("USB/Firmware/USB_FirmwareLoader.exe"));

    LoescheAufgezeichneteMeldungen();
    dialog.btnFirmwareLoader->click();
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden")});
    EXPECT_TRUE(geoeffnet.isEmpty());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile loader(datei);
    ASSERT_TRUE(loader.open(QIODevice::WriteOnly));
    loader.close();
    for (const bool gelingt : {false, true}) {
        SCOPED_TRACE(gelingt ? "started" : "cannot start");
        startet = gelingt;
        geoeffnet.clear();
        LoescheAufgezeichneteMeldungen();
        dialog.btnFirmwareLoader->click();
        EXPECT_EQ(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(datei)});
        const QStringList meldungen = Meldungstexte();
        if (gelingt) {
            EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(meldungen.size(), 1);
            EXPECT_TRUE(meldungen[0].contains(QStringLiteral("konnte nicht gestartet werden")) &&
                        meldungen[0].contains(datei))
                << meldungen[0].toStdString();
        }
    }
}
