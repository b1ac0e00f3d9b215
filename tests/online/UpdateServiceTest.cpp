// The update service against a loopback server: lists, item states, install, removal, and the
// program update's refusals.
#include "OnlineUmgebung.h"
#include "common/TestZip.h"

#include "core/UDateiUtils.h"
#include "core/URegHelper.h"
#include "online/UProgrammUpdate.h"
#include "online/UUpdateService.h"
#include "online/UUpdateServiceHelper.h"
#include "online/ui/FoUpdateService.h"

#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

// A left click as the mouse gives it: press and release in the middle of the widget.
void Klicke(QWidget* w)
{
    // The events go straight to the widget, so the real mouse pointer plays no part. Each carries
    // the point in widget and in screen coordinates.
    const QPointF mitte = QRectF(w->rect()).center();
    QMouseEvent druck(QEvent::MouseButtonPress, mitte, w->mapToGlobal(mitte), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &druck);
    // The buttons argument describes the state after the event: Left is still held after the press
    // and nothing after the release.
    QMouseEvent los(QEvent::MouseButtonRelease, mitte, w->mapToGlobal(mitte), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so whatever the click starts runs inside this call. When the
    // click installs a package, Klicke returns only after the installation has ended.
    QCoreApplication::sendEvent(w, &los);
}

// The first line stands before the XML and is no part of it. The entries cover one case each: a
// usable package, a second one of the same name, one that needs build 500, one without a target
// folder, and one whose name would as a folder mean the parent.
const QByteArray kDienstListe =
    "lwrequester\r\n<liste>\r\n"
    "<uploadService name=\"Foo Bar\" onlinedir=\"AddOn\\Tools\" version=\"1.9\" build=\"300\" "
    "typ=\"AddOn\" entwickler=\"Eva\" beschreibung=\"Zeitnahme\"/>\r\n"
    "<uploadService name=\"Foo Bar\" onlinedir=\"AddOn\\Tools\" version=\"7\" build=\"1\" "
    "typ=\"AddOn\"/>\r\n"
    "<uploadService name=\"Zukunft\" onlinedir=\"AddOn\\Tools\" version=\"1\" build=\"500\" "
    "typ=\"AddOn\"/>\r\n"
    "<uploadService name=\"Leer\" onlinedir=\"\" version=\"1\" build=\"1\" typ=\"AddOn\"/>\r\n"
    "<uploadService name=\"..\" onlinedir=\"AddOn\\Tools\" version=\"1\" build=\"1\" "
    "typ=\"AddOn\"/>\r\n"
    "</liste>\r\n";

// Seen from build 313, Alt is older (301), Gleich is the same build, Neu is newer and may be
// installed from 313 on, Spaeter needs at least 314, and Kaputt has a build that is no number.
// Only Gleich and Neu may remain, so both bounds include the own build.
const QByteArray kProgrammListe =
    "x\r\n<liste>"
    "<uploadService name=\"Alt\" version=\"3.0\" build=\"301\" abbuild=\"0\" typ=\"LwUpdate\"/>"
    "<uploadService name=\"Gleich\" version=\"3.1\" build=\"313\" abbuild=\"300\" "
    "typ=\"LwUpdate\"/>"
    "<uploadService name=\"Neu\" version=\"3.2\" build=\"400\" abbuild=\"313\" typ=\"LwUpdate\"/>"
    "<uploadService name=\"Spaeter\" version=\"3.3\" build=\"500\" abbuild=\"314\" "
    "typ=\"LwUpdate\"/>"
    "<uploadService name=\"Kaputt\" version=\"3.4\" build=\"x\" abbuild=\"0\" typ=\"LwUpdate\"/>"
    "</liste>";

// Fixture for the update service: Helper sends its requests to the loopback server, and Beantworte
// makes up the answers from Dateien and TeilMs. It reads both at the time of the request, so a
// test can change them between two steps; an answer set with StelleAn is used in its place.
class UpdateServiceTest : public OnlineUmgebung
{
protected:
    // Helper is a member and so exists before SetUp runs; only here is it pointed at the loopback
    // server. The base comes first because it creates the records and helpers the service builds
    // on.
    void SetUp() override
    {
        OnlineUmgebung::SetUp();
        // This setting outlives the fixture, so TearDown takes it back. Ordner is the folder in
        // which the tests install and remove packages.
        SetzeLoeschWurzel(Ordner.path());
        Helper.SetzeServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Server.Port())));
        // The lambda reads Build at each call, so a test may still change it after SetUp, as the
        // program update test does with 313.
        Helper.ProgrammBuild = [this] { return Build; };
        Helper.ZeitLimitMs = 5000;
        Server.Beantworter = [this](const TTestAnfrage& a) { return Beantworte(a); };
    }
    void TearDown() override
    {
        // Taken back in the reverse order of SetUp, before the base frees what it created.
        SetzeLoeschWurzel(QString());
        OnlineUmgebung::TearDown();
    }

    // Plays the whole service. A POST is told apart by its form field "id": 1 asks for a package
    // list, 2 for the developers, and others, such as the download report 3, get the default
    // answer. A GET yields the ZIP registered in Dateien for its path.
    TTestAntwort Beantworte(const TTestAnfrage& a)
    {
        // Only the request line decides; the other headers are not looked at.
        const QByteArray zeile = a.Kopf.left(a.Kopf.indexOf("\r\n"));
        if (zeile.startsWith("POST")) {
            const QByteArray id = a.Part("id");
            if (id == "1")
                return {200, "text/html",
                        a.Part("uploadtyp") == "LwUpdate" ? kProgrammListe : kDienstListe};
            if (id == "2")
                return {200, "text/html", "x\r\n<l><uploadService entwickler=\"Eva\"/></l>"};
            return {};
        }
        // The whole line is compared, including the protocol at its end, so a path that merely
        // begins like another does not match. Keys must be written as they are sent, with %20 for
        // a blank.
        for (auto it = Dateien.cbegin(); it != Dateien.cend(); ++it)
            if (zeile == "GET " + it.key() + " HTTP/1.1")
                return {200, "application/zip", it.value(), false, TeilMs};
        // A path without an entry gets an HTML page with status 404. Tests use this as the failed
        // download by simply registering nothing.
        return {404, "text/html", "<html>fehlt</html>"};
    }
    // Builds the archive in m_Tmp, not in Ordner, so no extra file turns up in the folder listings
    // the tests check. The same file name is reused on every call, and the result is a copy of its
    // bytes.
    QByteArray ZipBytes(const QList<TZipTestEintrag>& eintraege)
    {
        const QString datei = m_Tmp.filePath(QStringLiteral("z.zip"));
        // EXPECT instead of ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege));
        QFile f(datei);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Used mostly with "3", the report sent after an installation: an empty list shows that a
    // failed attempt reported nothing.
    QList<TTestAnfrage> Anfragen(const QByteArray& id) const
    {
        QList<TTestAnfrage> liste;
        for (const TTestAnfrage& a : Server.Anfragen())
            if (a.Part("id") == id)
                liste << a;
        return liste;
    }
    // Returns the first entry of that name or nullptr. The entry still belongs to Helper.Items, so
    // tests that go on working with it take a copy.
    TUploadSet* Item(const QString& name)
    {
        for (const auto& item : Helper.Items)
            if (item->name == name)
                return item.get();
        return nullptr;
    }

    TServiceHelper Helper;
    // Lies between the builds 300 and 500 of the service list, so Foo Bar is allowed and Zukunft
    // is not.
    int Build = 400;
    QHash<QByteArray, QByteArray> Dateien; // GET path -> ZIP bytes
    int TeilMs = 0;                        // > 0: they go in eight parts this far apart
    QTemporaryDir m_Tmp;
};

TEST_F(UpdateServiceTest, ListsItemsWithTheirStateAgainstTheInstalledPackage)
{
    // The test lays down that an offered 1.9 ranks above an installed 1.10. The order is therefore
    // not the one part by part, in which 10 would come after 9.
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar/Version.xml")),
                      VersionXmlText("AddOn\\Tools", "1.10"));
    ASSERT_TRUE(Helper.GetUploadList(QStringLiteral("AddOn"), QStringLiteral("Foo"), QString(),
                                     QStringLiteral("Alle")));
    // value(0) gives an empty request if none arrived, so the checks below fail without reading
    // past the list.
    const TTestAnfrage anfrage = Anfragen("1").value(0);
    EXPECT_EQ(anfrage.Part("uploadtyp"), "AddOn");
    EXPECT_EQ(anfrage.Part("searchstr"), "Foo");
    EXPECT_EQ(anfrage.Part("rennbahntyp"), "Alle");
    EXPECT_EQ(anfrage.DateiName(), "temp.txt");
    ASSERT_EQ(Helper.Items.size(), 4u) << "the second Foo Bar is dropped";
    // Of two entries with the same name the first one wins: version 1.9 stays, and 7 is dropped.
    EXPECT_EQ(Helper.Items[0]->version, QStringLiteral("1.9"));

    TUpdateService service(Helper);
    // Foo Bar needs build 300 and the program has 400; Zukunft needs 500, which the status names.
    // The last two rows expect an empty status and no installation, as neither gives a usable
    // target folder.
    const struct
    {
        const char* Name;
        QString Status;
        bool Installierbar, Installiert;
    } faelle[] = {
        {"Foo Bar",
         QStringLiteral("Installierte Version: 1.10<br><br>Neuere Version kann installiert werden"),
         true, true},
        {"Zukunft", QStringLiteral("min. Lapwerk-ZT Version Build: 500 notwendig"), false, false},
        {"Leer", QString(), false, false},
        {"..", QString(), false, false},
    };
    for (const auto& fall : faelle) {
        TUploadSet* item = Item(QString::fromUtf8(fall.Name));
        ASSERT_TRUE(item) << fall.Name;
        // ZeigeZustand writes its result into the entry, so the three checks read the same object
        // that was passed in.
        service.ZeigeZustand(*item);
        EXPECT_EQ(item->Status, fall.Status) << fall.Name;
        EXPECT_EQ(item->Installierbar, fall.Installierbar) << fall.Name;
        EXPECT_EQ(item->Installiert, fall.Installiert) << fall.Name;
    }

    QStringList hersteller;
    EXPECT_TRUE(Helper.GetEntwicklerList(hersteller));
    // The server names only Eva; "Alle" is put in front by the helper.
    EXPECT_EQ(hersteller, (QStringList{QStringLiteral("Alle"), QStringLiteral("Eva")}));

    // An answer of one line is no XML document: an error box and no list.
    Server.StelleAn({200, "text/html", "nur eine Zeile"});
    // Earlier boxes are cleared so that the count of 1 stands for this failed list alone.
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(Helper.GetUploadList(QStringLiteral("AddOn"), {}, {}, {}));
    EXPECT_EQ(Meldungen().size(), 1);
}

TEST_F(UpdateServiceTest, InstallsFromTheServiceAndRemovesOnlyThatFolder)
{
    ASSERT_TRUE(Helper.GetUploadList(QStringLiteral("AddOn"), {}, {}, {}));
    // A copy, so the test keeps its own entry and passes the same one to installing, showing the
    // state and removing.
    TUploadSet item = *Item(QStringLiteral("Foo Bar"));
    TUpdateService service(Helper);
    const QString zip = Ordner.filePath(QStringLiteral("Downloads/Foo Bar.zip"));

    // The server's error page is no package and leaves no file behind.
    LoescheAufgezeichneteMeldungen();
    // Dateien is still empty, so this download gets the 404 page. Its HTML must not be taken for a
    // package.
    EXPECT_FALSE(service.Installiere(item));
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("Foo Bar: Download war nicht erfolgreich")});
    EXPECT_FALSE(QFile::exists(zip));

    // A hostile entry: nothing is written and nothing reported.
    const QByteArray pfad = "/UpdateService/AddOn/Foo%20Bar/Foo%20Bar.zip";
    // Counted from AddOn/Tools, the second entry goes into Foo Bar and three folders up, which
    // ends in the data folder itself. The first entry is a proper one, so the missing folder below
    // shows that all names are checked before the first file is written.
    Dateien[pfad] = ZipBytes({{"Foo Bar/Version.xml", VersionXmlText("AddOn\\Tools", "1.9")},
                              {"Foo Bar/../../../boese.txt", "x"}});
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(service.Installiere(item));
    EXPECT_TRUE(Meldungen().last().startsWith(QStringLiteral("Unzulässiger Eintrag")));
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar"))));
    EXPECT_TRUE(Anfragen("3").isEmpty());

    // The archive holds a source and a compiled file. The checks below expect Main.pas on disk and
    // Main.ilc left out.
    Dateien[pfad] = ZipBytes({{"Foo Bar/Version.xml", VersionXmlText("AddOn\\Tools", "1.9")},
                              {"Foo Bar/Main.pas", "begin end."},
                              {"Foo Bar/Main.ilc", "compiled"}});
    LoescheAufgezeichneteMeldungen();
    ASSERT_TRUE(service.Installiere(item)) << Meldungen().join('|').toStdString();
    EXPECT_EQ(Meldungen().last(), QStringLiteral("Foo Bar: wurde erfolgreich installiert"));
    EXPECT_TRUE(QFile::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar/Main.pas"))));
    EXPECT_FALSE(QFile::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar/Main.ilc"))));
    // Exactly one report after three attempts: only the successful installation sends one, with
    // the package's name in searchstr.
    ASSERT_EQ(Anfragen("3").size(), 1);
    EXPECT_EQ(Anfragen("3")[0].Part("searchstr"), "Foo Bar");
    // The state is worked out anew from the disk, so the copied entry now reports the installed
    // version.
    service.ZeigeZustand(item);
    EXPECT_TRUE(item.Status.endsWith(QStringLiteral("Diese Version ist Installiert")));

    // A package without its Version.xml is refused before anything is written.
    TUploadSet anderes = item;
    // Only the name differs from the copied entry. Type and target folder stay the same, so the
    // download path and the expected folder follow from the new name alone.
    anderes.name = QStringLiteral("Anderes");
    Dateien["/UpdateService/AddOn/Anderes/Anderes.zip"] = ZipBytes({{"Anderes/a.pas", "x"}});
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(service.Installiere(anderes));
    EXPECT_EQ(Meldungen().last(), QStringLiteral("ZIP-File enthält keine version.xml Datei !"));
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Anderes"))));

    // The neighbour's name begins with the name of the package to be removed, so removing by a
    // common beginning of the path would be noticed.
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar2/Version.xml")), "x");
    // The answer to the question is laid down beforehand, since nobody can click the box during
    // the test.
    LegeAntwortFest(mrYes);
    EXPECT_TRUE(service.Entferne(item));
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar"))));
    EXPECT_TRUE(
        QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar2/Version.xml"))));
}

TEST_F(UpdateServiceTest, UpdateWithADamagedSecondEntryLeavesTheInstalledAddOnAsItWas)
{
    ASSERT_TRUE(Helper.GetUploadList(QStringLiteral("AddOn"), {}, {}, {}));
    TUploadSet item = *Item(QStringLiteral("Foo Bar"));
    TUpdateService service(Helper);
    const QString installiert = Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar"));
    // The installed state before the update: version 1.0 and a Main.pas with known content. Both
    // files also occur in the new package, so a partial update would show in either of them.
    SchreibeTestDatei(installiert + QStringLiteral("/Version.xml"),
                      VersionXmlText("AddOn\\Tools", "1.0"));
    SchreibeTestDatei(installiert + QStringLiteral("/Main.pas"), "alt");
    // A file that cannot be opened reads as "-", so a missing file differs from an empty one and
    // from the expected content.
    const auto lies = [](const QString& datei) {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
    };
    // The listing of the parent folder is kept, hidden names included, so that a working or backup
    // folder left beside the package shows up in the comparison later.
    const QStringList vorher =
        QDir(Ordner.filePath(QStringLiteral("AddOn/Tools")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    TZipRohEintrag kaputt = ZipRohGepackt("Foo Bar/Main.pas", QByteArray(4000, 'n'));
    // XOR with a value other than zero changes the byte whatever it was. The damage sits in the
    // packed data and not in the name, so it comes to light only when the entry is unpacked.
    kaputt.Daten[kaputt.Daten.size() / 2] = char(kaputt.Daten[kaputt.Daten.size() / 2] ^ 0x55);
    // The intact Version.xml comes before the damaged file. If entries went straight over the
    // installed ones, the folder would end up with the new version number and the old source.
    Dateien["/UpdateService/AddOn/Foo%20Bar/Foo%20Bar.zip"] = ZipRoh(
        {ZipRohGespeichert("Foo Bar/Version.xml", VersionXmlText("AddOn\\Tools", "1.9")), kaputt});
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(service.Installiere(item));
    ASSERT_FALSE(Meldungen().isEmpty());
    EXPECT_TRUE(Meldungen().last().startsWith(
        QStringLiteral("Unzip Probleme mit Datei: Foo Bar/Main.pas (")))
        << Meldungen().last().toStdString();
    EXPECT_TRUE(Meldungen().last().endsWith(QStringLiteral("Nichts wurde entpackt.")));
    EXPECT_FALSE(Meldungen().contains(QStringLiteral("Foo Bar: wurde erfolgreich installiert")));
    EXPECT_TRUE(Anfragen("3").isEmpty()) << "no download report";
    EXPECT_TRUE(lies(installiert + QStringLiteral("/Version.xml")).contains("1.0"));
    EXPECT_EQ(lies(installiert + QStringLiteral("/Main.pas")), QByteArray("alt"));
    // The same filter as in the first listing, so any difference comes from the failed
    // installation.
    EXPECT_EQ(QDir(Ordner.filePath(QStringLiteral("AddOn/Tools")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              vorher);
    // The state is read from the untouched 1.0, so the update is still offered.
    service.ZeigeZustand(item);
    EXPECT_TRUE(item.Status.endsWith(QStringLiteral("Neuere Version kann installiert werden")));
}

TEST_F(UpdateServiceTest, ProgramUpdateListsApplicableBuildsAndStartsNothingUnsigned)
{
    // Set before the list is fetched, because the filter compares each entry with the program's
    // own build.
    Build = 313;
    TProgrammUpdate update(Helper);
    update.ProgrammOrdner = Ordner.filePath(QStringLiteral("pgm"));
    bool beendet = false;
    // The hook stands in for ending the program: the test keeps running and can see whether the
    // update asked for it.
    update.BeendeProgramm = [&] { beendet = true; };
    ASSERT_TRUE(update.ZeigeListe());
    QStringList namen;
    for (const auto& item : Helper.Items)
        namen << item->name;
    // Two of the six entries remain, in the server's order. The copy of Items[1] further down
    // relies on this.
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Gleich"), QStringLiteral("Neu")}));

    // 301 is refused on 313 before anything is fetched.
    TUploadSet alt;
    // Built by hand, because the list has already dropped this entry. It shows that Installiere
    // checks the build itself and does not depend on the filter.
    alt.name = QStringLiteral("Alt");
    alt.build = QStringLiteral("301");
    // The request count is taken just before, so an equal count afterwards means that the refusal
    // came without any download.
    const int vorher = Server.Anzahl();
    LoescheAufgezeichneteMeldungen();
    update.Installiere(alt);
    EXPECT_EQ(Meldungen().last(),
              QStringLiteral("Sie können leider nicht mehr auf die V 3.0.0 upgraden."));
    EXPECT_EQ(Server.Anzahl(), vorher);

    TUploadSet neu = *Helper.Items[1];
    const QByteArray pfad = "/UpdateService/LwUpdate/Neu/Neu.zip";
    // The archive arrives and unpacks, but it lacks the updater program, and that has a message of
    // its own.
    Dateien[pfad] = ZipBytes({{"Neu/LapwerkV2.exe", "MZ"}});
    LoescheAufgezeichneteMeldungen();
    update.Installiere(neu);
    EXPECT_EQ(Meldungen().last(),
              QStringLiteral("Entpacktes ZIP-File enthält kein LapwerkV2Updater.exe"));

    // Now the updater is there, but it consists of two bytes and carries no signature. Unpacking
    // succeeds, so the refusal must come from the step before the start.
    Dateien[pfad] = ZipBytes({{"Neu/LapwerkV2.exe", "MZ"}, {"Neu/LapwerkV2Updater.exe", "MZ"}});
    LoescheAufgezeichneteMeldungen();
    update.Installiere(neu);
    EXPECT_TRUE(
        Meldungen().last().startsWith(QStringLiteral("Das Update kann nicht gestartet werden.")));
    // The unpacked file stays in Downloads. What must not happen is the start: the program is not
    // ended, and no updater is noted in the settings.
    EXPECT_TRUE(
        QFile::exists(Ordner.filePath(QStringLiteral("Downloads/Neu/LapwerkV2Updater.exe"))));
    EXPECT_FALSE(beendet);
    EXPECT_TRUE(RegLeseString(RegKeyEinstellungen, QStringLiteral("LapwerkUpdater")).isEmpty());

    // Without the right to write the program folder nothing happens.
    update.ProgrammOrdner = QStringLiteral("/proc/lapwerk");
    LoescheAufgezeichneteMeldungen();
    update.Installiere(neu);
    EXPECT_EQ(Meldungen(),
              QStringList{QStringLiteral(
                  "Für ein Lapwerk-ZT Update müssen Sie Lapwerk-ZT als Administrator starten !")});
}

TEST_F(UpdateServiceTest, WindowInstallsThroughTheRowButton)
{
    // Registered before the window is built; the click on the row's button further down fetches
    // it.
    Dateien["/UpdateService/AddOn/Foo%20Bar/Foo%20Bar.zip"] =
        ZipBytes({{"Foo Bar/Version.xml", VersionXmlText("AddOn\\Tools", "1.9")}});
    TFormUpdateService fenster(nullptr, &Helper);
    // The window has already asked for the developers while being built: "Alle" and Eva make two.
    EXPECT_EQ(fenster.cbHersteller->count(), 2);
    fenster.btnAddOn->click();
    QTableWidget* grid = fenster.AdvStringGrid1;
    // One heading row and four packages, as the second Foo Bar is dropped. Row 1 is thus Foo Bar
    // and row 2 Zukunft.
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_FALSE(grid->cellWidget(2, 4)->findChild<QPushButton*>()) << "build 500 on 400";
    // Column 4 holds the state and the buttons. Their object names end in the row number, so INST1
    // is the install button of row 1.
    auto* knopf = grid->cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("INST1"));
    ASSERT_TRUE(knopf);
    knopf->click();
    EXPECT_TRUE(Meldungen().contains(QStringLiteral("Foo Bar: wurde erfolgreich installiert")));
    // The cell is looked up again after the installation, since its content changes with the
    // state; the old button pointer is not used any more.
    auto* status = grid->cellWidget(1, 4)->findChild<QLabel*>(QStringLiteral("Status1"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text().contains(QStringLiteral("Diese Version ist Installiert")));
    // The install button has given way to the one for removal, which fits the installed version
    // being the offered one.
    EXPECT_TRUE(grid->cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("DEL1")));
    EXPECT_FALSE(grid->cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("INST1")));
}

// A package's name, version and developer are text, whatever a server sends: markup in them
// is shown as written, while its description stays the server's rich text.
TEST_F(UpdateServiceTest, WindowShowsNamesFromTheServerAsText)
{
    // Takes the place of the fixture's answers. The markup is escaped in the XML, so after parsing
    // the fields really contain "<img src=x.png>" and the like. The window is built only
    // afterwards, because it sends its first request while being built.
    Server.Beantworter = [](const TTestAnfrage& a) -> TTestAntwort {
        if (a.Part("id") == "2")
            return {200, "text/html", "x\r\n<l><uploadService entwickler=\"Eva\"/></l>"};
        return {200, "text/html",
                "x\r\n<liste><uploadService name=\"&lt;img src=x.png&gt;Paket\" "
                "onlinedir=\"AddOn\\Tools\" version=\"&lt;b&gt;1\" build=\"1\" typ=\"AddOn\" "
                "entwickler=\"&lt;table&gt;Eva\" beschreibung=\"&lt;i&gt;kursiv&lt;/i&gt;\"/>"
                "</liste>"};
    };
    TFormUpdateService fenster(nullptr, &Helper);
    fenster.btnAddOn->click();
    QTableWidget* grid = fenster.AdvStringGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    QStringList gezeigt;
    // Column 1 shows name and version, column 2 the description and column 3 the developer.
    for (int spalte = 1; spalte <= 3; ++spalte) {
        auto* zelle = qobject_cast<QLabel*>(grid->cellWidget(1, spalte));
        ASSERT_TRUE(zelle) << spalte;
        QTextDocument doc;
        // The cell's text is rendered as rich text, as the label would show it. Escaped markup
        // comes out as visible characters, while real tags would be missing from the plain text.
        doc.setHtml(zelle->text());
        gezeigt << doc.toPlainText();
    }
    EXPECT_TRUE(gezeigt[0].contains(QStringLiteral("<img src=x.png>Paket")))
        << qPrintable(gezeigt[0]);
    EXPECT_TRUE(gezeigt[0].contains(QStringLiteral("Version: <b>1"))) << qPrintable(gezeigt[0]);
    // The description is the counterpart: its <i> takes effect, so only the word remains.
    EXPECT_EQ(gezeigt[1], QStringLiteral("kursiv")) << "the description is the server's HTML";
    EXPECT_TRUE(gezeigt[2].contains(QStringLiteral("<table>Eva"))) << qPrintable(gezeigt[2]);
}

TEST_F(UpdateServiceTest, DownloadsStreamBesideTheTargetAndEndOnSilenceNotOnTheTotal)
{
    // The silence limit is far above the gap between parts, so that a loaded machine that
    // holds the test's server (on this same thread) back for a moment is not taken for one
    // that stopped sending.
    Helper.StilleLimitMs = 4000;
    const QString ordner = Ordner.filePath(QStringLiteral("Downloads"));
    const QString ziel = ordner + QStringLiteral("/P.zip");
    const QByteArray pfad = "/UpdateService/AddOn/P/P.zip";
    // Hidden files count as well, so a partial file kept beside the target during the transfer
    // must be gone in the end.
    const auto liste = [&] { return QDir(ordner).entryList(QDir::Files | QDir::Hidden); };
    const auto inhalt = [&] {
        QFile f(ziel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray daten(800 * 1024, '\0');
    // The pattern repeats every 251 bytes. The server's eight parts have 102400 bytes each, which
    // is no multiple of 251, so a lost, doubled or swapped part changes the content and not only
    // the length.
    for (qsizetype i = 0; i < daten.size(); ++i)
        daten[i] = char(i * 7 % 251);

    // Eight parts 700 ms apart: longer in all than the limit, never that long silent.
    Server.StelleAn({200, "application/zip", daten, false, 700});
    QList<qint64> stand;
    // Called during the transfer with the number of bytes received so far; true lets it go on. The
    // numbers are collected to check that they never go down.
    Helper.Fortschritt = [&](qint64 empfangen, qint64) {
        stand << empfangen;
        return true;
    };
    QElapsedTimer uhr;
    uhr.start();
    QString datei = ziel;
    ASSERT_TRUE(Helper.DownloadFile(QString::fromLatin1(pfad), datei))
        << Helper.Antwort.join('|').toStdString();
    // Seven gaps of 700 ms make 4.9 s, more than the limit of 4 s. A limit on the whole transfer
    // would have ended it; one on silence does not.
    EXPECT_GT(uhr.elapsed(), Helper.StilleLimitMs);
    EXPECT_EQ(inhalt(), daten);
    EXPECT_EQ(liste(), QStringList{QStringLiteral("P.zip")});
    // Several reports are needed to show that progress arrives along the way and not just once at
    // the end.
    EXPECT_GE(stand.size(), 4);
    EXPECT_TRUE(std::is_sorted(stand.begin(), stand.end()));

    // A server that stops sending: failed after the silence; the earlier file stays, nothing
    // else is left.
    Server.StelleAn({200, "application/zip", QByteArray(100000, 'y'), false, 0, 30000});
    // The connection stays open: only the silence limit ends the transfer.
    EXPECT_FALSE(Helper.DownloadFile(QString::fromLatin1(pfad), datei));
    EXPECT_TRUE(Helper.Antwort.join('|').contains(QStringLiteral("keine Daten")))
        << Helper.Antwort.join('|').toStdString();
    // The target still has the content of the first transfer, so new data must not reach it before
    // the download is complete.
    EXPECT_EQ(inhalt(), daten);
    EXPECT_EQ(liste(), QStringList{QStringLiteral("P.zip")});

    // Cancelled from the progress.
    Server.StelleAn({200, "application/zip", QByteArray(100000, 'y'), false, 100});
    // Returning false cancels. The 100000 bytes come in eight parts of 12500, so the third one, at
    // 37500, passes the bound.
    Helper.Fortschritt = [](qint64 empfangen, qint64) { return empfangen < 30000; };
    EXPECT_FALSE(Helper.DownloadFile(QString::fromLatin1(pfad), datei));
    EXPECT_TRUE(Helper.Antwort.join('|').contains(QStringLiteral("abgebrochen")));
    EXPECT_EQ(inhalt(), daten);
    EXPECT_EQ(liste(), QStringList{QStringLiteral("P.zip")});
}

TEST_F(UpdateServiceTest, WindowShowsASlowDownloadInADialogWhoseCancelInstallsNothing)
{
    // A pattern that does not consist of one repeated byte, so the packed file does not shrink to
    // almost nothing.
    QByteArray gross(300 * 1024, '\0');
    for (qsizetype i = 0; i < gross.size(); ++i)
        gross[i] = char(i * 13 % 251);
    Dateien["/UpdateService/AddOn/Foo%20Bar/Foo%20Bar.zip"] =
        ZipBytes({{"Foo Bar/Version.xml", VersionXmlText("AddOn\\Tools", "1.9")},
                  {"Foo Bar/Daten.bin", gross}});
    // Eight parts 300 ms apart take about two seconds, time enough for the timer below to find the
    // dialog while the download is running.
    TeilMs = 300;
    TFormUpdateService fenster(nullptr, &Helper);
    fenster.show();
    fenster.btnAddOn->click();
    auto* knopf =
        fenster.AdvStringGrid1->cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("INST1"));
    ASSERT_TRUE(knopf);
    // Also serves as a flag: once the text is filled, the timer no longer clicks.
    QString gesehen;
    QTimer wache;
    // The click on the install button returns only after the download, so the test cannot act in
    // between. The timer fires from the event loop that runs meanwhile and presses Cancel from
    // there.
    QObject::connect(&wache, &QTimer::timeout, &fenster, [&] {
        auto* dialog = fenster.findChild<QProgressDialog*>(QStringLiteral("PaketFortschritt"));
        if (!dialog || !dialog->isVisible() || !gesehen.isEmpty())
            return;
        // Read before the click, because cancelling may close the dialog.
        gesehen = dialog->labelText();
        // The cancel button is the only push button a plain QProgressDialog has, so the first one
        // found will do.
        auto* abbrechen = dialog->findChild<QPushButton*>();
        if (abbrechen)
            Klicke(abbrechen);
    });
    wache.start(50);
    LoescheAufgezeichneteMeldungen();
    // Comes back only after the cancelled attempt is over; the timer is then stopped before the
    // results are checked.
    Klicke(knopf);
    wache.stop();
    EXPECT_EQ(gesehen, QStringLiteral("Foo Bar: Download läuft …"));
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("Foo Bar: Download war nicht erfolgreich")});
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar"))));
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("Downloads/Foo Bar.zip"))));
    // Checked besides the ZIP itself, because a partial file could lie there under another or a
    // hidden name.
    EXPECT_TRUE(QDir(Ordner.filePath(QStringLiteral("Downloads")))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
    // The dialog must be gone as an object, not just hidden, or the next download would find two
    // of the same name.
    EXPECT_FALSE(fenster.findChild<QProgressDialog*>(QStringLiteral("PaketFortschritt")));

    // Let through, the same package installs.
    TeilMs = 0;
    // Looked up again, as the row may have been built anew after the first attempt and the old
    // pointer could be stale.
    knopf =
        fenster.AdvStringGrid1->cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("INST1"));
    ASSERT_TRUE(knopf);
    Klicke(knopf);
    EXPECT_TRUE(Meldungen().contains(QStringLiteral("Foo Bar: wurde erfolgreich installiert")));
    // The large file has arrived too, which shows that the cancelled attempt left nothing in the
    // way of the next one.
    EXPECT_TRUE(
        QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/Foo Bar/Daten.bin"))));
}

} // namespace
