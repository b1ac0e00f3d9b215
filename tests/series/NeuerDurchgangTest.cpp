// New race days and heats: a series made in the start centre gets a race day and a heat with
// lane rotation that is stored and read back; the group frames, the save warnings, moving
// races, importing a CSV race list and cancelling a new heat.
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/UObjectSession.h"
#include "race/UBarListObjects.h"
#include "race/ui/FrBarListObjects.h"
#include "race/ui/FrStartCenter2.h"
#include "series/SRListZeilen.h"
#include "series/SerienDialogUmgebung.h"
#include "series/SerienFahrerDaten.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FoSRNeuerDurchgang.h"
#include "series/ui/FoSRNeuerRenntag.h"
#include "series/ui/FoSerienRennenEdit.h"
#include "series/ui/FrSRAllgemein.h"
#include "series/ui/FrSREinzelGruppe.h"
#include "series/ui/FrSRGruppenEinteilung.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRTeilnFahrer.h"
#include "series/ui/FrSerienRennen.h"
#include "series/ui/SRGruppenListe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <set>

namespace {

// Drives the race-day and heat dialogs through their own widgets and checks the result in the
// global series and in what is stored. LegeSerieAn first makes and stores the series; a heat
// dialog opened with a race-day text and a null heat then adds a new heat, which saving keeps and
// cancelling takes out again. To prove storage, the tests empty the heats in memory and load the
// series anew. GlobalData, AktuelleSerie() and the static file-choice hook are shared state, so
// hooks and fixed answers must be set before the call that needs them and hooks put back
// afterwards.
class NeuerDurchgang : public SerienDialogUmgebung
{
protected:
    // A stored series "Sechs" with six drivers on the four lanes of the digital track, made
    // through the start centre's series list.
    void LegeSerieAn(TFrameStartCenter2& center)
    {
        // Both drivers must exist before the series dialog opens, because its add-all button is
        // what brings the six drivers into the series.
        ASSERT_TRUE(FuegeSerienFahrerEin({"Emil", "Frida"}));
        TBarListAblauf& ablauf = center.SerieStartCenter->Ablauf();
        // Stands in for the name prompt: it fills in the series name and returns true, as if the
        // user had confirmed.
        ablauf.Eingabe = [](const QString&, const QString&, QString& text) {
            text = QStringLiteral("Sechs");
            return true;
        };
        // Runs inside the series dialog that Neu() opens. The cast is unchecked, so this hook fits
        // that one dialog type.
        ImDialog = [](QDialog& d) {
            TFrameSerienRennen& f = *static_cast<TFrmSerienRennenEdit&>(d).SerienRennenEdit;
            f.SRAllgemein->cbRennbahn->setCurrentText(TestRennbahnDaten::Digitalbahn);
            f.FrameSRTeilnFahrer->btnAddAllClick();
            static_cast<TFrmSerienRennenEdit&>(d).btnSave->click();
        };
        ablauf.Neu();
        // Cleared so that a dialog opened later is not handed to a hook that casts it to the wrong
        // type.
        ImDialog = nullptr;
    }
};

TEST_F(NeuerDurchgang, SerieRenntagUndDurchgangMitSpurwechselWerdenGespeichertUndGelesen)
{
    TFrameStartCenter2 center(nullptr);
    LegeSerieAn(center);
    const tSerieDaten& sd = GlobalData->SerieDaten;
    // A fatal failure inside LegeSerieAn leaves just that helper, so this check stops the test
    // when no series became active.
    ASSERT_TRUE(sd.SerieAktiv);
    EXPECT_EQ(sd.SerieName, QStringLiteral("Sechs"));
    EXPECT_EQ(sd.AnzahlFahrer, 6);
    EXPECT_EQ(sd.AllgemeinDaten.AnzahlAktiveSlots, 4);
    EXPECT_TRUE(TObjectDB().Existiert(otSerie, QStringLiteral("Sechs")));

    QString renntag;
    ImDialog = [](QDialog& d) {
        auto& tag = static_cast<TFormSRNeuerRenntag&>(d);
        EXPECT_EQ(tag.deDatum->date(), QDate::currentDate());
        // A fixed date makes the returned text predictable: 7 March 2026 comes back as
        // "07.03.2026", the form used below as the race day's key.
        tag.deDatum->setDate(QDate(2026, 3, 7));
        tag.btnSave->click();
    };
    ASSERT_TRUE(TFormSRNeuerRenntag::FrageRenntag(nullptr, renntag));
    EXPECT_EQ(renntag, QStringLiteral("07.03.2026"));
    ImDialog = nullptr;

    QStringList gezeigt;
    {
        TFormSRNeuerDurchgang dlg(nullptr, renntag, nullptr);
        EXPECT_EQ(dlg.windowTitle(),
                  QStringLiteral("Renntag: 07.03.2026 - Neuer Durchgang anlegen"));
        EXPECT_EQ(dlg.FrameGruppen->Fahrerliste().size(), 6);
        dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
        // Without groups the everyone-against-everyone option is offered and the one for
        // alternating groups is hidden; the test with groups below finds the first one hidden.
        EXPECT_FALSE(dlg.cbJederGegenJeden->isHidden());
        EXPECT_TRUE(dlg.cbGruppenAbwechselnd->isHidden());
        dlg.cbRennlistenWieAnalog->setChecked(true);
        dlg.btnRennlistenErzeugen->click();
        const TRennList& d = *dlg.Durchgang;
        ASSERT_EQ(d.AnzahlRennen, 6);
        // Lane rotation: every driver once on every lane.
        std::set<std::pair<QString, int>> gefahren;
        // The set drops repeated pairs, so 24 entries mean 6 drivers times 4 lanes. A driver put
        // twice on one lane would leave fewer.
        for (int i = 0; i < d.AnzahlRennSets(); ++i)
            gefahren.insert({d.GetRennSet(i)->FahrerName, d.GetRennSet(i)->Slot});
        EXPECT_EQ(gefahren.size(), 24u);
        // The rows as shown before saving are the yardstick for the reloaded list and for the
        // reopened dialog.
        gezeigt = SRListZeilen(*dlg.FrameListView);
        ASSERT_EQ(gezeigt.size(), 6);
        EXPECT_FALSE(dlg.grab().isNull());

        // Saving ends with a question, so the answer has to be fixed before the click.
        LegeAntwortFest(mrYes);
        dlg.btnSave->click();
        EXPECT_TRUE(dlg.Gespeichert);
        EXPECT_EQ(dlg.Durchgang->AnzahlQualiErgebnisse(), 6);
    }

    // Emptying the heats in memory first means that the heat found below can come from nowhere but
    // the stored series.
    AktuelleSerie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Sechs")).Ok());
    ASSERT_NE(AktuelleSerie().GetDurchgang(renntag, 1), nullptr);
    TFrameSRListView ansicht(nullptr, TSRListBindung::AktuelleSerie());
    ansicht.ZeigeRennListen(renntag, 1, false, false);
    EXPECT_EQ(SRListZeilen(ansicht), gezeigt);

    // The stored heat opens with its races only.
    TFormSRNeuerDurchgang wieder(nullptr, renntag, AktuelleSerie().GetDurchgang(renntag, 1));
    EXPECT_EQ(wieder.windowTitle(),
              QStringLiteral("Renntag: 07.03.2026 / Durchgang: 1 Rennlisten bereits angelegt"));
    // Page 0 holds the participants and their groups, which can no longer be changed here once the
    // races exist.
    EXPECT_FALSE(wieder.sPageControl->isTabVisible(0));
    EXPECT_EQ(SRListZeilen(*wieder.FrameListView), gezeigt);
}

TEST_F(NeuerDurchgang, GruppenRahmenSetzenUndZiehen)
{
    // The lane array counts from 1. Clearing it before filling places 1 to 4 leaves exactly four
    // active lanes, from which the default group size of four follows.
    GlobalData->SerieDaten.AllgemeinDaten.AktiveSlots.Fuelle(0);
    for (int p = 1; p <= 4; ++p)
        GlobalData->SerieDaten.AllgemeinDaten.AktiveSlots[p] = p;
    TFrameSRGruppenEinteilung f(nullptr, 0);
    EXPECT_EQ(f.lblHilfe->toolTipDuration(), 300000) << "the long help stays five minutes";
    QStringList zehn;
    for (int i = 1; i <= 10; ++i)
        zehn << QStringLiteral("F%1").arg(i);
    // Ten drivers at four per group give two whole groups, 10 / 4 = 2, with two drivers left over.
    f.SetzeFahrerliste(zehn);
    f.StandardWerte();
    EXPECT_EQ(f.edAnzahlFahrerProGruppe->text(), QStringLiteral("4"));
    EXPECT_EQ(f.edAnzahlGruppen->text(), QStringLiteral("2"));
    f.btnNeuSetzen->click();
    // There is one frame more than there are groups. The second group also takes the two left
    // over, 4 + 2 = 6, and frame names count from 1 while the list counts from 0.
    ASSERT_EQ(f.GruppenFrames.size(), 3);
    EXPECT_EQ(f.GruppenFrames.at(2)->objectName(), QStringLiteral("FrameEinzelGruppe3"));
    EXPECT_EQ(f.GruppenFrames.at(1)->lbGruppe->count(), 6);

    LoescheAufgezeichneteMeldungen();
    // Zero groups is refused with a message before anything is rebuilt, so the three frames from
    // the last split remain.
    f.edAnzahlGruppen->setText(QStringLiteral("0"));
    f.btnAnzahlGruppen->click();
    EXPECT_EQ(Meldungstexte(), QStringList({"Fehler beim Eingabewert \"Anzahl Gruppen\"\r0 ist "
                                            "nicht erlaubt"}));
    EXPECT_EQ(f.GruppenFrames.size(), 3) << "unchanged";
    // Here the rest gets a group of its own: 3 + 3 + 3 + 1 = 10 makes four groups, followed by an
    // empty frame as the fifth.
    f.edAnzahlFahrerProGruppe->setText(QStringLiteral("3"));
    f.btnAnzahlFahrerProGruppe->click();
    EXPECT_EQ(
        f.Gruppen(),
        TGruppenLayout({{"F1", "F2", "F3"}, {"F4", "F5", "F6"}, {"F7", "F8", "F9"}, {"F10"}, {}}));

    // From the driver list a copy, between groups a move, never twice in one group.
    TSRGruppenListe* leer = f.GruppenFrames.at(4)->lbGruppe;
    // The driver list is the source for every group, so F1 is copied and the list still has ten
    // entries.
    f.lbFahrer->item(0)->setSelected(true);
    EXPECT_TRUE(leer->UebernehmeAus(f.lbFahrer));
    EXPECT_EQ(f.lbFahrer->count(), 10);
    // F1 is already in the target. The move still takes it out of the first group but adds no
    // second entry, which leaves F2 and F3 there.
    f.GruppenFrames.at(0)->lbGruppe->item(0)->setSelected(true);
    leer->UebernehmeAus(f.GruppenFrames.at(0)->lbGruppe);
    EXPECT_EQ(leer->Eintraege(), QStringList({"F1"}));
    EXPECT_EQ(f.GruppenFrames.at(0)->lbGruppe->Eintraege(), QStringList({"F2", "F3"}));
    // A list dropped on itself changes nothing and reports false.
    EXPECT_FALSE(leer->UebernehmeAus(leer));

    // Up moves the chosen entry of the clicked group.
    TFrameSREinzelGruppe* g = f.GruppenFrames.at(1);
    // The choice is an index from 0, so 2 means F6 in F4, F5, F6; moving it up puts it before F5.
    g->Auswahl = 2;
    f.btnUpClick();
    EXPECT_EQ(g->lbGruppe->Eintraege(), QStringList({"F4", "F6", "F5"}));

    // Group numbers in the series start at 1: group 5 is the frame at index 4 with F1 alone, and
    // group 1 is the frame that was left with F2 and F3.
    f.UebernehmeGruppen(true);
    EXPECT_EQ(AktuelleSerie().AnzahlFahrer(5), 1);
    EXPECT_EQ(AktuelleSerie().AnzahlFahrer(1), 2);
}

// Starts each test with the series already stored. The start centre that made it stays alive until
// TearDown, and a fatal failure during SetUp keeps the test body from running.
class NeuerDurchgangGespeichert : public NeuerDurchgang
{
protected:
    void SetUp() override
    {
        m_Center = std::make_unique<TFrameStartCenter2>(nullptr);
        LegeSerieAn(*m_Center);
    }
    void TearDown() override { m_Center.reset(); }

    std::unique_ptr<TFrameStartCenter2> m_Center;
};

TEST_F(NeuerDurchgangGespeichert, WarnungenVerschiebenImportUndAbbruch)
{
    const QString tag = QStringLiteral("08.03.2026");
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        dlg.cbGruppenEinteilung->click();
        EXPECT_FALSE(dlg.FrameGruppen->pnGruppen->isHidden());
        EXPECT_EQ(dlg.FrameGruppen->GruppenFrames.size(), 2) << "six on four: 6 and an empty";
        LoescheAufgezeichneteMeldungen();
        // Groups are set but no races exist yet, so saving stops at the warning and the dialog
        // keeps its unsaved state.
        dlg.btnSave->click();
        EXPECT_FALSE(dlg.Gespeichert);
        EXPECT_EQ(Meldungstexte(), QStringList({"Fahrer sind in Gruppen eingeteilt aber keine "
                                                "Rennlisten wurden angelegt !"}));

        dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
        EXPECT_TRUE(dlg.cbJederGegenJeden->isHidden());
        dlg.btnRennlistenErzeugen->click();
        // Swapping needs at least two races; the fatal check protects the row access that follows.
        ASSERT_GE(dlg.Durchgang->AnzahlRennen, 2);
        const QStringList vorher = SRListZeilen(*dlg.FrameListView);
        // Row index 1 is race 2. The click handler is called by hand because setting the current
        // index is not a mouse click.
        dlg.FrameListView->lv->setCurrentIndex(dlg.FrameListView->lv->model()->index(1, 0));
        dlg.RennlisteClick();
        EXPECT_EQ(dlg.GewaehltesRennen, 2);
        // The choice moves along with the race, from 2 to 1, and at the top there is nothing above
        // it, so the button goes off.
        dlg.btnUp->click();
        EXPECT_TRUE(dlg.ReihenfolgeGeaendert);
        EXPECT_EQ(dlg.GewaehltesRennen, 1);
        EXPECT_FALSE(dlg.btnUp->isEnabled());
        const QStringList nachher = SRListZeilen(*dlg.FrameListView);
        // The first field of each row is left out, so the swap is checked on the rest of the row
        // alone.
        EXPECT_EQ(nachher.at(0).section(u'|', 1), vorher.at(1).section(u'|', 1));
        EXPECT_EQ(nachher.at(1).section(u'|', 1), vorher.at(0).section(u'|', 1));

        // "No" to the last question keeps the dialog open; cancelling drops the new heat.
        LegeAntwortFest(mrNo);
        dlg.btnSave->click();
        EXPECT_FALSE(dlg.Gespeichert);
        dlg.btnCancel->click();
    }
    // The dialog had already put its heat into the series, so a count of 0 shows that cancelling
    // removed it.
    EXPECT_EQ(AktuelleSerie().AnzahlDurchgaenge(tag), 0);

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("liste.csv"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first column is the race number and the following ones are the lanes in order; the
        // header line is not a race.
        f.write("Rennen;Fahrer1;Fahrer2\n1;Emil;Frida\n2;Frida;Emil\n");
    }
    const auto alteWahl = TFormSRNeuerDurchgang::WaehleImportDatei;
    // Replaces the file chooser for every heat dialog, as the hook is static. The lambda refers to
    // the local path, so the old hook must be back before this test ends.
    TFormSRNeuerDurchgang::WaehleImportDatei = [&](QWidget*) { return datei; };
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        EXPECT_FALSE(dlg.btnImport->isHidden());
        dlg.btnImport->click();
        EXPECT_TRUE(dlg.Importiert);
        EXPECT_EQ(dlg.Durchgang->AnzahlRennen, 2);
        LegeAntwortFest(mrYes);
        dlg.btnSave->click();
        EXPECT_TRUE(dlg.Gespeichert);
        EXPECT_EQ(dlg.Durchgang->AnzahlQualiErgebnisse(), 2) << "the file's drivers only";
    }
    TFormSRNeuerDurchgang::WaehleImportDatei = alteWahl;
    AktuelleSerie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Sechs")).Ok());
    ASSERT_NE(AktuelleSerie().GetDurchgang(tag, 1), nullptr);
    // Race 2 reads "2;Frida;Emil", so its first lane belongs to Frida; this holds after saving and
    // loading, not just after the import.
    EXPECT_EQ(AktuelleSerie().GetDurchgang(tag, 1)->GetStartAufSteckplatz(2, 1)->FahrerName,
              QStringLiteral("Frida"));
}

TEST_F(NeuerDurchgangGespeichert, SchliessenOhneSpeichernIstAbbrechenAuchFuerDasNaechsteSpeichern)
{
    // One stored heat the series must keep as it is.
    {
        TFormSRNeuerDurchgang dlg(nullptr, QStringLiteral("08.03.2026"), nullptr);
        dlg.btnRennlistenErzeugen->click();
        LegeAntwortFest(mrYes);
        dlg.btnSave->click();
        ASSERT_TRUE(dlg.Gespeichert);
    }
    QString vorher;
    // The stored text is read straight from the database, past the series in memory, to be
    // compared after each way of closing.
    ASSERT_TRUE(TObjectDB().Laden(otSerieTSerie, QStringLiteral("Sechs"), vorher));
    // Guards the comparison: a stored text without a heat would make the later equality prove
    // little.
    ASSERT_TRUE(vorher.contains(QStringLiteral("<Durchgang")));

    struct Weg
    {
        const char* Name;
        std::function<void(TFormSRNeuerDurchgang&)> Schliesse;
    };
    // Each way of closing takes its own route into the dialog, and all three must end like the
    // cancel button.
    const Weg wege[] = {
        {"close()", [](TFormSRNeuerDurchgang& d) { d.close(); }},
        {"Escape", [](TFormSRNeuerDurchgang& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        // The title bar's cross and Alt+F4 reach the window as a close request of the system.
        {"Titelleiste", [](TFormSRNeuerDurchgang& d) { d.windowHandle()->close(); }},
    };
    for (const Weg& w : wege) {
        {
            TFormSRNeuerDurchgang dlg(nullptr, QStringLiteral("09.03.2026"), nullptr);
            dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
            dlg.btnRennlistenErzeugen->click();
            ASSERT_GT(dlg.Durchgang->AnzahlRennen, 0) << w.Name;
            // The unsaved heat already counts in the series: the stored one plus the new one make
            // 2.
            EXPECT_EQ(AktuelleSerie().AnzahlDurchgaengeGesamt(), 2) << w.Name;
            // The window has to be really on screen, because windowHandle() is null until a native
            // window exists.
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg)) << w.Name;
            w.Schliesse(dlg);
            // A close request through the window system may be handled later by the event loop, so
            // the test waits instead of checking at once.
            ASSERT_TRUE(WarteBis([&] { return !dlg.isVisible(); }));
            EXPECT_FALSE(dlg.Gespeichert) << w.Name;
            EXPECT_EQ(dlg.result(), int(QDialog::Rejected)) << w.Name;
        }
        // Checked after the dialog is destroyed: back to the one stored heat, with none left for
        // the new race day.
        EXPECT_EQ(AktuelleSerie().AnzahlDurchgaengeGesamt(), 1) << w.Name;
        EXPECT_EQ(AktuelleSerie().AnzahlDurchgaenge(QStringLiteral("09.03.2026")), 0) << w.Name;
        // A later save (after a race, a delete, a qualifying run) stores the series as it was.
        ASSERT_TRUE(SpeichereSerieTSerie().Ok()) << w.Name;
        QString nachher;
        ASSERT_TRUE(TObjectDB().Laden(otSerieTSerie, QStringLiteral("Sechs"), nachher));
        EXPECT_EQ(nachher, vorher) << w.Name;
    }
}

TEST_F(NeuerDurchgangGespeichert, TeamRennlisteMitLueckenWirdImportiert)
{
    // A team series: its participants are the teams.
    tSerieDaten& sd = GlobalData->SerieDaten;
    // The reference reaches into the global data, so the series in memory turns into a team series
    // without a dialog.
    sd.TeamRennen = 1;
    const QStringList teams{"Rote Renner", "Blaue Blitze", "Grüne Gecko"};
    // Clears the six driver names first, since three teams would overwrite just the first three
    // places.
    sd.Fahrer.Fuelle(QString());
    for (int i = 0; i < teams.size(); ++i)
        sd.Fahrer[i + 1] = teams.at(i);
    sd.AnzahlFahrer = int(teams.size());

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("teams.csv"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Race numbers jump from 1 to 4, so races 2 and 3 must appear as empty ones. The byte FC
        // is the Latin-1 "ü", and the team is written in lower case to check that matching ignores
        // case.
        f.write("Rennen;Spur1;Spur2;Spur3\n1;Rote Renner;Blaue Blitze\n"
                "4;gr\xfcne gecko;Rote Renner;Blaue Blitze\n");
    }
    const auto alteWahl = TFormSRNeuerDurchgang::WaehleImportDatei;
    TFormSRNeuerDurchgang::WaehleImportDatei = [&](QWidget*) { return datei; };
    const QString tag = QStringLiteral("10.03.2026");
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        EXPECT_EQ(dlg.sPageControl->tabText(0), QStringLiteral("Teams"));
        dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
        LoescheAufgezeichneteMeldungen();
        dlg.btnImport->click();
        EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join(u'|').toStdString();
        EXPECT_TRUE(dlg.Importiert);
        // The highest race number sets the count: two rows in the file, four races in the heat.
        ASSERT_EQ(dlg.Durchgang->AnzahlRennen, 4);
        const QStringList zeilen = SRListZeilen(*dlg.FrameListView);
        ASSERT_EQ(zeilen.size(), 4);
        EXPECT_TRUE(zeilen.at(1).contains(QStringLiteral("---"))) << zeilen.at(1).toStdString();
        EXPECT_FALSE(zeilen.at(1).contains(QStringLiteral("Rote"))) << "race 2 is empty";
        LegeAntwortFest(mrYes);
        dlg.btnSave->click();
        EXPECT_TRUE(dlg.Gespeichert);
        EXPECT_EQ(dlg.Durchgang->AnzahlQualiErgebnisse(), 3) << "one entry per team";
    }
    TFormSRNeuerDurchgang::WaehleImportDatei = alteWahl;
    AktuelleSerie().LoescheDurchgaenge();
    ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Sechs")).Ok());
    const TRennList* d = AktuelleSerie().GetDurchgang(tag, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->AnzahlRennen, 4);
    ASSERT_NE(d->GetStartAufSteckplatz(4, 1), nullptr);
    // The heat carries the series' own spelling of the team, not the lower-case text from the
    // file.
    EXPECT_EQ(d->GetStartAufSteckplatz(4, 1)->FahrerName, QStringLiteral("Grüne Gecko"));

    // A driver's name is no participant of a team series; the heat stays as it was.
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Rennen;Spur1\n1;Emil\n");
    }
    TFormSRNeuerDurchgang::WaehleImportDatei = [&](QWidget*) { return datei; };
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        LoescheAufgezeichneteMeldungen();
        dlg.btnImport->click();
        EXPECT_EQ(Meldungstexte(),
                  QStringList({"Rennliste \"teams.csv\", Zeile 2: Das Team \"Emil\" gibt es in "
                               "dieser Serie nicht."}));
        EXPECT_FALSE(dlg.Importiert);
        dlg.btnCancel->click();
    }
    TFormSRNeuerDurchgang::WaehleImportDatei = alteWahl;
}

// A race list a spreadsheet saved as UTF-8 with a byte order mark and empty rows at the end is
// imported; a race with more drivers than the heat has lanes is refused naming its line.
TEST_F(NeuerDurchgangGespeichert, Utf8RennlisteMitLeerenZeilenUndZuVolleRennen)
{
    tSerieDaten& sd = GlobalData->SerieDaten;
    // Places count from 1, so the seventh driver goes to place 6 + 1 before the count is raised.
    // His umlaut is what makes the encoding matter.
    sd.Fahrer[sd.AnzahlFahrer + 1] = QStringLiteral("Jürgen");
    ++sd.AnzahlFahrer;

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("liste.csv"));
    // The file object closes at the end of the lambda, so the content is written out before a
    // dialog reads it.
    const auto schreibe = [&](const QByteArray& inhalt) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    const auto alteWahl = TFormSRNeuerDurchgang::WaehleImportDatei;
    TFormSRNeuerDurchgang::WaehleImportDatei = [&](QWidget*) { return datei; };
    const QString tag = QStringLiteral("11.03.2026");

    // EF BB BF is the UTF-8 byte order mark and C3 BC is "ü". Rows of bare semicolons and the
    // blank last row hold no race and must not raise an error.
    schreibe("\xEF\xBB\xBFRennen;Spur1;Spur2;Spur3;Spur4\r\n1;J\xC3\xBCrgen;Emil;;\r\n"
             "2;Frida;j\xC3\xBCrgen;;\r\n;;;;\r\n;;;;\r\n\r\n");
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
        // Mouse events are sent to the button here instead of click(), so its page and the dialog
        // must be visible first.
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        LoescheAufgezeichneteMeldungen();
        QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
        EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join(u'|').toStdString();
        EXPECT_TRUE(dlg.Importiert);
        ASSERT_EQ(dlg.Durchgang->AnzahlRennen, 2);
        ASSERT_NE(dlg.Durchgang->GetStartAufSteckplatz(2, 2), nullptr);
        // Race 2 has "jürgen" in the second lane; the name comes out as the series spells it.
        EXPECT_EQ(dlg.Durchgang->GetStartAufSteckplatz(2, 2)->FahrerName, QStringLiteral("Jürgen"));
        EXPECT_EQ(SRListZeilen(*dlg.FrameListView).size(), 2);
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    }

    // Five lane columns are accepted as long as the fifth is empty, as in race 1. In race 2 "---"
    // and the blank field are free lanes, and Jürgen in column five exceeds the four lanes.
    schreibe("Rennen;Spur1;Spur2;Spur3;Spur4;Spur5\r\n1;Emil;Frida\r\n"
             "2;Emil;Frida;---;;J\xC3\xBCrgen\r\n");
    {
        TFormSRNeuerDurchgang dlg(nullptr, tag, nullptr);
        dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        LoescheAufgezeichneteMeldungen();
        QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
        EXPECT_EQ(Meldungstexte(),
                  QStringList({"Rennliste \"liste.csv\", Zeile 3: Das Rennen 2 hat mehr Fahrer "
                               "als der Durchgang Spuren hat (4): \"Jürgen\" hat keine Spur."}));
        // Race 1 was valid, yet one bad row refuses the whole file.
        EXPECT_FALSE(dlg.Importiert);
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    }
    TFormSRNeuerDurchgang::WaehleImportDatei = alteWahl;
    // Both dialogs were cancelled, the one with a successful import too, so the race day has no
    // heat.
    EXPECT_EQ(AktuelleSerie().AnzahlDurchgaenge(tag), 0);
}

} // namespace
