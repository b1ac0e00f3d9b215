/*
 * Runs the step between two races of a heat: shows the last result for correction, the standings
 * and the next race, and turns the user's choice into one number. The constructor builds the panes
 * once, and showEvent fills them from the current heat, read through Durchgang(). Switching pages
 * prepares the next race, while a corrected cell re-evaluates the heat and refreshes the
 * standings. Each decision button changes or saves the heat as needed and then calls Schliesse,
 * which goes through done and emits Beendet. A one-second timer can press the next-race button
 * itself. Heat data is changed here under SerieLock, slot data under RealTimeCriticalSection.
 */
#include "series/ui/FoSRNachRennen.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/USystemFenster.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/URennList.h"
#include "series/USRRennVorbereitung.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrSREditRennErg.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/FrSRTeilStreckePosAnzeige.h"
#include "series/ui/SRLaufSeiten.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString TextNaechsterLauf = QStringLiteral("&Speichern && Nächster Lauf");
// Doubles as a state: btnNaechsterLaufClick compares the button's text with this constant to tell
// finishing the heat from starting a race. Set the button only from the constant, since a
// differing literal would take the race path.
const QString TextDurchgangAbschliessen = QStringLiteral("&Speichern && Durchgang abschließen");
const QString TextEinzelErgebnisse = QStringLiteral("&Ergebnisse EinzelRennen");

// Needs GlobalData to exist. Durchgang() is the accessor that copes with its absence.
tSerieDaten& SerieDatenNR()
{
    return GlobalData->SerieDaten;
}

// Below these the result grid or the left panel would be (nearly) hidden, as by a value stored
// while the start dialog had the grid hidden.
constexpr int MinHoeheLetzterLauf = 120;
constexpr int MinBreiteLinks = 160;

// A stored splitter position, or the default when it would hide the part it sizes.
int SplitterWert(const QString& name, int standard, int mindestens)
{
    // With a default of 320 and a minimum of 120, a stored 150 is used as it is, while a stored 0
    // gives 320.
    const int wert = RegLeseInteger(RegKeyEinstellungen, name, standard);
    return wert >= mindestens ? wert : standard;
}

} // namespace

TFormSRNachRennen::TFormSRNachRennen(QWidget* owner) : TSRWechselDialog(owner)
{
    setObjectName(QStringLiteral("FormSRNachRennen"));
    TRennList* d = Durchgang();
    tSerieDaten& sd = SerieDatenNR();
    // Both modes are read once here. The layout and the visible buttons are built on them, so a
    // later change of the settings does not reach an open dialog.
    m_Spurwechsel = GlobalData->RennenMitSpurwechsel != 0;
    m_TeilStrecke = d && d->RennDaten.rbRennenTeilStrecke;

    pnInfo = new QLabel(Inhalt);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));

    // Left: result of the last race above the standings.
    FrameSREditRennErg = new TFrameSREditRennErg(this, d);
    FrameSREditRennErg->setObjectName(QStringLiteral("FrameSREditRennErg2"));
    // Each corrected cell runs the whole update: take over the grid, evaluate the heat, redraw the
    // standings and prepare the next race again.
    FrameSREditRennErg->OnZelleGeaendert = [this] { btnGesamtAktuellClick(); };
    gbLetzterLauf = SRGruppe(QStringLiteral("Ergebnis letzter Lauf (Änderungen möglich)"),
                             FrameSREditRennErg, this);
    // Without a last race there is nothing to correct. The hidden group also serves as a flag
    // later: btnGesamtAktuellClick then skips the grid, and the destructor does not store its
    // height.
    if (sd.LetztesRennen != 0)
        FrameSREditRennErg->Fuelle();
    else
        gbLetzterLauf->hide();

    FrameGesamtErg = new TFrameSRListView(this, TSRListBindung::AktuelleSerie());
    FrameGesamtErg->setObjectName(QStringLiteral("FrameSRListViewGesamtErgNR"));
    gbGesamt = SRGruppe(QString(), FrameGesamtErg, this);
    btnErgebnisseEinzelRennen = new QPushButton(TextEinzelErgebnisse, gbGesamt);
    btnErgebnisseEinzelRennen->setObjectName(QStringLiteral("btnErgebnisseEinzelRennen"));
    // The tag says what the grid shows: 0 for the standings, 1 for the single race results. The
    // button's handler toggles on it.
    btnErgebnisseEinzelRennen->setProperty("tag", 0);
    btnErgebnisseEinzelRennen->setVisible(m_Spurwechsel);
    gbGesamt->layout()->addWidget(btnErgebnisseEinzelRennen);

    Splitter = new QSplitter(Qt::Vertical, Inhalt);
    Splitter->addWidget(gbLetzterLauf);
    Splitter->addWidget(gbGesamt);

    // Right: the race list, the next race's selection, the rules.
    const TSRLaufSeiten seiten = ErzeugeSRLaufSeiten(Inhalt, d);
    sPageControlLauf = seiten.Seiten;
    tsAuswahl = seiten.tsAuswahl;
    tsNaechsterLauf = seiten.tsNaechsterLauf;
    tsRennVorgaben = seiten.tsRennVorgaben;
    FrameRennList = seiten.RennList;
    FrameAuswahlFahrer = seiten.AuswahlFahrer;
    FrameRennVorgaben = seiten.RennVorgaben;
    FrameTeilStreckePos = new TFrameSRTeilStreckePosAnzeige(tsNaechsterLauf);
    FrameTeilStreckePos->setObjectName(QStringLiteral("FrameSRTeilStreckePosAnzeigeNR"));
    gbPosTeil = SRGruppe(QString(), FrameTeilStreckePos, tsNaechsterLauf);
    gbPosTeil->setVisible(m_TeilStrecke);
    FrameTeilStreckePos->RichteAusNach(FrameAuswahlFahrer);
    auto* naechster = new QHBoxLayout(tsNaechsterLauf);
    naechster->addWidget(FrameAuswahlFahrer, 1);
    naechster->addWidget(gbPosTeil);
    // An alias for the check box on the rules page, so the automatic mode has one switch and
    // SpeichereAutomatik reads the same widget the user sees.
    cbAutomatik = FrameRennVorgaben->cbAutomatikModus;
    // The index relies on the order in which ErzeugeSRLaufSeiten adds its pages, so check it when
    // a page is inserted there.
    if (m_Spurwechsel)
        sPageControlLauf->setTabVisible(2, false);

    Splitter2 = new QSplitter(Qt::Horizontal, Inhalt);
    Splitter2->addWidget(Splitter);
    Splitter2->addWidget(sPageControlLauf);

    // Buttons.
    btnNaechsterLauf = new QPushButton(TextNaechsterLauf, Panel1);
    btnNaechsterLauf->setObjectName(QStringLiteral("btnNaechsterLauf"));
    btnWiederholen = new QPushButton(QStringLiteral("&Letzten Lauf Wiederholen"), Panel1);
    btnWiederholen->setObjectName(QStringLiteral("btnWiederholen"));
    btnSpeichernBeenden = new QPushButton(QStringLiteral("Speichern && &Rennen beenden"), Panel1);
    btnSpeichernBeenden->setObjectName(QStringLiteral("btnSpeichernBeenden"));
    btnOhneSpeichernEnde = new QPushButton(
        m_Spurwechsel ? QStringLiteral("&Beenden") : QStringLiteral("&Ohne Speichern beenden"),
        Panel1);
    btnOhneSpeichernEnde->setObjectName(QStringLiteral("btnOhneSpeichernEnde"));
    btnSpeichernBeenden->setVisible(!m_Spurwechsel);
    btnAutomatikAus = new QPushButton(QStringLiteral("&Automatik ausschalten"), Panel1);
    btnAutomatikAus->setObjectName(QStringLiteral("btnAutomatikAus"));
    lblPause = new QLabel(Panel1);
    lblPause->setObjectName(QStringLiteral("lblPause"));
    auto* knoepfe = new QHBoxLayout(Panel1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblPause, btnAutomatikAus})
        knoepfe->addWidget(w);
    knoepfe->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{btnNaechsterLauf, btnWiederholen,
                                                      btnSpeichernBeenden, btnOhneSpeichernEnde})
        knoepfe->addWidget(w);

    auto* spalte = new QVBoxLayout(Inhalt);
    spalte->addWidget(pnInfo);
    spalte->addWidget(Splitter2, 1);

    connect(btnNaechsterLauf, &QPushButton::clicked, this,
            &TFormSRNachRennen::btnNaechsterLaufClick);
    connect(btnWiederholen, &QPushButton::clicked, this, &TFormSRNachRennen::btnWiederholenClick);
    connect(btnSpeichernBeenden, &QPushButton::clicked, this,
            &TFormSRNachRennen::btnSpeichernBeendenClick);
    connect(btnOhneSpeichernEnde, &QPushButton::clicked, this,
            &TFormSRNachRennen::btnOhneSpeichernEndeClick);
    connect(btnErgebnisseEinzelRennen, &QPushButton::clicked, this,
            &TFormSRNachRennen::btnErgebnisseEinzelRennenClick);
    connect(btnAutomatikAus, &QPushButton::clicked, this, &TFormSRNachRennen::btnAutomatikAusClick);
    connect(sPageControlLauf, &QTabWidget::currentChanged, this,
            &TFormSRNachRennen::sPageControlLaufChange);
    // Connected after sPageControlLaufChange and therefore run after it. That slot may itself
    // switch the page, which is why this one asks for the current widget instead of using the
    // signal's index.
    connect(sPageControlLauf, &QTabWidget::currentChanged, this,
            &TFormSRNachRennen::NurAngezeigteSeiteBrauchtPlatz);

    AutomatikTimer = new QTimer(this);
    AutomatikTimer->setInterval(1000);
    connect(AutomatikTimer, &QTimer::timeout, this, &TFormSRNachRennen::AutomatikTimerTimer);
    // The stored values must be in the widgets before cbAutomatikClick runs below, because it
    // takes the countdown's start value from the pause field.
    if (d) {
        cbAutomatik->setChecked(d->RennDaten.AutomatikModus);
        FrameRennVorgaben->seAutomatikPausenzeit->setValue(d->RennDaten.AutomatikModusPausenzeit);
    }
    // Called by hand to bring the timer, the off button and the pause label in line with the
    // loaded setting. With the automatic mode on, the countdown starts here.
    cbAutomatikClick();

    ZeigeStand();
    {
        // Blocked so that the page change does not run sPageControlLaufChange before showEvent has
        // filled the pages. The width rule hangs on the same signal and is therefore called
        // directly afterwards.
        const QSignalBlocker b(sPageControlLauf);
        sPageControlLauf->setCurrentWidget(tsNaechsterLauf);
    }
    NurAngezeigteSeiteBrauchtPlatz();
    // Neither part can be dragged away to nothing.
    Splitter->setChildrenCollapsible(false);
    Splitter2->setChildrenCollapsible(false);
    Splitter->setSizes(
        {SplitterWert(QStringLiteral("FormSRNachRennenSplitter"), 320, MinHoeheLetzterLauf), 320});
    Splitter2->setSizes({LinkeBreite(), 480});
    resize(1000, 640);
}

// The width the user left, else as wide as the standings' columns need (at least 320).
int TFormSRNachRennen::LinkeBreite() const
{
    // The style can change the margins and is only applied when a widget is polished, so measuring
    // before that could give a width that is too small.
    gbGesamt->ensurePolished();
    const QMargins rand = gbGesamt->contentsMargins() + gbGesamt->layout()->contentsMargins();
    const int stand = FrameGesamtErg->BreiteFuerAlleSpalten() + rand.left() + rand.right();
    // A stored width wins even when it is smaller than the columns need. If the standings need
    // 420, a stored 300 is used, but a stored 100 is below the minimum of 160 and gives 420.
    return SplitterWert(QStringLiteral("FormSRNachRennenSplitter2"), std::max(320, stand),
                        MinBreiteLinks);
}

// The pages behind the shown one ask for no width: the wide rules page would otherwise keep
// the right pane as wide as itself while the driver selection is shown, and the standings
// beside it would scroll. Showing the rules page widens the pane as that page needs.
void TFormSRNachRennen::NurAngezeigteSeiteBrauchtPlatz()
{
    for (int i = 0; i < sPageControlLauf->count(); ++i) {
        QWidget* seite = sPageControlLauf->widget(i);
        QSizePolicy politik = seite->sizePolicy();
        politik.setHorizontalPolicy(seite == sPageControlLauf->currentWidget()
                                        ? QSizePolicy::Preferred
                                        : QSizePolicy::Ignored);
        seite->setSizePolicy(politik);
    }
}

// Once shown and filled: the dialog grows by what the driver selection cannot give to the
// left pane, as far as the screen allows, and stays on the screen.
void TFormSRNachRennen::PasseBreiteAn()
{
    const int links = LinkeBreite();
    const int griff = Splitter2->handleWidth();
    const int rand = width() - Splitter2->width();
    // Example: a dialog 1000 wide whose splitter is 980 wide has 20 of margin. With 500 for the
    // left pane, 5 for the handle and at least 600 for the right one, 1125 is needed, so the
    // dialog grows by 125.
    const int noetig = rand + links + griff + sPageControlLauf->minimumSizeHint().width();
    if (noetig > width()) {
        // The frame beside the client area stays on the screen too.
        const QRect frei = screen()->availableGeometry();
        const int rahmenBreite = frameGeometry().width() - width();
        // The inner max keeps the dialog from shrinking when it is already wider than the screen's
        // free area.
        resize(std::min(noetig, std::max(width(), frei.width() - rahmenBreite)), height());
        // Read again after the resize. The move goes left by the overhang, but no further than the
        // free area's left edge: 200 too far right with 150 of room moves it by 150.
        const QRect rahmen = frameGeometry();
        if (rahmen.right() > frei.right())
            move(x() - std::min(rahmen.right() - frei.right(), rahmen.left() - frei.left()), y());
    }
    Splitter2->setSizes({links, width() - rand - griff - links});
}

// The child widgets still exist in this body, since Qt deletes them in the base destructor. The
// limits are the ones SplitterWert checks, so a size written here is also accepted when read.
TFormSRNachRennen::~TFormSRNachRennen()
{
    // Only sizes the user could see and set are kept: the start dialog hides the result grid,
    // and its splitter reads 0 then.
    const int oben = Splitter->sizes().value(0);
    if (!gbLetzterLauf->isHidden() && oben >= MinHoeheLetzterLauf)
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormSRNachRennenSplitter"),
                          QString::number(oben));
    const int links = Splitter2->sizes().value(0);
    if (links >= MinBreiteLinks)
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormSRNachRennenSplitter2"),
                          QString::number(links));
}

// Looked up on each call, so the methods follow a change of the current heat. Null when no heat is
// active; callers must check.
TRennList* TFormSRNachRennen::Durchgang() const
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

// Empty for a race with lane change, so its title carries no race day or heat number.
QString TFormSRNachRennen::Titelbasis() const
{
    const TRennList* d = Durchgang();
    if (m_Spurwechsel || !d)
        return QString();
    return QStringLiteral("Renntag: ") + d->Renntag + QStringLiteral(" / Durchgang: ") +
           QString::number(d->Durchgang);
}

void TFormSRNachRennen::NachVorne()
{
    FensterNachVorne(this);
}

void TFormSRNachRennen::ZeigeStand()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    FrameGesamtErg->ZeigeDurchgangStand(d->Renntag, d->Durchgang);
    const int gefahren = SRGefahreneRennen(*d);
    gbGesamt->setTitle(QStringLiteral("Gesamtergebnis nach %1 Rennen").arg(gefahren));
    // The standings replace single results that may be on show, so the toggle goes back to its
    // first state with them.
    btnErgebnisseEinzelRennen->setProperty("tag", 0);
    btnErgebnisseEinzelRennen->setText(TextEinzelErgebnisse);
}

void TFormSRNachRennen::showEvent(QShowEvent* event)
{
    TSRWechselDialog::showEvent(event);
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = SerieDatenNR();
    const QString basis = Titelbasis();
    FrameRennList->ZeigeRennListen(d->Renntag, d->Durchgang, true, true);
    // In a team heat each row offers its team's members, none chosen yet.
    FrameAuswahlFahrer->ZeigeRennenTeam(*d, sd.NaechstesRennen, true);
    // Set before the call below, so that sPageControlLaufChange finds the race unchanged and does
    // not fill the driver selection a second time.
    AngezeigtesRennen = sd.NaechstesRennen;
    sPageControlLaufChange();
    m_StartDialog = sd.LetztesRennen < 1;
    if (m_StartDialog) {
        setWindowTitle(m_Spurwechsel ? QStringLiteral("Rennen mit Spurwechsel wird gefahren")
                                     : basis + QStringLiteral(" wird gefahren"));
        btnWiederholen->hide();
        btnSpeichernBeenden->hide();
        btnOhneSpeichernEnde->setText(QStringLiteral("&Beenden"));
        btnNaechsterLauf->setText(QStringLiteral("&Lauf starten"));
    } else {
        setWindowTitle(basis + QStringLiteral("  Rennen: ") + QString::number(sd.LetztesRennen) +
                       QStringLiteral(" - wurde gefahren"));
    }
    KnoepfeNachAuswahl();
    // The window can be shown more than once, but it is fitted only the first time; later the size
    // the user gave it stays.
    if (!m_BreiteAngepasst) {
        m_BreiteAngepasst = true;
        PasseBreiteAn();
    }
}

// Race 0 means that no race is left: the next-race button then finishes the heat, or disappears
// with lane change, where the heat is not closed this way. Otherwise the texts are reset only
// while the repeat button is not hidden, which keeps the start dialog's own button text.
// isVisibleTo also works while the dialog itself is not yet visible.
void TFormSRNachRennen::KnoepfeNachAuswahl()
{
    if (AngezeigtesRennen == 0) {
        if (m_Spurwechsel)
            btnNaechsterLauf->hide();
        else
            btnNaechsterLauf->setText(TextDurchgangAbschliessen);
        btnSpeichernBeenden->hide();
    } else if (btnWiederholen->isVisibleTo(this)) {
        btnNaechsterLauf->setText(TextNaechsterLauf);
        btnSpeichernBeenden->setVisible(!m_Spurwechsel);
    }
}

void TFormSRNachRennen::sPageControlLaufChange()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = SerieDatenNR();
    if (sPageControlLauf->currentWidget() == tsNaechsterLauf) {
        bool gefahren = false;
        {
            // The block ends before the warning appears, so SerieLock is not held while the user
            // reads it.
            TSerieSperre sperre(SerieLock());
            gefahren = sd.NaechstesRennen != 0 && d->IstRennenGefahren(sd.NaechstesRennen);
        }
        if (gefahren) {
            ZeigeWarnung(QStringLiteral("Rennen: ") + QString::number(sd.NaechstesRennen) +
                         QStringLiteral(" wurde bereits gefahren"));
            // Changing the page calls this method again through currentChanged. That inner call
            // handles the selection page and the buttons, so the outer one just returns.
            sPageControlLauf->setCurrentWidget(tsAuswahl);
            return;
        }
        // Filled again only for another race, so a look at a different page does not discard the
        // drivers already chosen.
        if (sd.NaechstesRennen != AngezeigtesRennen)
            FrameAuswahlFahrer->ZeigeRennenTeam(*d, sd.NaechstesRennen, false);
        AngezeigtesRennen = sd.NaechstesRennen;
        if (AngezeigtesRennen != 0) {
            pnInfo->setText(SRNaechstesRennenInfo(*d, AngezeigtesRennen));
            BereiteRennenVor(*d, AngezeigtesRennen, false);
            if (m_TeilStrecke) {
                gbPosTeil->show();
                FrameTeilStreckePos->ZeigeStartPos(*d, AngezeigtesRennen);
            }
        } else {
            pnInfo->setText(QStringLiteral("Alle Rennen wurden gefahren"));
            gbPosTeil->hide();
        }
    } else if (sPageControlLauf->currentWidget() == tsAuswahl) {
        FrameRennList->setFocus();
    }
    KnoepfeNachAuswahl();
}

void TFormSRNachRennen::SpeichereAutomatik()
{
    if (TRennList* d = Durchgang()) {
        TSerieSperre sperre(SerieLock());
        d->RennDaten.AutomatikModus = cbAutomatik->isChecked();
        d->RennDaten.AutomatikModusPausenzeit = FrameRennVorgaben->seAutomatikPausenzeit->value();
    }
}

void TFormSRNachRennen::SpeichereDurchgang()
{
    // The automatic settings go into the heat first, so that the saved series contains them.
    SpeichereAutomatik();
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
}

void TFormSRNachRennen::Schliesse(quint8 ergebnis)
{
    // Must be set before done, which reports Ergebnis and not its own argument.
    Ergebnis = ergebnis;
    done(ergebnis);
}

void TFormSRNachRennen::btnNaechsterLaufClick()
{
    if (btnNaechsterLauf->text() == TextDurchgangAbschliessen) {
        SpeichereDurchgang();
        Schliesse(2);
        return;
    }
    // On a refusal nothing has been saved or changed yet and the dialog stays open.
    if (!SRNaechsterLaufBereit(*sPageControlLauf, tsNaechsterLauf, *FrameAuswahlFahrer))
        return;
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = SerieDatenNR();
    SpeichereDurchgang();
    SRUebernehmeNaechstesRennen(*d, *FrameAuswahlFahrer, TVorbereitungsArt::NachRennen);
    if (RealTimeCriticalSection && TimerData) {
        // The slots count from 1 to 8. All are reset under one lock, so that other code holding it
        // does not meet a half-cleared set.
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 8; ++s) {
            TimerData->Slot[s].TeamRundenStart = 0;
            TimerData->Slot[s].TeamZeitStart = 0;
        }
    }
    {
        TSerieSperre sperre(SerieLock());
        d->LoescheTeamFahrerSetsRennen(sd.LetztesRennen);
    }
    Schliesse(0);
}

void TFormSRNachRennen::btnWiederholenClick()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = SerieDatenNR();
    {
        // Taking back the driven mark and evaluating again removes the race from the standings.
        // The lock ends before SpeichereDurchgang, which takes SerieLock itself.
        TSerieSperre sperre(SerieLock());
        d->SetzeRennenGefahren(sd.LetztesRennen, false);
        d->WerteDurchgangAus();
    }
    SpeichereDurchgang();
    BereiteRennenVor(*d, sd.LetztesRennen, true);
    Schliesse(1);
}

void TFormSRNachRennen::btnSpeichernBeendenClick()
{
    SpeichereDurchgang();
    Schliesse(2);
}

void TFormSRNachRennen::btnOhneSpeichernEndeClick()
{
    // The start dialog and the lane change mode have no race to discard here and close at once
    // with 3.
    if (!m_Spurwechsel && !m_StartDialog) {
        if (!FrageJaNein(QStringLiteral("Ohne Speichern beenden ?")))
            return;
        if (TRennList* d = Durchgang()) {
            const qint32 letztes = SerieDatenNR().LetztesRennen;
            {
                TSerieSperre sperre(SerieLock());
                // Only the last race is discarded: its mark and its team driver sets go, and the
                // heat is evaluated without it. That state is then saved, so the earlier races are
                // kept in spite of the button's text.
                d->SetzeRennenGefahren(letztes, false);
                d->LoescheTeamFahrerSetsRennen(letztes);
                d->WerteDurchgangAus();
            }
            SpeichereDurchgang();
        }
    }
    Schliesse(3);
}

void TFormSRNachRennen::btnGesamtAktuellClick()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    // If the grid's values are not taken over, the update stops and the old standings stay.
    if (!gbLetzterLauf->isHidden() && !FrameSREditRennErg->Uebernehmen())
        return;
    {
        TSerieSperre sperre(SerieLock());
        d->WerteDurchgangAus();
    }
    ZeigeStand();
    const qint32 naechstes = SerieDatenNR().NaechstesRennen;
    BereiteRennenVor(*d, naechstes, false);
    if (m_TeilStrecke && naechstes != 0)
        FrameTeilStreckePos->ZeigeStartPos(*d, naechstes);
}

void TFormSRNachRennen::btnErgebnisseEinzelRennenClick()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    if (btnErgebnisseEinzelRennen->property("tag").toInt() == 1) {
        ZeigeStand();
        return;
    }
    FrameGesamtErg->ZeigeEinzelErgebnisse(d->Renntag, d->Durchgang);
    const int gefahren = SRGefahreneRennen(*d);
    gbGesamt->setTitle(QStringLiteral("Einzelergebnisse nach %1 Rennen").arg(gefahren));
    btnErgebnisseEinzelRennen->setText(QStringLiteral("Gesamt&ergebniss"));
    btnErgebnisseEinzelRennen->setProperty("tag", 1);
}

// Switching on always begins with the full pause; switching off also removes the button that stops
// the countdown.
void TFormSRNachRennen::cbAutomatikClick()
{
    lblPause->clear();
    if (cbAutomatik->isChecked()) {
        btnAutomatikAus->show();
        Restsekunden = FrameRennVorgaben->seAutomatikPausenzeit->value();
        AutomatikTimer->start();
    } else {
        btnAutomatikAus->hide();
        AutomatikTimer->stop();
    }
}

// Ends only this countdown. The check box keeps its state, so the saved setting remains on and the
// next dialog counts down again.
void TFormSRNachRennen::btnAutomatikAusClick()
{
    AutomatikTimer->stop();
    lblPause->clear();
    btnAutomatikAus->hide();
}

void TFormSRNachRennen::AutomatikTimerTimer()
{
    // With lane change the button is hidden once no race is left, so the countdown has nothing to
    // start.
    if (m_Spurwechsel && btnNaechsterLauf->isHidden()) {
        btnAutomatikAusClick();
        return;
    }
    --Restsekunden;
    lblPause->setText(QStringLiteral("Pausenzeit noch %1 Sek.").arg(Restsekunden));
    // A pause of 10 seconds ends at the tenth tick. The timer is stopped before the rest, so a
    // message or a refusal there cannot lead to further ticks. Corrections are taken over before
    // the button is pressed; if that press is refused, the dialog waits for the user. When no race
    // is left, the same press finishes the heat.
    if (Restsekunden < 1) {
        sPageControlLauf->setCurrentWidget(tsNaechsterLauf);
        btnAutomatikAusClick();
        btnGesamtAktuellClick();
        btnNaechsterLaufClick();
    }
}

void TFormSRNachRennen::ChaosGeaendert(qintptr wParam)
{
    if (wParam == 1) {
        btnNaechsterLauf->setEnabled(false);
        btnWiederholen->setEnabled(false);
        // Remembered so that only a countdown that was running resumes. Restsekunden is left
        // alone, so it goes on from the second at which it stopped.
        m_TimerVorChaos = AutomatikTimer->isActive();
        AutomatikTimer->stop();
        m_TitelVorChaos = windowTitle();
        setWindowTitle(QStringLiteral("Chaos aktiviert"));
        return;
    }
    btnNaechsterLauf->setEnabled(true);
    btnWiederholen->setEnabled(true);
    // Only 0 restores the title and the countdown; other values just release the two buttons.
    if (wParam == 0) {
        if (m_TimerVorChaos)
            AutomatikTimer->start();
        setWindowTitle(m_TitelVorChaos);
    }
}

void TFormSRNachRennen::done(int r)
{
    // Stopped first, so no later tick can start a race from a closed dialog.
    AutomatikTimer->stop();
    // done can be called again, for example by another close; Fertig makes sure the decision is
    // reported only once. The signal comes after the base class has finished closing.
    const bool ersterSchluss = !Fertig;
    Fertig = true;
    TSRWechselDialog::done(r);
    if (ersterSchluss)
        emit Beendet(Ergebnis);
}
