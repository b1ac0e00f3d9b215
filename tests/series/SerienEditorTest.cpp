// The series editor: its two layouts, the general page's lanes, the race rules with the
// partial-distance warning, the points page with its bounds, defaults and templates, and the
// edit dialog the start centre's series list opens.
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/UObjectSession.h"
#include "race/UBarListObjects.h"
#include "series/SerienDialogUmgebung.h"
#include "series/SerienFahrerDaten.h"
#include "series/UPunkteList.h"
#include "series/USerieEinstellungen.h"
#include "series/ui/FoSerienRennenEdit.h"
#include "series/ui/FrSRAllgemein.h"
#include "series/ui/FrSRPunkte.h"
#include "series/ui/FrSRPunkteOnePunkt.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/FrSRTeilnFahrer.h"
#include "series/ui/FrSerienRennen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

#include <sstream>

namespace {

// Lists the captions of the visible tabs from left to right, so one comparison checks which pages
// a layout offers and their order. A disabled tab is still listed; the tests check locking
// separately with isTabEnabled.
QStringList Reiter(const QTabWidget* t)
{
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            r << t->tabText(i);
    return r;
}

// GoogleTest builds a new fixture for each test, so the changes to GlobalData start over from the
// base constructor. The first test below needs no program objects and is a plain TEST; it carries
// another suite name because TEST and TEST_F may not share one.
class SerienEditor : public SerienDialogUmgebung
{
};

TEST(SerienEinstellungen, SpurenUndPunktePlaetze)
{
    struct Fall
    {
        const char* Name;
        QList<int> Spuren;
        QList<int> Erwartet;
    };
    // In the second case 9 and 0 lie outside the lanes 1 to 8 and the repeated 2 counts once,
    // which leaves 2 and 3 in ascending order.
    const Fall faelle[] = {
        {"aufsteigend", {4, 1}, {1, 4}},
        {"doppelt und ausserhalb", {9, 2, 2, 0, 3}, {2, 3}},
        {"keine", {}, {}},
    };
    for (const Fall& f : faelle) {
        tAllgemeinDaten a;
        // The slots start with a nonzero value, so a slot that SetzeSerienSpuren left untouched
        // would turn up as a 7 in the list collected below. The empty case relies on this too.
        a.AktiveSlots.Fuelle(7);
        SetzeSerienSpuren(a, f.Spuren);
        QList<int> ist;
        // This loop skips empty slots and would accept a gap between two lanes. The loop over
        // Erwartet further down closes that hole: it demands the first lane in slot 1, the second
        // in slot 2 and so on.
        for (int p = 1; p <= 8; ++p)
            if (a.AktiveSlots[p])
                ist << a.AktiveSlots[p];
        EXPECT_EQ(ist, f.Erwartet) << f.Name;
        EXPECT_EQ(a.AnzahlAktiveSlots, f.Erwartet.size()) << f.Name;
        for (int p = 1; p <= f.Erwartet.size(); ++p)
            EXPECT_EQ(a.AktiveSlots[p], f.Erwartet.at(p - 1)) << f.Name << " from the front";
    }
    // The number of paid places is held between 4 and 49: 3 rises to 4, 60 falls to 49, and the
    // two bounds and 12 pass unchanged.
    const std::pair<int, int> plaetze[] = {{3, 4}, {60, 49}, {4, 4}, {49, 49}, {12, 12}};
    for (auto [ein, aus] : plaetze)
        EXPECT_EQ(BegrenzePunktePlaetze(ein), aus) << ein;
}

// Builds the frame once on its own and twice inside the edit dialog, and compares the tabs. The
// frame on its own starts locked and is opened by a button, while the dialog's pages can be used
// at once.
TEST_F(SerienEditor, BeideLayoutsZeigenIhreSeiten)
{
    TFrameSerienRennen betrieb(nullptr, false, false);
    EXPECT_EQ(Reiter(betrieb.pcMain), QStringList({"Renntage", "Training", "Qualifikation",
                                                   "Rennbildschirm", "Weitere Voreinstellung"}));
    EXPECT_EQ(Reiter(betrieb.pcWeitere), QStringList({"Allgemein", "Rennen", "Fahrer", "Punkte"}));
    EXPECT_EQ(betrieb.SRPunkte->objectName(), QStringLiteral("SRPunkteSRFalse"));
    // Index 0 is "Allgemein" and index 3 is "Punkte". The pages stay locked until btnSerieAendern
    // is clicked, and that button is disabled for as long as they are open.
    EXPECT_FALSE(betrieb.pcWeitere->isTabEnabled(0));
    betrieb.btnSerieAendern->click();
    EXPECT_TRUE(betrieb.pcWeitere->isTabEnabled(3));
    EXPECT_FALSE(betrieb.btnSerieAendern->isEnabled());
    // No series active: "Abbrechen" only locks again.
    betrieb.btnSerieAbbrechen->click();
    EXPECT_FALSE(betrieb.pcWeitere->isTabEnabled(3));
    EXPECT_TRUE(betrieb.btnSerieAendern->isEnabled());
    // The frame is not shown in this test, so isVisible would be false for its children in either
    // case. isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(betrieb.btnSerieSpeichern->isHidden());

    TFrmSerienRennenEdit neu(nullptr, 1);
    TFrameSerienRennen& f = *neu.SerienRennenEdit;
    EXPECT_EQ(f.objectName(), QStringLiteral("SerienRennenEdit"));
    EXPECT_EQ(f.FrameSRTeilnFahrer->objectName(), QStringLiteral("FrameSRTeilnFahrerSRTrue"));
    EXPECT_TRUE(neu.cbaktiviert->isHidden());
    neu.LadeWerte();
    EXPECT_EQ(Reiter(f.pcMain),
              QStringList({"Fahrer/Teams", "Rennvorgaben", "Punkte", "Weitere Voreinstellung"}));
    EXPECT_EQ(Reiter(f.pcWeitere),
              QStringList({"Allgemein", "Training", "Qualifikation", "Rennbildschirm"}));
    EXPECT_EQ(Reiter(f.pcTeilnehmer), QStringList({"Einzelfahrer", "Teams"}));
    EXPECT_TRUE(f.pcWeitere->isTabEnabled(0));

    // Set before the dialog is built, so its constructor and LadeWerte both see a team race. The
    // first main tab then reads "Teams" instead of "Fahrer/Teams", and the page for single drivers
    // is gone.
    GlobalData->SerieDaten.TeamRennen = 1;
    TFrmSerienRennenEdit team(nullptr, 0);
    team.LadeWerte();
    EXPECT_EQ(Reiter(team.SerienRennenEdit->pcMain).first(), QStringLiteral("Teams"));
    EXPECT_EQ(Reiter(team.SerienRennenEdit->pcTeilnehmer), QStringList({"Teams"}));
}

TEST_F(SerienEditor, AllgemeinNimmtDieBahnUndIhreSpuren)
{
    // Without a track name in the session, SetzeStandardwerte has to choose a track from the test
    // data itself.
    GlobalData->Session.RennbahnName.clear();
    TFrameSRAllgemein seite(nullptr);
    seite.SetzeStandardwerte();
    // The reference stays bound to the global data, so the result of each SpeichereWerte below can
    // be read through it without fetching it again.
    tAllgemeinDaten& a = GlobalData->SerieDaten.AllgemeinDaten;
    // The first active track by name: "Analogbahn" with its two lanes.
    EXPECT_EQ(a.RennbahnName, TestRennbahnDaten::Analogbahn);
    EXPECT_EQ(a.AnzahlAktiveSlots, 2);
    seite.LadeWerte();
    EXPECT_EQ(seite.gbSpuren->title(), QStringLiteral("Aktivierte Spuren"));
    // The lane boxes count from 1. A track with two lanes leaves boxes 1 and 2 on the page and
    // hides those from 3 on, of which the first is checked here.
    EXPECT_FALSE(seite.cbSpur[2]->isHidden());
    EXPECT_TRUE(seite.cbSpur[3]->isHidden());
    // With box 1 unchecked, lane 2 moves up to the front: the count is 1 and slot 1 holds the
    // value 2, not an empty entry for lane 1.
    seite.cbSpur[1]->setChecked(false);
    seite.SpeichereWerte();
    EXPECT_EQ(a.AnzahlAktiveSlots, 1);
    EXPECT_EQ(a.AktiveSlots[1], 2);
    seite.cbSpur[2]->setChecked(false);
    seite.SpeichereWerte();
    EXPECT_EQ(a.AnzahlAktiveSlots, 0) << "no lane checked";

    // Choosing the track in the box already changes the group, before anything is saved: the
    // digital track asks for a number of drivers where the analog one offers lanes.
    seite.cbRennbahn->setCurrentText(TestRennbahnDaten::Digitalbahn);
    EXPECT_EQ(seite.gbSpuren->title(), QStringLiteral("Max. Anzahl Fahrer pro Rennen"));
    EXPECT_EQ(seite.seMaxFahrer->maximum(), 4);
    // The driver limit goes into AnzahlAktiveSlots, the same field that counts the checked lanes
    // of an analog track. Code that reads the field has to know the kind of track.
    seite.seMaxFahrer->setValue(3);
    seite.SpeichereWerte();
    EXPECT_EQ(a.RennbahnName, TestRennbahnDaten::Digitalbahn);
    EXPECT_EQ(a.AnzahlAktiveSlots, 3);
    EXPECT_EQ(a.RennbahnTyp, 2);
}

TEST_F(SerienEditor, RennvorgabenWarnenUndSchaltenPunkteNachJedemRennenAb)
{
    // The defaults draw on the session, so it gets known values first: the 25 laps come back as
    // the text "25" in edRennRunden.
    GlobalData->Session.RennRunden = 25;
    GlobalData->Session.RennEnde = 1;
    TFrameSRRennVorgaben seite(nullptr);
    tRennDaten d;
    seite.SetzeStandardwerte(d);
    EXPECT_TRUE(d.rbRennenZeit);
    EXPECT_EQ(d.ZeitAuswertung.edRennRunden, QStringLiteral("25"));
    EXPECT_TRUE(d.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde);
    EXPECT_EQ(d.TeilStreckeAuswertung.edRennZeit, QStringLiteral("10"));
    EXPECT_EQ(d.AutomatikModusPausenzeit, 60);

    // Checked while the race still runs by time, so that the switch to the partial distance has
    // something to take back.
    seite.cbNachJedemEinzelrennenPunkte->setChecked(true);
    // click() emits clicked as a user's click does, whereas setChecked emits just toggled. The
    // choice of the partial distance also hides the group for races by time.
    seite.rbRennenTeilStrecke->click();
    EXPECT_FALSE(seite.cbNachJedemEinzelrennenPunkte->isChecked());
    EXPECT_TRUE(seite.gbZeit->isHidden());

    // Whichever of the two is clicked second, the warning comes and "last lap" is unchecked.
    for (bool letzteZuerst : {false, true}) {
        // Both boxes are reset before the recorded messages are cleared, so a message raised by
        // the reset could not be counted as the warning of this pass.
        seite.cbRennStartStartZiel->setChecked(false);
        seite.cbLetzteRundeImLetztenLaufZuEndeFahren->setChecked(false);
        LoescheAufgezeichneteMeldungen();
        QCheckBox* erster = letzteZuerst ? seite.cbLetzteRundeImLetztenLaufZuEndeFahren
                                         : seite.cbRennStartStartZiel;
        QCheckBox* zweiter = letzteZuerst ? seite.cbRennStartStartZiel
                                          : seite.cbLetzteRundeImLetztenLaufZuEndeFahren;
        erster->click();
        zweiter->click();
        // The comparison with a list of one text also proves that the warning comes once per
        // conflict. With letzteZuerst set, the box clicked first gives way; otherwise it is the
        // one just clicked.
        EXPECT_EQ(Meldungstexte(), QStringList({TextTeilstreckeOptionenKonflikt})) << letzteZuerst;
        EXPECT_TRUE(seite.cbRennStartStartZiel->isChecked());
        EXPECT_FALSE(seite.cbLetzteRundeImLetztenLaufZuEndeFahren->isChecked());
    }
    seite.SpeichereWerte(d);
    EXPECT_TRUE(d.rbRennenTeilStrecke);
    EXPECT_FALSE(d.NachJedemEinzelrennenPunkte);

    // The display mode locks the rules of the race but leaves the automatic mode's group open to
    // changes.
    seite.NurAnzeige();
    EXPECT_FALSE(seite.gbRegeln->isEnabled());
    EXPECT_TRUE(seite.gbAutomatik->isEnabled());
}

TEST_F(SerienEditor, PunkteGrenzenStandardUndVorlageMitZehnteln)
{
    TFrameSRPunkte seite(nullptr);
    // The array of rows counts places from 1 and the object names count from 0, so place 8 is
    // named SRPunkte7. Element 0 is not a place.
    EXPECT_EQ(seite.Plaetze[8]->objectName(), QStringLiteral("SRPunkte7"));
    // The page writes the limited number back into its own field, here 4 for 3 and further down 49
    // for 60. Rows beyond the number are disabled: row 5 with four places, none up to row 49 with
    // the maximum.
    seite.seAnzahlFahrerPunktevergabe->setValue(3);
    EXPECT_EQ(seite.seAnzahlFahrerPunktevergabe->value(), 4);
    EXPECT_FALSE(seite.Plaetze[5]->isEnabled());
    seite.seAnzahlFahrerPunktevergabe->setValue(60);
    EXPECT_EQ(seite.seAnzahlFahrerPunktevergabe->value(), 49);
    EXPECT_TRUE(seite.Plaetze[49]->isEnabled());

    // No template "Default": 10 down to 1.
    seite.SetzeStandardwerte();
    // This is the list in GlobalData, not a copy, so it also shows what the second page loads and
    // saves further down.
    const TPunkteList& p = *GlobalData->SerieDaten.PunkteList;
    ASSERT_EQ(p.AnzahlPlaetze(), 10);
    // Place 1 gets 11 - 1 = 10 points and place 10 gets 11 - 10 = 1.
    for (int platz = 1; platz <= 10; ++platz)
        EXPECT_DOUBLE_EQ(double(p.GetPunkte(platz)), 11 - platz) << platz;
    EXPECT_EQ(GlobalData->SerieDaten.PunkteDaten.PunkteVorlage, QStringLiteral("Default"));

    // A template holding 8.5 keeps it through the page and becomes the new default.
    seite.seAnzahlFahrerPunktevergabe->setValue(4);
    // Half a point would be lost wherever the value passed through a whole number of points. It
    // travels from the field into the template, from there into the list and the second page, and
    // back through a save.
    seite.Plaetze[2]->sePunkte->setValue(8.5);
    seite.seZpPoleQuali->setValue(2);
    ASSERT_TRUE(seite.SpeichereVorlage(QStringLiteral("Default")));
    // A second page is used so that the values must come from the stored template and not from the
    // fields of the first page. SetzeStandardwerte now finds a "Default" and takes its 4 places
    // instead of the 10 built in.
    TFrameSRPunkte neu(nullptr);
    neu.SetzeStandardwerte();
    EXPECT_EQ(p.AnzahlPlaetze(), 4);
    EXPECT_DOUBLE_EQ(double(p.GetPunkte(2)), 8.5);
    EXPECT_DOUBLE_EQ(neu.Plaetze[2]->HolePunkte(), 8.5);
    neu.SpeichereWerte();
    EXPECT_DOUBLE_EQ(double(p.GetPunkte(2)), 8.5) << "kept through a save of the page";
    EXPECT_EQ(p.ZpPoleQuali, 2);
    QString xml;
    // Reads the stored text itself, because a load through the page would not show that the
    // document names its type.
    ASSERT_TRUE(TObjectDB().Laden(otPunkteSerie, QStringLiteral("Default"), xml));
    EXPECT_TRUE(xml.contains(QStringLiteral("typ=\"otPunkteSerie\"")));
}

// Runs the same order twice with the same steps on the driver page and changes just the closing
// button. Cancel has to leave the series data alone, Save has to bring over the pages.
TEST_F(SerienEditor, DialogSpeichertSeineSeitenNurNachSpeichern)
{
    // The two drivers join the four of the test data, which gives the 6 expected after Save.
    ASSERT_TRUE(FuegeSerienFahrerEin({"Jäger", "Otto"}));
    tSerienEditAuftrag auftrag;
    auftrag.Neu = true;
    auftrag.Standardwerte = true;
    auftrag.Name = QStringLiteral("Sommer");
    auftrag.Titel = QStringLiteral("Neues SerienRennen: Sommer anlegen");
    // The fixture runs this function in place of the modal loop and returns d.result(), so the
    // function has to end the dialog with a button. The cast is unchecked: the function may be set
    // only for calls that open this dialog.
    ImDialog = [](QDialog& d) {
        auto& edit = static_cast<TFrmSerienRennenEdit&>(d);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Neues SerienRennen: Sommer anlegen"));
        TFrameSRTeilnFahrer& t = *edit.SerienRennenEdit->FrameSRTeilnFahrer;
        t.btnAddAllClick();
        edit.btnCancel->click();
    };
    EXPECT_FALSE(BearbeiteSerie(auftrag, nullptr));
    // btnAddAllClick filled the page, yet the count in the series is still 0, so the page works
    // apart from the global data until Save.
    EXPECT_EQ(GlobalData->SerieDaten.AnzahlFahrer, 0);

    ImDialog = [](QDialog& d) {
        auto& edit = static_cast<TFrmSerienRennenEdit&>(d);
        edit.SerienRennenEdit->FrameSRTeilnFahrer->btnAddAllClick();
        edit.btnSave->click();
    };
    EXPECT_TRUE(BearbeiteSerie(auftrag, nullptr));
    EXPECT_EQ(GlobalData->SerieDaten.AnzahlFahrer, 6) << "four test drivers and two more";
    // The defaults asked for in the order reach the global data through Save as well: ten places
    // as no "Default" template is stored here, and a race by time.
    EXPECT_EQ(GlobalData->SerieDaten.PunkteList->AnzahlPlaetze(), 10);
    EXPECT_TRUE(GlobalData->SerieDaten.RennDaten.rbRennenZeit);
}

// The "PunkteTabelle" element of a stored settings document, written without layout.
QByteArray PunkteTabelle(const QString& dokument)
{
    pugi::xml_document doc;
    const QByteArray daten = dokument.toUtf8();
    doc.load_buffer(daten.constData(), size_t(daten.size()));
    std::ostringstream s;
    // Raw format leaves out indentation and line breaks, so two tables compare by content. A
    // document without the element yields an empty array, and two such documents would compare
    // equal; the tests therefore first check that the stored text holds the values they damage.
    doc.document_element().child("PunkteTabelle").print(s, "", pugi::format_raw);
    return QByteArray::fromStdString(s.str());
}

// A stored points table with a damaged number and an empty one: the user is told once which
// table and fields, saving the settings unchanged keeps the stored text, and a change entered
// on the page writes the table anew.
TEST_F(SerienEditor, BeschaedigtePunkteWerdenGemeldetUndBleibenBisZurAenderung)
{
    const QString name = QStringLiteral("Herbst");
    GlobalData->SerieDaten.SerieName = name;
    // The page is a temporary and gone after this line, but the points it set stay in the global
    // list, from which the session is stored next.
    TFrameSRPunkte(nullptr).SetzeStandardwerte(); // 10 places, 10 down to 1
    TObjRennSession serie;
    serie.Typ = otSerie;
    ASSERT_TRUE(serie.SpeichereSession(name, QString()));
    QString text;
    ASSERT_TRUE(TObjectDB().Laden(otSerie, name, text));
    // QString::replace does nothing when the text is not found, so without these checks a changed
    // format would leave the document undamaged and the test without a subject. Place 2 has 9
    // points, stored in tenths as 90.
    ASSERT_TRUE(text.contains(QStringLiteral("Punkte=\"90\"")));
    ASSERT_TRUE(text.contains(QStringLiteral("<ZpPoleQuali>0</ZpPoleQuali>")));
    // replace works in place, hence the copy.
    const QString beschaedigt =
        QString(text)
            .replace(QStringLiteral("Punkte=\"90\""), QStringLiteral("Punkte=\"neun\""))
            .replace(QStringLiteral("<ZpPoleQuali>0</ZpPoleQuali>"),
                     QStringLiteral("<ZpPoleQuali></ZpPoleQuali>"));
    // Written straight to the database, since the series objects hold numbers and could not
    // produce the text "neun".
    ASSERT_TRUE(TObjectDB().SpeichernXML(otSerie, name, beschaedigt));

    // Opened and saved without a change, twice: told once, the stored text stays.
    tSerienEditAuftrag auftrag;
    auftrag.Name = name;
    auftrag.Titel = QStringLiteral("SerienRennen: Herbst bearbeiten");
    // The dialog is shown first so that the simulated mouse click goes to a visible button.
    ImDialog = [](QDialog& d) {
        d.show();
        QTest::mouseClick(static_cast<TFrmSerienRennenEdit&>(d).btnSave, Qt::LeftButton);
    };
    // Cleared before the loop and not inside it, so the single message expected below covers both
    // rounds together.
    LoescheAufgezeichneteMeldungen();
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        ASSERT_TRUE(serie.LadeSession(name));
        ASSERT_TRUE(BearbeiteSerie(auftrag, nullptr));
        ASSERT_TRUE(serie.SpeichereSession(name, QString()));
        ASSERT_TRUE(TObjectDB().Laden(otSerie, name, text));
        // The comparison is with the damaged table, not the original one: "neun" and the empty
        // element must both come back although the list in memory has no number for them.
        EXPECT_EQ(PunkteTabelle(text), PunkteTabelle(beschaedigt));
    }
    const auto meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    const QString meldung = meldungen.front().Meldung.Text;
    EXPECT_EQ(meldungen.front().Meldung.Art, maWarnung);
    for (const char* teil : {"Punktetabelle der Serie \"Herbst\"", "Platz 2: Punkte=\"neun\"",
                             "ZpPoleQuali \"\"", "bleibt erhalten"})
        EXPECT_TRUE(meldung.contains(QString::fromUtf8(teil))) << teil << "\n"
                                                               << meldung.toStdString();
    // The damage stays local: there are still ten places, and place 3 keeps its 11 - 3 = 8 points.
    EXPECT_EQ(GlobalData->SerieDaten.PunkteList->AnzahlPlaetze(), 10);
    EXPECT_DOUBLE_EQ(double(GlobalData->SerieDaten.PunkteList->GetPunkte(3)), 8);

    // The user enters 7.5 for place 2: the table is written anew and reads without a word.
    ImDialog = [](QDialog& d) {
        d.show();
        auto& edit = static_cast<TFrmSerienRennenEdit&>(d);
        QDoubleSpinBox* feld = edit.SerienRennenEdit->SRPunkte->Plaetze[2]->sePunkte;
        // The value is typed like a user's entry: Ctrl+A selects the old text so that "7,5"
        // replaces it, and Tab leaves the field, which completes the entry before Save is clicked.
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(feld, QStringLiteral("7,5"));
        QTest::keyClick(feld, Qt::Key_Tab);
        QTest::mouseClick(edit.btnSave, Qt::LeftButton);
    };
    ASSERT_TRUE(serie.LadeSession(name));
    ASSERT_TRUE(BearbeiteSerie(auftrag, nullptr));
    ASSERT_TRUE(serie.SpeichereSession(name, QString()));
    ASSERT_TRUE(TObjectDB().Laden(otSerie, name, text));
    const QByteArray neu = PunkteTabelle(text);
    // 7.5 points are stored in tenths as 75. Since the change rewrites the whole table, the empty
    // ZpPoleQuali, which nobody touched, now appears as 0.
    EXPECT_TRUE(neu.contains("<Platz Punkte=\"75\">2</Platz>")) << neu.toStdString();
    EXPECT_TRUE(neu.contains("<ZpPoleQuali>0</ZpPoleQuali>")) << neu.toStdString();
    // Cleared so that the check at the end sees just what this last load and the opened dialog
    // report. The dialog ends with Cancel, hence the false from BearbeiteSerie.
    LoescheAufgezeichneteMeldungen();
    ImDialog = [](QDialog& d) { static_cast<TFrmSerienRennenEdit&>(d).btnCancel->click(); };
    ASSERT_TRUE(serie.LadeSession(name));
    EXPECT_TRUE(GlobalData->SerieDaten.PunkteList->Schaeden().isEmpty());
    EXPECT_FALSE(BearbeiteSerie(auftrag, nullptr));
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
}

} // namespace

// A stored "Punkteberechnung" other than 0 (table) or 1 (formula), alone or beside a damaged
// place: told once, read as the table, and three rounds of opening, saving unchanged and
// storing keep the stored table; choosing the formula on the page writes it anew.
TEST_F(SerienEditor, PunkteberechnungAusserhalbWirdGemeldetUndBleibtBisZurAenderung)
{
    const QString name = QStringLiteral("Winter");
    GlobalData->SerieDaten.SerieName = name;
    TFrameSRPunkte(nullptr).SetzeStandardwerte(); // 10 places, 10 down to 1
    TObjRennSession serie;
    serie.Typ = otSerie;
    ASSERT_TRUE(serie.SpeichereSession(name, QString()));
    // The undamaged text is the base for each case, so no case builds on what the one before it
    // has stored.
    QString heil;
    ASSERT_TRUE(TObjectDB().Laden(otSerie, name, heil));
    const QString berechnung0 = QStringLiteral("<Punkteberechnung>0</Punkteberechnung>");
    ASSERT_TRUE(heil.contains(berechnung0));
    ASSERT_TRUE(heil.contains(QStringLiteral("Punkte=\"90\"")));

    const struct
    {
        const char* Art;  // stored in "Punkteberechnung"
        // 257 is among the cases because cut to eight bits it would become 1 and pass as the
        // formula; 2 is the first value above the permitted ones and -1 lies below them.
        bool PlatzKaputt; // place 2 holds "neun" as well
    } faelle[] = {{"7", true}, {"7", false}, {"257", false}, {"-1", true}, {"2", false}};
    tSerienEditAuftrag auftrag;
    auftrag.Name = name;
    auftrag.Titel = QStringLiteral("SerienRennen: Winter bearbeiten");
    // Declared before the log redirection, so it is destroyed after it and the folder outlasts the
    // log written there.
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.Art) + (f.PlatzKaputt ? " mit Platz" : ""));
        QString beschaedigt = QString(heil).replace(
            berechnung0,
            QStringLiteral("<Punkteberechnung>%1</Punkteberechnung>").arg(QLatin1String(f.Art)));
        if (f.PlatzKaputt)
            beschaedigt.replace(QStringLiteral("Punkte=\"90\""), QStringLiteral("Punkte=\"neun\""));
        ASSERT_TRUE(TObjectDB().SpeichernXML(otSerie, name, beschaedigt));

        // Set again in each pass, because the end of the previous one leaves a function that
        // cancels.
        ImDialog = [](QDialog& d) {
            d.show();
            QTest::mouseClick(static_cast<TFrmSerienRennenEdit&>(d).btnSave, Qt::LeftButton);
        };
        LoescheAufgezeichneteMeldungen();
        for (int runde = 1; runde <= 3; ++runde) {
            SCOPED_TRACE(runde);
            // The length before the load marks where this round's entries begin. Unlike the
            // message to the user, which comes once in three rounds, the log entry is expected at
            // each load.
            const QByteArray logVorher = log.SystemLog();
            ASSERT_TRUE(serie.LadeSession(name));
            const QByteArray logNeu = log.SystemLog().mid(logVorher.size());
            EXPECT_TRUE(logNeu.contains(QStringLiteral("Punktetabelle: beschädigter Wert "
                                                       "Punkteberechnung \"%1\"")
                                            .arg(QLatin1String(f.Art))
                                            .toUtf8()))
                << logNeu.toStdString();
            const TPunkteList& liste = *GlobalData->SerieDaten.PunkteList;
            EXPECT_EQ(liste.Punkteberechnung, 0) << "read as the table";
            // Place 1 still yields the 10 points of the table, so the fallback is used for reading
            // points and is not just a corrected field.
            EXPECT_DOUBLE_EQ(double(liste.PlatzPunkte(1, 3)), 10);
            ASSERT_TRUE(BearbeiteSerie(auftrag, nullptr));
            ASSERT_TRUE(serie.SpeichereSession(name, QString()));
            QString text;
            ASSERT_TRUE(TObjectDB().Laden(otSerie, name, text));
            EXPECT_EQ(PunkteTabelle(text), PunkteTabelle(beschaedigt));
        }
        const auto meldungen = AufgezeichneteMeldungen();
        ASSERT_EQ(meldungen.size(), 1u);
        const QString meldung = meldungen.front().Meldung.Text;
        EXPECT_EQ(meldungen.front().Meldung.Art, maWarnung);
        QStringList teile{QStringLiteral("Punktetabelle der Serie \"Winter\""),
                          QStringLiteral("Punkteberechnung \"%1\"").arg(QLatin1String(f.Art)),
                          QStringLiteral("bleibt erhalten")};
        if (f.PlatzKaputt)
            teile << QStringLiteral("Platz 2: Punkte=\"neun\"");
        for (const QString& teil : std::as_const(teile))
            EXPECT_TRUE(meldung.contains(teil)) << teil.toStdString() << "\n"
                                                << meldung.toStdString();

        // The user chooses the formula: the table is written anew and reads without a word.
        ImDialog = [](QDialog& d) {
            d.show();
            auto& edit = static_cast<TFrmSerienRennenEdit&>(d);
            QRadioButton* formel = edit.SerienRennenEdit->SRPunkte->rbFormel;
            // A radio button reacts on its indicator and text, not on the empty space beside them,
            // so the click goes near the left edge instead of the default centre.
            QTest::mouseClick(formel, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, formel->height() / 2));
            QTest::mouseClick(edit.btnSave, Qt::LeftButton);
        };
        ASSERT_TRUE(serie.LadeSession(name));
        ASSERT_TRUE(BearbeiteSerie(auftrag, nullptr));
        ASSERT_TRUE(serie.SpeichereSession(name, QString()));
        QString text;
        ASSERT_TRUE(TObjectDB().Laden(otSerie, name, text));
        const QByteArray neu = PunkteTabelle(text);
        EXPECT_TRUE(neu.contains("<Punkteberechnung>1</Punkteberechnung>")) << neu.toStdString();
        // The new table has no number for a damaged place 2 and writes 0. Without that damage
        // place 2 keeps its 90, so the text must then be absent; the comparison with PlatzKaputt
        // covers both.
        EXPECT_EQ(neu.contains("<Platz Punkte=\"0\">2</Platz>"), f.PlatzKaputt)
            << neu.toStdString();
        LoescheAufgezeichneteMeldungen();
        ImDialog = [](QDialog& d) { static_cast<TFrmSerienRennenEdit&>(d).btnCancel->click(); };
        ASSERT_TRUE(serie.LadeSession(name));
        EXPECT_TRUE(GlobalData->SerieDaten.PunkteList->Schaeden().isEmpty());
        EXPECT_EQ(GlobalData->SerieDaten.PunkteList->Punkteberechnung, 1);
        EXPECT_FALSE(BearbeiteSerie(auftrag, nullptr));
        EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    }
}
