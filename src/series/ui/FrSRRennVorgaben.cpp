/*
 * Builds the form for the race rules and moves a tRennDaten record into its widgets and back.
 * SetzeStandardwerte fills a record with defaults and hands it to LadeWerte; SpeichereWerte reads
 * the widgets into a record again. Between those calls the widgets alone hold the state.
 * rbRennenZeitClick keeps the visible rule group in step with the checked evaluation, and code
 * that sets the radio buttons has to call it, because setChecked does not emit clicked.
 */
#include "series/ui/FrSRRennVorgaben.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/USerieEinstellungen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

const QString TextTeilstreckeOptionenKonflikt =
    QStringLiteral("Option \"Rennstart immer an Start/Ziel\" und \"Letzte Runde im letzten Lauf "
                   "zu Ende fahren\" kann nicht gemeinsam aktiviert werden.");

namespace {

// The validator restricts typing to whole numbers from 0 to `bis`. It does not check text set by
// setText, and the field can be left empty, so text() is not guaranteed to hold a number.
QLineEdit* VorgabenZahlFeld(QWidget* owner, const char* name, int bis)
{
    auto* feld = new QLineEdit(owner);
    feld->setObjectName(QLatin1String(name));
    feld->setValidator(new QIntValidator(0, bis, feld));
    return feld;
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename T> T* Benannt(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TFrameSRRennVorgaben::TFrameSRRennVorgaben(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRRennVorgaben"));
    rbRennenZeit =
        Benannt(new QRadioButton(QStringLiteral("Rennen mit Zeit-Auswertung aktivieren"), this),
                "rbRennenZeit");
    rbRennenTeilStrecke = Benannt(
        new QRadioButton(QStringLiteral("Rennen mit Teilstrecke-Auswertung aktivieren"), this),
        "rbRennenTeilStrecke");
    auto* art = new QButtonGroup(this);
    art->addButton(rbRennenZeit);
    art->addButton(rbRennenTeilStrecke);

    gbRegeln = Benannt(new QGroupBox(QStringLiteral("Rennvorgaben"), this), "gbRegeln");
    gbZeit =
        Benannt(new QGroupBox(QStringLiteral("Rennen mit Zeit-Auswertung"), gbRegeln), "gbZeit");
    edRennRunden = VorgabenZahlFeld(gbZeit, "edRennRunden", 10000);
    edRennZeit = VorgabenZahlFeld(gbZeit, "edRennZeit", 1440);
    rbZeitSek = Benannt(new QRadioButton(QStringLiteral("Sek."), gbZeit), "rbZeitSek");
    rbZeitMin = Benannt(new QRadioButton(QStringLiteral("Min."), gbZeit), "rbZeitMin");
    // The unit buttons and the race-end buttons further down all have gbZeit as parent. Without a
    // button group for each pair, Qt's auto-exclusive radio buttons would allow only one checked
    // button among the four.
    auto* einheit = new QButtonGroup(this);
    einheit->addButton(rbZeitSek);
    einheit->addButton(rbZeitMin);
    cbWennAlleImZielSind =
        Benannt(new QRadioButton(QStringLiteral("Rennende, wenn alle im Ziel sind"), gbZeit),
                "cbWennAlleImZielSind");
    cbWennSiegerImZielAndereRundeZuEnde =
        Benannt(new QRadioButton(QStringLiteral("Rennende, wenn der Sieger im Ziel ist und die "
                                                "anderen ihre Runde zu Ende fahren"),
                                 gbZeit),
                "cbWennSiegerImZielAndereRundeZuEnde");
    auto* ende = new QButtonGroup(this);
    ende->addButton(cbWennAlleImZielSind);
    ende->addButton(cbWennSiegerImZielAndereRundeZuEnde);
    auto* zeit = new QGridLayout(gbZeit);
    zeit->addWidget(new QLabel(QStringLiteral("Runden"), gbZeit), 0, 0);
    zeit->addWidget(edRennRunden, 0, 1);
    zeit->addWidget(new QLabel(QStringLiteral("Zeit"), gbZeit), 1, 0);
    zeit->addWidget(edRennZeit, 1, 1);
    zeit->addWidget(rbZeitSek, 1, 2);
    zeit->addWidget(rbZeitMin, 1, 3);
    zeit->addWidget(cbWennAlleImZielSind, 2, 0, 1, 4);
    zeit->addWidget(cbWennSiegerImZielAndereRundeZuEnde, 3, 0, 1, 4);

    gbTeilStrecke =
        Benannt(new QGroupBox(QStringLiteral("Rennen mit Teilstrecke-Auswertung"), gbRegeln),
                "gbTeilStrecke");
    edTsRennZeit = VorgabenZahlFeld(gbTeilStrecke, "edTsRennZeit", 1440);
    rbTsZeitSek = Benannt(new QRadioButton(QStringLiteral("Sek."), gbTeilStrecke), "rbTsZeitSek");
    rbTsZeitMin = Benannt(new QRadioButton(QStringLiteral("Min."), gbTeilStrecke), "rbTsZeitMin");
    // gbTeilStrecke has its own unit pair, so each evaluation keeps its unit independently of the
    // other.
    auto* tsEinheit = new QButtonGroup(this);
    tsEinheit->addButton(rbTsZeitSek);
    tsEinheit->addButton(rbTsZeitMin);
    cbRennStartStartZiel =
        Benannt(new QCheckBox(QStringLiteral("Rennstart immer an Start/Ziel"), gbTeilStrecke),
                "cbRennStartStartZiel");
    cbLetzteRundeImLetztenLaufZuEndeFahren = Benannt(
        new QCheckBox(QStringLiteral("Letzte Runde im letzten Lauf zu Ende fahren"), gbTeilStrecke),
        "cbLetzteRundeImLetztenLaufZuEndeFahren");
    auto* ts = new QGridLayout(gbTeilStrecke);
    ts->addWidget(new QLabel(QStringLiteral("Zeit"), gbTeilStrecke), 0, 0);
    ts->addWidget(edTsRennZeit, 0, 1);
    ts->addWidget(rbTsZeitSek, 0, 2);
    ts->addWidget(rbTsZeitMin, 0, 3);
    ts->addWidget(cbRennStartStartZiel, 1, 0, 1, 4);
    ts->addWidget(cbLetzteRundeImLetztenLaufZuEndeFahren, 2, 0, 1, 4);

    cbNachJedemEinzelrennenPunkte = Benannt(
        new QCheckBox(QStringLiteral("Nach jedem Einzel-Rennen werden Punkte vergeben"), gbRegeln),
        "cbNachJedemEinzelrennenPunkte");
    cbTankEinzelRennenSet100 = Benannt(
        new QCheckBox(QStringLiteral("Tank bei Start von jedem Einzelrennen auf 100% setzen"),
                      gbRegeln),
        "cbTankEinzelRennenSet100");
    auto* regeln = new QVBoxLayout(gbRegeln);
    regeln->addWidget(gbZeit);
    regeln->addWidget(gbTeilStrecke);
    regeln->addWidget(cbNachJedemEinzelrennenPunkte);
    regeln->addWidget(cbTankEinzelRennenSet100);

    // This box is a child of the frame and not of gbRegeln, so disabling gbRegeln in NurAnzeige
    // leaves the automatic mode usable.
    gbAutomatik = Benannt(new QGroupBox(QStringLiteral("Automatikmodus"), this), "gbAutomatik");
    cbAutomatikModus =
        Benannt(new QCheckBox(QStringLiteral("Automatikmodus aktivieren"), gbAutomatik),
                "cbAutomatikModus");
    seAutomatikPausenzeit = Benannt(new QSpinBox(gbAutomatik), "seAutomatikPausenzeit");
    seAutomatikPausenzeit->setRange(1, 3600);
    seAutomatikPausenzeit->setToolTip(QStringLiteral("[Min=1 Max=3600]"));
    auto* automatik = new QGridLayout(gbAutomatik);
    automatik->addWidget(cbAutomatikModus, 0, 0, 1, 2);
    automatik->addWidget(new QLabel(QStringLiteral("Pausenzeit (Sek.)"), gbAutomatik), 1, 0);
    automatik->addWidget(seAutomatikPausenzeit, 1, 1);

    lblHinweis = Benannt(new QLabel(QStringLiteral("Hinweis:  Solange die Rennlisten noch nicht "
                                                   "erzeugt sind, können die Rennvorgaben noch "
                                                   "geändert werden"),
                                    this),
                         "lblHinweis");
    lblHinweis->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbRennenZeit);
    layout->addWidget(rbRennenTeilStrecke);
    layout->addWidget(gbRegeln);
    layout->addWidget(gbAutomatik);
    layout->addWidget(lblHinweis);
    layout->addStretch();

    // Initial choices: evaluation by time, with minutes as the unit in both groups.
    rbRennenZeit->setChecked(true);
    rbZeitMin->setChecked(true);
    rbTsZeitMin->setChecked(true);
    // clicked reports user clicks but not setChecked, so filling the form from code runs none of
    // these handlers. Both evaluation buttons share one handler, which reads the checked state and
    // needs no sender.
    connect(rbRennenZeit, &QRadioButton::clicked, this, &TFrameSRRennVorgaben::rbRennenZeitClick);
    connect(rbRennenTeilStrecke, &QRadioButton::clicked, this,
            &TFrameSRRennVorgaben::rbRennenZeitClick);
    connect(cbRennStartStartZiel, &QCheckBox::clicked, this,
            &TFrameSRRennVorgaben::cbRennStartStartZielClick);
    connect(cbLetzteRundeImLetztenLaufZuEndeFahren, &QCheckBox::clicked, this,
            &TFrameSRRennVorgaben::cbRennStartStartZielClick);
    // The presets above emitted no clicked, so the matching group is shown and the other one
    // hidden by this direct call.
    rbRennenZeitClick();
}

// Replaces the whole record, so earlier contents of `daten` are lost. Without GlobalData the
// defaults are derived from a default-constructed tSession.
void TFrameSRRennVorgaben::SetzeStandardwerte(tRennDaten& daten)
{
    daten = StandardRennDaten(GlobalData ? GlobalData->Session : tSession());
    LadeWerte(daten);
}

// Seconds are selected only if the record's flag for that evaluation and its seconds flag are both
// set; otherwise minutes are selected. For example, rbRennenZeit true with
// ZeitAuswertung.rbZeitSek true gives Sek., while the same seconds flag with rbRennenZeit false
// gives Min. The numbers are shown as stored, without conversion between the units.
void TFrameSRRennVorgaben::LadeWerte(const tRennDaten& d)
{
    rbRennenZeit->setChecked(d.rbRennenZeit || !d.rbRennenTeilStrecke);
    rbRennenTeilStrecke->setChecked(!rbRennenZeit->isChecked());
    edRennRunden->setText(d.ZeitAuswertung.edRennRunden);
    edRennZeit->setText(d.ZeitAuswertung.edRennZeit);
    (d.rbRennenZeit && d.ZeitAuswertung.rbZeitSek ? rbZeitSek : rbZeitMin)->setChecked(true);
    cbWennAlleImZielSind->setChecked(d.ZeitAuswertung.cbWennAlleImZielSind);
    cbWennSiegerImZielAndereRundeZuEnde->setChecked(
        d.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde);
    edTsRennZeit->setText(d.TeilStreckeAuswertung.edRennZeit);
    (d.rbRennenTeilStrecke && d.TeilStreckeAuswertung.rbZeitSek ? rbTsZeitSek : rbTsZeitMin)
        ->setChecked(true);
    // Has to follow the radio buttons, whose state it reads to decide which group is visible.
    rbRennenZeitClick();
    // Setting these two boxes from code does not trigger cbRennStartStartZielClick, so loading a
    // record never brings up the conflict warning.
    cbRennStartStartZiel->setChecked(d.TeilStreckeAuswertung.cbRennStartStartZiel);
    cbLetzteRundeImLetztenLaufZuEndeFahren->setChecked(
        d.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren);
    // Points after each single race exist only with the time evaluation. The stored flag is
    // therefore combined with the button state, which keeps the box unchecked while it is hidden.
    cbNachJedemEinzelrennenPunkte->setChecked(d.NachJedemEinzelrennenPunkte &&
                                              rbRennenZeit->isChecked());
    cbTankEinzelRennenSet100->setChecked(d.TankEinzelRennenSet100);
    cbAutomatikModus->setChecked(d.AutomatikModus);
    // The spin box clamps to its range of 1 to 3600: a stored 0 is shown as 1, and the next
    // SpeichereWerte writes 1 back.
    seAutomatikPausenzeit->setValue(d.AutomatikModusPausenzeit);
}

// Writes both evaluations, including the group that is currently hidden, so its entries survive a
// change of evaluation. The number fields are passed on as text and are neither parsed nor checked
// here. Members of `d` that are not assigned below keep their values.
void TFrameSRRennVorgaben::SpeichereWerte(tRennDaten& d) const
{
    d.rbRennenZeit = rbRennenZeit->isChecked();
    d.rbRennenTeilStrecke = rbRennenTeilStrecke->isChecked();
    d.ZeitAuswertung.edRennRunden = edRennRunden->text();
    d.ZeitAuswertung.edRennZeit = edRennZeit->text();
    d.ZeitAuswertung.rbZeitSek = rbZeitSek->isChecked();
    d.ZeitAuswertung.rbZeitMin = rbZeitMin->isChecked();
    d.ZeitAuswertung.cbWennAlleImZielSind = cbWennAlleImZielSind->isChecked();
    d.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde =
        cbWennSiegerImZielAndereRundeZuEnde->isChecked();
    d.TeilStreckeAuswertung.edRennZeit = edTsRennZeit->text();
    d.TeilStreckeAuswertung.rbZeitSek = rbTsZeitSek->isChecked();
    d.TeilStreckeAuswertung.rbZeitMin = rbTsZeitMin->isChecked();
    d.TeilStreckeAuswertung.cbRennStartStartZiel = cbRennStartStartZiel->isChecked();
    d.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren =
        cbLetzteRundeImLetztenLaufZuEndeFahren->isChecked();
    d.AutomatikModus = cbAutomatikModus->isChecked();
    d.AutomatikModusPausenzeit = seAutomatikPausenzeit->value();
    d.NachJedemEinzelrennenPunkte = cbNachJedemEinzelrennenPunkte->isChecked();
    d.TankEinzelRennenSet100 = cbTankEinzelRennenSet100->isChecked();
}

// Runs on a click on either evaluation button and is also called directly by the constructor and
// LadeWerte. It depends only on the state of rbRennenZeit, so repeated calls do no harm.
void TFrameSRRennVorgaben::rbRennenZeitClick()
{
    const bool zeit = rbRennenZeit->isChecked();
    gbZeit->setVisible(zeit);
    gbTeilStrecke->setVisible(!zeit);
    cbNachJedemEinzelrennenPunkte->setVisible(zeit);
    // SpeichereWerte also reads hidden boxes, so a tick left here would be stored with the
    // partial-distance evaluation. Switching back to time does not restore the tick.
    if (!zeit)
        cbNachJedemEinzelrennenPunkte->setChecked(false);
}

// Handles clicks on both options and acts only when both are checked. Whichever was clicked last,
// the start/finish option stays: if the last-lap option is on and the start option is then ticked,
// the warning appears and the last-lap option goes off.
void TFrameSRRennVorgaben::cbRennStartStartZielClick()
{
    if (!cbRennStartStartZiel->isChecked() || !cbLetzteRundeImLetztenLaufZuEndeFahren->isChecked())
        return;
    ZeigeWarnung(TextTeilstreckeOptionenKonflikt);
    // setChecked emits no clicked, so this does not enter the handler again.
    cbLetzteRundeImLetztenLaufZuEndeFahren->setChecked(false);
}

// Disabling gbRegeln disables everything inside it, but the two evaluation buttons lie outside and
// need their own calls. The hint is hidden because it says the rules can still be changed. Nothing
// in this class enables the rules again.
void TFrameSRRennVorgaben::NurAnzeige()
{
    rbRennenZeit->setEnabled(false);
    rbRennenTeilStrecke->setEnabled(false);
    gbRegeln->setEnabled(false);
    lblHinweis->hide();
}
