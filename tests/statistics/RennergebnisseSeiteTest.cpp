// The race results page: saves grouped by today, the eight days before and month; single
// results of a save or a group; sums over checked saves ranked by laps and time, with stored
// places for one save and per driver without the car; the delete of whole saves; the winner
// certificate in the race records and printed through a simple-race template to PDF.
#include "core/SessionUmgebung.h"

#include "common/KontextMenue.h"
#include "common/ModalAntwort.h"
#include "common/PdfLeser.h"
#include "core/UDBCache.h"
#include "core/UDatenPfade.h"
#include "core/URegHelper.h"
#include "statistics/ErgebnisSaves.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/UStatistikRennergebnisse.h"
#include "statistics/ui/FoDruckVorlage.h"
#include "statistics/ui/FrStatistikRennergebnisse.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

// The groups depend on the distance to this day: 8 days back is 07.03.2024, 9 days back is
// 06.03.2024 and 34 days back is 10.02.2024.
const QDate ErgebnisHeute(2024, 3, 15);

// Gives each test its own settings file, a panel for the pages and a fixed today. The page and the
// print window take the date, the print dialog and the printer check from static functions, which
// tests replace and TearDown puts back. VierSaves fills the data most tests compute with.
class RennergebnisseSeite : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        // The base sets up first and is torn down last, so the settings and the cache of this
        // class are released while its environment still stands.
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        m_Panel.setLayout(new QVBoxLayout);
        // Set before a test builds a page, since the grouping of the saves is counted from this
        // date.
        TFrameStatistikRennergebnisse::Heute = [] { return ErgebnisHeute; };
    }
    void TearDown() override
    {
        // These functions are static and outlive the fixture; a replacement left in place would
        // reach the next test.
        TFrameStatistikRennergebnisse::Heute = m_Heute;
        TFormDruckVorlage::DruckDialog = m_Dialog;
        TFormDruckVorlage::DruckerVorhanden = m_Vorhanden;
        FreigebeDBCache();
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // A save of `tageZurueck` days before today on the track "Keller".
    qint64 Speichere(int tageZurueck, const char* uhrzeit, int rennArt,
                     std::initializer_list<TGespeichert> zeilen, qint64 master = 0)
    {
        // A positive `tageZurueck` lies in the past. With `master` given, the rows join that save
        // and no new master row is written.
        return SpeichereErgebnisse(ErgebnisHeute.addDays(-tageZurueck), uhrzeit, rennArt,
                                   QStringLiteral("Keller"), zeilen, master);
    }

    // Saves A (today), B (8 days ago, with training rows), C (9 days ago) and D (February).
    void VierSaves()
    {
        // Together the four saves make 15 table rows, master rows included: A has 4, B has 6, C
        // has 3 and D has 2. The delete test counts on these numbers.
        m_A = Speichere(0, "100000", 4,
                        {{"Anna", "Käfer", 10, 60000, 5800, 1},
                         {"Bernd", "Käfer", 9, 61000, 5900, 2},
                         {"Carla", "Käfer", 9, 65000, 6100, 3}});
        // Carla has no laps, no time and -1 as best lap. Her run must be counted in the sums, but
        // the -1 must not become her best lap.
        m_B = Speichere(8, "201500", 4,
                        {{"Bernd", "Käfer", 10, 59000, 5700, 1},
                         {"Anna", "Käfer", 10, 60500, 5750, 2},
                         {"Carla", "Käfer", 0, 0, -1, 3}});
        // Training rows inside race save B. Anna's 20 laps would show at once if a race sum took
        // them in, and Emil has no laps at all.
        Speichere(8, "201500", 2,
                  {{"Anna", "Käfer", 20, 130000, 6000, 0}, {"Emil", "Käfer", 0, 0, 0, 0}}, m_B);
        // Anna drives twice in one save, with two cars, and the row of place 2 is stored before
        // that of place 1. So the result can't be right just by the order of the rows.
        m_C =
            Speichere(9, "190000", 4,
                      {{"Anna", "Käfer", 8, 50000, 6000, 2}, {"Anna", "Golf", 9, 52000, 5600, 1}});
        m_D = Speichere(34, "180000", 4, {{"Dora", "Käfer", 5, 30000, 5900, 1}});
    }

    // The texts of the direct children in tree order; deeper levels are not visited.
    static QStringList Kinder(const QTreeWidgetItem* k)
    {
        QStringList r;
        for (int i = 0; i < k->childCount(); ++i)
            r << k->child(i)->text(0);
        return r;
    }

    // Turns the shown table into one string per row with the cells joined by '|', so one
    // comparison checks values, columns and order together.
    static QStringList Zeilen(const TFrameBaseStatistik& seite)
    {
        QStringList r;
        for (int z = 0; z < seite.AnzahlZeilen(); ++z) {
            QStringList zellen;
            for (int c = 0; c < seite.lv->model()->columnCount(); ++c)
                zellen << seite.Zelle(z, c);
            r << zellen.join(QLatin1Char('|'));
        }
        return r;
    }

    QTemporaryDir m_Einstellungen;
    QWidget m_Panel;
    qint64 m_A = 0, m_B = 0, m_C = 0, m_D = 0;
    // These three initialisers run when the fixture is built, before SetUp or a test replaces the
    // functions, so they hold the originals for TearDown.
    std::function<QDate()> m_Heute = TFrameStatistikRennergebnisse::Heute;
    std::function<bool(QPrinter&, QWidget*)> m_Dialog = TFormDruckVorlage::DruckDialog;
    std::function<bool()> m_Vorhanden = TFormDruckVorlage::DruckerVorhanden;
};

TEST_F(RennergebnisseSeite, SavesGroupedByTodayTheLastDaysAndMonth)
{
    VierSaves();
    // The single space as track means all tracks, and 43 is the race page that shows the rows of a
    // save one by one.
    TFrameStatistikRennergebnisse seite(&m_Panel, QStringLiteral(" "), 43,
                                        QStringLiteral("Einzelergebnisse: Rennen"));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_FALSE(seite.btnDelete->isVisible());
    EXPECT_FALSE(seite.cbFahrerFahrzeug->isVisibleTo(&seite));
    EXPECT_FALSE(seite.Loeschen->isVisible());
    ASSERT_EQ(seite.tv->topLevelItemCount(), 4);
    struct Fall
    {
        // The borders of the groups: 8 days back still belongs to "Letzte 7 Tage", 9 days back
        // falls into its month. The save text changes too: only the time for today, date and
        // seconds for the last days, date and minutes for a month.
        const char* Gruppe;
        QStringList Saves;
    } faelle[] = {{"Heute", {"10:00:00"}},
                  {"Letzte 7 Tage", {"07.03.2024 20:15:00"}},
                  {"2024-03", {"06.03.2024 19:00"}},
                  {"2024-02", {"10.02.2024 18:00"}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seite.tv->topLevelItem(i)->text(0), QString::fromUtf8(faelle[i].Gruppe));
        EXPECT_EQ(Kinder(seite.tv->topLevelItem(i)), faelle[i].Saves) << faelle[i].Gruppe;
        // An invalid value, unlike Qt::Unchecked, means the node has no check box. On this page a
        // node is chosen by clicking, not by checking.
        EXPECT_EQ(seite.tv->topLevelItem(i)->data(0, Qt::CheckStateRole), QVariant());
    }

    // A save: its rows; the certificate only for a save node.
    seite.tvClick(seite.tv->topLevelItem(0)->child(0));
    ASSERT_TRUE(Geladen(seite));
    // Times are stored in milliseconds: 61000 is shown as 01:01,000 and a best lap of 5800 as
    // 5,800.
    EXPECT_EQ(Zeilen(seite), QStringList({"15.03.2024 10:00|Anna|Käfer|10|01:00,000|5,800|1",
                                          "15.03.2024 10:00|Bernd|Käfer|9|01:01,000|5,900|2",
                                          "15.03.2024 10:00|Carla|Käfer|9|01:05,000|6,100|3"}));
    EXPECT_TRUE(seite.mnSiegerUrkunde->isVisible());
    // The group 2024-03 holds only save C, so its click lists Anna's two rows. A group is not one
    // race, hence no certificate.
    seite.tvClick(seite.tv->topLevelItem(2));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(seite.AnzahlZeilen(), 2);
    EXPECT_FALSE(seite.mnSiegerUrkunde->isVisible());

    // Another track has no saves; the training page lists save B only.
    TFrameStatistikRennergebnisse dach(&m_Panel, QStringLiteral("Dach"), 43, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(dach));
    EXPECT_EQ(dach.tv->topLevelItemCount(), 0);
    // Page 41 reads the training rows, which exist only in save B; so just one group appears.
    TFrameStatistikRennergebnisse training(&m_Panel, QStringLiteral("Keller"), 41,
                                           QStringLiteral("T"));
    ASSERT_TRUE(Geladen(training));
    ASSERT_EQ(training.tv->topLevelItemCount(), 1);
    EXPECT_FALSE(training.mnSiegerUrkunde->isVisible());
    EXPECT_TRUE(Meldungen().isEmpty());
}

TEST_F(RennergebnisseSeite, TreeShowsEachSaveOnceInDateAndTimeOrder)
{
    // An ASSERT that fails in the helper leaves only the helper, so the check for messages below
    // still runs. The helper empties the table itself and needs no saves from the fixture.
    PruefeErgebnisBaum();
    EXPECT_TRUE(Meldungen().isEmpty());
}

TEST_F(RennergebnisseSeite, StartGivesAnOlderDatabaseTheIndexOfTheSaves)
{
    // A statistics database made before the index.
    ASSERT_TRUE(Stat(QStringLiteral("Drop index IDX_StRennResults_Speicherung")));
    // The first call creates the dropped index. The second meets a database that already has it
    // and must go through without a message.
    DataModul2->UpdateDatenbank();
    DataModul2->UpdateDatenbank();
    // Compares the columns in their order within the index, as that order decides which queries it
    // can serve.
    EXPECT_EQ(StatistikZeilen("Select name from pragma_index_info('IDX_StRennResults_Speicherung') "
                              "order by seqno"),
              QStringList({"RennArt", "MasterID", "Datum"}));
    EXPECT_TRUE(Meldungen().isEmpty());
}

TEST_F(RennergebnisseSeite, SumsRankByLapsThenTimeOrKeepTheStoredPlaces)
{
    VierSaves();
    TFrameStatistikRennergebnisse seite(&m_Panel, QStringLiteral("Keller"), 46,
                                        QStringLiteral("Aufsummierte Ergebnisse: Rennen"));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_TRUE(seite.cbFahrerFahrzeug->isChecked());
    // Nothing is checked yet, so there is nothing to delete.
    EXPECT_FALSE(seite.btnDelete->isEnabled());
    EXPECT_TRUE(seite.mnSiegerUrkunde->isVisible());
    // This node is used through several reloads below, which works because checking a save
    // refreshes the rows without rebuilding the tree.
    QTreeWidgetItem* maerz = seite.tv->topLevelItem(2);
    // One save: the stored places, Anna twice on two places.
    seite.tvClick(maerz, true);
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(maerz->child(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(seite.btnDelete->isEnabled());
    // With a single save its stored places 1 and 2 are kept. The last three cells are best lap,
    // number of runs and place.
    EXPECT_EQ(Zeilen(seite),
              QStringList({"Anna|Golf|9|00:52,000|5,600|1|1", "Anna|Käfer|8|00:50,000|6,000|1|2"}));

    // Several saves: ranked by laps, then time; Carla's lapless run counts as a run.
    seite.tvClick(maerz, true);
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(maerz->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(seite.btnDelete->isEnabled());
    EXPECT_EQ(seite.AnzahlZeilen(), 0);
    seite.tvClick(seite.tv->topLevelItem(0), true);
    ASSERT_TRUE(Geladen(seite));
    seite.tvClick(seite.tv->topLevelItem(1)->child(0), true);
    ASSERT_TRUE(Geladen(seite));
    // One save was checked through its group and one by itself; both ways end in the same list of
    // master IDs.
    EXPECT_EQ(seite.GewaehlteSaves(), QList<qint64>({m_A, m_B}));
    // Anna has 10 + 10 = 20 laps in 60000 + 60500 ms = 02:00,500 and the better lap of 5800 and
    // 5750. Bernd has 9 + 10 = 19 laps and comes second although his time is shorter. Anna's 20
    // training laps of save B are left out, or she would have 40.
    EXPECT_EQ(Zeilen(seite), QStringList({"Anna|Käfer|20|02:00,500|5,750|2|1",
                                          "Bernd|Käfer|19|02:00,000|5,700|2|2",
                                          "Carla|Käfer|9|01:05,000|6,100|2|3"}));

    // Without the combination a driver's cars are summed.
    seite.tvClick(maerz->child(0), true);
    ASSERT_TRUE(Geladen(seite));
    seite.cbFahrerFahrzeug->click();
    ASSERT_TRUE(Geladen(seite));
    // Over both cars Anna has 20 + 8 + 9 = 37 laps in 120500 + 50000 + 52000 = 222500 ms, which is
    // 03:42,500. Her best lap is the Golf's 5600 and the runs are 4. The column of the car is
    // gone.
    EXPECT_EQ(Zeilen(seite).first(), QStringLiteral("Anna|37|03:42,500|5,600|4|1"));

    // Training: a row without laps is no list row.
    TFrameStatistikRennergebnisse training(&m_Panel, QStringLiteral("Keller"), 44,
                                           QStringLiteral("T"));
    ASSERT_TRUE(Geladen(training));
    training.tvClick(training.tv->topLevelItem(0), true);
    ASSERT_TRUE(Geladen(training));
    // The training sum has neither runs nor place, and Emil is missing because he has no laps.
    EXPECT_EQ(Zeilen(training), QStringList({"Anna|Käfer|20|02:10,000|6,000"}));
    EXPECT_TRUE(Meldungen().isEmpty());
}

TEST_F(RennergebnisseSeite, DeletingCheckedSavesRemovesAllTheirRows)
{
    VierSaves();
    TFrameStatistikRennergebnisse seite(&m_Panel, QStringLiteral("Keller"), 46,
                                        QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    seite.tvClick(seite.tv->topLevelItem(1), true);
    ASSERT_TRUE(Geladen(seite));
    // No is tried first. The choice of save B has to survive it, since the Yes that follows
    // deletes that save without another click.
    LegeAntwortFest(mrNo);
    seite.btnDeleteClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Sollen wirklich alle ausgewählte Renn-Ergebnisse "
                                        "gelöscht werden ?"}));
    LegeAntwortFest(mrYes);
    seite.btnDeleteClick();
    ASSERT_TRUE(Geladen(seite));
    // The race, the training rows and the master row of save B went.
    EXPECT_EQ(StatistikZeilen(QStringLiteral("Select count(*) from StRennResults where "
                                             "MasterID=%1")
                                  .arg(m_B)),
              QStringList({"0"}));
    // 15 rows less the 6 of save B leave 9, so the other saves kept theirs.
    EXPECT_EQ(StatistikZeilen("Select count(*) from StRennResults"), QStringList({"9"}));
    // The emptied group disappears, which moves 2024-03 up to index 1. No check mark may carry
    // over to the group now in that place.
    ASSERT_EQ(seite.tv->topLevelItemCount(), 3);
    EXPECT_EQ(seite.tv->topLevelItem(1)->text(0), QStringLiteral("2024-03"));
    EXPECT_EQ(seite.tv->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(seite.AnzahlZeilen(), 0);
}

TEST_F(RennergebnisseSeite, TotalTimeTextsReadBack)
{
    // 1 * 60000 + 23 * 1000 + 456 = 83456, with comma or point and with one minute digit or more.
    // A text without milliseconds gives 0, as does an empty or unreadable one.
    const std::pair<const char*, qint32> faelle[] = {
        {"01:23,456", 83456}, {"1:23.456", 83456}, {"100:00,000", 6000000}, {"", 0},
        {"abc", 0},           {"01:23", 0}};
    for (const auto& [text, ms] : faelle)
        EXPECT_EQ(MinSekTextZuMs(QString::fromLatin1(text)), ms) << text;
}

// A simple-race template with the winner's name, place and laps and the second's name.
void UrkundenVorlage(const QString& name)
{
    const QString ordner = DruckVorlagenOrdner(dvEinfachesRennen);
    ASSERT_TRUE(QDir().mkpath(ordner));
    // Folder and name are joined without a separator, so the folder has to end with one. The file
    // is closed when the function returns, before a print window reads it.
    QFile f(ordner + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text inside each variable element is a sample that the print replaces by the value;
    // prefix and post stay around it. `nr` is the slot the value comes from.
    f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<rennbildschirm version=\"2\">\n"
            "  <base><dim xmax=\"800\" ymax=\"600\" bcolor=\"FFFFFF\" bimage=\"\" "
            "slots=\"8\"/></base>\n"
            "  <texte><text xpos=\"10\" ypos=\"10\" fh=\"30\" fc=\"000000\" "
            "text=\"Siegerurkunde\"/></texte>\n"
            "  <variablen>\n"
            "    <fahrer xpos=\"10\" ypos=\"100\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "prefix=\"Sieger \">Xxxxxxxxxxxxxxxxxxxx</fahrer>\n"
            "    <position xpos=\"10\" ypos=\"150\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "prefix=\"Platz \">Platz 8</position>\n"
            "    <runde xpos=\"10\" ypos=\"200\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "post=\" Runden\">8888 Runden</runde>\n"
            "    <fahrer xpos=\"10\" ypos=\"250\" nr=\"2\" fh=\"30\" fc=\"000000\" "
            "prefix=\"Zweiter \">Xxxxxxxxxxxxxxxxxxxx</fahrer>\n"
            "  </variablen>\n</rennbildschirm>\n");
}

// Prints the first template of the certificate window opened by `oeffne` to a PDF with the
// window's "Drucken" button, closes it with "Beenden" and returns the PDF's text without white
// space (empty when no window came). `daten` gets the race records the window drew from.
QString DruckeUrkunde(const QString& pdf, const std::function<void()>& oeffne,
                      QString* titel = nullptr, int* art = nullptr, TLwScreenDaten* daten = nullptr)
{
    TFormDruckVorlage::DruckerVorhanden = [] { return true; };
    // `pdf` is captured by value, because the function stays installed after this call has
    // returned, until it is replaced or TearDown restores the old one.
    TFormDruckVorlage::DruckDialog = [pdf](QPrinter& drucker, QWidget*) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    bool gedruckt = false;
    // Has to exist before `oeffne` runs, as the certificate window is modal and holds up that
    // call. Returning false passes over a window of another type.
    const TModalAntwort antwort([&](QWidget* fenster) {
        auto* druck = qobject_cast<TFormDruckVorlage*>(fenster);
        if (!druck)
            return false;
        if (titel)
            *titel = druck->windowTitle();
        if (art)
            *art = druck->Art();
        if (daten)
            *daten = druck->Daten();
        // Mind the names: in this window btnCancel starts the print and btnSave closes it. The
        // file is looked for between the two clicks, so it must come from the print and not from
        // the closing.
        QTest::mouseClick(druck->btnCancel, Qt::LeftButton);
        gedruckt = QFile::exists(pdf);
        QTest::mouseClick(druck->btnSave, Qt::LeftButton);
        return true;
    });
    oeffne();
    if (!gedruckt)
        return {};
    const tPdfInhalt inhalt = LiesPdf(pdf);
    EXPECT_EQ(inhalt.Seiten, 1);
    EXPECT_TRUE(HatInhalt(inhalt.ErsteSeite));
    return inhalt.Texte.isEmpty() ? QString() : OhneLeerraum(inhalt.Texte.join(QString()));
}

// What a loaded race keeps in the race records, slot by slot.
QStringList RennDatenStand()
{
    // The race records are shared, so the whole picture is taken under one lock and can't mix two
    // states.
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    QStringList stand{QString::number(TimerData->CountOfSlots),
                      QString::number(TimerData->RennStatus)};
    for (int i = 1; i <= 8; ++i) {
        const tSlotData& s = TimerData->Slot[i];
        // Slots and order count from 1; element 0 is not used. Everything goes into text, so two
        // states compare with a single expectation.
        stand << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(FahrerData[i].FahrerName, FahrzeugData[i].FahrzeugName)
                     .arg(FahrerData[i].InBenutzung)
                     .arg(FahrzeugData[i].InBenutzung)
                     .arg(s.Runde)
                     .arg(s.GesamtZeit)
                     .arg(s.SchnellsteRunde)
                     .arg(s.Position)
                     .arg(TimerData->Reihenfolge[i]);
    }
    return stand;
}

TEST_F(RennergebnisseSeite, WinnerCertificateFillsEightSlotsAndPrints)
{
    // The race before the certificate, still in the race records.
    const qint64 andere =
        Speichere(0, "110000", 4,
                  {{"Olga", "Golf", 30, 90000, 2900, 1}, {"Paul", "Golf", 29, 91000, 3000, 2}});
    // Bernd is stored first but has place 2, so a certificate that took the rows as stored would
    // name the wrong winner. Ten drivers are two more than the eight slots.
    const qint64 master = Speichere(0, "120000", 4,
                                    {{"Bernd", "Golf", 12, 84000, 6600, 2},
                                     {"Anna", "Käfer", 13, 83456, 6543, 1},
                                     {"Carla", "Käfer", 11, 80000, 6700, 3},
                                     {"Dora", "Käfer", 11, 81000, 6800, 4},
                                     {"Emil", "Käfer", 10, 80000, 6900, 5},
                                     {"Fritz", "Käfer", 10, 81000, 7000, 6},
                                     {"Gina", "Käfer", 9, 80000, 7100, 7},
                                     {"Hans", "Käfer", 9, 81000, 7200, 8},
                                     {"Ida", "Käfer", 8, 80000, 7300, 9},
                                     {"Jan", "Käfer", 7, 80000, 7400, 10}});
    // Anna is the one driver entered in the master data, and no car is entered. Bernd must still
    // get his name on the certificate, while the car of slot 2 stays empty.
    Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ) values ('Anna',1)"));
    ErzeugeDBCache(60, 40);
    UrkundenVorlage(QStringLiteral("Urkunde.xml"));
    // A race loaded on the track, which the certificates must leave as it is.
    {
        // The block gives the lock back before the page starts to load and print.
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        // Values the certificate would visibly change: 2 slots against its 8, status 1 against its
        // 2, and an order that is swapped.
        TimerData->CountOfSlots = 2;
        TimerData->RennStatus = 1;
        TimerData->Slot[1].Runde = 42;
        TimerData->Slot[1].GesamtZeit = 4242;
        TimerData->Slot[2].Position = 1;
        TimerData->Reihenfolge[1] = 2;
        TimerData->Reihenfolge[2] = 1;
        FahrerData[1].FahrerName = QStringLiteral("Lena");
        FahrerData[1].InBenutzung = true;
        FahrzeugData[2].FahrzeugName = QStringLiteral("Manta");
        FahrzeugData[2].InBenutzung = true;
    }
    const QStringList rennen = RennDatenStand();

    TFrameStatistikRennergebnisse seite(&m_Panel, QStringLiteral("Keller"), 43,
                                        QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    QTreeWidgetItem* heute = seite.tv->topLevelItem(0);
    ASSERT_EQ(heute->childCount(), 2);
    // The other race first, as if it had just been printed.
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* k = heute->child(i);
        // Both saves are from today, so the node is found by its master ID and not by its
        // position.
        if (k->data(0, TFrameStatistikRennergebnisse::MasterRolle) == andere) {
            seite.tvClick(k);
            ASSERT_TRUE(Geladen(seite));
            // A text that isn't empty proves that the first print really took place; otherwise the
            // check for leftovers of that race would prove nothing.
            ASSERT_FALSE(DruckeUrkunde(m_Ordner.DatenPfad() + QStringLiteral("andere.pdf"), [&] {
                             seite.mnSiegerUrkundeClick();
                         }).isEmpty());
        }
    }
    QTreeWidgetItem* gewaehlt = nullptr;
    for (int i = 0; i < 2; ++i)
        if (heute->child(i)->data(0, TFrameStatistikRennergebnisse::MasterRolle) == master)
            gewaehlt = heute->child(i);
    ASSERT_NE(gewaehlt, nullptr);
    seite.tvClick(gewaehlt);
    ASSERT_TRUE(Geladen(seite));
    // The list shows all ten drivers; the limit of eight applies only to the certificate.
    ASSERT_EQ(seite.AnzahlZeilen(), 10);

    QString titel;
    int vorlagen = -1;
    TLwScreenDaten urkunde;
    m_Panel.resize(900, 600);
    m_Panel.show();
    // The context menu is opened by events on the list, so the panel has to be on the screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Panel));
    const QString text = DruckeUrkunde(
        m_Ordner.DatenPfad() + QStringLiteral("urkunde.pdf"),
        [&] {
            QMenu* menue = OeffneKontextMenue(seite.lv->viewport(), QPoint(20, 10));
            // A failing ASSERT here leaves only the lambda. The window then doesn't open, the text
            // comes back empty and the expectations below report it.
            ASSERT_NE(menue, nullptr);
            ASSERT_TRUE(KlickeMenueEintrag(menue, QStringLiteral("Siegerurkunde")));
        },
        &titel, &vorlagen, &urkunde);
    EXPECT_EQ(titel, QStringLiteral("Siegerurkunde drucken"));
    EXPECT_EQ(vorlagen, dvEinfachesRennen);
    // The chosen race's winner by place, not the first list row nor the race before.
    EXPECT_TRUE(text.contains(QStringLiteral("SiegerAnna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Platz1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("13Runden"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZweiterBernd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Siegerurkunde"))) << text.toStdString();
    // Olga won the race printed before; her name would mean that its data were still in use.
    EXPECT_FALSE(text.contains(QStringLiteral("Olga"))) << text.toStdString();

    // The certificate's race records: the first eight places in the slots.
    const tTimerWerte& t = urkunde.Renn.Timer;
    EXPECT_EQ(t.CountOfSlots, 8);
    EXPECT_EQ(t.RennStatus, 2);
    // Slot 1 holds the winner, not the driver of a lane: Anna's total time, best lap and laps as
    // they were saved.
    EXPECT_EQ(t.Slot[1].GesamtZeit, 83456);
    EXPECT_EQ(t.Slot[1].SchnellsteRunde, 6543);
    EXPECT_EQ(t.Slot[1].Runde, 13);
    EXPECT_EQ(t.Slot[8].Position, 8);
    EXPECT_EQ(urkunde.Renn.Fahrer[1].FahrerName, QStringLiteral("Anna"));
    EXPECT_EQ(urkunde.Renn.Fahrzeug[2].FahrzeugName, QString()) << "no such car here";
    // As the slots are filled by place, the order is simply 1 to 8.
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(t.Reihenfolge[p], p);
    // Both prints came from copies: the loaded race is as it was.
    EXPECT_EQ(RennDatenStand(), rennen);
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(' ').toStdString();
}

TEST_F(RennergebnisseSeite, ShippedTemplatesPrintTheChosenRace)
{
    Speichere(0, "120000", 4,
              {{"Anna", "Käfer", 13, 83456, 6543, 1}, {"Bernd", "Golf", 12, 84000, 6600, 2}});
    ErzeugeDBCache(60, 40);
    QString fehler;
    ASSERT_EQ(KopiereFehlendeDateien(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner"),
                                     m_Ordner.DatenPfad(), &fehler) > 0,
              true)
        << fehler.toStdString();
    // Fixes which list row is which template: the loop below picks them by row number, 0 for the
    // result list and 1 for the certificate.
    ASSERT_EQ(DruckVorlagenListe(dvEinfachesRennen),
              QStringList({"Ergebnisliste.xml", "Siegerurkunde.xml"}));

    TFrameStatistikRennergebnisse seite(&m_Panel, QStringLiteral("Keller"), 43,
                                        QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    seite.tvClick(seite.tv->topLevelItem(0)->child(0));
    ASSERT_TRUE(Geladen(seite));
    for (int vorlage = 0; vorlage < 2; ++vorlage) {
        const QString pdf = m_Ordner.DatenPfad() + QStringLiteral("vorlage%1.pdf").arg(vorlage);
        TFormDruckVorlage::DruckerVorhanden = [] { return true; };
        TFormDruckVorlage::DruckDialog = [pdf](QPrinter& drucker, QWidget*) {
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(pdf);
            return true;
        };
        // Queued first, because mnSiegerUrkundeClick returns only after the modal window is
        // closed. The timer runs inside that window's event loop.
        QTimer::singleShot(0, [vorlage] {
            auto* druck = qobject_cast<TFormDruckVorlage*>(QApplication::activeModalWidget());
            if (!druck)
                return;
            // The template is chosen before Drucken, which prints the current row. accept() then
            // ends the window, so the click below can return.
            druck->lbDruckvorlage->setCurrentRow(vorlage);
            druck->Drucken();
            druck->accept();
        });
        seite.mnSiegerUrkundeClick();
        const tPdfInhalt inhalt = LiesPdf(pdf);
        // Each template has its own PDF name, so a print that failed can't be hidden by the file
        // of the pass before.
        ASSERT_EQ(inhalt.Seiten, 1) << vorlage;
        const QString text = OhneLeerraum(inhalt.Texte.join(QString()));
        EXPECT_TRUE(text.contains(QStringLiteral("Anna"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Bernd"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("13"))) << text.toStdString();
        // The heading shows that the chosen template was printed and not the same one twice.
        EXPECT_TRUE(text.contains(vorlage == 0 ? QStringLiteral("Ergebnisliste")
                                               : QStringLiteral("Siegerurkunde")))
            << text.toStdString();
    }
}

} // namespace
