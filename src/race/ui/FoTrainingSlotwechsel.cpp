/*
 * Lets the user decide who drives in the next training run. ZeigePlan fetches the plan, advances
 * to the next race and fills rows, plan tab and results; ZeigeRennen puts one race's drivers into
 * the rows, and StartClick takes the rows over. The dialog ends with 1 for start and 2 for ending
 * the training. When a pause is set, a countdown presses the start button itself, so both ways of
 * starting share one path. The current race number TrainingWechselSchritt ties buttons, rows and
 * plan tab together, and until m_Plan is set the switching methods do nothing. Race records are
 * accessed here under RealTimeCriticalSection, series data under SerieLock.
 */
#include "race/ui/FoTrainingSlotwechsel.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

const QString RegOhneAngabe = QStringLiteral("OhneAngabeVonFahrerFahrzeug");

// Turns a row or lane number into an array index without shifting it: the arrays have nine entries
// and entry 0 is unused. A negative number would become a huge index, so callers stay within 1 to
// 8.
std::size_t Z(int n)
{
    return static_cast<std::size_t>(n);
}

QString Sekundenwort(int sekunden)
{
    return QString::number(sekunden);
}

} // namespace

TFrmTrainingSlotwechsel::TFrmTrainingSlotwechsel(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmTrainingSlotwechsel"));
    // Missing timer data counts as an analogue track.
    m_Digital = TimerData && TimerData->CourseTyp != 0;
    setWindowTitle(m_Digital ? QStringLiteral("Fahrerwechsel Training")
                             : QStringLiteral("Spurwechsel Training"));
    // Publishes the dialog as the current switching dialog; the destructor withdraws it.
    WechselDialogHandle.store(this);

    pcTraining = new QTabWidget(Inhalt);
    pcTraining->setObjectName(QStringLiteral("pcTraining"));
    tsTraining = new QWidget;
    tsTraining->setObjectName(QStringLiteral("tsTraining"));
    FrameAuswahlFahrerTraining = new TFrameAuswahlFahrer(tsTraining);
    FrameAuswahlFahrerTraining->setObjectName(QStringLiteral("FrameAuswahlFahrerTraining"));
    // The lane entries go in before the rows are set up and arranged. Later they also decide which
    // rows ZeigeRennen and BehalteFahrzeuge touch.
    for (int n = 1; n <= 8; ++n)
        FrameAuswahlFahrerTraining->SpurEintrag[Z(n)] = TimerData ? TimerData->Spuren[n] : 0;
    FrameAuswahlFahrerTraining->InitZeilen();
    FrameAuswahlFahrerTraining->LadeFahrzeugListe(false);
    FrameAuswahlFahrerTraining->AnordneZeilen();
    gbErgebnisse = new QGroupBox(QStringLiteral("Trainings-Ergebnisse"), tsTraining);
    gbErgebnisse->setObjectName(QStringLiteral("gbErgebnisse"));
    lvErgebnisse = new QTreeWidget(gbErgebnisse);
    lvErgebnisse->setObjectName(QStringLiteral("FrameSRTrainingListErgeb"));
    lvErgebnisse->setHeaderLabels({QStringLiteral("Platz"), QStringLiteral("Fahrer"),
                                   QStringLiteral("Runden"), QStringLiteral("Schnellste Runde")});
    (new QVBoxLayout(gbErgebnisse))->addWidget(lvErgebnisse);
    // Without an active series the results box stays hidden, and FuelleErgebnisse leaves its list
    // empty.
    gbErgebnisse->setVisible(GlobalData && GlobalData->SerieDaten.SerieAktiv);
    auto* trainingLayout = new QHBoxLayout(tsTraining);
    trainingLayout->addWidget(FrameAuswahlFahrerTraining);
    trainingLayout->addWidget(gbErgebnisse, 1);

    tsPlan = new QWidget;
    tsPlan->setObjectName(QStringLiteral("tsPlan"));
    lvPlan = new QTreeWidget(tsPlan);
    lvPlan->setObjectName(QStringLiteral("FrameSRListViewTraining"));
    lvPlan->setRootIsDecorated(false);
    (new QVBoxLayout(tsPlan))->addWidget(lvPlan);
    pcTraining->addTab(tsTraining, QStringLiteral("Training"));
    pcTraining->addTab(tsPlan, m_Digital ? QStringLiteral("Reihenfolge Fahrerwechsel")
                                         : QStringLiteral("Reihenfolge Spurwechsel"));
    pcTraining->setCurrentWidget(tsTraining);

    lbPause = new QLabel(WechselWort(), Inhalt);
    lbPause->setObjectName(QStringLiteral("lbPause"));
    QFont gross = lbPause->font();
    gross.setBold(true);
    gross.setPointSize(gross.pointSize() + 4);
    lbPause->setFont(gross);
    btnWechsel = new QPushButton(
        m_Digital ? QStringLiteral("&Fahrerwechsel") : QStringLiteral("&Spurwechsel"), Inhalt);
    btnWechsel->setObjectName(QStringLiteral("btnWechsel"));
    btnAutomatikStoppen = new QPushButton(QStringLiteral("&Automatik stoppen"), Inhalt);
    btnAutomatikStoppen->setObjectName(QStringLiteral("btnAutomatikStoppen"));
    cbOhneAngabe = new QCheckBox(QStringLiteral("Ohne Angabe von Fahrer/Fahrzeug"), Inhalt);
    cbOhneAngabe->setObjectName(QStringLiteral("cbOhneAngabe"));
    // Stays false, and the box unticked, when there is no registry helper.
    bool ohneAngabe = false;
    if (RegHelper)
        RegHelper->ReadBool(RegKeyEinstellungen, RegOhneAngabe, ohneAngabe);
    cbOhneAngabe->setChecked(ohneAngabe);
    auto* leiste = new QHBoxLayout;
    leiste->addWidget(lbPause, 1);
    leiste->addWidget(cbOhneAngabe);
    leiste->addWidget(btnWechsel);
    leiste->addWidget(btnAutomatikStoppen);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(pcTraining, 1);
    layout->addLayout(leiste);

    // The base's buttons start and end the training.
    btnStart = btnSave;
    btnStart->setText(QStringLiteral("Training &Starten"));
    btnBeenden = btnCancel;
    btnBeenden->setText(QStringLiteral("Training &beenden"));
    cbaktiviert->hide();
    // Cuts all connections from the two base buttons to this dialog; otherwise the base's handling
    // of save and cancel could run beside the start and end handlers.
    disconnect(btnStart, nullptr, this, nullptr);
    disconnect(btnBeenden, nullptr, this, nullptr);
    connect(btnStart, &QPushButton::clicked, this, &TFrmTrainingSlotwechsel::StartClick);
    connect(btnBeenden, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnWechsel, &QPushButton::clicked, this, &TFrmTrainingSlotwechsel::WechselClick);
    connect(btnAutomatikStoppen, &QPushButton::clicked, this,
            &TFrmTrainingSlotwechsel::AutomatikStoppen);
    connect(cbOhneAngabe, &QCheckBox::clicked, this, &TFrmTrainingSlotwechsel::OhneAngabeClick);
    // The race number is taken from the item's user data, where FuellePlanListe stored it, and not
    // from the displayed text.
    connect(lvPlan, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* zeile) {
        TrainingWechselGewaehlt = zeile->data(0, Qt::UserRole).toInt();
        WaehleDurchgang(TrainingWechselGewaehlt);
    });

    PausenTimer = new QTimer(this);
    PausenTimer->setInterval(100);
    connect(PausenTimer, &QTimer::timeout, this, &TFrmTrainingSlotwechsel::PausenTick);
    const tSession* s = GlobalData ? &GlobalData->Session : nullptr;
    // The countdown runs only when the session has slot change switched on and a pause that is not
    // 0. Otherwise there is nothing to stop, and the button for it disappears.
    if (s && s->TrSlotwechsel && s->TrPausenzeit != 0) {
        m_Pause = TPausenZaehler(s->TrPausenzeit);
        PausenTimer->start();
    } else {
        btnAutomatikStoppen->hide();
    }
}

TFrmTrainingSlotwechsel::~TFrmTrainingSlotwechsel()
{
    // Clears the handle only if it still points to this dialog, so a dialog opened later keeps its
    // entry. A failed exchange overwrites the expected value, hence the local copy.
    QObject* ich = this;
    WechselDialogHandle.compare_exchange_strong(ich, nullptr);
    // Saved here so that the tick is kept whichever way the dialog was closed.
    if (RegHelper)
        RegHelper->WriteBool(RegKeyEinstellungen, RegOhneAngabe, cbOhneAngabe->isChecked());
}

QString TFrmTrainingSlotwechsel::WechselWort() const
{
    return m_Digital ? QStringLiteral("Fahrerwechsel") : QStringLiteral("Slotwechsel");
}

// The leading colons are required: inside the class the plain name finds this method, not the free
// function that builds the plan.
void TFrmTrainingSlotwechsel::ErzeugeTrainingsPlan()
{
    QString fehler;
    ::ErzeugeTrainingsPlan(&fehler);
    m_Plan = TrainingsPlan();
}

// Gives false when there is no plan; the rows then hold the drivers of the session. Otherwise the
// order of the steps matters, because later ones overwrite or read what earlier ones put into the
// rows.
bool TFrmTrainingSlotwechsel::ZeigePlan()
{
    m_Plan = TrainingsPlan();
    if (!m_Plan) {
        ZeigeFehler(QStringLiteral("Keine Rennlisten vorhanden !"));
        // The rows keep the drivers of the last run, so that a start takes them again.
        FrameAuswahlFahrerTraining->LadeFahrerListe(false);
        FrameAuswahlFahrerTraining->LadeAusSession();
        return false;
    }
    // Each successful call moves on by one step, so calling this merely to refresh the display
    // would skip a race.
    TrainingWechselSchritt =
        NaechsterTrainingsSchritt(TrainingWechselSchritt, m_Plan->AnzahlRennen);
    QStringList namen;
    if (TSerie* serie = TrainingsSerie()) {
        // The series is locked just while the names are copied. The loop ends at the first index
        // GetFahrer refuses; without a series the list stays empty.
        TSerieSperre sperre(SerieLock());
        QString name;
        for (int i = 0; serie->GetFahrer(0, i, name); ++i)
            namen << name;
    }
    // On a digital track the drivers change cars: each lane position keeps its car, and a
    // driver named in its row drives that car, whatever his favourite's or the row's last code.
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* zeile = FrameAuswahlFahrerTraining->Zeilen[Z(n)];
        // A code other than 0 is given only to rows in use on a digital track; analogue rows and
        // rows without a lane entry get 0.
        zeile->SetzeSerienKode(m_Digital && FrameAuswahlFahrerTraining->SpurEintrag[Z(n)] > 0
                                   ? KodeDerPosition(n)
                                   : 0);
        zeile->LadeFahrerListe(namen, {}, nullptr, false);
    }
    if (m_Digital)
        BehalteFahrzeuge();
    ZeigeRennen(TrainingWechselSchritt);
    // Follows ZeigeRennen, which would otherwise write the drivers back into the emptied rows.
    if (cbOhneAngabe->isChecked())
        LeereZeilen();
    // Rebuilds the list and marks the current race itself, since ZeigeRennen ran before these
    // items existed.
    FuellePlanListe();
    FuelleErgebnisse();
    return true;
}

void TFrmTrainingSlotwechsel::BehalteFahrzeuge()
{
    // Only the drivers change cars: a row without a car shows the one on its position, so that
    // the next run keeps it (its laps, counters and records name it).
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* zeile = FrameAuswahlFahrerTraining->Zeilen[Z(n)];
        // Leaves alone unused rows and rows that already name a car, so a car chosen there is not
        // replaced.
        if (FrameAuswahlFahrerTraining->SpurEintrag[Z(n)] <= 0 ||
            !zeile->FahrzeugText().trimmed().isEmpty())
            continue;
        QString fahrzeug;
        {
            // The lock covers only the copying of the name; the widget is changed after it is
            // released.
            std::lock_guard lock(*RealTimeCriticalSection);
            fahrzeug = FahrzeugData[n].FahrzeugName;
        }
        if (!fahrzeug.trimmed().isEmpty())
            zeile->SetzeFahrzeug(fahrzeug);
    }
}

// Shows a race without changing TrainingWechselSchritt; callers set the step themselves. The
// driver array is indexed by lane, and rows without a lane entry keep their content.
void TFrmTrainingSlotwechsel::ZeigeRennen(int rennen)
{
    if (!m_Plan)
        return;
    const std::array<QString, 9> fahrer = TrainingsRennen(*m_Plan, rennen);
    for (int n = 1; n <= 8; ++n)
        if (FrameAuswahlFahrerTraining->SpurEintrag[Z(n)] > 0)
            FrameAuswahlFahrerTraining->Zeilen[Z(n)]->SetzeFahrer(fahrer[Z(n)]);
    // The plan tab marks the race the rows show.
    for (int i = 0; i < lvPlan->topLevelItemCount(); ++i)
        if (lvPlan->topLevelItem(i)->data(0, Qt::UserRole).toInt() == rennen)
            lvPlan->setCurrentItem(lvPlan->topLevelItem(i));
}

void TFrmTrainingSlotwechsel::LeereZeilen()
{
    if (!m_Plan)
        return;
    // The plan's slot count is limited to the eight rows: 10 gives 8, and 0 or less empties
    // nothing.
    const int zeilen = qBound(0, int(m_Plan->AnzahlSlots), 8);
    for (int n = 1; n <= zeilen; ++n) {
        TFrameAuswahlOneFahrer* zeile = FrameAuswahlFahrerTraining->Zeilen[Z(n)];
        zeile->SetzeFahrer(QString());
        if (!m_Digital)
            continue;
        // A row without a driver still needs its car's code.
        zeile->SetzeSpur(KodeDerPosition(n));
    }
}

// Returns the code on position n and fills a gap while doing so: position 3 with code 0 is set to
// 3 in the race records and gives 3, while a stored 5 stays and is returned. So this is not a pure
// query. n must be 1 to 8.
int TFrmTrainingSlotwechsel::KodeDerPosition(int n)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    if (FahrerData[n].FahrerID == 0)
        FahrerData[n].FahrerID = n;
    return FahrerData[n].FahrerID;
}

void TFrmTrainingSlotwechsel::FuellePlanListe()
{
    lvPlan->clear();
    if (!m_Plan)
        return;
    QStringList kopf{QStringLiteral("Rennen")};
    const QString spurWort = m_Digital ? QStringLiteral("Regler ") : QStringLiteral("Spur ");
    // Maps a lane to its column; 0 means no column, as column 0 holds the race number. If
    // AktiveSlots names lanes 2 and 4, lane 2 gets column 1 and lane 4 column 2, and the heads
    // read "Rennen", "Spur 2", "Spur 4".
    std::array<int, 9> spalte{};
    int spalten = 0;
    for (int p = 1; p <= 8; ++p) {
        const int spur = m_Plan->AktiveSlots[p];
        // Entries outside 1 to 8 are passed over, so they take no column and cannot index past the
        // array.
        if (spur >= 1 && spur <= 8) {
            kopf << spurWort + QString::number(spur);
            spalte[Z(spur)] = ++spalten;
        }
    }
    lvPlan->setHeaderLabels(kopf);
    for (int r = 1; r <= m_Plan->AnzahlRennen; ++r) {
        auto* zeile = new QTreeWidgetItem(lvPlan);
        zeile->setText(0, QString::number(r));
        // The number behind the row: ZeigeRennen uses it to find the race to mark, the double
        // click to choose one.
        zeile->setData(0, Qt::UserRole, r);
        const std::array<QString, 9> fahrer = TrainingsRennen(*m_Plan, r);
        for (int s = 1; s <= 8; ++s)
            if (spalte[Z(s)] > 0)
                zeile->setText(spalte[Z(s)], fahrer[Z(s)]);
        if (r == TrainingWechselSchritt)
            lvPlan->setCurrentItem(zeile);
    }
}

void TFrmTrainingSlotwechsel::FuelleErgebnisse()
{
    lvErgebnisse->clear();
    if (!GlobalData || !GlobalData->SerieDaten.SerieAktiv)
        return;
    // Held until the end, because the list belongs to the series and is read entry by entry.
    TSerieSperre sperre(SerieLock());
    TRennList* liste = GlobalData->SerieDaten.AktuelleRennList;
    if (!liste)
        return;
    QString fahrer;
    qint32 runden = 0;
    qint32 schnellste = 0;
    liste->GetTrainingSet(0, fahrer, runden, schnellste); // sorts by fastest lap
    // Index 0 was only the sorting call, so results start at 1 and the index serves as the place
    // shown. The numbers appear as the list delivers them, without formatting.
    for (int i = 1; liste->GetTrainingSet(i, fahrer, runden, schnellste); ++i)
        new QTreeWidgetItem(lvErgebnisse, {QString::number(i), fahrer, QString::number(runden),
                                           QString::number(schnellste)});
}

void TFrmTrainingSlotwechsel::StartClick()
{
    TFrameAuswahlFahrer& auswahl = *FrameAuswahlFahrerTraining;
    if (cbOhneAngabe->isChecked()) {
        // Without named drivers, placeholders go in and the check for equal codes is left out.
        auswahl.UebernehmePlatzhalter();
    } else {
        // Checked before anything is taken over: with two equal codes the dialog stays open and
        // the records keep their state. After an automatic start the countdown is already stopped,
        // so the user has to press start again.
        if (!auswahl.PruefeDoppelteKodes()) {
            ZeigeFehler(AuswahlTextGleicheKodierung);
            return;
        }
        auswahl.UebernehmeAuswahl();
        // The start centre shows these drivers on their lanes when the race window closes.
        FahrerGewechselt = true;
    }
    done(1);
}

void TFrmTrainingSlotwechsel::WechselClick()
{
    // While the rows are meant to be without names, switching would fill them again, so it is
    // ignored.
    if (!m_Plan || cbOhneAngabe->isChecked())
        return;
    TrainingWechselSchritt =
        NaechsterTrainingsSchritt(TrainingWechselSchritt, m_Plan->AnzahlRennen);
    ZeigeRennen(TrainingWechselSchritt);
}

void TFrmTrainingSlotwechsel::OhneAngabeClick()
{
    if (!m_Plan)
        return;
    // The clicked signal comes after the box has changed, so on unticking WechselClick finds it
    // unticked and does its work. It steps on first: if race 2 was current, the rows return with
    // the race that follows it.
    if (cbOhneAngabe->isChecked())
        LeereZeilen();
    else
        WechselClick();
}

void TFrmTrainingSlotwechsel::WaehleDurchgang(int rennen)
{
    // Race numbers start at 1; values outside the plan change neither tab nor step.
    if (!m_Plan || rennen < 1 || rennen > m_Plan->AnzahlRennen)
        return;
    pcTraining->setCurrentWidget(tsTraining);
    TrainingWechselSchritt = rennen;
    ZeigeRennen(rennen);
}

void TFrmTrainingSlotwechsel::PausenTick()
{
    if (!GlobalData || GlobalData->Session.TrPausenzeit <= 0)
        return;
    // True means the pause is over. The timer is stopped before the click, so no further tick can
    // press start again, even if StartClick refuses and shows its error.
    if (m_Pause.Tick()) {
        PausenTimer->stop();
        btnStart->click();
        return;
    }
    lbPause->setText(WechselWort() + QStringLiteral(" - Pausenzeit noch ") +
                     Sekundenwort(m_Pause.RestSekunden()) + QStringLiteral(" Sek."));
}

// Ends just the countdown: the dialog stays open, and the label drops the remaining time.
void TFrmTrainingSlotwechsel::AutomatikStoppen()
{
    PausenTimer->stop();
    lbPause->setText(WechselWort());
}

void TFrmTrainingSlotwechsel::ChaosGeaendert(bool an)
{
    if (an) {
        btnStart->setEnabled(false);
        // Must be read before the stop. A countdown the user had already stopped therefore stays
        // stopped when the chaos ends.
        m_TimerLiefVorChaos = PausenTimer->isActive();
        PausenTimer->stop();
        // Keeps the label, with or without remaining time, so that it can be put back afterwards.
        m_TitelVorChaos = lbPause->text();
        lbPause->setText(QStringLiteral("Chaos aktiviert"));
        return;
    }
    lbPause->setText(m_TitelVorChaos);
    if (m_TimerLiefVorChaos)
        PausenTimer->start();
    btnStart->setEnabled(true);
}

bool TFrmTrainingSlotwechsel::event(QEvent* e)
{
    if (IstNachricht(e, ChaosChanged)) {
        // The cast is allowed because IstNachricht has just identified the event. A WParam of 1
        // means chaos on, other values mean off.
        ChaosGeaendert(static_cast<TLwNachricht*>(e)->WParam == 1);
        e->accept();
        return true;
    }
    return TFrmBase::event(e);
}

void TFrmTrainingSlotwechsel::done(int r)
{
    // Start, end and the base's own ways of closing that use done() pass here. The timer stops
    // first, so the countdown cannot press start in a dialog that has ended.
    PausenTimer->stop();
    TFrmBase::done(r);
    // Sent after the base has closed the dialog, so the race window comes to the top last.
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}
