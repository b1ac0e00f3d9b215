// The series explorer: its tree and start state, deleting heats and race days, the series
// report and the winner certificate (printed to PDF); the reduced tree of the heat take-over.
#include "common/KontextMenue.h"
#include "common/Meldungstexte.h"
#include "common/PdfLeser.h"
#include "common/WarteBis.h"
#include "series/SerieTestHilfe.h"
#include "series/SerienDialogUmgebung.h"

#include "core/ULkData.h"
#include "screens/ULwVariablen.h"
#include "series/USerieSpeicher.h"
#include "series/USerieWertQuellen.h"
#include "series/USerienExplorer.h"
#include "series/ui/FoUebernahmeDurchgang.h"
#include "series/ui/FrSRExplorer.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRSerienExplorerSimple.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/ui/FoDruckVorlage.h"
#include "statistics/ui/FoReport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Each test starts with the active series "Pokal", adds heats with Durchgang and works the tree
// through Knoten and Klicke. The functions that show reports and reach printers are static members
// of the program's classes and would outlive a test, so the fixture keeps their values and puts
// them back.
class SerienExplorer : public SerienDialogUmgebung
{
protected:
    SerienExplorer()
    {
        tSerieDaten& sd = GlobalData->SerieDaten;
        sd.SerieName = QStringLiteral("Pokal");
        sd.SerieAktiv = 1;
        // The list is swapped for one with known points. The old pointer has to be kept, because
        // the base class still expects to free that list.
        m_AltePunkte = sd.PunkteList;
        sd.PunkteList = &m_Punkte;
        LoescheAufgezeichneteMeldungen();
    }
    // Runs before the base destructor, which frees the series objects. By then the old list must
    // be back in place, since m_Punkte is a member of this fixture and must not be freed with
    // them.
    ~SerienExplorer() override
    {
        GlobalData->SerieDaten.PunkteList = m_AltePunkte;
        TFrameSRExplorer::ZeigeReport = m_Report;
        TFrameSRExplorer::ZeigeDruckVorlage = m_Druck;
        TFormDruckVorlage::DruckerVorhanden = m_Drucker;
        TFormReport::StandardDrucker = m_StandardDrucker;
    }

    // A heat of the day with `rennen` races of two drivers, the first `gefahren` driven.
    TRennList& Durchgang(const char* tag, int rennen, int gefahren, quint8 courseTyp = 1)
    {
        TRennList& d = *AktuelleSerie().NeuerDurchgang(QString::fromLatin1(tag));
        d.AnzahlRennen = rennen;
        d.AnzahlSlots = 2;
        d.CourseTyp = courseTyp;
        for (int r = 1; r <= rennen; ++r) {
            const bool gefahren_ = r <= gefahren;
            d.AddStart(r, 0, 1, QStringLiteral("Auto"), QStringLiteral("Anna"), 1);
            d.AddStart(r, 0, 2, QStringLiteral("Auto"), QStringLiteral("Bernd"), 2);
            // The two sets just added are the last two of the heat: after race 3 there are 6 sets,
            // and the loop treats the indexes 4 and 5.
            for (int i = d.AnzahlRennSets() - 2; i < d.AnzahlRennSets(); ++i) {
                TRennSet& s = *d.GetRennSet(i);
                s.Gefahren = gefahren_;
                // Anna has more laps in each race, so she is ahead wherever these heats are
                // scored.
                s.Runden = s.FahrerName == QLatin1String("Anna") ? 10 : 8;
                s.RennNummerAktuell = r;
            }
        }
        return d;
    }

    QStandardItem* Knoten(TFrameSRExplorer& f, const QString& text)
    {
        // Searches the whole tree for the exact text and takes the first hit. Two race days can
        // hold heats with the same title, so tests that look up a heat give their heats different
        // numbers of open and driven races.
        const QList<QStandardItem*> k = f.Modell->findItems(text, Qt::MatchRecursive);
        return k.isEmpty() ? nullptr : k.first();
    }
    void Klicke(TFrameSRExplorer& f, QStandardItem* k)
    {
        // A failed ASSERT leaves this helper but not the calling test; the failure is recorded and
        // the test goes on with the old selection.
        ASSERT_NE(k, nullptr);
        // Selects the node and calls the handler directly, so it also works while the frame is not
        // shown. The current index has to be set first, as tvClick gets no node passed.
        f.tv->setCurrentIndex(k->index());
        f.tvClick();
    }

    // First place brings 10 points and second place 6, which is where Anna's "10,0" and Bernd's
    // "6,0" come from.
    Tabelle m_Punkte{10, 6};
    TPunkteList* m_AltePunkte = nullptr; // the fixture's own list, freed with the series objects
    // These initialisers run while the fixture is built, before a test body can replace the
    // functions, so they hold the values to restore.
    std::function<void(TFormReport&, QWidget*)> m_Report = TFrameSRExplorer::ZeigeReport;
    std::function<void(TFormDruckVorlage&)> m_Druck = TFrameSRExplorer::ZeigeDruckVorlage;
    std::function<bool()> m_Drucker = TFormDruckVorlage::DruckerVorhanden;
    std::function<bool(QPrinter&)> m_StandardDrucker = TFormReport::StandardDrucker;
};

TEST_F(SerienExplorer, BaumZeigtRenntageDurchgaengeUndIhreEintraege)
{
    // One heat with open races, one without races and one fully driven: the three states that
    // decide title, picture, entries and start button below.
    Durchgang("Tag1", 6, 2);
    Durchgang("Tag1", 0, 0);
    Durchgang("Tag2", 2, 2);
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.LadeWerte();

    QStandardItem* wurzel = f.Modell->item(0);
    ASSERT_NE(wurzel, nullptr);
    EXPECT_EQ(wurzel->text(), QStringLiteral("Pokal"));
    ASSERT_EQ(wurzel->rowCount(), 2) << "heats of one race day share its node";
    QStandardItem* tag1 = wurzel->child(0);
    // Tag1 still has open races, while Tag2 is driven to the end, and the two day nodes carry
    // different pictures.
    EXPECT_EQ(tag1->data(RolleBild).toInt(), 59);
    EXPECT_EQ(wurzel->child(1)->data(RolleBild).toInt(), 60);
    ASSERT_EQ(tag1->rowCount(), 2);

    struct Fall
    {
        const char* Text;
        int Bild;
        QStringList Eintraege;
    };
    const QString tr = QStringLiteral("TrainingsErgebnisse anzeigen");
    const QString qu = QStringLiteral("QualiErgebnisse anzeigen");
    const QString re = QStringLiteral("RennErgebnisse anzeigen");
    // The title gives open before driven races: 6 races with 2 driven read 4/2. A heat without
    // races has no race results to show and keeps the picture of an open one. The last entry is
    // the interim standing while races are open and the points list once they are driven.
    const Fall faelle[] = {
        {"1. Durchgang 4/2 (offen/gefahren)", 41, {tr, qu, re, "Zwischenstand anzeigen"}},
        {"2. Durchgang 0/0 (offen/gefahren)", 41, {tr, qu}},
        {"1. Durchgang 0/2 (offen/gefahren)", 40, {tr, qu, re, "Punkteliste anzeigen"}},
    };
    for (const Fall& fall : faelle) {
        QStandardItem* h = Knoten(f, QString::fromUtf8(fall.Text));
        ASSERT_NE(h, nullptr) << fall.Text;
        EXPECT_EQ(h->data(RolleBild).toInt(), fall.Bild) << fall.Text;
        QStringList texte;
        for (int r = 0; r < h->rowCount(); ++r)
            texte << h->child(r)->text();
        EXPECT_EQ(texte, fall.Eintraege) << fall.Text;
    }

    // Start state: an open heat starts, on a digital track with the single mode offered; a
    // heat without races starts without it; a fully driven heat does not start.
    Klicke(f, Knoten(f, QStringLiteral("1. Durchgang 4/2 (offen/gefahren)")));
    EXPECT_TRUE(f.btnStart->isEnabled());
    EXPECT_FALSE(f.cbEinzelModus->isHidden());
    // For an action isVisible is its own setting, so it can be checked without opening the menu,
    // unlike the visibility of a widget.
    EXPECT_TRUE(f.miDelDurchgang->isVisible());
    // The click also sets what a later print refers to, the race day and the number of the heat.
    // Selecting a race day resets the number to 0, as checked further down.
    EXPECT_EQ(f.DruckRenntag, QStringLiteral("Tag1"));
    EXPECT_EQ(f.DruckDurchgang, 1);
    Klicke(f, Knoten(f, QStringLiteral("2. Durchgang 0/0 (offen/gefahren)")));
    EXPECT_TRUE(f.btnStart->isEnabled());
    EXPECT_TRUE(f.cbEinzelModus->isHidden());
    Klicke(f, Knoten(f, QStringLiteral("1. Durchgang 0/2 (offen/gefahren)")));
    EXPECT_FALSE(f.btnStart->isEnabled());
    Klicke(f, wurzel->child(0));
    EXPECT_TRUE(f.btnNeuDurchgang->isEnabled());
    EXPECT_TRUE(f.miDelRenntag->isVisible());
    EXPECT_EQ(f.DruckDurchgang, 0);

    // Starting takes the heat last selected and the single mode's state.
    Klicke(f, Knoten(f, QStringLiteral("1. Durchgang 4/2 (offen/gefahren)")));
    f.cbEinzelModus->setChecked(true);
    int gestartet = 0;
    // Stands in for the real start and counts its calls. By then the selected heat and the single
    // mode must already be in the global data, where the checks below read them.
    f.StartCallback = [&gestartet] { ++gestartet; };
    f.btnStart->click();
    EXPECT_EQ(gestartet, 1);
    EXPECT_EQ(GlobalData->SerieDaten.EasyModusAktiv, 1);
    EXPECT_EQ(GlobalData->SerieDaten.AktuelleRennList, AktuelleSerie().GetDurchgangByIndex(0));
}

// Tests the start rule alone on a local heat, without tree or series. The suite has its own name
// because SerienExplorer belongs to the fixture.
TEST(SerienExplorerStart, AnalogeBahnUndNummerNullBietenKeinenEinzelModus)
{
    struct Fall
    {
        const char* Name;
        int Nummer, Rennen, Gefahren;
        quint8 CourseTyp;
        bool Start, Einzel;
    };
    // A heat with the number 0 must not start although both its races are open, and a fully driven
    // one must not either. On the analog track a start is possible, but without the single mode.
    const Fall faelle[] = {
        {"analog offen", 1, 2, 0, 0, true, false},
        {"digital offen", 1, 2, 1, 1, true, true},
        {"Nummer 0", 0, 2, 0, 1, false, false},
        {"alle gefahren", 1, 2, 2, 1, false, false},
    };
    for (const Fall& f : faelle) {
        TRennList d;
        d.Durchgang = f.Nummer;
        FuelleDurchgang(d, f.Rennen, {{1, "A", 1}, {2, "A", 1}});
        // Set after the heat is filled, so the value of the case stands. The loop below then marks
        // the first sets as driven: with Gefahren 1, set 0 is driven and the rest are open.
        d.CourseTyp = f.CourseTyp;
        for (int i = 0; i < d.AnzahlRennSets(); ++i)
            d.GetRennSet(i)->Gefahren = i < f.Gefahren;
        const TStartZustand z = StartZustand(d);
        EXPECT_EQ(z.Start, f.Start) << f.Name;
        EXPECT_EQ(z.EinzelModus, f.Einzel) << f.Name;
    }
}

TEST_F(SerienExplorer, RennlisteBietetGefahreneRennenWiederOffenAn)
{
    Durchgang("Tag1", 3, 3);
    // Stored with three driven races, so the load further down can find race 2 open only if the
    // reopening itself was stored.
    ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.resize(1000, 600);
    f.LadeWerte();
    f.show();
    // The positions of rows and the mouse events below need a window that is really shown and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    QStandardItem* k = Knoten(f, QStringLiteral("1. Durchgang 0/3 (offen/gefahren)"));
    ASSERT_NE(k, nullptr);
    // An item view receives its mouse events through the viewport, and visualRect gives positions
    // in the viewport's coordinates.
    QTest::mouseClick(f.tv->viewport(), Qt::LeftButton, {}, f.tv->visualRect(k->index()).center());
    EXPECT_FALSE(f.btnStart->isEnabled()) << "every race is driven";
    TFrameSRListView& liste = *f.FrameSRListView;
    QTreeView& lv = *liste.lv;
    ASSERT_EQ(lv.model()->rowCount(), 3);
    // Rows count from 0 and races from 1, so row 1 is race 2.
    auto zeile = [&](int z) { return lv.visualRect(lv.model()->index(z, 0)).center(); };
    auto rechtsKlick = [&](int z) {
        QTest::mousePress(lv.viewport(), Qt::RightButton, {}, zeile(z));
        QTest::mouseRelease(lv.viewport(), Qt::RightButton, {}, zeile(z));
        // Simulated mouse buttons do not bring a context menu event with them, so it is sent by
        // hand at the same position.
        QContextMenuEvent e(QContextMenuEvent::Mouse, zeile(z),
                            lv.viewport()->mapToGlobal(zeile(z)));
        QApplication::sendEvent(lv.viewport(), &e);
    };

    // A left click on a driven race offers the entry, as does a right click.
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, zeile(0));
    EXPECT_TRUE(liste.miRennenOffen->isVisible());
    // Hidden by hand after the left click, so the right click has to bring the entry back itself.
    liste.miRennenOffen->setVisible(false);
    rechtsKlick(1);
    ASSERT_TRUE(WarteBis([&] { return liste.PopupMenu->isVisible(); }));
    ASSERT_TRUE(liste.miRennenOffen->isVisible());
    LoescheAufgezeichneteMeldungen();
    // The answer is laid down before the click, since the question comes up while the click is
    // being handled.
    LegeAntwortFest(mrYes);
    QTest::mouseClick(liste.PopupMenu, Qt::LeftButton, {},
                      liste.PopupMenu->actionGeometry(liste.miRennenOffen).center());
    EXPECT_EQ(Meldungstexte(), QStringList({"Rennen: 2 wieder auf offen setzen ?"}));

    const TRennList* d = AktuelleSerie().GetDurchgang(QStringLiteral("Tag1"), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IstRennenGefahren(2));
    EXPECT_TRUE(d->IstRennenGefahren(1));
    // The test has not called LadeWerte since the click, so the explorer updated the title itself,
    // from 0/3 to 1/2.
    EXPECT_NE(Knoten(f, QStringLiteral("1. Durchgang 1/2 (offen/gefahren)")), nullptr)
        << "the tree shows the open race";
    // Stored: read back, race 2 is open.
    AktuelleSerie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Pokal")).Ok());
    // Fetched again, because the pointer from before belongs to the heats just removed from
    // memory.
    d = AktuelleSerie().GetDurchgang(QStringLiteral("Tag1"), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IstRennenGefahren(2));
    EXPECT_TRUE(d->IstRennenGefahren(3));

    // An open race offers nothing.
    f.LadeWerte();
    // The node is looked up again after LadeWerte instead of using the earlier pointer, which
    // belonged to the tree as it was before, under the title 0/3.
    k = Knoten(f, QStringLiteral("1. Durchgang 1/2 (offen/gefahren)"));
    ASSERT_NE(k, nullptr);
    QTest::mouseClick(f.tv->viewport(), Qt::LeftButton, {}, f.tv->visualRect(k->index()).center());
    rechtsKlick(1);
    ASSERT_TRUE(WarteBis([&] { return liste.PopupMenu->isVisible(); }));
    // The menu still opens on the race that is now open, but without this entry.
    EXPECT_FALSE(liste.miRennenOffen->isVisible());
    liste.PopupMenu->close();
}

TEST_F(SerienExplorer, DurchgangLoeschenNummeriertUndSpeichert)
{
    // The heats of Tag1 have 1, 2 and 3 races, so the title shows which heat is meant even after
    // its number has changed.
    Durchgang("Tag1", 1, 0);
    Durchgang("Tag1", 2, 0);
    Durchgang("Tag1", 3, 0);
    Durchgang("Tag2", 1, 0);
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.LadeWerte();

    // No keeps everything.
    Klicke(f, Knoten(f, QStringLiteral("1. Durchgang 1/0 (offen/gefahren)")));
    LegeAntwortFest(mrNo);
    f.miDelDurchgang->trigger();
    EXPECT_EQ(AktuelleSerie().AnzahlDurchgaengeGesamt(), 4);

    LegeAntwortFest(mrYes);
    // Needs no new click: declining the question has left the first heat selected.
    f.miDelDurchgang->trigger();
    EXPECT_EQ(Meldungstexte().last(), QStringLiteral("Durchgang löschen ?"));
    ASSERT_EQ(AktuelleSerie().AnzahlDurchgaengeGesamt(), 3);
    // The former second heat, with 2 races, is now number 1, and the third, with 3 races, is
    // number 2. The numbers of a race day close up after a deletion.
    EXPECT_NE(Knoten(f, QStringLiteral("1. Durchgang 2/0 (offen/gefahren)")), nullptr);
    EXPECT_NE(Knoten(f, QStringLiteral("2. Durchgang 3/0 (offen/gefahren)")), nullptr);
    // The two heats that moved up are open, yet the button stays off, so a deletion does not pass
    // the start on to a neighbour.
    EXPECT_FALSE(f.btnStart->isEnabled());

    // The stored heats are the renumbered ones.
    AktuelleSerie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Pokal")).Ok());
    // Also guards the two lookups below, which use the returned pointer without a check.
    ASSERT_EQ(AktuelleSerie().AnzahlDurchgaenge(QStringLiteral("Tag1")), 2);
    EXPECT_EQ(AktuelleSerie().GetDurchgang(QStringLiteral("Tag1"), 1)->AnzahlRennen, 2);
    EXPECT_EQ(AktuelleSerie().GetDurchgang(QStringLiteral("Tag1"), 2)->Durchgang, 2);

    // A race day goes with all its heats.
    f.LadeWerte();
    Klicke(f, Knoten(f, QStringLiteral("Tag1")));
    LegeAntwortFest(mrYes);
    f.miDelRenntag->trigger();
    // Of the three remaining heats the two of Tag1 go, and the one of Tag2 stays.
    EXPECT_EQ(AktuelleSerie().AnzahlDurchgaengeGesamt(), 1);
    EXPECT_EQ(f.Modell->item(0)->rowCount(), 1);
}

TEST_F(SerienExplorer, DruckenSchreibtDenSerienReportDesKontexts)
{
    Durchgang("Tag1", 2, 2);
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.LadeWerte();
    QString caption, titel;
    int zeilen = 0;
    // Takes the place of the preview window. The values are copied out because the form is merely
    // lent to the function for the call.
    TFrameSRExplorer::ZeigeReport = [&](TFormReport& r, QWidget*) {
        caption = r.Caption;
        titel = r.Report.Titel;
        zeilen = int(r.Report.Zeilen.size());
    };
    // With the root selected the report covers the whole series, so the title names the series and
    // no race day.
    Klicke(f, f.Modell->item(0));
    f.miDrucken->trigger();
    EXPECT_EQ(caption, QStringLiteral("Report SerienRennen: Pokal"));
    EXPECT_EQ(titel, QStringLiteral("Serie: Pokal"));
    EXPECT_GT(zeilen, 0);
}

// "Drucken" from the tree's popup menu prints the series report straight onto the default
// printer, without a preview; without a printer it says so and prints nothing.
TEST_F(SerienExplorer, DruckenDrucktDirektAufDemStandarddrucker)
{
    Durchgang("Tag1", 2, 2);
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.resize(1000, 600);
    f.LadeWerte();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTemporaryDir ordner;
    const QString pdf = ordner.filePath(QStringLiteral("report.pdf"));
    // Opens the menu at the root node with a simulated user action. A failed ASSERT in here ends
    // just the lambda, not the test.
    auto drucke = [&] {
        const QPoint wurzel = f.tv->visualRect(f.Modell->item(0)->index()).center();
        QMenu* menue = OeffneKontextMenue(f.tv->viewport(), wurzel);
        ASSERT_NE(menue, nullptr);
        ASSERT_TRUE(KlickeMenueEintrag(menue, QStringLiteral("Drucken")));
    };

    TFormReport::StandardDrucker = [](QPrinter&) { return false; };
    drucke();
    EXPECT_EQ(Meldungstexte(), QStringList{"Kein Drucker gefunden !"});
    EXPECT_FALSE(QFile::exists(pdf));

    // Sends the default printer's output into a PDF file, so the pages can be read back without a
    // device. The function refers to locals of the test; the fixture's destructor replaces it
    // afterwards.
    TFormReport::StandardDrucker = [&](QPrinter& drucker) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    LoescheAufgezeichneteMeldungen();
    drucke();
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no preview in between";
    const tPdfInhalt gedruckt = LiesPdf(pdf);
    ASSERT_GE(gedruckt.Seiten, 1);
    // White space is removed because text taken from a PDF need not keep its spacing. The title
    // "Serie: Pokal" is therefore looked for without its space.
    const QString text = OhneLeerraum(gedruckt.Texte.join(QString()));
    EXPECT_TRUE(text.contains(QStringLiteral("Serie:Pokal"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Anna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SerienRennen"))) << text.toStdString();
}

TEST_F(SerienExplorer, SiegerurkundeDrucktPlatzFahrerUndPunkte)
{
    // A printer is reported as present so that the check for points is reached. None of the two
    // races is driven, so there are no points yet.
    TFormDruckVorlage::DruckerVorhanden = [] { return true; };
    Durchgang("Tag1", 2, 0);
    TFrameSRExplorer f(nullptr, QStringLiteral("False"));
    f.LadeWerte();
    int gezeigt = 0;
    TFrameSRExplorer::ZeigeDruckVorlage = [&gezeigt](TFormDruckVorlage&) { ++gezeigt; };

    // Without points there is nothing to certify.
    Klicke(f, f.Modell->item(0));
    f.miSiegerurkunde->trigger();
    EXPECT_EQ(Meldungstexte(),
              QStringList{"Für die ausgewählte RennSerie wurden noch keine Punkte vergeben !"});
    EXPECT_EQ(gezeigt, 0);
    EXPECT_EQ(GlobalData->SerieDaten.SerieSiegerurkunde.Aktiv, 0);

    TFormDruckVorlage::DruckerVorhanden = [] { return false; };
    LoescheAufgezeichneteMeldungen();
    f.miSiegerurkunde->trigger();
    // The series still has no points here, but the printer's message is the only one: the printer
    // is checked before the points.
    EXPECT_EQ(Meldungstexte(), QStringList{"Kein Printer gefunden !"});

    // A series template with place, driver and points of place 1.
    TFormDruckVorlage::DruckerVorhanden = [] { return true; };
    // Marks the sets as driven directly. With 10 laps against 8 Anna takes first place and its 10
    // points.
    for (int i = 0; i < AktuelleSerie().GetDurchgangByIndex(0)->AnzahlRennSets(); ++i)
        AktuelleSerie().GetDurchgangByIndex(0)->GetRennSet(i)->Gefahren = 1;
    const QString ordner = DruckVorlagenOrdner(dvSerie);
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile vorlage(ordner + QStringLiteral("Sieger.xml"));
    ASSERT_TRUE(vorlage.open(QIODevice::WriteOnly));
    vorlage.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                  "<rennbildschirm version=\"2\">\n"
                  "  <base><dim xmax=\"800\" ymax=\"600\" bcolor=\"FFFFFF\" bimage=\"\"/></base>\n"
                  "  <texte><text xpos=\"10\" ypos=\"10\" fh=\"40\" fc=\"000000\" "
                  "text=\"Urkunde\"/></texte>\n"
                  "</rennbildschirm>\n");
    // Closed before the dialog opens, so the template is complete on disk when it is read.
    vorlage.close();
    QStringList werte;
    QByteArray pdf;
    // The checks sit in this function because the values of the certificate are in place while the
    // print dialog is handled. Afterwards Aktiv is expected to be 0 again.
    TFrameSRExplorer::ZeigeDruckVorlage = [&](TFormDruckVorlage& druck) {
        ++gezeigt;
        EXPECT_EQ(druck.windowTitle(), QStringLiteral("Serie Siegerurkunde drucken"));
        EXPECT_EQ(druck.Art(), dvSerie);
        EXPECT_EQ(FahrzeugData[3].SerienUrkunde, 1);
        const TSerieWertQuellen& q = SerienWertQuellen();
        werte << q.SeriePlatzText(vnCrplatz, 1) << q.SeriePlatzText(vnCrfahrer, 1)
              << q.SeriePlatzText(vnCrpunkte, 1);
        // Declared before the writer, so it is destroyed after it. The writer completes the
        // document when it goes at the end of the function, and the bytes in pdf are read after
        // that.
        QBuffer puffer(&pdf);
        puffer.open(QIODevice::WriteOnly);
        QPdfWriter schreiber(&puffer);
        schreiber.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        EXPECT_EQ(druck.DruckeAuf(schreiber, 1), 1);
    };
    LoescheAufgezeichneteMeldungen();
    f.miSiegerurkunde->trigger();
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
    EXPECT_EQ(gezeigt, 1);
    // Place, driver and points of place 1, the points with one decimal and a comma.
    EXPECT_EQ(werte, (QStringList{"1", "Anna", "10,0"}));
    const tPdfInhalt gelesen = LiesPdf(pdf);
    EXPECT_EQ(gelesen.Seiten, 1);
    EXPECT_TRUE(HatInhalt(gelesen.ErsteSeite));
    EXPECT_EQ(GlobalData->SerieDaten.SerieSiegerurkunde.Aktiv, 0);
}

TEST_F(SerienExplorer, UebernahmeZeigtNurFertigeDurchgaengeMitPunkten)
{
    // The first heat is fully driven and the second still has an open race, so one node is
    // expected under the race day.
    Durchgang("Tag1", 2, 2);
    Durchgang("Tag1", 2, 1);
    // The dialog fills its tree while it is built; the test does not call LadeWerte.
    TFormUebernahmeDurchgang dialog(nullptr);
    TFrameSRSerienExplorerSimple& f = *dialog.FrameSRSerienExplorerSimple1;
    QStandardItem* tag = f.Modell->item(0)->child(0);
    ASSERT_EQ(tag->rowCount(), 1);
    QStandardItem* heat = tag->child(0);
    EXPECT_EQ(heat->text(), QStringLiteral("1. Durchgang 0/2 (offen/gefahren)"));
    QStandardItem* punkte = heat->child(0);
    ASSERT_EQ(punkte->rowCount(), 2);
    EXPECT_EQ(punkte->child(0)->text(), QStringLiteral("Anna Punkte: 10,0"));
    EXPECT_EQ(punkte->child(1)->text(), QStringLiteral("Bernd Punkte: 6,0"));

    // The points node is for viewing: with it selected nothing can be taken over and the save
    // button is off.
    f.tv->setCurrentIndex(punkte->index());
    f.tvClick();
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    f.tv->setCurrentIndex(heat->index());
    // A double click on the heat takes it over without the button. The result is a pointer to the
    // heat in the series itself, not a copy, so it is valid for as long as the series keeps that
    // heat.
    f.tvDblClick();
    EXPECT_TRUE(dialog.Uebernommen);
    EXPECT_EQ(dialog.Durchgang, AktuelleSerie().GetDurchgangByIndex(0));
}

} // namespace
