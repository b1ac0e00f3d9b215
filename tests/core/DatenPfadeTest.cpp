/*
 * Checks how the data folder and database settings are derived from the program folder and
 * ExtendedKonfig.xml, how the folders are created and filled, and how the info window shows the
 * result. The rules are tested first as a pure calculation on given values, then again through a
 * real file in a temporary folder. The window tests work on the global objects GlobalData and
 * DataModul2, which must be created before the form and are released after it in reverse order.
 */
#include "core/UDatabase2.h"
#include "core/UDatenPfade.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ui/Splash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds settings as if they had been read from the file, so the folder rules can be tested
// without one. Database and host stay empty unless given; the table below expects an empty
// database to come out as "sqlite".
TExtendedKonfigWerte Konfig(const QString& appDataPath, const QString& database = {},
                            const QString& host = {})
{
    TExtendedKonfigWerte w;
    w.AppDataPath = appDataPath;
    w.Database = database;
    w.DatabaseHost = host;
    return w;
}

const QString Allgemein = QStringLiteral("/home/u/.local/share");

} // namespace

// Backslashes count as separators, ".." is resolved and the result ends in a slash:
// "/Rennen/Zeit/" with "..\Daten" drops "Zeit" and gives "/Rennen/Daten/". A leading separator
// makes the path independent of the program folder. An empty or blank AppDataPath falls back to
// the general folder, yet the database settings still apply.
TEST(DatenPfade, FolderRules)
{
    const struct
    {
        const char* Fall;
        QString ProgrammPfad;
        // No value stands for a missing file, which is different from a file whose AppDataPath is
        // empty.
        std::optional<TExtendedKonfigWerte> Konfig;
        QString DatenPfad;
        QString Art;
    } faelle[] = {
        {"parent-relative with backslash", "/Rennen/Zeit/", Konfig("..\\Daten"), "/Rennen/Daten/",
         "sqlite"},
        {"root-relative with backslash", "/Prog/", Konfig("\\Daten2"), "/Daten2/", "sqlite"},
        {"absolute without trailing slash", "/Prog/", Konfig("/media/E/Daten"), "/media/E/Daten/",
         "sqlite"},
        {"relative to the program folder", "/Prog/", Konfig("Daten"), "/Prog/Daten/", "sqlite"},
        {"further ../ resolved as well", "/a/b/c/", Konfig("../../x/"), "/a/x/", "sqlite"},
        {"program folder without slash", "/Rennen/Zeit", Konfig("../Daten"), "/Rennen/Daten/",
         "sqlite"},
        {"no file", "/Prog/", std::nullopt, "/home/u/.local/share/Lapwerk-V2/", "sqlite"},
        {"empty AppDataPath keeps the file's database", "/Prog/", Konfig("", "mysql", "srv1"),
         "/home/u/.local/share/Lapwerk-V2/", "mysql"},
        {"blank AppDataPath", "/Prog/", Konfig("  "), "/home/u/.local/share/Lapwerk-V2/", "sqlite"},
        {"kind keeps its letter case", "/Prog/", Konfig("/d", "SQLite"), "/d/", "SQLite"},
    };
    for (const auto& f : faelle) {
        const TDatenPfade p = BestimmeDatenPfade(f.ProgrammPfad, f.Konfig, Allgemein);
        EXPECT_EQ(p.DatenPfad, f.DatenPfad) << f.Fall;
        EXPECT_EQ(p.Datenbank.Art, f.Art) << f.Fall;
        // The driver folder is formed by plain joining, so the slash must be there even if the
        // caller left it out: "/Rennen/Zeit" has to give "/Rennen/Zeit/Treiber".
        EXPECT_TRUE(p.ProgrammPfad.endsWith('/')) << f.Fall;
        EXPECT_EQ(p.TreiberPfad, p.ProgrammPfad + "Treiber") << f.Fall;
    }
}

// Without a host the label ends after the kind, with no trailing blank; a host is added after one
// blank.
TEST(DatenPfade, DatabaseLabel)
{
    TDatenbankEinstellungen e;
    EXPECT_EQ(DatenbankLabelText(e), "Datenbanktyp: sqlite");
    e.Art = "mysql";
    e.Host = "srv1";
    EXPECT_EQ(DatenbankLabelText(e), "Datenbanktyp: mysql srv1");
}

// Reads the same path three times while the file is first absent, then valid, then malformed, so
// each result depends only on the file's state at that moment.
TEST(DatenPfade, ReadsExtendedKonfigBesideTheProgram)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString programm = tmp.path() + "/prog/";
    ASSERT_TRUE(QDir().mkpath(programm));

    // No file: defaults, no error.
    TDatenPfadErgebnis e = ErmittleDatenPfade(programm);
    EXPECT_TRUE(e.Fehler.isEmpty());
    // ErmittleDatenPfade looks up the general folder itself, so the expectation asks the same
    // function instead of using the constant above.
    EXPECT_EQ(e.Pfade.DatenPfad, AllgemeinerDatenOrdner() + "/Lapwerk-V2/");

    QFile f(programm + "ExtendedKonfig.xml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte e4 is "ä" in ISO-8859-1 but not valid UTF-8 at this place, so the path comes out
    // right only if the reader honours the declared encoding.
    f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items>\n"
            "<AppDataPath>..\\Daten\xe4</AppDataPath><database>mysql</database>"
            "<database_user>lw</database_user><database_pw>geheim</database_pw>"
            "<database_port>3307</database_port><database_host>srv1</database_host></items>\n");
    f.close();
    e = ErmittleDatenPfade(programm);
    EXPECT_TRUE(e.Fehler.isEmpty()) << e.Fehler.toStdString();
    EXPECT_EQ(e.Pfade.DatenPfad, tmp.path() + QString::fromUtf8("/Daten\u00e4/"));
    EXPECT_EQ(e.Pfade.Datenbank.Art, "mysql");
    EXPECT_EQ(e.Pfade.Datenbank.Benutzer, "lw");
    EXPECT_EQ(e.Pfade.Datenbank.Passwort, "geheim");
    // The port is text in the file and must arrive as a number.
    EXPECT_EQ(e.Pfade.Datenbank.Port, 3307);
    EXPECT_EQ(e.Pfade.Datenbank.Host, "srv1");

    // A broken file is reported, not silently replaced by the defaults.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The closing tag of AppDataPath is missing, so the document is not well-formed.
    f.write("<items><AppDataPath>x</items>");
    f.close();
    e = ErmittleDatenPfade(programm);
    EXPECT_TRUE(e.Fehler.contains("ExtendedKonfig.xml")) << e.Fehler.toStdString();
}

// The order matters: the subfolders must exist before the user's file is written into one of them,
// and that file must be there before copying starts.
TEST(DatenPfade, CreatesFoldersAndCopiesOnlyMissingFiles)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + "/neu/Daten/";

    // Neither "neu" nor "Daten" exists yet, so the parents have to be created as well. The next
    // call then meets a data folder that is already partly there.
    LegeDownloadsAn(daten);
    EXPECT_TRUE(QFileInfo(daten + "Downloads").isDir());

    QString fehler;
    ASSERT_TRUE(LegeDatenOrdnerAn(daten, &fehler)) << fehler.toStdString();
    for (const QString& o : DatenUnterordner())
        EXPECT_TRUE(QFileInfo(daten + o).isDir()) << o.toStdString();

    // Source tree with two files; the user already has his own version of one of them.
    const QString quelle = tmp.path() + "/quelle/";
    ASSERT_TRUE(QDir().mkpath(quelle + "RennBildschirm/Lw Defaults"));
    ASSERT_TRUE(QDir().mkpath(quelle + "Skins"));
    // Creates no folders, so writing into the data folder's Skins works only because that folder
    // was created before. A failed ASSERT leaves just the lambda.
    auto schreibe = [](const QString& datei, const QByteArray& inhalt) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    schreibe(quelle + "RennBildschirm/Lw Defaults/Startampel.xml", "ausgeliefert");
    schreibe(quelle + "Skins/a.qss", "ausgeliefert");
    schreibe(daten + "Skins/a.qss", "vom Anwender");

    // Returns the number of files copied: of the two in the source only Startampel.xml is missing,
    // so 1. The repeat further down finds both present and copies 0.
    EXPECT_EQ(KopiereFehlendeDateien(quelle, daten, &fehler), 1) << fehler.toStdString();
    QFile eigen(daten + "Skins/a.qss");
    ASSERT_TRUE(eigen.open(QIODevice::ReadOnly));
    EXPECT_EQ(eigen.readAll(), "vom Anwender");
    EXPECT_TRUE(QFileInfo::exists(daten + "RennBildschirm/Lw Defaults/Startampel.xml"));
    EXPECT_EQ(KopiereFehlendeDateien(quelle, daten, &fehler), 0);
}

TEST(DatenPfade, InfoWindowShowsTheFixedFolders)
{
    // The form reads its texts from these global objects, so they are created and filled before it
    // is built.
    ErzeugeLkData();
    ErzeugeDataModul2();
    GlobalData->ProgrammPfad = "/opt/lapwerk/";
    GlobalData->TreiberPfad = "/opt/lapwerk/Treiber";
    GlobalData->DatenPfad = "/srv/rennen/Daten/";
    DataModul2->Einstellungen.Art = "mysql";
    DataModul2->Einstellungen.Host = "srv1";
    {
        // Lives in its own block so that it is destroyed before the global objects are released.
        TSplashForm info(false);
        EXPECT_EQ(info.windowTitle(), "Lapwerk-ZT - Info");
        EXPECT_EQ(info.lblDatenbank->text(), "Datenbanktyp: mysql srv1");
        EXPECT_EQ(info.Grid->item(TSplashForm::DatenZeile, 0)->text(), "Datenverzeichnis");
        EXPECT_EQ(info.Grid->item(TSplashForm::DatenZeile, 1)->text(), "/srv/rennen/Daten/");
        // isHidden tells whether the button was hidden explicitly. isVisible would be false in any
        // case, because the window itself is never shown.
        EXPECT_FALSE(info.btnSchliessen->isHidden());
        EXPECT_EQ(info.Seiten->currentIndex(), 0);
        // Info window only shows; the folders stay as they were fixed.
        EXPECT_EQ(GlobalData->DatenPfad, "/srv/rennen/Daten/");
    }
    FreigebeDataModul2();
    FreigebeLkData();
}

// A click on the data folder's row hands the folder to the desktop; a desktop that cannot open
// it is said in German instead of nothing happening.
TEST(DatenPfade, InfoWindowSaysWhenTheDesktopCannotOpenTheDataFolder)
{
    ErzeugeLkData();
    ErzeugeDataModul2();
    GlobalData->DatenPfad = "/srv/rennen/Daten/";
    for (const bool oeffnet : {true, false}) {
        SCOPED_TRACE(oeffnet ? "opened" : "nothing opens it");
        TSplashForm info(false);
        QList<QUrl> gereicht;
        // Replaces the call to the desktop: the URL is recorded and the chosen answer returned, so
        // no real file manager opens during the test.
        info.OeffneMitDesktop = [&](const QUrl& url) {
            gereicht << url;
            return oeffnet;
        };
        LoescheAufgezeichneteMeldungen();
        // Emitting the grid's signal stands for a user's click. The connected code has finished
        // when emit returns, so its effect can be checked at once.
        emit info.Grid->cellClicked(TSplashForm::DatenZeile - 1, 1);
        EXPECT_TRUE(gereicht.isEmpty()) << "only the data folder's row opens anything";
        emit info.Grid->cellClicked(TSplashForm::DatenZeile, 1);
        // The folder is handed over as a file URL, not as a bare path.
        EXPECT_EQ(gereicht, QList<QUrl>{QUrl::fromLocalFile("/srv/rennen/Daten/")});
        const auto meldungen = AufgezeichneteMeldungen();
        if (oeffnet) {
            EXPECT_TRUE(meldungen.empty());
        } else {
            ASSERT_EQ(meldungen.size(), 1u);
            EXPECT_EQ(meldungen[0].Meldung.Art, maFehler);
            EXPECT_TRUE(meldungen[0].Meldung.Text.contains("Datenverzeichnis /srv/rennen/Daten/") &&
                        meldungen[0].Meldung.Text.contains("nicht geöffnet"))
                << meldungen[0].Meldung.Text.toStdString();
        }
    }
    // The second pass leaves an error message in the shared record, which later tests must not
    // find.
    LoescheAufgezeichneteMeldungen();
    FreigebeDataModul2();
    FreigebeLkData();
}
