// The series list views: columns, rows, lane colours, sorting, the menu's actions and the
// export of a stored series' standings.
#include "common/PdfLeser.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/UObjectSession.h"
#include "series/KleineSerie.h"
#include "series/SRListZeilen.h"
#include "series/USRListSortierung.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRListViewDelegate.h"
#include "statistics/ui/FoExport.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Each test works on the small series with the days Tag1 and Tag2, reached through the global
// data. The frames get pointers to the fixture's counters, so a test can see which race a view has
// chosen and how often it has saved.
class SRListView : public ::testing::Test
{
protected:
    // The program environment is a member and so exists before the series objects are made. The
    // destructor body releases those before the environment goes.
    SRListView() : m_Umgebung(true)
    {
        ErzeugeSerienObjekte();
        BaueKleineSerie(Serie());
        TPunkteList& p = *GlobalData->SerieDaten.PunkteList;
        // The points for places 1 to 3. With 2 for the fastest lap and 1 for the pole they explain
        // all the sums checked below.
        for (double w : {10.0, 8.0, 6.0})
            p.AddPunkte(w);
        p.ZpSchnellsteRunde = 2;
        p.ZpPoleQuali = 1;
        GlobalData->SerieDaten.SerieName = QStringLiteral("Klein");
    }
    ~SRListView() override { FreigebeSerienObjekte(); }

    // Looks the series up anew on each call, so it does not hold on to an old pointer.
    static TSerie& Serie() { return *GlobalData->SerieDaten.AktuelleSerie; }
    // Gives heat 1 of the day. The result is not checked for null, so the day must exist.
    static TRennList& Tag(const char* renntag)
    {
        return *Serie().GetDurchgang(QString::fromLatin1(renntag), 1);
    }

    static QStringList Kopf(const TFrameSRListView& f)
    {
        QStringList k;
        for (int i = 0; i < f.lv->model()->columnCount(); ++i)
            k << f.lv->model()->headerData(i, Qt::Horizontal).toString();
        return k;
    }
    // The rows as shown (sorted), cells joined by "|".
    static QStringList Zeilen(const TFrameSRListView& f) { return SRListZeilen(f); }

    TProgrammUmgebung m_Umgebung;
    // -1 means that no view has written here yet; a view without an open race sets 0.
    qint32 m_Naechstes = -1;
    qint32 m_Laufend = -1;
    int m_Gespeichert = 0;

    // The frame only borrows these pointers, and the frames in the tests are local, so they are
    // gone before the fixture is.
    TSRListBindung Bindung()
    {
        TSRListBindung b;
        b.Serie = &Serie();
        b.NaechstesRennen = &m_Naechstes;
        b.LaufendeRennNummer = &m_Laufend;
        b.SerienName = QStringLiteral("Klein");
        // Counts the calls instead of storing anything.
        b.Speichere = [this] {
            ++m_Gespeichert;
            return TSerieResultat{};
        };
        return b;
    }
};

// What the header reports when the user clicks a column's caption.
void KlickeKopf(QTreeView& lv, int spalte)
{
    // Sends the header's own signal, so no mouse event and no pixel position are needed.
    emit lv.header()->sectionClicked(spalte);
}

} // namespace

TEST(SRListSortierung, NumbersTimesAndTextsSortByValue)
{
    struct Fall
    {
        const char* text;
        QVariant wert;
    };
    // The star that marks a fastest lap is ignored. Times with minutes become milliseconds, 1 *
    // 60000 + 39250 = 99250, while "5,100" stays 5.1. What is no number stays text.
    for (const Fall& f : {Fall{"10", 10.0}, Fall{"42,0", 42.0}, Fall{"5,100*", 5.1},
                          Fall{"01:39,250", 99250.0}, Fall{"-0,500", -0.5},
                          Fall{"---", QStringLiteral("---")}, Fall{"Anna", QStringLiteral("Anna")}})
        EXPECT_EQ(SRSortierWert(QString::fromLatin1(f.text)), f.wert) << f.text;
}

TEST_F(SRListView, RaceListShowsActiveLanesColoursAndPreselectsTheFirstOpenRace)
{
    tSlotFarbe& spur4 = GlobalData->Session.SlotFarben[4];
    // The flag is what counts: a lane without it has no colours of its own, and FarbSpur gives 0
    // for it.
    spur4.IsColorSet = true;
    spur4.SlotBackgroundColor = 0x0000FF; // red as TColor
    spur4.FontColor = 0xFFFFFF;
    TRennList& tag1 = Tag("Tag1");
    // Race 2 is set open, so that there is a first open race to preselect.
    tag1.SetzeRennenGefahren(2, false);

    TFrameSRListView f(nullptr, Bindung());
    // Adds the last column, "Gefahren". It is set before the list is built.
    f.ZeigeGefahren = true;
    f.ZeigeRennListen(QStringLiteral("Tag1"), 1, true, true);
    EXPECT_EQ(Kopf(f), QStringList({"Rennen", "Spur 1", "Spur 2", "Spur 4", "Gefahren"}));
    EXPECT_EQ(Zeilen(f), QStringList({"1|Anna|Bert|Cora|gefahren", "2|Cora|Anna|Bert|offen"}));
    // The number of the race is written to both variables through the pointers of the binding, and
    // its row becomes the current one.
    EXPECT_EQ(m_Naechstes, 2);
    EXPECT_EQ(m_Laufend, 2);
    EXPECT_EQ(f.lv->currentIndex().row(), 1);

    // Only lane 4 has colours set; the delegate draws its column in them.
    EXPECT_EQ(f.FarbSpur(3), 4);
    EXPECT_EQ(f.FarbSpur(1), 0);
    auto* delegate = qobject_cast<TSRListViewDelegate*>(f.lv->itemDelegate());
    ASSERT_TRUE(delegate);
    QStyleOptionViewItem stil;
    // Fills the style option directly, so the colours can be checked without painting.
    delegate->initStyleOption(&stil, f.lv->model()->index(0, 3));
    EXPECT_EQ(stil.backgroundBrush.color(), QColor(Qt::red));
    EXPECT_EQ(stil.palette.color(QPalette::Text), QColor(Qt::white));
    f.MitFarben(false);
    // Switching the colours off works at once, without showing the list again.
    EXPECT_EQ(f.FarbSpur(3), 0);

    // Every race driven: nothing is preselected.
    tag1.SetzeRennenGefahren(2, true);
    f.ZeigeRennListen(QStringLiteral("Tag1"), 1, true, true);
    // The 2 from the first list must not be left standing when no race is open.
    EXPECT_EQ(m_Naechstes, 0);

    // No such day exists in the series. The view then shows a message as its only column caption
    // and has no rows.
    f.ZeigeRennListen(QStringLiteral("Tag7"), 1, true, true);
    EXPECT_EQ(Kopf(f), QStringList({"Rennlisten wurden noch nicht erzeugt"}));
    EXPECT_EQ(f.lv->model()->rowCount(), 0);
}

TEST_F(SRListView, ClickingARaceChoosesItAndADrivenOneCanBeSetOpenAgain)
{
    TFrameSRListView f(nullptr, Bindung());
    f.ZeigeGefahren = true;
    int gewaehlt = 0, wiederOffen = 0;
    f.OnRennenGewaehlt = [&] { ++gewaehlt; };
    f.OnRennenWiederOffen = [&] { ++wiederOffen; };
    f.ZeigeRennListen(QStringLiteral("Tag2"), 1, true, false);
    // Race 1 is already preselected before the click, so only the counter below shows that the
    // click was reported.
    EXPECT_EQ(m_Naechstes, 1);
    f.lv->setCurrentIndex(f.lv->model()->index(0, 0));
    // Calls the click handler directly; it works on the current row, which therefore has to be set
    // first.
    f.RennlisteClick();
    EXPECT_EQ(gewaehlt, 1);
    EXPECT_FALSE(f.miRennenOffen->isVisible());

    f.ZeigeRennListen(QStringLiteral("Tag1"), 1, true, false);
    f.lv->setCurrentIndex(f.lv->model()->index(1, 0));
    f.RennlisteClick();
    // A driven race becomes the number to go on with and gets the menu entry, but the click is not
    // reported as a choice: the counter stays at 1.
    EXPECT_EQ(m_Naechstes, 2);
    EXPECT_TRUE(f.miRennenOffen->isVisible());
    EXPECT_EQ(gewaehlt, 1);

    // Drops earlier messages, so that the two counted below are the two questions.
    LoescheAufgezeichneteMeldungen();
    // The answer is fixed in advance, so the question needs no user. After No the race stays
    // driven.
    LegeAntwortFest(mrNo);
    f.miRennenOffen->trigger();
    EXPECT_TRUE(Tag("Tag1").IstRennenGefahren(2));
    LegeAntwortFest(mrYes);
    f.miRennenOffen->trigger();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 2u);
    EXPECT_EQ(AufgezeichneteMeldungen()[1].Meldung.Text,
              QStringLiteral("Rennen: 2 wieder auf offen setzen ?"));
    EXPECT_FALSE(Tag("Tag1").IstRennenGefahren(2));
    // The row changes without the list being called up again by the test.
    EXPECT_EQ(Zeilen(f).value(1), QStringLiteral("2|Cora|Anna|Bert|offen"));
    // Re-evaluated: with one race open the heat gives no place points yet.
    EXPECT_EQ(double(Tag("Tag1").GesamtPunkteFahrer(QStringLiteral("Cora"))), 0.0);
    // Only Yes leads to saving and to the report; No left both counters at 0.
    EXPECT_EQ(m_Gespeichert, 1);
    EXPECT_EQ(wiederOffen, 1);
}

TEST_F(SRListView, StandingsShowPointColumnsAndAddOnOnlyWhenGiven)
{
    TFrameSRListView f(nullptr, Bindung());
    f.ZeigeSerienErgebnis();
    const QStringList ohne{"Platz",      "Fahrer",       "Anzahl Läufe", "Punkte",
                           "Pkt Rennen", "Pkt Bestzeit", "Pkt Polezeit"};
    EXPECT_EQ(Kopf(f), ohne);
    // Anna's 14 points are 10 + 2 + 2: Tag1 gives her 10 + 2 + 1 = 13, and Tag2 adds only the
    // pole.
    EXPECT_EQ(Zeilen(f), QStringList({"1|Anna|2|14,0|10,0|2,0|2,0", "2|Cora|2|8,0|8,0|0,0|0,0",
                                      "3|Bert|2|6,0|6,0|0,0|0,0"}));

    // Half a point for one driver is enough to bring the extra column into the view of that day.
    Tag("Tag2").SetPunkteAddOn(QStringLiteral("Bert"), 0.5);
    f.ZeigeRenntagErgebnis(QStringLiteral("Tag2"));
    // The copy is needed because the operator appends to the list itself, and "ohne" is constant.
    EXPECT_EQ(Kopf(f), QStringList(ohne) << QStringLiteral("Pkt AddOn"));

    f.ZeigeDurchgangErgebnis(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Kopf(f).mid(0, 5), QStringList({"Platz", "Fahrer", "Runden", "Zeit", "Punkte"}));
    // The sums of her two races: 10 + 11 laps and 1,500 + 0,700 seconds. The points are 10 + 2 +
    // 1.
    EXPECT_EQ(Zeilen(f).value(0), QStringLiteral("1|Anna|21|00:02,200|13,0|10,0|2,0|1,0"));

    // The after-race form: running numbers, and "Pkt AddOn" always.
    f.ZeigeDurchgangStand(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Kopf(f), QStringList({"Platz", "Fahrer", "Runden", "Zeit", "Punkte", "Pkt Bestzeit",
                                    "Pkt Polezeit", "Pkt AddOn"}));
    EXPECT_EQ(Zeilen(f).value(1), QStringLiteral("2|Cora|20|00:02,600|8,0|0,0|0,0|0,0"));

    // With lane changes during the race the point columns go, and only place, driver, laps and
    // time remain.
    GlobalData->RennenMitSpurwechsel = 1;
    f.ZeigeDurchgangStand(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Kopf(f), QStringList({"Platz", "Fahrer", "Runden", "Zeit"}));
}

TEST_F(SRListView, HeaderClickSortsLapsByValueAndAgainTheOtherWay)
{
    TRennList& d = Tag("Tag1");
    // The first element fixes the type of the list as pairs of text and number; the short forms
    // after it are converted to that.
    for (auto [name, runden] : {std::pair{"Anna", 10}, {"Bert", 2}, {"Cora", 9}}) {
        TTrainingSet* t = d.HoleTrainingSet(QString::fromLatin1(name));
        t->Runden = runden;
        // Gives 5010 for Anna, 5018 for Bert and 5011 for Cora, so the list starts in the order
        // Anna, Cora, Bert.
        t->SchnellsteRunde = 5020 - runden;
    }
    TFrameSRListView f(nullptr, Bindung());
    f.show();
    f.ZeigeSchnellsteRunden(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Kopf(f), QStringList({"Platz", "Fahrer", "Runden", "Schnellste Runde"}));
    // Reads one column from top to bottom as the model gives it, so the sorting can be seen.
    auto spalte = [&f](int c) {
        QStringList s;
        for (int r = 0; r < f.lv->model()->rowCount(); ++r)
            s << f.lv->model()->index(r, c).data().toString();
        return s;
    };
    EXPECT_EQ(spalte(2), QStringList({"10", "9", "2"}));
    KlickeKopf(*f.lv, 2);
    // Sorted as text, "10" would come before "2". The first click sorts upwards by value, the
    // second one downwards.
    EXPECT_EQ(spalte(2), QStringList({"2", "9", "10"}));
    KlickeKopf(*f.lv, 2);
    EXPECT_EQ(spalte(2), QStringList({"10", "9", "2"}));
}

TEST_F(SRListView, StartsMarkEachRacesFastestLapAndDrawItHighlighted)
{
    TFrameSRListView f(nullptr, Bindung());
    f.ZeigeEinzelErgebnisse(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Kopf(f), QStringList({"Rennen", "Fahrer", "Fahrzeug", "Spur", "Runden",
                                    "Fahrzeit Min:Sek", "SchnellsteRz"}));
    // Within a race laps come first and time second: Bert is last in race 1 despite the shortest
    // time, as he has 9 laps. The star goes to the smallest lap time of each race, 5,100 and
    // 5,050.
    EXPECT_EQ(
        Zeilen(f),
        QStringList({"1|Anna|Rot|1|10|00:01,500|5,100*", "1|Cora|Gelb|4|10|00:02,500|5,200",
                     "1|Bert|Blau|2|9|00:00,300|5,300", "2|Anna|Rot|2|11|00:00,700|5,050*",
                     "2|Cora|Gelb|1|10|00:00,100|5,150", "2|Bert|Blau|4|10|00:00,900|5,400"}));
    auto* delegate = qobject_cast<TSRListViewDelegate*>(f.lv->itemDelegate());
    QStyleOptionViewItem stern, normal;
    // Column 6 is the fastest lap. Row 0 has the star and row 1 of the same race does not.
    delegate->initStyleOption(&stern, f.lv->model()->index(0, 6));
    delegate->initStyleOption(&normal, f.lv->model()->index(1, 6));
    EXPECT_EQ(stern.backgroundBrush.color(), QColor(0xDB, 0xDB, 0xDB));
    EXPECT_TRUE(stern.font.bold() && stern.font.underline());
    EXPECT_FALSE(normal.font.bold());

    // A race without a lap time has no marker; an open race shows no starts.
    Tag("Tag1").GetRennSet(3)->SchnellsteRunde = 0;
    Tag("Tag1").GetRennSet(4)->SchnellsteRunde = 0;
    Tag("Tag1").GetRennSet(5)->SchnellsteRunde = 0;
    Tag("Tag1").SetzeRennenGefahren(1, false);
    f.ZeigeEinzelErgebnisse(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(Zeilen(f).join(u'\n').count(u'*'), 0);
    // Race 1 is open and hidden, so only the three starts of race 2 are left.
    EXPECT_EQ(f.lv->model()->rowCount(), 3);
}

TEST_F(SRListView, QualifyingListsDriversWithoutTimeLastAndOffersDeleting)
{
    TFrameSRListView f(nullptr, Bindung());
    QString geloescht;
    // The view passes on the name of the driver in the current row; the test only notes it.
    f.OnQualizeitLoeschen = [&](const QString& fahrer) { geloescht = fahrer; };
    f.ZeigeQuali(QStringLiteral("Tag1"), 1, true);
    EXPECT_EQ(Kopf(f),
              QStringList({"Platz", "Fahrer", "Fahrzeug", "QualiZeit", "Tank", "Pkt Polezeit"}));
    // Only the pole has points in the last column. A driver without a time has no place number and
    // dashes for car, time and tank.
    EXPECT_EQ(Zeilen(f), QStringList({"1|Anna|Rot|4,900|95,000|1,0", "2|Bert|Blau|5,000|100,000|",
                                      "|Cora|--|--|--|"}));
    EXPECT_TRUE(f.miQualizeitLoeschen->isVisible());
    f.lv->setCurrentIndex(f.lv->model()->index(1, 0));
    f.miQualizeitLoeschen->trigger();
    EXPECT_EQ(geloescht, QStringLiteral("Bert"));

    // With false as the last argument the menu entry for deleting is not offered. Tag2 was driven
    // on several lanes, so the list has one column for each active lane.
    f.ZeigeQuali(QStringLiteral("Tag2"), 1, false);
    EXPECT_FALSE(f.miQualizeitLoeschen->isVisible());
    EXPECT_EQ(Kopf(f), QStringList({"Platz", "Fahrer", "QualiZeit(Summe)", "Spur 1", "Spur 2",
                                    "Spur 4", "Tank", "Pkt Polezeit"}));
    // The sums are 5,000 + 5,050 = 10,050 and 5,100 + 5,200 = 10,300. A lane not driven stays
    // empty.
    EXPECT_EQ(Zeilen(f), QStringList({"1|Anna|10,050|5,000|5,050||90,000|1,0",
                                      "2|Bert|10,300||5,100|5,200|--|", "|Cora|--|--|--|--|--|"}));
}

TEST_F(SRListView, MiniSeriesAndAFrameWithoutSeriesShowWithoutFailing)
{
    // An empty binding: the frame has no series and no variables to write to.
    TFrameSRListView f(nullptr, TSRListBindung{});
    // The function is asked with 0, 1, 2 and so on. It fills its arguments and returns true, or
    // ends the list with false.
    f.ZeigeMiniSerie([](int i, QString& fahrer, qint32& runden, qint32& zeit, qint32& rennen) {
        if (i > 0)
            return false;
        fahrer = QStringLiteral("Anna");
        runden = 42;
        zeit = 610000;
        rennen = 2;
        return true;
    });
    // The number of races stands before the laps, and 610000 ms are shown as 10:10,000.
    EXPECT_EQ(Zeilen(f), QStringList({"1|Anna|2|42|10:10,000"}));
    for (auto zeige : {&TFrameSRListView::ZeigeSerienErgebnis}) {
        (f.*zeige)();
        // The row of the mini series must be gone, so a view without a series clears the old
        // content.
        EXPECT_EQ(f.lv->model()->rowCount(), 0);
    }
    f.ZeigeEinzelErgebnisse(QStringLiteral("Tag1"), 1);
    f.ZeigeQuali(QStringLiteral("Tag1"), 1, true);
    f.ZeigeSchnellsteRunden(QStringLiteral("Tag1"), 1);
    EXPECT_EQ(f.lv->model()->rowCount(), 0);
}

TEST_F(SRListView, StandingsOfAStoredSeriesExportToCsvAndPrintToPdf)
{
    const QSqlDatabase v = DataModul2->ZConnection();
    // The row of the session is written before the series. Its name is the SerieName set in the
    // fixture and the one the series is loaded by below.
    TObjRennSession zeile(v);
    zeile.Typ = otSerieTSerie;
    ASSERT_TRUE(zeile.SpeichereSession(QStringLiteral("Klein"), QString()));
    ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    // Empties the series in memory, so the two heats and three drivers counted below must come
    // from the database.
    Serie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Klein")).Ok());
    ASSERT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    ASSERT_EQ(Tag("Tag1").AnzahlFahrer(), 3);

    // Bound to the global series this time, not to the fixture's variables.
    TFrameSRListView f(nullptr, TSRListBindung::AktuelleSerie());
    f.ZeigeSerienErgebnis();
    TFormExport fenster;
    fenster.Prepare(QStringLiteral("Serie: Klein"), f.lv);
    // Exports all rows instead of a selection.
    fenster.rbWahlAlles->setChecked(true);
    // Each field ends with a semicolon, the last one too, and each line with CR and LF. Comparing
    // as std::string gives readable text when the check fails.
    EXPECT_EQ(fenster.ExportText(TExportFormat::CSV).toStdString(),
              QStringLiteral("Platz;Fahrer;Anzahl Läufe;Punkte;Pkt Rennen;Pkt Bestzeit;"
                             "Pkt Polezeit;\r\n1;Anna;2;14,0;10,0;2,0;2,0;\r\n"
                             "2;Cora;2;8,0;8,0;0,0;0,0;\r\n3;Bert;2;6,0;6,0;0,0;0,0;\r\n")
                  .toStdString());

    QByteArray pdf;
    QBuffer puffer(&pdf);
    ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
    {
        // The inner block ends the writer's life, so the PDF is finished before its bytes are
        // read.
        QPdfWriter schreiber(&puffer);
        EXPECT_EQ(fenster.DruckReport().Drucke(schreiber, QDateTime(QDate(2026, 12, 15), {})), 1);
    }
    const tPdfInhalt gelesen = LiesPdf(pdf);
    ASSERT_TRUE(gelesen.Geladen);
    EXPECT_TRUE(HatInhalt(gelesen.ErsteSeite));
    // The value calls give an empty text when the page or line is missing, so the check fails
    // instead of reading past the end.
    EXPECT_EQ(gelesen.Texte.value(0).split(u'\n').value(0).trimmed(),
              QStringLiteral("Serie: Klein"));
    EXPECT_TRUE(gelesen.Texte.value(0).contains(QLatin1String("Anna")))
        << gelesen.Texte.value(0).toStdString();
}
