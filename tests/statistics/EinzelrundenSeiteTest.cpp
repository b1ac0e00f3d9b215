// The single-lap page: sessions of the lap-row writer read back by day and session, the lap
// list with its measured station columns, the deletes of a session and of a day, and the lap
// chart drawn offscreen and printed to PDF; the bar chart's limit of bars.
#include "common/WarteBis.h"
#include "core/SessionUmgebung.h"

#include "common/KontextMenue.h"
#include "common/ModalAntwort.h"
#include "common/PdfLeser.h"
#include "core/URegHelper.h"
#include "devices/URoundData.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UGrafEinzelrunden.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/ui/FoGrafStatistik.h"
#include "statistics/ui/FoGrafStatistik2.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/Grafik3D.h"
#include "statistics/ui/GrafikDruck.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <set>

namespace {

// Tests the single-lap page and its charts on real rows: the tests insert sessions into
// EinzelRundenDef and laps into EinzelRunden, and the page builds its tree of days and sessions
// from them. A click on a session fills the lap list, and the chart window takes its data from
// that list. Geladen has to be awaited after a page is built, a tree node is clicked or something
// is deleted, before tree or list are read. Printing goes through the global GrafikDruckDialog,
// which tests replace and the fixture restores. Reading Meldungen also empties it, so a check sees
// only the messages since the last one.
class EinzelrundenSeite : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        // The registry file lives in a temporary directory of its own, apart from the databases'
        // folder.
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        m_Panel.setLayout(new QVBoxLayout);
    }
    void TearDown() override
    {
        // The dialog hook is global and would otherwise keep a test's lambda, and the PDF path in
        // it, for the tests that follow.
        GrafikDruckDialog = m_Dialog;
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // A session row as the race window opens it; its ID.
    qint64 Sitzung(const char* datum, const char* uhrzeit, const char* modus,
                   const QString& bahn = QStringLiteral("Keller"), bool analog = true)
    {
        Stat(QStringLiteral("Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,Course,"
                            "AnalogBahn) values (:D,:U,:M,:C,:A)"),
             {{QStringLiteral("D"), QString::fromLatin1(datum)},
              {QStringLiteral("U"), QString::fromLatin1(uhrzeit)},
              {QStringLiteral("M"), QString::fromLatin1(modus)},
              {QStringLiteral("C"), bahn},
              {QStringLiteral("A"), analog ? 1 : 0}});
        // The ID belongs to the last insert on this query, so it must be read before another
        // statement runs there.
        return DataModul2->ZQueryStat1.lastInsertId().toLongLong();
    }

    // A lap row with the writer's own XMLData.
    void Runde(qint64 sitzung, const TRoundData& r)
    {
        // Driver, lap time and lap number have columns of their own; the other values travel only
        // in the XML. As the program's own writer makes it, these tests also check that the page
        // reads what the writer stores.
        Stat(QStringLiteral("Insert into EinzelRunden (Fahrer,Rundenzeit,Runden,DEF_ID,XMLData) "
                            "values (:F,:R,:N,:S,:X)"),
             {{QStringLiteral("F"), r.Fahrer},
              {QStringLiteral("R"), r.Rundenzeit},
              {QStringLiteral("N"), r.Runde},
              {QStringLiteral("S"), sitzung},
              {QStringLiteral("X"), TRoundDataHelper::RundenXML(r)}});
    }

    static TRoundData Lap(const char* fahrer, int runde, int zeit, int tank1000)
    {
        TRoundData r;
        r.Fahrer = QString::fromUtf8(fahrer);
        r.Fahrzeug = QStringLiteral("Käfer");
        // Names starting with A drive on slot 1, others on slot 2, and the position equals the
        // slot. Lap times are in milliseconds and the fuel level in thousandths of a percent: 9100
        // is shown as 9,100 and 100000 as 100,0. The total assumes equal laps, so lap 3 of 9000
        // gives 27000.
        r.SlotID = fahrer[0] == 'A' ? 1 : 2;
        r.Runde = runde;
        r.Rundenzeit = zeit;
        r.TankStand1000 = tank1000;
        r.Position = r.SlotID;
        r.GesamtZeit = runde * zeit;
        r.DurchGeschw = 123.45;
        return r;
    }

    static QStringList Texte(const QTreeWidgetItem* k)
    {
        // The texts of the direct children in tree order, which for a day are its sessions.
        QStringList r;
        for (int i = 0; i < k->childCount(); ++i)
            r << k->child(i)->text(0);
        return r;
    }

    static QStringList Zeile(const TFrameBaseStatistik& seite, int zeile)
    {
        // The width comes from the model, as the number of columns changes with the session and
        // the stations it measured.
        QStringList r;
        for (int c = 0; c < seite.lv->model()->columnCount(); ++c)
            r << seite.Zelle(zeile, c);
        return r;
    }

    static QStringList Kopf(const TFrameBaseStatistik& seite)
    {
        QStringList r;
        for (int c = 0; c < seite.lv->model()->columnCount(); ++c)
            r << seite.lv->model()->headerData(c, Qt::Horizontal).toString();
        return r;
    }

    // The lap chart of a session with these drivers and laps, opened and laid out on screen.
    void OeffneGrafik(TFormGrafStatistik& grafik, TFrameStatistikEinzelrunden& seite)
    {
        // Opens the first session of the topmost day, so the test must have created it. A failed
        // ASSERT leaves only this helper. The window is sized and shown because the callers
        // measure the chart's layout and click its controls, and both need a window on screen.
        seite.tvClick(seite.tv->topLevelItem(0)->child(0));
        ASSERT_TRUE(Geladen(seite));
        grafik.Prepare(seite.sInfo->text(), seite.lv);
        grafik.resize(1000, 650);
        grafik.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grafik));
    }

    static void Klicke(QWidget* w)
    {
        // Sends a real mouse click to the middle, so the widget must be visible and laid out; a
        // hidden one would not react.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }
    // On the box itself: a check box laid out wider than its text takes no click beyond it.
    static void KlickeKasten(QCheckBox* cb)
    {
        QTest::mouseClick(cb, Qt::LeftButton, Qt::NoModifier, QPoint(8, cb->height() / 2));
    }

    // The visible texts the chart's scene holds (titles, axis labels), with where they stand.
    static QList<QGraphicsTextItem*> SzenenTexte(const TFormGrafStatistik& grafik)
    {
        // Titles, axis labels and legend names are QGraphicsTextItem objects. The value marks are
        // QGraphicsSimpleTextItem objects, another class, and so do not turn up here.
        QList<QGraphicsTextItem*> texte;
        for (QGraphicsItem* i : grafik.Grafik->scene()->items())
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->isVisible())
                texte << t;
        return texte;
    }
    static bool HatText(const TFormGrafStatistik& grafik, const QString& text)
    {
        // Compares whole texts, so "Runde" is not found merely because "Rundenzeit in Sec" is on
        // the scene.
        for (const QGraphicsTextItem* t : SzenenTexte(grafik))
            if (t->toPlainText() == text)
                return true;
        return false;
    }

    // The labels under the plot area (the lap axis), left to right, without its title.
    static QStringList RundenBeschriftung(const TFormGrafStatistik& grafik)
    {
        const QChart* chart = grafik.Grafik->chart();
        // The plot area is given in the chart's coordinates and the labels are measured in the
        // scene's, so it is mapped before they are compared.
        const QRectF flaeche = chart->mapRectToScene(chart->plotArea());
        QList<QPair<qreal, QString>> labels;
        for (const QGraphicsTextItem* t : SzenenTexte(grafik)) {
            const QRectF r = t->sceneBoundingRect();
            // Keeps texts that start at the lower edge of the plot or below it, with one pixel for
            // rounding. The first and last label are centred near the plot's side edges, hence the
            // margin of 20 on both sides.
            if (r.top() >= flaeche.bottom() - 1 && t->toPlainText() != QLatin1String("Runde") &&
                r.center().x() >= flaeche.left() - 20 && r.center().x() <= flaeche.right() + 20)
                labels << qMakePair(r.center().x(), t->toPlainText());
        }
        // The scene returns its items by stacking and not by place; sorting the pairs orders them
        // by their horizontal centre first.
        std::sort(labels.begin(), labels.end());
        QStringList texte;
        for (const auto& l : labels)
            texte << l.second;
        return texte;
    }

    // Prints the chart through "Grafik drucken" into the PDF and reads it back.
    tPdfInhalt DruckeGrafikPdf(TFormGrafStatistik& grafik, const QString& name)
    {
        const QString pdf = m_Ordner.DatenPfad() + name;
        // The path is captured by value, because the hook stays installed after this function has
        // returned.
        GrafikDruckDialog = [pdf](QPrinter& drucker, QWidget*) {
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(pdf);
            return true;
        };
        // The click is handled before mouseClick returns, printing included, so the file can be
        // read right after it.
        Klicke(grafik.btnDrucken);
        return LiesPdf(pdf);
    }

    QTemporaryDir m_Einstellungen;
    QWidget m_Panel;
    // Copied when the fixture is built, before a test replaces the hook, so it holds the program's
    // own dialog.
    std::function<bool(QPrinter&, QWidget*)> m_Dialog = GrafikDruckDialog;
};

TEST_F(EinzelrundenSeite, LapListColumnsFollowTheSessionAndItsStations)
{
    // Replaces some of the helper's values with ones that show the rounding: 4560 ms in the pits
    // becomes 4,6 and a top speed of 17.26 becomes 17,3. The total of 83456 ms reads 01:23,456.
    TRoundData a = Lap("Anna", 3, 12345, 100000);
    a.AktTankZeit = 4560;
    a.GesamtZeit = 83456;
    a.TopSpeed[2].Geschw = 17.26;
    // Station 2 is left out on purpose of the lap's data, so its columns must be missing. Split
    // times count from the start of the lap and sector times from the station passed before: 9000
    // at station 3 less 4100 at station 1 gives the sector of 4900.
    a.StationGefahren[1] = a.StationGefahren[3] = 1;
    a.Zwischenzeit[1] = 4100;
    a.Sektorzeit[1] = 4100;
    a.Zwischenzeit[3] = 9000;
    a.Sektorzeit[3] = 4900;
    TRoundData leer = Lap("Bernd", 2, 15000, 0);
    leer.RundeTankLeer = 1;
    leer.AktTankZeit = 0;
    // Read back through the lap row's own document, as the page does.
    std::vector<TRoundData> runden(2);
    // Only driver, lap number and lap time are set by hand, the values with table columns of their
    // own. A value lost in writing or reading the XML shows up as a wrong cell below.
    for (int i = 0; i < 2; ++i) {
        const TRoundData& q = i == 0 ? a : leer;
        runden[i].Fahrer = q.Fahrer;
        runden[i].Runde = q.Runde;
        runden[i].Rundenzeit = q.Rundenzeit;
        ASSERT_TRUE(LeseRundenXMLDaten(TRoundDataHelper::RundenXML(q), runden[i]));
    }

    // The session decides the columns: the analogue track shows the lane, the race shows position
    // and total time. Station columns appear for the stations that have a value, here 2 for the
    // top speed and 1 and 3 for the times, although the second lap has none of them.
    struct Fall
    {
        const char* Name;
        bool Analog, Rennen;
        QStringList Spalten;
        QStringList ErsteZeile;
    } faelle[] = {
        {"analogue qualifying",
         true,
         false,
         {"ID", "Fahrer", "Fahrzeug", "Spur", "Runde", "Rundenzeit (sec)", "Geschw.", "TankStand",
          "Zeit in Boxengasse (sec)", "ToppSpeed(2)", "Zwischenzeit(1)", "Zwischenzeit(3)",
          "Sektorzeit(1)", "Sektorzeit(3)"},
         {"1", "Anna", "Käfer", "1", "3", "12,345", "123,5", "100,0", "4,6", "17,3", "4,100",
          "9,000", "4,100", "4,900"}},
        {"digital race",
         false,
         true,
         {"ID", "Fahrer", "Fahrzeug", "Position", "Gesamtzeit", "Runde", "Rundenzeit (sec)",
          "Geschw.", "TankStand", "Zeit in Boxengasse (sec)", "ToppSpeed(2)", "Zwischenzeit(1)",
          "Zwischenzeit(3)", "Sektorzeit(1)", "Sektorzeit(3)"},
         {"1", "Anna", "Käfer", "1", "01:23,456", "3", "12,345", "123,5", "100,0", "4,6", "17,3",
          "4,100", "9,000", "4,100", "4,900"}},
    };
    for (const Fall& f : faelle) {
        const TStatistikListe l = EinzelrundenListe(runden, f.Analog, f.Rennen);
        EXPECT_EQ(l.Spalten, f.Spalten) << f.Name;
        ASSERT_EQ(l.Zeilen.size(), 2u) << f.Name;
        EXPECT_EQ(l.Zeilen[0].Zellen, f.ErsteZeile) << f.Name;
    }
    // The empty tank: "XXX" for time and speed, no pit time.
    const TStatistikZeile z = EinzelrundenListe(runden, false, false).Zeilen[1];
    // A digital session that is no race shows neither lane nor position nor total time, so lap
    // time, speed, fuel level and pit time stand in columns 4 to 7.
    EXPECT_EQ(z.Zellen.mid(4, 4), QStringList({"XXX", "XXX", "0,0", ""}));

    // Speeds written with a decimal point read as well; a document that is none keeps the lap.
    TRoundData r;
    // Both decimal signs occur in one document: 45.5 with a point and 3,25 with a comma must read
    // as numbers.
    ASSERT_TRUE(LeseRundenXMLDaten(
        QStringLiteral("<xml><data DurchGeschw=\"45.5\" TopSpeed1=\"3,25\" Slot=\"4\"/></xml>"),
        r));
    EXPECT_DOUBLE_EQ(r.DurchGeschw, 45.5);
    EXPECT_DOUBLE_EQ(r.TopSpeed[1].Geschw, 3.25);
    EXPECT_EQ(r.SlotID, 4);
    // An unclosed document and a complete one with another root element are both refused by the
    // return value.
    EXPECT_FALSE(LeseRundenXMLDaten(QStringLiteral("<xml><data"), r));
    EXPECT_FALSE(LeseRundenXMLDaten(QStringLiteral("<andere/>"), r));
}

TEST_F(EinzelrundenSeite, TreeOfDaysAndSessionsWithLaps)
{
    // The sessions are chosen so that a filter which fails shows up: two with laps on one day, one
    // without laps on the same day, a day that has only an empty session, another track, and a
    // race among training sessions.
    const qint64 frueh = Sitzung("20240301", "090000", "t");
    const qint64 spaet = Sitzung("20240301", "183005", "t");
    Sitzung("20240301", "120000", "t"); // no laps
    Sitzung("20240215", "100000", "t"); // a day of sessions without laps
    const qint64 neu = Sitzung("20240310", "080000", "t", QStringLiteral("Dach"), false);
    const qint64 rennen = Sitzung("20240310", "090000", "r");
    for (qint64 s : {frueh, spaet, neu, rennen})
        Runde(s, Lap("Anna", 1, 9000, 90000));
    // A second lap for the late session, so that the lap counts in the tree, (1) and (2), can be
    // told apart.
    Runde(spaet, Lap("Anna", 2, 9100, 85000));

    // A blank as track name selects sessions of every track, which is why the day driven on Dach
    // is listed too. Page kind 31 reads the training sessions, mode t, and kind 33 further down
    // the races, mode r.
    TFrameStatistikEinzelrunden alle(&m_Panel, QStringLiteral(" "), 31,
                                     QStringLiteral("Einzelrunden: Training"));
    ASSERT_TRUE(Geladen(alle));
    EXPECT_FALSE(alle.Loeschen->isVisible());
    EXPECT_EQ(alle.miGrafik->text(), QStringLiteral("Säulengrafik"));
    EXPECT_EQ(alle.miTreeViewLoeschen->text(), QStringLiteral("Löschen"));
    // Days stand newest first, the sessions of a day by rising time. The day of 15.02. is missing
    // because its only session has no laps, and so is the session at 12:00 on 01.03.
    ASSERT_EQ(alle.tv->topLevelItemCount(), 2);
    EXPECT_EQ(alle.tv->topLevelItem(0)->text(0), QStringLiteral("10.03.2024"));
    EXPECT_EQ(alle.tv->topLevelItem(1)->text(0), QStringLiteral("01.03.2024"));
    EXPECT_EQ(Texte(alle.tv->topLevelItem(1)), QStringList({"09:00:00 (1)", "18:30:05 (2)"}));
    QTreeWidgetItem* k = alle.tv->topLevelItem(1)->child(1);
    EXPECT_EQ(k->data(0, TFrameStatistikEinzelrunden::TitelRolle).toString(),
              QStringLiteral("Trainingsdaten vom 01.03.2024 18:30:05"));

    // Limited to one track, the page loses the day of 10.03., whose only training session was on
    // Dach.
    TFrameStatistikEinzelrunden keller(&m_Panel, QStringLiteral("Keller"), 31, QStringLiteral("T"));
    ASSERT_TRUE(Geladen(keller));
    ASSERT_EQ(keller.tv->topLevelItemCount(), 1);
    // The same tables read for races give the one race session, and the title changes with the
    // kind.
    TFrameStatistikEinzelrunden renn(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(renn));
    ASSERT_EQ(renn.tv->topLevelItemCount(), 1);
    EXPECT_EQ(renn.tv->topLevelItem(0)->child(0)->data(0, TFrameStatistikEinzelrunden::TitelRolle),
              QStringLiteral("Renndaten vom 10.03.2024 09:00:00"));

    // A click on a session: its title and its laps, the newest first; a day only is remembered.
    alle.tvClick(k);
    ASSERT_TRUE(Geladen(alle));
    EXPECT_EQ(alle.sInfo->text(), QStringLiteral("Trainingsdaten vom 01.03.2024 18:30:05"));
    ASSERT_EQ(alle.AnzahlZeilen(), 2);
    // The first cell is the row's running number in the list and not a database ID; the fifth is
    // the lap, and lap 2 comes before lap 1.
    EXPECT_EQ(Zeile(alle, 0).mid(0, 5), QStringList({"1", "Anna", "Käfer", "1", "2"}));
    EXPECT_EQ(Kopf(alle).value(3), QStringLiteral("Spur"));
    alle.tvClick(alle.tv->topLevelItem(0));
    ASSERT_TRUE(Geladen(alle));
    // A click on a day leaves the laps of the session chosen before in the list.
    EXPECT_EQ(alle.AnzahlZeilen(), 2);
    EXPECT_TRUE(Meldungen().isEmpty());
}

TEST_F(EinzelrundenSeite, DeletesASessionOrADayOfThePagesModeOnly)
{
    // A track name with a quote: every value is bound.
    const QString bahn = QStringLiteral("O'Brien");
    // Three sessions share a day, two of training and one of qualifying, and a fourth lies on the
    // next day. The deletes must touch only the training sessions of the chosen day.
    const qint64 t1 = Sitzung("20240301", "090000", "t", bahn);
    const qint64 t2 = Sitzung("20240301", "100000", "t", bahn);
    const qint64 q1 = Sitzung("20240301", "110000", "q", bahn);
    const qint64 t3 = Sitzung("20240302", "090000", "t", bahn);
    for (qint64 s : {t1, t2, q1, t3})
        Runde(s, Lap("Anna", 1, 9000, 90000));

    TFrameStatistikEinzelrunden seite(&m_Panel, bahn, 31, QStringLiteral("T"));
    ASSERT_TRUE(Geladen(seite));
    ASSERT_EQ(seite.tv->topLevelItemCount(), 2);
    // Days stand newest first, so index 1 is 01.03. with its two training sessions; the qualifying
    // session does not belong to this page.
    QTreeWidgetItem* tag = seite.tv->topLevelItem(1);
    seite.tvClick(tag->child(0));
    ASSERT_TRUE(Geladen(seite));
    // First the refusal: the question is asked, but all four laps stay.
    LegeAntwortFest(mrNo);
    seite.miTreeViewLoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Soll diese Einzelrunde wirklich gelöscht werden ?"}));
    EXPECT_EQ(StatistikZeilen("Select count(*) from EinzelRunden"), QStringList({"4"}));

    LegeAntwortFest(mrYes);
    seite.miTreeViewLoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    // The earlier question was taken out by the check above, so exactly one new message has come
    // in. The session is still the chosen one, as no click lies between the two attempts.
    EXPECT_EQ(Meldungen().size(), 1);
    // The day keeps a session, so its tree item lives on and the pointer may still be used; only
    // the child for 09:00 has gone.
    EXPECT_EQ(Texte(tag), QStringList({"10:00:00 (1)"}));
    EXPECT_EQ(StatistikZeilen(QStringLiteral("Select DEF_ID from EinzelRunden order by DEF_ID")),
              QStringList({QString::number(t2), QString::number(q1), QString::number(t3)}));
    EXPECT_EQ(StatistikZeilen("Select count(*) from EinzelRundenDef"), QStringList({"4"}))
        << "the session row stays";

    // The chosen node decides how much is deleted: a session loses its laps, a day loses its
    // sessions of the page's mode with their rows, which is why the question names the date.
    seite.tvClick(seite.tv->topLevelItem(1));
    ASSERT_TRUE(Geladen(seite));
    LegeAntwortFest(mrYes);
    seite.miTreeViewLoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(),
              QStringList({"Soll der komplette Renntag: 01.03.2024 gelöscht werden ?"}));
    EXPECT_EQ(seite.tv->topLevelItemCount(), 1);
    // The qualifying session of that day and the other day stay.
    EXPECT_EQ(StatistikZeilen(QStringLiteral("Select DEF_ID from EinzelRunden order by DEF_ID")),
              QStringList({QString::number(q1), QString::number(t3)}));
    // The row left over from the session emptied before goes with the day as well, so of four
    // session rows two remain.
    EXPECT_EQ(StatistikZeilen("Select RennMode,Datum from EinzelRundenDef order by ID"),
              QStringList({"q|20240301", "t|20240302"}));

    // A refused delete is told and nothing goes.
    Stat(QStringLiteral("Create trigger SperreRunden before delete on EinzelRunden begin "
                        "select raise(abort, 'gesperrt'); end"));
    // With the trigger in place the database refuses to delete a lap, so the day's delete fails on
    // the way. The session rows must then stay too, and the tree must keep the day.
    seite.tvClick(seite.tv->topLevelItem(0));
    ASSERT_TRUE(Geladen(seite));
    LegeAntwortFest(mrYes);
    seite.miTreeViewLoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    const QStringList texte = Meldungen();
    // The question and the error message; the size is asserted before the second text is taken
    // from the list.
    ASSERT_EQ(texte.size(), 2);
    EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Der Renntag konnte nicht gelöscht werden")))
        << texte[1].toStdString();
    EXPECT_EQ(StatistikZeilen("Select count(*) from EinzelRundenDef"), QStringList({"2"}));
    EXPECT_EQ(seite.tv->topLevelItemCount(), 1);
}

TEST_F(EinzelrundenSeite, ConsumptionPerLapFromTheFuelCells)
{
    // Each row holds driver, lap, lane or position, lap time and fuel level as shown in the list,
    // and an empty cell for the consumption that Setze works out.
    TGrafEinzelrunden g;
    // Rows as the list shows them, newest first; Bernd's lap times are partly unreadable.
    g.Setze({
        {"Anna", "6", "1", "9,100", "90,0", {}},
        {"Anna", "5", "1", "9,000", "77,5", {}},
        {"Bernd", "5", "2", "XXX", "50,0", {}},
        {"Anna", "4", "1", "9,500", "80,0", {}},
        {"Bernd", "4", "2", "10,250", "51.5", {}},
    });
    // The consumption is the level of the same driver's previous lap less the current one, passing
    // over rows of others in between. Anna's lap 5 uses 80,0 - 77,5 = 2,5, and Bernd's 51.5 - 50,0
    // = 1,5, with the point read like a comma.
    QStringList verbrauch;
    for (const TGrafRundenZeile& z : g.Zeilen())
        verbrauch << z.Verbrauch;
    // Refuelled (a rise) counts as 0; the first lap of a driver has no predecessor.
    EXPECT_EQ(verbrauch, QStringList({"0,0", "2,5", "1,5", "0", "0"}));
    EXPECT_EQ(g.Fahrer(), QStringList({"Anna", "Bernd"}));
    EXPECT_EQ(g.HoechsteRunde(), 6);
    // One second above the longest readable lap time, 10,250 + 1; the XXX cell does not count.
    EXPECT_DOUBLE_EQ(g.MaxRundenzeit(), 11.25);
    const QList<QPointF> tank = g.Punkte(QStringLiteral("Anna"), TGrafWert::TankStand, 4, 5);
    // Points come by rising lap although the rows were given newest first, and both ends of the
    // range are included.
    EXPECT_EQ(tank, QList<QPointF>({{4, 80.0}, {5, 77.5}}));
    // The lap with XXX has no lap time and gives no point, yet it still counts for the position in
    // the next line.
    EXPECT_EQ(g.Punkte(QStringLiteral("Bernd"), TGrafWert::Rundenzeit, 1, 9).size(), 1);
    EXPECT_EQ(g.Punkte(QStringLiteral("Bernd"), TGrafWert::Position, 1, 9).size(), 2);
}

TEST_F(EinzelrundenSeite, LapChartDrawsOneLinePerDriverAndPrints)
{
    const qint64 s = Sitzung("20240301", "090000", "r");
    // Bernd is inserted before Anna, so the order of the check boxes below cannot come from the
    // order of the rows.
    for (int runde = 1; runde <= 6; ++runde) {
        Runde(s, Lap("Bernd", runde, 9500, 100000 - runde * 2000));
        Runde(s, Lap("Anna", runde, 9000 + runde * 10, 100000 - runde * 2500));
    }
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    seite.tvClick(seite.tv->topLevelItem(0)->child(0));
    ASSERT_TRUE(Geladen(seite));
    ASSERT_EQ(seite.AnzahlZeilen(), 12);

    TFormGrafStatistik grafik;
    grafik.Prepare(seite.sInfo->text(), seite.lv);
    EXPECT_EQ(grafik.windowTitle(), QStringLiteral("Grafik Statistik Einzelrunden"));
    EXPECT_EQ(grafik.cbFahrer[0]->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(grafik.cbFahrer[1]->isChecked());
    // The window has not been shown yet, so isVisible would be false for everything; isHidden
    // tells whether the control itself was hidden. The third box has no driver.
    EXPECT_TRUE(grafik.cbFahrer[2]->isHidden());
    EXPECT_FALSE(grafik.cb3D->isHidden());
    EXPECT_FALSE(grafik.cb3D->isChecked()) << "the flat chart first";
    EXPECT_EQ(grafik.RundeVon->value(), 1);
    EXPECT_EQ(grafik.RundeBis->value(), 6);
    // Set to one second above the slowest lap, Bernd's 9,5.
    EXPECT_DOUBLE_EQ(grafik.sEditRz->value(), 10.5);
    QChart* chart = grafik.Grafik->chart();
    ASSERT_EQ(chart->series().size(), 2);
    EXPECT_EQ(chart->title(), QStringLiteral("Renndaten vom 01.03.2024 09:00:00"));
    auto* anna = qobject_cast<QLineSeries*>(chart->series().at(0));
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->count(), 6) << "one point per lap";
    EXPECT_EQ(grafik.cbWert->currentText(), QStringLiteral("Rundenzeit"));
    // Index 1 is lap 2: 9000 + 2 * 10 = 9020 ms, drawn in seconds.
    EXPECT_DOUBLE_EQ(anna->at(1).y(), 9.02);

    grafik.cbWert->setCurrentIndex(0); // fuel level
    // A new value redraws at once. The series is fetched from the chart again after each change,
    // since the lines may have been built anew and the old pointer must not be relied on.
    anna = qobject_cast<QLineSeries*>(chart->series().at(0));
    EXPECT_DOUBLE_EQ(anna->at(1).y(), 95.0);

    grafik.cbWert->setCurrentIndex(1); // consumption
    anna = qobject_cast<QLineSeries*>(chart->series().at(0));
    EXPECT_DOUBLE_EQ(anna->at(0).y(), 0.0);
    // Lap 1 has no lap before it and counts as 0; from then on Anna uses 2500 thousandths a lap,
    // 2,5 percent.
    EXPECT_DOUBLE_EQ(anna->at(3).y(), 2.5);
    // The upper limit for lap times only means something while lap times are drawn, so its field
    // comes and goes with that choice.
    EXPECT_TRUE(grafik.sEditRz->isHidden());
    grafik.cbWert->setCurrentIndex(2);
    EXPECT_FALSE(grafik.sEditRz->isHidden());

    // A reversed range: the error box, and the chart keeps its lines.
    grafik.RundeVon->setValue(5);
    // Changing the range draws nothing by itself: the one error message comes from the call to
    // Zeichne, and the line still has its six points.
    grafik.RundeBis->setValue(3);
    EXPECT_FALSE(grafik.Zeichne());
    EXPECT_EQ(Meldungen(), QStringList({"RundeVon ist größer als RundeBis"}));
    EXPECT_EQ(qobject_cast<QLineSeries*>(chart->series().at(0))->count(), 6);
    // The range is now laps 2 to 3, and with Bernd switched off one line of two points remains.
    grafik.RundeVon->setValue(2);
    grafik.cbFahrer[1]->setChecked(false);
    ASSERT_TRUE(grafik.Zeichne());
    ASSERT_EQ(chart->series().size(), 1);
    EXPECT_EQ(qobject_cast<QLineSeries*>(chart->series().at(0))->count(), 2);

    grafik.resize(900, 600);
    grafik.show();
    EXPECT_TRUE(HatInhalt(grafik.Grafik->grab().toImage()));

    // "Grafik drucken" on a PDF printer; a cancelled dialog prints nothing.
    const QString pdf = m_Ordner.DatenPfad() + QStringLiteral("grafik.pdf");
    // The cancelled dialog is tried first, while the file does not exist yet, so finding it would
    // prove that something was printed.
    GrafikDruckDialog = [](QPrinter&, QWidget*) { return false; };
    grafik.btnDrucken->click();
    EXPECT_FALSE(QFile::exists(pdf));
    GrafikDruckDialog = [&pdf](QPrinter& drucker, QWidget*) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    grafik.btnDrucken->click();
    const tPdfInhalt gedruckt = LiesPdf(pdf);
    EXPECT_EQ(gedruckt.Seiten, 1);
    EXPECT_TRUE(HatInhalt(gedruckt.ErsteSeite));
    EXPECT_TRUE(Meldungen().isEmpty());
}

// Two laps read "1 2" under the chart, not "1 1 1 1 2"; longer races get whole-lap steps.
TEST_F(EinzelrundenSeite, LapAxisShowsWholeLapsOnly)
{
    // The number of laps and the axis labels expected for it; up to seven laps the full list is
    // compared, for 40 only its form.
    const struct
    {
        int Runden;
        QStringList Beschriftung; // empty: only whole, rising numbers from 1 are checked
    } faelle[] = {
        {2, {"1", "2"}},
        {3, {"1", "2", "3"}},
        {7, {"1", "2", "3", "4", "5", "6", "7"}},
        {40, {}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Runden);
        // The next case starts from empty tables, so that the topmost session opened by
        // OeffneGrafik is the one created here.
        Stat(QStringLiteral("Delete from EinzelRunden"));
        Stat(QStringLiteral("Delete from EinzelRundenDef"));
        const qint64 s = Sitzung("20240301", "090000", "r");
        for (int runde = 1; runde <= fall.Runden; ++runde) {
            Runde(s, Lap("Anna", runde, 9000 + runde * 10, 100000 - runde * 500));
            Runde(s, Lap("Bernd", runde, 9500, 100000 - runde * 400));
        }
        TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
        ASSERT_TRUE(Geladen(seite));
        TFormGrafStatistik grafik;
        OeffneGrafik(grafik, seite);
        QStringList labels;
        // Labels exist only once the chart has been laid out. The condition stores what it read,
        // so the list compared below is the one that ended the wait.
        ASSERT_TRUE(WarteBis([&] { return !(labels = RundenBeschriftung(grafik)).isEmpty(); }));
        if (!fall.Beschriftung.isEmpty()) {
            EXPECT_EQ(labels, fall.Beschriftung);
            continue;
        }
        EXPECT_EQ(labels.value(0), QStringLiteral("1"));
        // Forty laps cannot have a label each; at most eleven may stand under the chart.
        EXPECT_LE(labels.size(), 11);
        int vorher = 0;
        for (const QString& l : labels) {
            bool zahl = false;
            const int runde = l.toInt(&zahl);
            EXPECT_TRUE(zahl) << l.toStdString();
            // Strictly rising whole numbers rule out both faults at once: a repeated "1" is not
            // greater than the one before, and a label such as "1.5" does not read as an integer.
            EXPECT_GT(runde, vorher) << labels.join(' ').toStdString();
            vorher = runde;
        }
    }
}

// "3D Ansicht" on and off by clicks: the depth is drawn on the chart's scene (walls, a band per
// driver), titles and value marks stay, the flat chart comes back as it was, and each view
// prints as it is shown.
TEST_F(EinzelrundenSeite, LapChartThreeDimensionalViewOnAndOff)
{
    // Anna gets slower from 9,1 to 9,4 and Bernd faster from 9,55 to 9,4, so the lines meet in lap
    // 4.
    const qint64 s = Sitzung("20240301", "090000", "r");
    for (int runde = 1; runde <= 4; ++runde) {
        Runde(s, Lap("Anna", runde, 9000 + runde * 100, 100000 - runde * 2500));
        Runde(s, Lap("Bernd", runde, 9600 - runde * 50, 100000 - runde * 2000));
    }
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    TFormGrafStatistik grafik;
    OeffneGrafik(grafik, seite);
    QChart* chart = grafik.Grafik->chart();
    TGrafik3D& tiefe = *grafik.Grafik3D;
    const QString titel = seite.sInfo->text();
    // The values each driver's marks must show, as the flat chart's point labels print them.
    // In German form.
    std::multiset<QString> werte;
    // A multiset, because 9,4 occurs for both drivers and both marks must be there. The numbers
    // carry no trailing zeros: 9500 ms reads 9,5.
    for (int runde = 1; runde <= 4; ++runde) {
        werte.insert(QString::number((9000 + runde * 100) / 1000.0).replace(u'.', u','));
        werte.insert(QString::number((9600 - runde * 50) / 1000.0).replace(u'.', u','));
    }
    auto marken = [&] {
        std::multiset<QString> m;
        for (QGraphicsItem* i : tiefe.Marken()->childItems())
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i); t && t->isVisible())
                m.insert(t->text());
        return m;
    };
    auto titelDa = [&] {
        EXPECT_TRUE(HatText(grafik, titel));
        EXPECT_TRUE(HatText(grafik, QStringLiteral("Runde")));
        EXPECT_TRUE(HatText(grafik, QStringLiteral("Rundenzeit in Sec")));
    };
    // Pending events are handled before the picture is taken, so that layout and repaints still
    // waiting are part of it.
    auto bild = [&] {
        QApplication::processEvents();
        return grafik.Grafik->grab().toImage();
    };

    // Flat, without and with value marks.
    ASSERT_TRUE(WarteBis([&] { return chart->plotArea().width() > 100; }));
    // The flat plot area is kept as the measure for the whole test: the depth is compared with it,
    // and at the end it must come back unchanged.
    const QRectF flach = chart->plotArea();
    const QImage ohneWerte = bild();
    KlickeKasten(grafik.cbWerte);
    ASSERT_TRUE(grafik.cbWerte->isChecked());
    // Ticking a box changes nothing in the chart until this button is pressed, here and for the
    // 3-D view below.
    Klicke(grafik.btnAktualisieren);
    EXPECT_EQ(marken(), werte) << "every point has its value mark";
    const QImage flachMitWerten = bild();
    // The pictures are written to a folder only when the environment variable names one; an
    // ordinary run leaves no files.
    if (const QString ordner = qEnvironmentVariable("LW_BILDER_ORDNER"); !ordner.isEmpty())
        grafik.grab().save(ordner + QStringLiteral("/rundengrafik-flach.png"));
    EXPECT_NE(flachMitWerten, ohneWerte) << "the marks are drawn";
    // The flat chart must have neither depth nor walls, though the marks it shows come from the
    // same 3-D object.
    EXPECT_EQ(tiefe.Tiefe(), 0);
    EXPECT_TRUE(tiefe.Waende()->childItems().isEmpty());
    titelDa();
    const tPdfInhalt flachGedruckt = DruckeGrafikPdf(grafik, QStringLiteral("flach.pdf"));
    ASSERT_EQ(flachGedruckt.Seiten, 1);
    // Blanks are taken out before searching, since text read from a PDF need not keep its spacing.
    const QString flachText = OhneLeerraum(flachGedruckt.Texte.join(QString()));
    EXPECT_TRUE(flachText.contains(QStringLiteral("RundenzeitinSec")));
    // One hit is the title of the lap axis and the other the start of "Rundenzeit in Sec".
    EXPECT_EQ(flachText.count(QStringLiteral("Runde")), 2) << "the axis titles once each";
    // Marks that no axis label holds as part of it.
    const QStringList eigeneMarken{"9,55", "9,45", "9,2", "9,3"};
    for (const QString& m : eigeneMarken)
        EXPECT_TRUE(flachText.contains(m)) << m.toStdString();

    // 3-D: walls, floor and one band per driver recede behind a narrower front plane.
    KlickeKasten(grafik.cb3D);
    ASSERT_TRUE(grafik.cb3D->isChecked());
    Klicke(grafik.btnAktualisieren);
    ASSERT_TRUE(WarteBis([&] { return !tiefe.Baender()->childItems().isEmpty(); }));
    EXPECT_GE(tiefe.Tiefe(), 12);
    const QRectF vorn = chart->plotArea();
    // The depth runs to the upper right, three units up for four to the side, and the front plane
    // gives up that room. With a depth of 40 its right edge moves in by 40 and its top down by 30.
    EXPECT_NEAR(vorn.right(), flach.right() - tiefe.Tiefe(), 1.0);
    EXPECT_NEAR(vorn.top(), flach.top() + tiefe.Tiefe() * 0.75, 1.0);
    int flaechen = 0;
    // A cast that succeeds adds 1, so only polygons are counted and other items among the walls
    // are passed over.
    for (QGraphicsItem* i : tiefe.Waende()->childItems())
        flaechen += dynamic_cast<QGraphicsPolygonItem*>(i) != nullptr;
    EXPECT_EQ(flaechen, 3) << "back wall, left wall and floor";
    // Three band pieces per driver between four laps, each a quad in depth.
    int baender = 0;
    for (QGraphicsItem* i : tiefe.Baender()->childItems())
        baender += dynamic_cast<QGraphicsPolygonItem*>(i) != nullptr;
    EXPECT_EQ(baender, 6);
    EXPECT_EQ(marken(), werte) << "every point keeps its value mark";
    for (QAbstractSeries* r : chart->series())
        EXPECT_FALSE(qobject_cast<QLineSeries*>(r)->pointLabelsVisible())
            << "the band shows the marks, not the flat line";
    titelDa();
    const QImage raeumlich = bild();
    EXPECT_NE(raeumlich, flachMitWerten);
    if (const QString ordner = qEnvironmentVariable("LW_BILDER_ORDNER"); !ordner.isEmpty())
        grafik.grab().save(ordner + QStringLiteral("/rundengrafik-3d.png"));
    // The axis range rules hold in depth too: lap times from the smallest to "Max. Rundenzeit".
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    // The smallest lap time is Anna's first, 9,1; the upper end is the field's value and not the
    // largest point.
    EXPECT_DOUBLE_EQ(y->min(), 9.1);
    EXPECT_DOUBLE_EQ(y->max(), grafik.sEditRz->value());

    // A larger window: the depth follows the new plot area.
    grafik.resize(1200, 800);
    // Waits for the wider plot and for the bands together, because the walls measured next must
    // already belong to the new size.
    ASSERT_TRUE(WarteBis(
        [&] {
            return chart->plotArea().width() > vorn.width() + 100 &&
                   !tiefe.Baender()->childItems().isEmpty();
        },
        10000));
    const QRectF groesser = chart->plotArea();
    QRectF rueckwand;
    // Takes the first polygon only, so the back wall has to be the first one added to the walls.
    for (QGraphicsItem* i : tiefe.Waende()->childItems())
        if (auto* wand = dynamic_cast<QGraphicsPolygonItem*>(i); wand && rueckwand.isNull())
            rueckwand = wand->polygon().boundingRect();
    // The back wall is the front plane shifted by the depth, to the right in full and up by three
    // quarters: the same rule as above, seen from the new plot area.
    EXPECT_NEAR(rueckwand.right(), groesser.right() + tiefe.Tiefe(), 1.0);
    EXPECT_NEAR(rueckwand.top(), groesser.top() - tiefe.Tiefe() * 0.75, 1.0);
    // Back to the first size, and the plot area must be exactly the earlier one; the comparison
    // with the flat chart at the end needs the same window.
    grafik.resize(1000, 650);
    ASSERT_TRUE(WarteBis([&] { return chart->plotArea() == vorn; }));

    const tPdfInhalt raeumlichGedruckt = DruckeGrafikPdf(grafik, QStringLiteral("3d.pdf"));
    ASSERT_EQ(raeumlichGedruckt.Seiten, 1);
    EXPECT_NE(raeumlichGedruckt.ErsteSeite, flachGedruckt.ErsteSeite);
    const QString raeumlichText = OhneLeerraum(raeumlichGedruckt.Texte.join(QString()));
    EXPECT_TRUE(raeumlichText.contains(QStringLiteral("RundenzeitinSec")));
    EXPECT_EQ(raeumlichText.count(QStringLiteral("Runde")), 2);
    for (const QString& m : eigeneMarken)
        EXPECT_TRUE(raeumlichText.contains(m)) << "value marks printed in depth too";

    // Off again: the flat chart of before.
    KlickeKasten(grafik.cb3D);
    Klicke(grafik.btnAktualisieren);
    // Waits for exact equality, so a plot that stayed narrowed by even part of the depth runs into
    // the time limit.
    ASSERT_TRUE(WarteBis([&] { return chart->plotArea() == flach; }));
    EXPECT_EQ(tiefe.Tiefe(), 0);
    EXPECT_TRUE(tiefe.Waende()->childItems().isEmpty());
    EXPECT_TRUE(tiefe.Baender()->childItems().isEmpty());
    EXPECT_EQ(marken(), werte) << "the flat marks again";
    // Compared pixel by pixel with the picture taken before the depth was switched on: nothing of
    // it may be left behind.
    EXPECT_EQ(bild(), flachMitWerten);
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(' ').toStdString();
}

// Three drivers, two of them with equal lap times: flat and in 3-D, the legend names every
// driver beside a marker in the colour of his line, on screen and in the printed PDF; values
// and the lap-time axis read in German form, and no value mark covers another or an axis label.
TEST_F(EinzelrundenSeite, LapChartLegendNamesEveryDriverInTheColourOfHisLine)
{
    const qint64 s = Sitzung("20240301", "090000", "r");
    // Anna's times lie close together, and Bernd and Carla share theirs in every lap, so their
    // points coincide and their marks would cover each other unless they are moved apart.
    const int anna[] = {17601, 17700, 17650, 17580};
    const int gleich[] = {18000, 17900, 17900, 17800};
    for (int runde = 1; runde <= 4; ++runde) {
        Runde(s, Lap("Anna", runde, anna[runde - 1], 100000 - runde * 2500));
        Runde(s, Lap("Bernd", runde, gleich[runde - 1], 100000 - runde * 2000));
        Runde(s, Lap("Carla", runde, gleich[runde - 1], 100000 - runde * 2000));
    }
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    TFormGrafStatistik grafik;
    OeffneGrafik(grafik, seite);
    QChart* chart = grafik.Grafik->chart();
    const TGrafik3D& tiefe = *grafik.Grafik3D;
    KlickeKasten(grafik.cbWerte);
    ASSERT_TRUE(grafik.cbWerte->isChecked());
    // Twelve marks for three drivers and four laps. Equal values are listed as often as they
    // occur, and a full 18000 ms reads "18" without a decimal.
    const std::multiset<QString> werte{"17,601", "17,7", "17,65", "17,58", "18",   "17,9",
                                       "17,9",   "17,8", "18",    "17,9",  "17,9", "17,8"};

    // Everything on the scene below the legend's own items.
    auto imLegende = [&](const QGraphicsItem* i) {
        // Climbs from the item through its parents, since names and markers are not direct
        // children of the legend.
        for (; i; i = i->parentItem())
            if (i == chart->legend())
                return true;
        return false;
    };
    QMap<QString, QColor> farben; // of the flat lines
    // The flat chart has to come first: its pass records the line colours that the 3-D pass then
    // compares with.
    for (const bool raeumlich : {false, true}) {
        SCOPED_TRACE(raeumlich ? "3D" : "flach");
        if (grafik.cb3D->isChecked() != raeumlich)
            KlickeKasten(grafik.cb3D);
        Klicke(grafik.btnAktualisieren);
        QList<QGraphicsSimpleTextItem*> marken;
        ASSERT_TRUE(WarteBis([&] {
            // Emptied on each attempt, because a redraw may replace the marks and the pointers
            // found before would be stale.
            marken.clear();
            for (QGraphicsItem* i : tiefe.Marken()->childItems())
                if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i); t && t->isVisible())
                    marken << t;
            return chart->plotArea().width() > 100 && marken.size() == 12 &&
                   (!raeumlich || !tiefe.Baender()->childItems().isEmpty());
        }));
        QApplication::processEvents();
        const QImage bild = grafik.Grafik->grab().toImage();
        if (const QString ordner = qEnvironmentVariable("LW_BILDER_ORDNER"); !ordner.isEmpty())
            grafik.grab().save(ordner + (raeumlich ? QStringLiteral("/legende-3d.png")
                                                   : QStringLiteral("/legende-flach.png")));

        // Each driver's name and marker in the legend, in his line's colour.
        ASSERT_EQ(chart->series().size(), 3);
        for (QAbstractSeries* reihe : chart->series()) {
            const QString name = reihe->name();
            SCOPED_TRACE(name.toStdString());
            // In the 3-D view the colour is not read from the series again but taken from the flat
            // pass, so a driver must keep his colour when the view changes.
            if (!raeumlich)
                farben[name] = qobject_cast<QLineSeries*>(reihe)->color();
            const QColor farbe = farben.value(name);
            ASSERT_TRUE(farbe.isValid());
            QGraphicsTextItem* beschriftung = nullptr;
            for (QGraphicsItem* i : grafik.Grafik->scene()->items())
                if (auto* t = dynamic_cast<QGraphicsTextItem*>(i);
                    t && t->isVisible() && imLegende(t) && t->toPlainText() == name)
                    beschriftung = t;
            ASSERT_NE(beschriftung, nullptr) << "the legend names the driver";
            EXPECT_EQ(beschriftung->defaultTextColor(), farbe);
            QAbstractGraphicsShapeItem* markierung = nullptr;
            // Name and marker share a parent item, so the marker is looked for among the name's
            // siblings; a marker of another driver cannot be picked.
            for (QGraphicsItem* i : beschriftung->parentItem()->childItems())
                if (auto* f = dynamic_cast<QAbstractGraphicsShapeItem*>(i); f && f->isVisible())
                    markierung = f;
            ASSERT_NE(markierung, nullptr);
            EXPECT_EQ(markierung->brush().color(), farbe);
            // Painted: the marker's middle shows the colour.
            const QPoint mitte =
                grafik.Grafik->mapFromScene(markierung->sceneBoundingRect().center());
            EXPECT_EQ(bild.pixelColor(mitte), farbe) << mitte.x() << "," << mitte.y();
        }
        // Guards the checks above, which would also pass if the three drivers had one colour.
        EXPECT_EQ(QSet<QRgb>({farben.value("Anna").rgb(), farben.value("Bernd").rgb(),
                              farben.value("Carla").rgb()})
                      .size(),
                  3)
            << "three lines told apart";

        // The value marks in German form; none covers another or a label of the axes.
        std::multiset<QString> texte;
        for (const QGraphicsSimpleTextItem* m : std::as_const(marken))
            texte.insert(m->text());
        EXPECT_EQ(texte, werte);
        QList<QRectF> achsenTexte;
        QStringList zahlen;
        const QRectF flaeche = chart->mapRectToScene(chart->plotArea());
        for (QGraphicsTextItem* t : SzenenTexte(grafik)) {
            // Legend names and the chart's title are of the same class as the axis labels and
            // would otherwise count as such.
            if (imLegende(t) || t->toPlainText() == chart->title())
                continue;
            achsenTexte << t->sceneBoundingRect();
            // What ends left of the plot and is not the axis title is a number of the lap-time
            // axis.
            if (t->sceneBoundingRect().right() <= flaeche.left() &&
                t->toPlainText() != QLatin1String("Rundenzeit in Sec"))
                zahlen << t->toPlainText();
        }
        for (int i = 0; i < marken.size(); ++i) {
            const QRectF r = marken.at(i)->sceneBoundingRect();
            // Starts behind i, so a mark is not compared with itself and a pair is checked once.
            for (int j = i + 1; j < marken.size(); ++j)
                EXPECT_FALSE(r.intersects(marken.at(j)->sceneBoundingRect()))
                    << marken.at(i)->text().toStdString() << " / "
                    << marken.at(j)->text().toStdString();
            for (const QRectF& a : std::as_const(achsenTexte))
                EXPECT_FALSE(r.intersects(a)) << marken.at(i)->text().toStdString();
        }
        // The lap-time axis from 17,58 to 19,00 ("Max. Rundenzeit").
        ASSERT_FALSE(zahlen.isEmpty());
        // The lowest label is the fastest lap, Anna's 17580 ms.
        EXPECT_TRUE(zahlen.contains(QStringLiteral("17,58"))) << zahlen.join(' ').toStdString();
        for (const QString& z : std::as_const(zahlen))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d+$")).match(z).hasMatch())
                << z.toStdString();

        // On paper: every name and the marks in German form.
        const tPdfInhalt gedruckt = DruckeGrafikPdf(
            grafik, raeumlich ? QStringLiteral("legende-3d.pdf") : QStringLiteral("legende.pdf"));
        ASSERT_EQ(gedruckt.Seiten, 1);
        if (const QString ordner = qEnvironmentVariable("LW_BILDER_ORDNER"); !ordner.isEmpty())
            gedruckt.ErsteSeite.save(ordner + (raeumlich ? QStringLiteral("/legende-3d-pdf.png")
                                                         : QStringLiteral("/legende-pdf.png")));
        const QString text = OhneLeerraum(gedruckt.Texte.join(QString()));
        for (const char* name : {"Anna", "Bernd", "Carla"})
            EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("17,601"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("17,58")));
        // A decimal point would betray a number printed past the German form; 17.6 would begin
        // Anna's first mark.
        EXPECT_FALSE(text.contains(QStringLiteral("17.6"))) << text.toStdString();
    }
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(' ').toStdString();
}

// Opened from the lap list's menu, the chart shows the lap times first.
TEST_F(EinzelrundenSeite, LapChartOpensOnTheLapTimes)
{
    const qint64 s = Sitzung("20240301", "090000", "r");
    for (int runde = 1; runde <= 3; ++runde)
        Runde(s, Lap("Anna", runde, 9000 + runde * 100, 100000 - runde * 2500));
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral(" "), 33, QStringLiteral("R"));
    ASSERT_TRUE(Geladen(seite));
    // The page is used with the mouse here, so the panel holding it must be on screen.
    m_Panel.resize(900, 600);
    m_Panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Panel));
    QTreeWidgetItem* sitzung = seite.tv->topLevelItem(0)->child(0);
    // The session row has a place to click only when its day is unfolded.
    seite.tv->expandAll();
    QTest::mouseClick(seite.tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      seite.tv->visualItemRect(sitzung).center());
    ASSERT_TRUE(Geladen(seite));
    ASSERT_EQ(seite.AnzahlZeilen(), 3);

    QString wert, achse;
    QList<QPointF> punkte;
    // The chart opens as a modal window, and the menu click below returns only after it has
    // closed. This handler must therefore exist before the click; it returns false for windows
    // other than the chart and closes the chart itself.
    const TModalAntwort antwort([&](QWidget* fenster) {
        auto* grafik = qobject_cast<TFormGrafStatistik*>(fenster);
        if (!grafik)
            return false;
        // The values are copied out now, because the window cannot be asked any more once the
        // click has returned.
        wert = grafik->cbWert->currentText();
        const QChart* chart = grafik->Grafik->chart();
        if (auto* reihe = qobject_cast<QLineSeries*>(chart->series().value(0)))
            punkte = reihe->points();
        if (const QList<QAbstractAxis*> y = chart->axes(Qt::Vertical); !y.isEmpty())
            achse = y.first()->titleText();
        grafik->reject();
        return true;
    });
    QMenu* menue = OeffneKontextMenue(seite.lv->viewport(), QPoint(20, 10));
    ASSERT_NE(menue, nullptr);
    ASSERT_TRUE(KlickeMenueEintrag(menue, QStringLiteral("Säulengrafik")));
    EXPECT_EQ(wert, QStringLiteral("Rundenzeit"));
    EXPECT_EQ(achse, QStringLiteral("Rundenzeit in Sec"));
    // Points by rising lap in seconds, 9000 + lap * 100 ms, while the list shows the newest lap
    // first.
    EXPECT_EQ(punkte, (QList<QPointF>{{1, 9.1}, {2, 9.2}, {3, 9.3}}));
}

TEST_F(EinzelrundenSeite, BarChartShowsTheFifteenFastestOfFortyDrivers)
{
    QStandardItemModel modell(0, 6);
    modell.setHorizontalHeaderLabels(
        {"Datum", "Rennbahn", "Fahrer", "Fahrzeug", "Rundenzeit (sec)", "Spur"});
    // Times fall from 50,500 for F0 to 11,500 for F39, so the fastest driver stands in the last
    // row and taking the first fifteen rows would give the wrong bars.
    for (int i = 0; i < 40; ++i)
        modell.appendRow({new QStandardItem("01.01.2024"), new QStandardItem("Keller"),
                          new QStandardItem(QStringLiteral("F%1").arg(i)), new QStandardItem("X"),
                          new QStandardItem(QStringLiteral("%1,500").arg(50 - i)),
                          new QStandardItem()});
    QTreeView liste;
    liste.setModel(&modell);
    TFormGrafStatistik2 grafik;
    grafik.Prepare(QStringLiteral("Die schnellsten Fahrer"), &liste);
    ASSERT_EQ(grafik.Werte().size(), 15);
    // The bars run from the fastest up, and labels and values keep the same order.
    EXPECT_DOUBLE_EQ(grafik.Werte().first(), 11.5);
    EXPECT_EQ(grafik.Beschriftungen().first(), QStringLiteral("F39"));
}

} // namespace
