/*
 * Shows the state between two races of a heat and leads on to the next one: qualifying times,
 * standings and the pages for choosing and preparing a race. Each time the window is shown,
 * FormShow reads everything from the current run list and the shared SerieDaten. The page handler
 * then loads and prepares the race in NaechstesRennen, and AngezeigtesRennen remembers which one
 * the selection holds. The button either takes that race over and calls Weiter, or, when none is
 * left, saves, closes and calls Beenden.
 */
#include "series/ui/FoSREasyMode.h"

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
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/SRLaufSeiten.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TFormSREasyMode::TFormSREasyMode(QWidget* owner, std::function<void()> weiter)
    : TSRWechselDialog(owner), Weiter(std::move(weiter))
{
    setObjectName(QStringLiteral("FormSREasyMode"));
    TRennList* d = Durchgang();

    pnInfo = new QLabel(Inhalt);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    FrameQuali = new TFrameSRListView(this, TSRListBindung::AktuelleSerie());
    FrameQuali->setObjectName(QStringLiteral("FrameSRListViewGesamtQuali"));
    FrameQuali->OnQualizeitLoeschen = [this](const QString& f) { QualizeitLoeschen(f); };
    // The list offers deleting a driver, but here it only leads to a message; just his time can be
    // deleted.
    FrameQuali->OnFahrerLoeschen = [](const QString&) {
        ZeigeFehler(QStringLiteral("Quali Fahrer kann in diesem Modus nicht gelöscht werden !"));
    };
    FrameGesamtErg = new TFrameSRListView(this, TSRListBindung::AktuelleSerie());
    FrameGesamtErg->setObjectName(QStringLiteral("FrameSRListViewGesamtErgNR"));
    gbGesamt = SRGruppe(QStringLiteral("Gesamtergebnis nach X Rennen"), FrameGesamtErg, this);
    auto* oben = new QSplitter(Qt::Horizontal);
    oben->addWidget(SRGruppe(QStringLiteral("Die besten Qualifikationszeiten"), FrameQuali, this));
    oben->addWidget(gbGesamt);

    // Created without a parent; the splitter takes the pages over when they are added to it below.
    const TSRLaufSeiten seiten = ErzeugeSRLaufSeiten(nullptr, d);
    sPageControlLauf = seiten.Seiten;
    tsAuswahl = seiten.tsAuswahl;
    tsNaechsterLauf = seiten.tsNaechsterLauf;
    tsRennVorgaben = seiten.tsRennVorgaben;
    FrameRennList = seiten.RennList;
    // A race opened again changes standings, selection and title, so the whole form is read anew.
    FrameRennList->OnRennenWiederOffen = [this] { FormShow(); };
    FrameAuswahlFahrer = seiten.AuswahlFahrer;
    (new QVBoxLayout(tsNaechsterLauf))->addWidget(FrameAuswahlFahrer);
    FrameRennVorgaben = seiten.RennVorgaben;
    FrameRennVorgaben->gbAutomatik->hide(); // its page lays it out already

    Splitter = new QSplitter(Qt::Vertical, Inhalt);
    Splitter->addWidget(oben);
    Splitter->addWidget(sPageControlLauf);
    // Without a stored value 250 applies. At least 150 is used, so an upper pane that was dragged
    // shut and stored as 0 opens visibly again.
    const int hoehe = qMax(
        150, RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FormSREasyModeSplitter"), 250));
    Splitter->setSizes({hoehe, 400});

    btnNaechsterLauf = new QPushButton(QStringLiteral("Fahrer Übernehmen && Weiter"), Panel1);
    btnNaechsterLauf->setObjectName(QStringLiteral("btnNaechsterLauf"));
    auto* knoepfe = new QHBoxLayout(Panel1);
    knoepfe->addStretch();
    knoepfe->addWidget(btnNaechsterLauf);
    auto* spalte = new QVBoxLayout(Inhalt);
    spalte->addWidget(pnInfo);
    spalte->addWidget(Splitter, 1);

    connect(btnNaechsterLauf, &QPushButton::clicked, this, &TFormSREasyMode::btnNaechsterLaufClick);
    connect(sPageControlLauf, &QTabWidget::currentChanged, this,
            &TFormSREasyMode::sPageControlLaufChange);
    {
        // With signals on, this switch could already load and prepare a race while the window is
        // being built. FormShow calls the handler itself once the window is shown.
        const QSignalBlocker b(sPageControlLauf);
        sPageControlLauf->setCurrentWidget(tsNaechsterLauf);
    }
    resize(900, 680);
}

TFormSREasyMode::~TFormSREasyMode()
{
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormSREasyModeSplitter"),
                      QString::number(Splitter->sizes().value(0)));
}

// Asked anew by each method instead of being kept, since the current run list can change while the
// window exists. Null without global data, so callers have to check it.
TRennList* TFormSREasyMode::Durchgang() const
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

void TFormSREasyMode::Zeige()
{
    // Still open (a race started without a take-over): shown anew all the same, the race just
    // driven and the next one with it.
    if (isVisible())
        FormShow();
    else
        show();
    NachVorne();
}

void TFormSREasyMode::NachVorne()
{
    FensterNachVorne(this);
}

void TFormSREasyMode::showEvent(QShowEvent* event)
{
    TSRWechselDialog::showEvent(event);
    // show() ends up here, so Zeige() calls FormShow itself only for a window that is already
    // visible.
    FormShow();
}

void TFormSREasyMode::FormShow()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    const QString basis = QStringLiteral("Renntag: ") + d->Renntag +
                          QStringLiteral(" / Durchgang: ") + QString::number(d->Durchgang);
    FrameQuali->ZeigeQuali(d->Renntag, d->Durchgang, true);
    FrameGesamtErg->ZeigeDurchgangStand(d->Renntag, d->Durchgang);
    FrameRennList->ZeigeRennListen(d->Renntag, d->Durchgang, true, true);
    FrameAuswahlFahrer->ZeigeRennen(*d, sd.NaechstesRennen, true);
    // Set before the page handler runs, which would otherwise load the same race a second time
    // without the fresh start.
    AngezeigtesRennen = sd.NaechstesRennen;
    // Called directly, because the current page may stay the same and then no signal comes.
    sPageControlLaufChange();
    setWindowTitle(sd.LetztesRennen <= 0
                       ? basis + QStringLiteral(" wird gefahren")
                       : basis + QStringLiteral("  Rennen: ") + QString::number(sd.LetztesRennen) +
                             QStringLiteral(" - wurde gefahren"));
    btnNaechsterLauf->setText(AngezeigtesRennen != 0 ? QStringLiteral("Fahrer Übernehmen && Weiter")
                                                     : QStringLiteral("Beenden"));
    const int gefahren = SRGefahreneRennen(*d);
    gbGesamt->setTitle(QStringLiteral("Gesamtergebnis nach %1 Rennen").arg(gefahren));
}

void TFormSREasyMode::sPageControlLaufChange()
{
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    if (sPageControlLauf->currentWidget() == tsNaechsterLauf) {
        bool gefahren = false, alleGefahren = false;
        {
            // Both answers are read under one lock, so they belong to the same state. It is
            // released before the page switch, which enters this handler again.
            TSerieSperre sperre(SerieLock());
            gefahren = sd.NaechstesRennen != 0 && d->IstRennenGefahren(sd.NaechstesRennen);
            alleGefahren = d->NaechstesRennen() == 0;
        }
        if (gefahren) {
            // A driven race sends the user to the list only while another one is open. If all are
            // driven, the page stays; in both cases nothing is prepared.
            if (!alleGefahren)
                sPageControlLauf->setCurrentWidget(tsAuswahl);
            return;
        }
        // Reloads only for another race, so a visit to a different page keeps the selection made
        // so far.
        if (sd.NaechstesRennen != AngezeigtesRennen)
            FrameAuswahlFahrer->ZeigeRennen(*d, sd.NaechstesRennen, false);
        AngezeigtesRennen = sd.NaechstesRennen;
        if (AngezeigtesRennen != 0) {
            pnInfo->setText(SRNaechstesRennenInfo(*d, AngezeigtesRennen));
            // Runs on each return to this page, even if the race is the same as before.
            BereiteRennenVor(*d, AngezeigtesRennen, false, TVorbereitungsArt::EasyModus);
        } else {
            pnInfo->setText(QStringLiteral("Alle Rennen wurden gefahren"));
        }
    } else if (sPageControlLauf->currentWidget() == tsAuswahl) {
        FrameRennList->setFocus();
    }
}

void TFormSREasyMode::btnNaechsterLaufClick()
{
    if (AngezeigtesRennen == 0 && Durchgang()) {
        // Nothing left to take over: the heat is done.
        const TSerieResultat r = SpeichereSerieTSerie();
        // A failed save is reported, but the window closes and Beenden is called all the same.
        if (!r.Ok())
            ZeigeFehler(r.Fehler);
        close();
        if (Beenden)
            Beenden();
        return;
    }
    // Checked before saving, so a refusal changes nothing and leaves the window open.
    if (!SRNaechsterLaufBereit(*sPageControlLauf, tsNaechsterLauf, *FrameAuswahlFahrer))
        return;
    TRennList* d = Durchgang();
    if (!d)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
    // Follows the save, so the series is written before the next race's selection is applied.
    SRUebernehmeNaechstesRennen(*d, *FrameAuswahlFahrer, TVorbereitungsArt::EasyModus);
    sd.TankEinzelRennenSetzen = d->RennDaten.TankEinzelRennenSet100 ? 1 : 0;
    // The callback may be empty, and calling an empty std::function throws. It runs before
    // close(), unlike Beenden above, which runs after it.
    if (Weiter)
        Weiter();
    close();
}

void TFormSREasyMode::QualizeitLoeschen(const QString& fahrer)
{
    TRennList* d = Durchgang();
    if (!d || !FrageJaNein(QStringLiteral("Qualizeit von Fahrer: ") + fahrer +
                           QStringLiteral(" löschen ?")))
        return;
    {
        TSerieSperre sperre(SerieLock());
        // Goes through all entries without stopping at the first match. The driver stays in the
        // list; only his time, lane and tank level become 0.
        for (const auto& e : d->QualiErgebnisse)
            if (e.Objekt->FahrerName == fahrer) {
                e.Objekt->QualiZeit = 0;
                e.Objekt->Spur = 0;
                e.Objekt->TankStand = 0;
            }
    }
    // Outside the lock, since FormShow takes SerieLock() again through the page handler.
    FormShow();
}

void TFormSREasyMode::ChaosGeaendert(qintptr wParam)
{
    // The value 1 blocks moving on to the next race; any other value allows it again.
    btnNaechsterLauf->setEnabled(wParam != 1);
}
