// The start centre's info page: the tree sections and the frame events that rebuild them, and
// the diagnostic export of the fixture's tracks compared with stored reports.
#include "common/TempDataFolder.h"
#include "common/TestRennbahnDaten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/URegHelper.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "devices/usb/UUSBGeraete.h"
#include "devices/usb/UsbTestUmgebung.h"
#include "race/UDiagnoseExport.h"
#include "race/ui/FrInfoEinstellungen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds the program's global objects anew around each test, on top of the emulated USB
// environment: the registry file lies in m_Dateien, the data folder in m_Daten. Tests change
// GlobalData directly and leave the clearing up to TearDown.
class InfoEinstellungen : public UsbTestUmgebung
{
protected:
    void SetUp() override
    {
        // A failed assertion in here skips the test body, but gtest still runs TearDown.
        UsbTestUmgebung::SetUp();
        ASSERT_TRUE(m_Daten.IstBereit()) << m_Daten.Fehler().toStdString();
        ASSERT_TRUE(m_Dateien.isValid());
        ErzeugeRegHelper(m_Dateien.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        // GlobalData is written from here on, so ErzeugeLkData has to come first.
        GlobalData->DatenPfad = m_Daten.DatenPfad();
        ErzeugeExtendedKonfig();
        ASSERT_TRUE(m_Daten.VerbindeDataModul2());
        QString fehler;
        // Supplies the tracks that the tests later load by name through DBCache; it follows the
        // database connection above.
        ASSERT_TRUE(TestRennbahnDaten::FuelleMitCache(&fehler)) << fehler.toStdString();
        // Tests count the recorded messages exactly, so whatever the setup reported must not be
        // among them.
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        FreigebeRennbahnDevList(); // the loaded track's device list, as the program ends
        // Configuration, global data and registry go in the reverse order of their creation.
        FreigebeDBCache();
        FreigebeExtendedKonfig();
        FreigebeLkData();
        FreigebeRegHelper();
        LoescheAufgezeichneteMeldungen();
        UsbTestUmgebung::TearDown();
    }

    // The session of the stored reports: screens on the main monitor and one extra monitor,
    // timed training, qualifying by laps.
    static void Sitzung()
    {
        tSession& s = GlobalData->Session;
        // Counts the extra monitors only. Index 0 of the screen arrays is the main monitor, index
        // 1 the first extra one.
        s.AllgemeineEinstellungen.seAnzahlMonitore = 1;
        s.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Klassik");
        s.sessionScreenAuswahlR.FahrerFix[0] = true;
        s.sessionScreenAuswahlT.ScreenName[1] = QStringLiteral("Training Groß");
        s.cbShowMonStartampel[1] = true;
        s.RennRunden = 20;
        s.RennEnde = 1;
        // With mode 1 the value of TrZeitRunden is minutes: the tree shows "Zeittraining 5 Min.".
        // Mode 0 shows "Freies Training".
        s.TrModus = 1;
        s.TrZeitRunden = 5;
        s.QualiModus = 2;
        s.QualiRunden = 3;
        // The dot in the name separates folders: "Zusatz.Paket1" belongs to AddOn/Zusatz/Paket1/,
        // which is created below.
        s.OptionenRennen.AktiveAddOns = {QStringLiteral("Zusatz.Paket1")};
        // Control Unit values run up to 15 and are shown as percentages: 15 gives 100 %, 7 gives
        // 46 %.
        s.ControlCenterCU.CUGeschwindigkeit = 15;
        s.ControlCenterCU.CUBremse = 7;
        s.ControlCenterCU.CUTankInhalt = 15;
        // The folder is appended without a separator, so DatenPfad has to end with a slash.
        const QString paket = GlobalData->DatenPfad + QStringLiteral("AddOn/Zusatz/Paket1/");
        ASSERT_TRUE(QDir().mkpath(paket));
        // The file is closed when f goes out of scope, so its content is complete before a report
        // or the tree reads it.
        QFile f(paket + QStringLiteral("ConfigPackage.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><items><Info>"
                "<Version>1.2</Version><Entwickler>Team Blau</Entwickler></Info></items>");
    }

    static tDiagnoseUmfeld Umfeld()
    {
        // Starts from the real environment and overrides what changes with time, build or machine;
        // otherwise the report could not equal a stored file.
        tDiagnoseUmfeld u = AktuellesDiagnoseUmfeld();
        u.Jetzt = QDateTime(QDate(2026, 3, 14), QTime(10, 20, 30));
        u.VersionZeile = QStringLiteral("Lapwerk-ZT Version 3.0.0 (Build 0)");
        u.Betriebssystem = QStringLiteral("Debian GNU/Linux 12");
        u.Ist64Bit = true;
        u.ProgrammPfad = QStringLiteral("/opt/lapwerk/");
        u.DatenPfad = QStringLiteral("/daten/");
        return u;
    }

    // The report written as the file gets it, compared with the stored one.
    void VergleicheMitGespeichert(const QString& name)
    {
        // The new report gets the same name as the stored one but lies in the temporary folder, so
        // the stored file is never overwritten.
        const QString datei = m_Dateien.filePath(name);
        QString fehler;
        ASSERT_TRUE(SchreibeDiagnoseBericht(datei, ErzeugeDiagnoseBericht(Umfeld()), fehler))
            << fehler.toStdString();
        QFile ist(datei);
        // LW_TEST_DATA_DIR is a string literal macro, joined to the rest of the path by the
        // compiler.
        QFile soll(QStringLiteral(LW_TEST_DATA_DIR "/race/") + name);
        ASSERT_TRUE(ist.open(QIODevice::ReadOnly));
        ASSERT_TRUE(soll.open(QIODevice::ReadOnly)) << "written to " << datei.toStdString();
        // Both files are opened without text mode, so the comparison is byte for byte and includes
        // the encoding and the \r\n line ends.
        EXPECT_EQ(ist.readAll(), soll.readAll()) << "compare " << datei.toStdString();
    }

    // Goes one level deep only; the details under an add-on need a second call on that add-on's
    // item.
    static QStringList Kinder(const QTreeWidgetItem* item)
    {
        QStringList texte;
        for (int i = 0; i < item->childCount(); ++i)
            texte << item->child(i)->text(0);
        return texte;
    }

    // Both folders are members, so they are removed only after TearDown has released everything
    // that uses them.
    TTempDataFolder m_Daten;
    QTemporaryDir m_Dateien;
};

} // namespace

TEST_F(InfoEinstellungen, ReportOfTheAnalogueTrackWithTheEmulatedBox)
{
    Emu->NeueBox(dtSensorModul, 5);
    Sitzung();
    ASSERT_TRUE(DBCache->LadeRennbahn(TestRennbahnDaten::Analogbahn));
    // Taken after the load, because the inputs are set on the device list of the loaded track. The
    // changes stay in memory.
    TDevice* box = GlobalData->Rennbahn.DevList->GetDevice(0);
    // Input 3 carries two functions at once, which the report joins with a plus sign:
    // "Start/Ziel+Zwischenzeit(2)", the 2 being the value of Zwischenzeit.
    box->Eingang[3].StartZiel = 1;
    box->Eingang[3].Zwischenzeit = 2;
    box->Eingang[3].Slot = 1;
    box->Eingang[4].TankenEinfahrt = 1;
    box->Eingang[4].NurEinFzDarfTanken = true;
    box->Eingang[4].OptionTankenEinfahrt = 4;
    box->Eingang[4].TasterInputs = 9;
    box->Eingang[4].Slot = 2;
    tSchaltRegel& regel = box->Schaltregel[8][2][22];
    regel.Aktiv = true;
    regel.Invertierung = true;
    regel.Ausg1 = 5;
    // Checked on its own so that a wrong input line is shown directly and not only as a difference
    // of whole reports.
    EXPECT_EQ(EingangsZeile(*box, 3),
              QStringLiteral("  E3:  Spur=1 Start/Ziel+Zwischenzeit(2)\r\n"));
    VergleicheMitGespeichert(QStringLiteral("Diagnose-analog.txt"));
}

TEST_F(InfoEinstellungen, ReportOfTheControlUnitTrackWithoutBoxes)
{
    Sitzung();
    ASSERT_TRUE(DBCache->LadeRennbahn(TestRennbahnDaten::CUBahn));
    // Loading the track has to set this flag by itself; the test does not set it.
    ASSERT_TRUE(GlobalData->RunTime.CUBahn);
    GlobalData->Session.sCUVersion = QStringLiteral("5337");
    GlobalData->Session.sCUVersionDate = QStringLiteral("2019");
    VergleicheMitGespeichert(QStringLiteral("Diagnose-cu.txt"));
    // Made again as a string to check the ending by itself: without NeueBox the last line says
    // that no hardware was found.
    const QString bericht = ErzeugeDiagnoseBericht(Umfeld());
    EXPECT_TRUE(
        bericht.endsWith(QStringLiteral("\r\n*** Keine Lapwerk USB-Hardware gefunden ***\r\n")));
}

TEST_F(InfoEinstellungen, HeadingsAreFilledWithDashesUpTo71Characters)
{
    // Exactly at the limit: no dash is added, only the line breaks around the text.
    const QString lang(71, QLatin1Char('T'));
    EXPECT_EQ(BerichtUeberschrift(lang), QStringLiteral("\r\n") + lang + QStringLiteral("\r\n"));
    // One character beyond the limit: the heading is neither cut nor filled.
    EXPECT_EQ(BerichtUeberschrift(lang + QLatin1Char('!')),
              QStringLiteral("\r\n") + lang + QStringLiteral("!\r\n"));
    // Six letters are filled up to 71 characters; with \r\n before and after that makes 75.
    EXPECT_EQ(BerichtUeberschrift(QStringLiteral("Rennen")).size(), 2 + 71 + 2);
    EXPECT_EQ(BerichtCheck(true, QStringLiteral("a")), QStringLiteral("[x] a\r\n"));
    EXPECT_EQ(BerichtCheck(false, QStringLiteral("a")), QStringLiteral("[ ] a\r\n"));
    EXPECT_EQ(CUProzent(15), 100);
    // 7 of 15 is 46.67 %, and the fraction is cut, not rounded up to 47.
    EXPECT_EQ(CUProzent(7), 46);
    EXPECT_EQ(CUProzent(0), 0);
}

TEST_F(InfoEinstellungen, FrameEventsRebuildTheirSections)
{
    Sitzung();
    // Overrides the one extra monitor of Sitzung, so three rows without a monitor prefix remain.
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 0;
    ASSERT_TRUE(DBCache->LadeRennbahn(TestRennbahnDaten::CUBahn));
    TFrameInfoEinstellungen info;
    info.FrameChange(QStringLiteral("InfoRefresh"));
    using A = TFrameInfoEinstellungen;
    // "Training Groß" was given to monitor 1, so the main monitor's training row has no name.
    EXPECT_EQ(Kinder(info.Abschnitte[A::Rennbildschirme]),
              QStringList({"Rennen: Klassik", "Training: ", "Quali: "}));
    EXPECT_EQ(Kinder(info.Abschnitte[A::Kategorien]),
              QStringList({"Fahrer: Alle Kategorien", "Fahrzeug: Alle Kategorien"}));
    EXPECT_EQ(Kinder(info.Abschnitte[A::AddOns]), QStringList({"Zusatz.Paket1"}));
    EXPECT_EQ(Kinder(info.Abschnitte[A::AddOns]->child(0)),
              QStringList({"Version : 1.2", "Entwickler : Team Blau"}));
    // The order matters: the checks further down read the training row as index 2.
    EXPECT_EQ(Kinder(info.Abschnitte[A::Weitere]),
              QStringList({"TankInhalt von den Fahrzeugen holen (Carrera-Tanken)",
                           "TankInhalt: 100 % GeschwWert: 100 % BremsWert: 46 %",
                           "Zeittraining 5 Min.", "Qualifikation 3 Runden"}));
    // Only the beginning is compared, since the version number changes with the build.
    EXPECT_TRUE(Kinder(info.Abschnitte[A::System]).first().startsWith("Lapwerk-ZT Version "));
    EXPECT_EQ(info.VersionZeile(), Kinder(info.Abschnitte[A::System]).first());

    // "InfoRBSRefresh" rebuilds race screens and categories only.
    tSession& s = GlobalData->Session;
    // Three rows for each monitor, the main one included: 3 * (1 + 2) = 9, so child 8 is the last
    // row, qualifying on monitor 2.
    s.AllgemeineEinstellungen.seAnzahlMonitore = 2;
    s.OptionenRennen.AktiveAddOns.clear();
    s.TrModus = 0;
    info.FrameChange(QStringLiteral("InfoRBSRefresh"));
    EXPECT_EQ(info.Abschnitte[A::Rennbildschirme]->childCount(), 9);
    EXPECT_EQ(info.Abschnitte[A::Rennbildschirme]->child(8)->text(0),
              QStringLiteral("Monitor 2 Quali: "));
    // The list of active add-ons is empty by now; the old row shows that this event left the
    // section alone.
    EXPECT_EQ(info.Abschnitte[A::AddOns]->childCount(), 1);
    EXPECT_EQ(Kinder(info.Abschnitte[A::Weitere]).at(2), QStringLiteral("Zeittraining 5 Min."));
    // This event rebuilds the further settings, where the changed training mode now appears, but
    // again not the add-ons.
    info.FrameChange(QStringLiteral("RennbahnChange"));
    EXPECT_EQ(Kinder(info.Abschnitte[A::Weitere]).at(2), QStringLiteral("Freies Training"));
    EXPECT_EQ(info.Abschnitte[A::AddOns]->childCount(), 1);
}

TEST_F(InfoEinstellungen, ExportWritesTheFileAndReportsFailures)
{
    Sitzung();
    // Only the name is set and no track is loaded beforehand; the report still has to carry it.
    GlobalData->Session.RennbahnName = TestRennbahnDaten::Analogbahn;
    TFrameInfoEinstellungen info;
    const QString datei = m_Dateien.filePath(QStringLiteral("LapwerkZT-ExportDiag.txt"));
    // Replaces the file dialog, so the test runs without a user. The lambda holds a reference, so
    // datei must live as long as it is used.
    info.SpeichernDialog = [&] { return datei; };
    info.Exportieren();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Lapwerk-ZT Einstellungen in die Datei: ") + datei +
                  QStringLiteral(" geschrieben"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.contains("Rennbahn-Name          : Analogbahn\r\n"));
    EXPECT_TRUE(inhalt.contains("Lapwerk-ZT Version ")) << "the version line without the tree";
    // The file ends with one line break more than the string that ErzeugeDiagnoseBericht returns.
    EXPECT_TRUE(inhalt.endsWith("gefunden ***\r\n\r\n"));

    // A folder that does not exist: an error, no success message, nothing written.
    LoescheAufgezeichneteMeldungen();
    // The subfolder "fehlt" is never created, so the file cannot be opened for writing.
    const QString falsch = m_Dateien.filePath(QStringLiteral("fehlt/x.txt"));
    info.SpeichernDialog = [&] { return falsch; };
    info.Exportieren();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Art, maFehler);
    EXPECT_FALSE(QFile::exists(falsch));

    // ZIP import: a missing file is named; an existing one goes to the package import.
    LoescheAufgezeichneteMeldungen();
    info.OeffnenDialog = [&] { return m_Dateien.filePath(QStringLiteral("paket.zip")); };
    info.ZipImport();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Datei: ") + m_Dateien.filePath(QStringLiteral("paket.zip")) +
                  QStringLiteral(" nicht gefunden !"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(m_Dateien.filePath(QStringLiteral("paket.zip"))).open(QIODevice::WriteOnly);
    QString importiert;
    // PaketImport is static and outlives the frame, while the lambda refers to a local variable;
    // hence the reset right after the import.
    TFrameInfoEinstellungen::PaketImport = [&](const QString& zip, QWidget*) { importiert = zip; };
    info.ZipImport();
    TFrameInfoEinstellungen::PaketImport = nullptr;
    EXPECT_EQ(importiert, m_Dateien.filePath(QStringLiteral("paket.zip")));
}

TEST_F(InfoEinstellungen, ExportWithoutActiveTrackTellsItInTheReport)
{
    Sitzung();
    TFrameInfoEinstellungen info;
    const QString datei = m_Dateien.filePath(QStringLiteral("ohne.txt"));
    info.SpeichernDialog = [&] { return datei; };
    // An empty track name and a name not in the database lead to different lines in the report.
    const struct
    {
        QString Bahn;
        QByteArray Zeile;
    } faelle[] = {
        {QString(), "*** Keine aktive Rennbahn ausgewählt ***\r\n"},
        {QStringLiteral("Gibtsnicht"), "*** Aktivierte Rennbahn Gibtsnicht nicht gefunden"},
    };
    for (const auto& f : faelle) {
        // Each round counts its own messages, and the export overwrites the same file.
        LoescheAufgezeichneteMeldungen();
        GlobalData->Session.RennbahnName = f.Bahn;
        info.Exportieren();
        // Only the closing message: no error box in the middle of the export.
        ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u) << f.Zeile.toStdString();
        EXPECT_NE(AufgezeichneteMeldungen()[0].Meldung.Art, maFehler);
        QFile fd(datei);
        ASSERT_TRUE(fd.open(QIODevice::ReadOnly));
        // The file is Latin-1, the expected line UTF-8. Both become QString first, otherwise the
        // "ä" in "ausgewählt" would not match.
        const QString inhalt = QString::fromLatin1(fd.readAll());
        EXPECT_TRUE(inhalt.contains(QString::fromUtf8(f.Zeile))) << inhalt.right(600).toStdString();
    }
}
