// The add-on catalogue over a package tree in a temporary data folder, the package files it
// reads and the user's switches for add-ons and race-screen designs.
#include "common/LogUmleitung.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, because QFile creates no directories. An existing file is
// truncated, so a second call on the same path replaces the text, which the configuration test
// uses to damage a good file. The ASSERTs leave just this helper: the caller goes on after a
// failure. The text is on disk when the call returns, as the destructor of f closes the file.
void SchreibeDatei(const QString& datei, const QString& text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Each test gets a fresh fixture object and so its own surroundings and package tree. SetUp writes
// the tree but does not scan it; a test that needs the catalogue makes its own manager and scans
// after setting its switches.
class AddOnKatalog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.IstBereit());
        ErzeugefsAddOnEingabeVariablen();
        m_AddOn = TAddOnRBSManager::AddOnOrdner() + QLatin1Char('/');
        // Groups and packages as a user's data folder might hold them.
        for (const char* ordner :
             {"_x/Versteckt", "Lib", "Other/Zeitnahme", "Other/_alt", "Other/.git", "Other/Neu",
              "lapwerk/Basis", "Kaputt/Paket", "Back\\slash/P", "Other/Pa.ket", "Other/Sch\\raeg"})
            ASSERT_TRUE(QDir().mkpath(m_AddOn + QLatin1String(ordner)));
        // The file name is in capitals here and "Version.xml" in the package below, yet the scan
        // test expects the texts of both kinds to be looked for, so the name must be matched
        // without regard to case.
        SchreibeDatei(m_AddOn + QStringLiteral("Other/Zeitnahme/VERSION.xml"),
                      QStringLiteral("<Version><version>1.2</version><entwickler>Eva</entwickler>"
                                     "<build>300</build><onlinedir>ADDON_Zeit</onlinedir>"
                                     "<schnellstart>ja</schnellstart></Version>"));
        // The lower-case version element is never closed. XML names are case-sensitive, so
        // "</Version>" does not match it and the parser has to report an error.
        SchreibeDatei(m_AddOn + QStringLiteral("Kaputt/Paket/Version.xml"),
                      QStringLiteral("<Version><version>1</Version>"));
    }
    // The input variables go before m_Umgebung, which as a member is destroyed after TearDown. The
    // recorded messages outlive the fixture object; left in place, they would upset the exact
    // count in the configuration test.
    void TearDown() override
    {
        FreigebefsAddOnEingabeVariablen();
        LoescheAufgezeichneteMeldungen();
    }

    // Keeps the manager's index order, so a comparison with the result checks the sorting as well
    // as the content.
    QStringList Namen(const TAddOnRBSManager& m) const
    {
        QStringList namen;
        for (int i = 0; i < m.Count(); ++i)
            namen << m.ItemName(i);
        return namen;
    }

    TProgrammUmgebung m_Umgebung{false};
    QString m_AddOn;
};

// Scans the same manager twice, with a package deleted in between, and then tries how names are
// looked up and which ones are refused.
TEST_F(AddOnKatalog, ScanListsGroupsAndPackagesOwnGroupFirst)
{
    // Set up before the scan, so that the lines the scan writes about skipped or damaged packages
    // can be read back.
    TLogUmleitung log(m_Umgebung.Daten.DatenPfad());
    // The switch is stored under the path with a backslash, while the item is named "Other.Neu".
    // It has to be set before the scan, whose item is expected to be inactive.
    SetzeAddOnDeAktiv(QStringLiteral("Other\\Neu"), true);
    TAddOnRBSManager m;
    m.ScanAddOns();
    // The order ignores case: "lapwerk" comes before "Lib", whereas a plain character order would
    // put it last. "Lib" is a group although it holds no package, and "_x" is left out because of
    // its underscore.
    EXPECT_EQ(m.Gruppen, QStringList({QStringLiteral("Back\\slash"), QStringLiteral("Kaputt"),
                                      QStringLiteral("lapwerk"), QStringLiteral("Lib"),
                                      QStringLiteral("Other")}));
    // Eleven folders were created and four packages remain. "_alt", ".git" and the content of "_x"
    // are passed over, and so are names with a dot or a backslash: "Other.Pa.ket" could not be
    // split into group and package again. The group "lapwerk" leads although "Kaputt" sorts before
    // it.
    EXPECT_EQ(Namen(m), QStringList({QStringLiteral("lapwerk.Basis"), QStringLiteral("Kaputt.Paket"),
                                     QStringLiteral("Other.Neu"), QStringLiteral("Other.Zeitnahme")}));
    const QByteArray systemLog = log.SystemLog();
    for (const char* uebergangen : {"Other/Sch\\raeg", "Kaputt.Paket", "Other/Pa.ket"})
        EXPECT_TRUE(systemLog.contains(uebergangen)) << uebergangen;
    // A damaged version file keeps the package listed, with a hint and no version texts.
    const TAddOnItem* kaputt = m.FindeItem(QStringLiteral("Kaputt.Paket"));
    ASSERT_TRUE(kaputt);
    EXPECT_TRUE(kaputt->Hinweis.contains(QStringLiteral("\"Version.xml\"")) &&
                kaputt->Hinweis.contains(QStringLiteral("beschädigt")))
        << kaputt->Hinweis.toStdString();
    EXPECT_TRUE(kaputt->Version.isEmpty());
    EXPECT_TRUE(kaputt->Schnellstart.isEmpty());

    // The lookup ignores case, while the item keeps the spelling of the folders, as the group
    // "Other" shows.
    const TAddOnItem* zeit = m.FindeItem(QStringLiteral("other.zeitnahme"));
    ASSERT_TRUE(zeit);
    EXPECT_EQ(zeit->Gruppe, QStringLiteral("Other"));
    EXPECT_EQ(zeit->Paket, QStringLiteral("Zeitnahme"));
    EXPECT_TRUE(zeit->Aktiv);
    EXPECT_EQ(zeit->Version, QStringLiteral("1.2"));
    EXPECT_EQ(zeit->Entwickler, QStringLiteral("Eva"));
    EXPECT_EQ(zeit->Build, QStringLiteral("300"));
    EXPECT_EQ(zeit->OnlineDir, QStringLiteral("ADDON_Zeit"));
    // The file says "ja"; the catalogue holds the value in capitals.
    EXPECT_EQ(zeit->Schnellstart, QStringLiteral("JA"));
    const TAddOnItem* neu = m.FindeItem(QStringLiteral("Other.Neu"));
    ASSERT_TRUE(neu);
    EXPECT_FALSE(neu->Aktiv);
    EXPECT_TRUE(neu->Version.isEmpty());
    EXPECT_TRUE(neu->Hinweis.isEmpty()) << "no version file is no damaged one";

    // A package removed from disk is gone after the next scan.
    ASSERT_TRUE(QDir(m_AddOn + QStringLiteral("Other/Zeitnahme")).removeRecursively());
    // The item pointers taken above belong to the first scan and are not used from here on.
    m.ScanAddOns();
    EXPECT_EQ(Namen(m), QStringList({QStringLiteral("lapwerk.Basis"),
                                     QStringLiteral("Kaputt.Paket"), QStringLiteral("Other.Neu")}));
    EXPECT_FALSE(m.FindeItem(QStringLiteral("Other.Zeitnahme")));

    // Compares pointers: two spellings of one name must not lead to two items.
    EXPECT_EQ(m.HoleItem(QStringLiteral("X.Y")), m.HoleItem(QStringLiteral("x.y")));
    // A name needs exactly one dot with text on both sides and no path separator. The six cases
    // break this in turn: no dot, no group, no package, two dots, a slash, a backslash.
    for (const char* falsch : {"XY", ".Y", "X.", "X.Y.Z", "X/A.Y", "X.Y\\Z"})
        EXPECT_FALSE(m.HoleItem(QLatin1String(falsch))) << falsch;
}

TEST_F(AddOnKatalog, VersionFileAndPackageConfiguration)
{
    // The version starts as "alt" so that an overwritten output would show after the call for the
    // missing file.
    QString version = QStringLiteral("alt"), entwickler, build, reserve, dir, schnell, fehler;
    EXPECT_FALSE(TAddOnRBSManager::ReadVersionXML(m_AddOn + QStringLiteral("Other/Neu/Version.xml"),
                                                  version, entwickler, build, reserve, dir,
                                                  schnell));
    EXPECT_EQ(version, QStringLiteral("alt")) << "a missing file leaves the outputs";
    // A damaged file gives false just as a missing one does; the optional last argument receives
    // the error text.
    EXPECT_FALSE(TAddOnRBSManager::ReadVersionXML(
        m_AddOn + QStringLiteral("Kaputt/Paket/Version.xml"), version, entwickler, build, reserve,
        dir, schnell, &fehler));
    EXPECT_FALSE(fehler.isEmpty());

    const QString ordner = m_AddOn + QStringLiteral("Other/Neu");
    SchreibeDatei(
        ordner + QStringLiteral("/ConfigPackage.xml"),
        QStringLiteral("<Config><Info><Version>2.0</Version><Entwickler>Max</Entwickler></Info>"
                       "<Variables>"
                       "<Variable name=\"runden\" datatyp=\"INTEGER\" value=\"10\" xmlindex=\"1\" "
                       "beschreibung=\"Runden\" set=\"nicht gelesen\"/>"
                       "<Variable name=\"ohne\" datatyp=\"STRING\" value=\"x\" xmlindex=\"2\" "
                       "beschreibung=\"\"/>"
                       "<Variable name=\"art\" datatyp=\"combo\" value=\"0\" xmlindex=\"3\" "
                       "beschreibung=\"Art\" set=\"A|B\"/>"
                       "</Variables></Config>"));
    // Has to come before the load, so that the load meets an existing entry. It must keep the 25
    // and not put the file's default of 10 in its place, yet still fill in name, folder and the
    // rest.
    fsAddOnEingabeVariablen->SetValue(QStringLiteral("Other.Neu"), QStringLiteral("1"),
                                      QStringLiteral("25")); // the user's stored value
    TAddOnRBSManager::LoadConfigPackage(ordner, QStringLiteral("Other.Neu"));
    ASSERT_EQ(fsAddOnEingabeVariablen->Count(), 2) << "no input without a description";
    // Entries are found by package and xmlindex, both as text, not by the variable's name.
    const TfsAddOnOneVar* runden =
        fsAddOnEingabeVariablen->Find(QStringLiteral("Other.Neu"), QStringLiteral("1"));
    ASSERT_TRUE(runden);
    EXPECT_EQ(runden->Wert, QStringLiteral("25"));
    EXPECT_EQ(runden->VarName, QStringLiteral("runden"));
    EXPECT_EQ(runden->Ordner, ordner);
    EXPECT_TRUE(runden->Set.isEmpty()) << "\"set\" is read for COMBO only";
    // The file writes the type as "combo", so the type is compared without regard to case.
    EXPECT_EQ(fsAddOnEingabeVariablen->Find(QStringLiteral("Other.Neu"), QStringLiteral("3"))->Set,
              QStringLiteral("A|B"));

    QString infoVersion, infoEntwickler;
    ASSERT_TRUE(TAddOnRBSManager::ReadConfigInfo(ordner, infoVersion, infoEntwickler));
    EXPECT_EQ(infoVersion, QStringLiteral("2.0"));
    EXPECT_EQ(infoEntwickler, QStringLiteral("Max"));

    SchreibeDatei(ordner + QStringLiteral("/ConfigPackage.xml"), QStringLiteral("<Config>"));
    TAddOnRBSManager::LoadConfigPackage(ordner, QStringLiteral("Other.Neu"));
    const auto meldungen = AufgezeichneteMeldungen();
    // Exactly one message: neither the good load above nor the damaged version file may have shown
    // one.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].Meldung.Text.startsWith(QStringLiteral("Package: ") + ordner));
    // A load that fails leaves the two inputs of the earlier load in place.
    EXPECT_EQ(fsAddOnEingabeVariablen->Count(), 2);
    EXPECT_FALSE(TAddOnRBSManager::ReadConfigInfo(ordner, infoVersion, infoEntwickler));

    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Other.Neu")};
    EXPECT_TRUE(TAddOnRBSManager::IstAddOnAktiv(QStringLiteral("OTHER.NEU")));
    EXPECT_FALSE(TAddOnRBSManager::IstAddOnAktiv(QStringLiteral("Other.Zeitnahme")));
}

// Checks both kinds of switch, which treat paths differently: an add-on path is taken literally, a
// design path is normalised first.
TEST_F(AddOnKatalog, SwitchesRoundTripAndHideDesignsFromTheChooser)
{
    const QString pfad = QStringLiteral("Gruppe\\Paket/mit beiden");
    EXPECT_FALSE(IstAddOnDeAktiv(pfad));
    SetzeAddOnDeAktiv(pfad, true);
    EXPECT_TRUE(IstAddOnDeAktiv(pfad));
    // A switch covers the exact path, so neither the leading part of it nor the same path with
    // another separator is switched off.
    EXPECT_FALSE(IstAddOnDeAktiv(QStringLiteral("Gruppe\\Paket")));
    EXPECT_FALSE(IstAddOnDeAktiv(QStringLiteral("Gruppe/Paket/mit beiden")));
    SetzeAddOnDeAktiv(pfad, false);
    EXPECT_FALSE(IstAddOnDeAktiv(pfad));
    // Writes the setting directly, as SetzeAddOnDeAktiv takes a bool and cannot store another
    // word.
    RegSchreibeString(QStringLiteral("Software\\LapwerkV2\\DeAktivAddOn"), pfad,
                      QStringLiteral("ja"));
    EXPECT_FALSE(IstAddOnDeAktiv(pfad)) << "only \"true\" switches off";

    const QString basis = TFormHoleNeuenScreen::RennBildschirmOrdner();
    for (const char* design : {"/Klassik/A", "/Klassik/B"}) {
        // Both designs get the same real preview image, so that the switch alone tells them apart
        // in the chooser.
        ASSERT_TRUE(QDir().mkpath(basis + QLatin1String(design)));
        QImage bild(40, 30, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        ASSERT_TRUE(bild.save(basis + QLatin1String(design) + QStringLiteral("/Vorschau.jpg")));
    }
    // Written with "\" the way a stored Windows path would be.
    QString designB = basis + QStringLiteral("/Klassik/B");
    // replace() changes designB itself and returns it. The query below uses forward slashes, a
    // doubled one and a trailing one, and must still find this switch.
    SetzeRBSDeAktiv(designB.replace(QLatin1Char('/'), QLatin1Char('\\')), true);
    EXPECT_TRUE(IstRBSDeAktiv(basis + QStringLiteral("/Klassik//B/")));
    TFormHoleNeuenScreen auswahl;
    ASSERT_TRUE(auswahl.WaehleKategorie(QStringLiteral("Klassik")));
    // Of the designs A and B only A may be left, shown by the name of its folder.
    ASSERT_EQ(auswahl.lvScreens->count(), 1);
    EXPECT_EQ(auswahl.lvScreens->item(0)->text(), QStringLiteral("A"));
}

} // namespace
