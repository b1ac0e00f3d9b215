/*
 * Builds the tabbed race page and passes loading, saving and change messages on to the frames in
 * its tabs. Changes made elsewhere arrive as marks in the global data, which Aktualisiere works
 * off and clears; a changed track goes through FrameChange to RennbahnGewechselt, which rebuilds
 * the driver rows and their lists. A start also comes in through FrameChange: StarteRennen applies
 * the selection, checks it and calls StartCallback, and the start button stays disabled until
 * RennScreenGeschlossen.
 */
#include "race/ui/FrRennen2.h"

#include "core/LwNachrichten.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "race/UAuswahlFahrer.h"
#include "race/UTrainingWechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrerListen.h"
#include "race/ui/FrInfoDigital.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrStartRennen.h"
#include "race/ui/FrTraining.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "series/ui/FrQualifikation.h"
#include "series/ui/FrRennSettings.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The race page: the driver rows on the left, the race data, the track and the start on the
// right. The right column gives way down to its least width where the rows need the room for
// their chosen names to show whole; what is left over goes to the rows.
class TRennSeitenRaster : public QGridLayout
{
public:
    // The layout installs itself on the page but only borrows the driver frame and the right-hand
    // widgets, which must live as long as it does layouts.
    TRennSeitenRaster(QWidget* seite, const TFrameAuswahlFahrer* fahrer,
                      std::vector<QWidget*> rechts)
        : QGridLayout(seite), m_Fahrer(fahrer), m_Rechts(std::move(rechts))
    {
    }

    void setGeometry(const QRect& rechteck) override
    {
        // horizontalSpacing can be negative when no spacing is defined, hence the floor of 0.
        const QMargins rand = contentsMargins();
        const int frei =
            rechteck.width() - rand.left() - rand.right() - std::max(0, horizontalSpacing());
        int wunsch = 0;
        int mindest = 0;
        for (const QWidget* w : m_Rechts) {
            // isHidden is true only for a widget hidden explicitly, so the column is still
            // measured while the page itself is not on screen.
            if (w->isHidden())
                continue;
            wunsch = std::max(wunsch, w->sizeHint().width());
            mindest = std::max({mindest, w->minimumSizeHint().width(), w->minimumWidth()});
        }
        const int fahrer =
            std::max(m_Fahrer->GanzeNamenBreite(), m_Fahrer->minimumSizeHint().width());
        // Example with 1000 free, a least width of 250 and a wish of 400: rows needing 700 leave
        // the column 300, rows needing 900 leave 100 and the column keeps 250, rows needing 400
        // leave 600 and the column stops at 400. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp requires.
        const int breite = std::clamp(frei - fahrer, mindest, std::max(mindest, wunsch));
        for (QWidget* w : m_Rechts)
            w->setMaximumWidth(breite); // unchanged: no new layout request
        // The caps have to be set first, since the base class distributes the width by them.
        QGridLayout::setGeometry(rechteck);
    }

private:
    const TFrameAuswahlFahrer* m_Fahrer;
    std::vector<QWidget*> m_Rechts;
};

bool SerieAktiv()
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv;
}

} // namespace

TFrameRennen2::TFrameRennen2(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameRennen2"));
    pcRennen = new QTabWidget(this);
    pcRennen->setObjectName(QStringLiteral("pcRennen"));

    tsEInfachesRennen = new QWidget;
    tsEInfachesRennen->setObjectName(QStringLiteral("tsEInfachesRennen"));
    FrameAuswahlFahrer = new TFrameAuswahlFahrer(tsEInfachesRennen);
    FrameRennSettings = new TFrameRennSettings(tsEInfachesRennen);
    FrameRennSettings->setObjectName(QStringLiteral("FrameRennSettingsStartCenter"));
    FrameStartRennen = new TFrameStartRennen(tsEInfachesRennen);
    FrameStartRennen->setObjectName(QStringLiteral("FrameStartRennenStartCenter"));
    FrameInfoDigital = new TFrameInfoDigital(tsEInfachesRennen);
    FrameInfoDigital->setObjectName(QStringLiteral("FrameInfoDigitalStartCenter"));
    auto* raster = new TRennSeitenRaster(tsEInfachesRennen, FrameAuswahlFahrer,
                                         {FrameRennSettings, FrameStartRennen, FrameInfoDigital});
    // The rows span the three grid rows that the right-hand frames fill one by one.
    raster->addWidget(FrameAuswahlFahrer, 0, 0, 3, 1);
    raster->addWidget(FrameRennSettings, 0, 1);
    raster->addWidget(FrameStartRennen, 1, 1);
    raster->addWidget(FrameInfoDigital, 2, 1);
    // Only the rows' column stretches, so width beyond the right column's cap goes to them.
    raster->setColumnStretch(0, 1);

    tsTraining = new QWidget;
    tsTraining->setObjectName(QStringLiteral("tsTraining"));
    FrameTraining = new TFrameTraining(tsTraining);
    FrameTraining->setObjectName(QStringLiteral("TrainingRennen"));
    (new QVBoxLayout(tsTraining))->addWidget(FrameTraining);

    tsQualifikation = new QWidget;
    tsQualifikation->setObjectName(QStringLiteral("tsQualifikation"));
    FrameQualifikation = new TFrameQualifikation(tsQualifikation);
    FrameQualifikation->setObjectName(QStringLiteral("QualiRennen"));
    (new QVBoxLayout(tsQualifikation))->addWidget(FrameQualifikation);

    tsRennbildschirm = new QWidget;
    tsRennbildschirm->setObjectName(QStringLiteral("tsRennbildschirm"));
    FrameRennbildschirm = new TFrameRennbildschirm(tsRennbildschirm, QStringLiteral("FrRennen2"));
    FrameRennbildschirm->setObjectName(QStringLiteral("FrameRennbildschirmR"));
    (new QVBoxLayout(tsRennbildschirm))->addWidget(FrameRennbildschirm);

    pcRennen->addTab(tsEInfachesRennen, QStringLiteral("Rennen"));
    pcRennen->addTab(tsTraining, QStringLiteral("Training"));
    pcRennen->addTab(tsQualifikation, QStringLiteral("Qualifikation"));
    pcRennen->addTab(tsRennbildschirm, QStringLiteral("Rennbildschirm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcRennen);

    // The lanes of the active track as the first rows.
    if (TimerData)
        for (int n = 1; n <= 8; ++n)
            FrameAuswahlFahrer->SpurEintrag[static_cast<std::size_t>(n)] = TimerData->Spuren[n];

    // Connected after the tabs are added: the first addTab already emits currentChanged, and
    // SeiteGewechselt would then store frames that were never loaded.
    connect(pcRennen, &QTabWidget::currentChanged, this, &TFrameRennen2::SeiteGewechselt);
}

void TFrameRennen2::LadeWerte()
{
    FrameRennSettings->LadeWerte();
    FrameStartRennen->LadeWerte();
    FrameAuswahlFahrer->LadeWerte();
    FrameQualifikation->LadeWerte();
    FrameTraining->LadeWerte();
    FrameRennbildschirm->LadeWerte();
}

void TFrameRennen2::SpeichereWerte()
{
    FrameRennSettings->SpeichereWerte();
    FrameStartRennen->SpeichereWerte();
    FrameAuswahlFahrer->SpeichereWerte();
    FrameQualifikation->SpeichereWerte();
    FrameTraining->SpeichereWerte();
    FrameRennbildschirm->SpeichereWerte();
}

void TFrameRennen2::SetzeKodierungen()
{
    SetzeAuswahlKodierungen(*FrameAuswahlFahrer);
}

void TFrameRennen2::UebernehmeBindung()
{
    UebernehmeAuswahlBindung(*FrameAuswahlFahrer);
}

void TFrameRennen2::LadeRennbahnListe()
{
    FrameStartRennen->LadeRennbahnListe();
}

void TFrameRennen2::InfoAktualisieren()
{
    FrameInfoDigital->Aktualisiere();
}

// Each mark is cleared once its work is done; without global data nothing is touched. The track
// comes before the driver and vehicle lists because RennbahnGewechselt reloads both and clears
// their marks, which spares the second reading further down.
void TFrameRennen2::Aktualisiere()
{
    if (!GlobalData)
        return;
    TGlobalData& g = *GlobalData;
    if (g.RennbahnListeGeaendert) {
        FrameStartRennen->LadeRennbahnListe();
        g.RennbahnListeGeaendert = false;
    }
    if (g.RennbahnGeaendert) {
        FrameStartRennen->LadeRennbahnListe();
        // Goes through FrameChange rather than straight to RennbahnGewechselt, so the info, start
        // and settings frames hear of the new track too.
        FrameChange(QStringLiteral("RennbahnChange"));
        g.RennbahnGeaendert = false;
    }
    if (g.FahrerZeilenGeaendert) {
        FrameAuswahlFahrer->AnordneZeilen();
        g.FahrerZeilenGeaendert = false;
    }
    if (g.FahrerListeGeaendert) {
        if (DBCache)
            DBCache->LadeFahrerListe(SerieAktiv());
        FrameAuswahlFahrer->LadeFahrerListe(true);
        g.FahrerListeGeaendert = false;
    }
    if (g.FahrzeugListeGeaendert) {
        if (DBCache)
            DBCache->LadeFahrzeugListe();
        FrameAuswahlFahrer->LadeFahrzeugListe(true);
        g.FahrzeugListeGeaendert = false;
    }
    // The mark is cleared even when the form does not exist, as there is then no tree to refresh.
    if (g.RBSListeGeaendert) {
        if (FormHoleNeuenScreen)
            FormHoleNeuenScreen->AktualisiereBaum();
        g.RBSListeGeaendert = false;
    }
    // Runs on each pass, marks or not, and last, so it meets rows and lists that are already up to
    // date.
    FrameStartRennen->AutostartPruefen();
}

void TFrameRennen2::RennbahnGewechselt()
{
    // A track with 6 slots gives rows 1..6 the lanes 1..6 and rows 7 and 8 a 0. More than 8 slots
    // count as 8, and without timer data all rows get 0.
    const int spuren = TimerData ? std::min<int>(TimerData->CountOfSlots, 8) : 0;
    for (int n = 1; n <= 8; ++n)
        FrameAuswahlFahrer->SpurEintrag[static_cast<std::size_t>(n)] = n <= spuren ? n : 0;
    FrameAuswahlFahrer->InitZeilen();
    FrameAuswahlFahrer->AnordneZeilen();
    if (DBCache) {
        DBCache->LadeFahrzeugListe();
        DBCache->LadeFahrerListe(SerieAktiv());
    }
    FrameAuswahlFahrer->LadeFahrerListe(true);
    FrameAuswahlFahrer->LadeFahrzeugListe(true);
    // The lists are as fresh as can be: a change marked before needs no second reading (with a
    // big club each is a query over thousands of rows, sorted).
    if (GlobalData) {
        GlobalData->FahrerListeGeaendert = false;
        GlobalData->FahrzeugListeGeaendert = false;
    }
    FrameAuswahlFahrer->update();
    FrameRennSettings->PruefeDigital();
}

// The page does its own part first, so the three frames below get the message when the rows are
// already rebuilt or the start attempt is over. Names not handled here are just passed on.
void TFrameRennen2::FrameChange(const QString& name)
{
    if (name == QLatin1String("RennbahnChange"))
        RennbahnGewechselt();
    else if (name == QLatin1String("btnStartClick"))
        StarteRennen();
    FrameInfoDigital->FrameChange(name);
    FrameStartRennen->FrameChange(name);
    FrameRennSettings->FrameChange(name);
}

void TFrameRennen2::StarteRennen()
{
    QPushButton* start = FrameStartRennen->btnStart;
    // Disabled before the checks, so a second click cannot begin another start while this one is
    // still running.
    start->setEnabled(false);
    // Has to precede the checks, which are meant for the selection now on the page.
    // PruefeKodierung runs only if PruefeFahrer succeeds.
    FrameAuswahlFahrer->UebernehmeAuswahl();
    if (!PruefeFahrer() || !PruefeKodierung()) {
        start->setEnabled(true);
        return;
    }
    // A missing callback counts as not opened and gives the button back. After a successful
    // opening it stays disabled until RennScreenGeschlossen.
    const bool geoeffnet = StartCallback && StartCallback();
    start->setEnabled(!geoeffnet);
}

void TFrameRennen2::RennScreenGeschlossen()
{
    FrameStartRennen->btnStart->setEnabled(true);
    if (CarreraCuVorStart)
        CarreraCuVorStart->StartVorStart();
    // A driver change noted in FahrerGewechselt is brought into the rows from the session once,
    // then the note is cleared.
    if (FahrerGewechselt) {
        FrameAuswahlFahrer->LadeAusSession();
        FahrerGewechselt = false;
    }
}

void TFrameRennen2::SeiteGewechselt(int index)
{
    QWidget* seite = pcRennen->widget(index);
    if (seite == tsQualifikation || seite == tsTraining) {
        // Reloads only while a track change is still pending. The mark is left set, because
        // Aktualisiere still has to rebuild the rows and inform the other frames.
        if (GlobalData && GlobalData->RennbahnGeaendert) {
            FrameQualifikation->LadeWerte();
            FrameTraining->LadeWerte();
        }
    } else if (seite == tsEInfachesRennen) {
        // Stored before the message goes out, so whoever answers it finds the values from the
        // other tabs already saved.
        SpeichereWerte();
        SendFrameChange(QStringLiteral("InfoRefresh"));
    }
}
