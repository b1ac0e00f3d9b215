/*
 * Lets the user reassign drivers and cars to the lanes and writes the result to the race records
 * only on "Übernehmen". The constructor fills the selection rows and remembers the drivers the
 * lanes had; SlotwechselClick changes nothing but the rows. UebernehmenClick first checks the
 * codes, then stores the selection and lastly moves the training data, which needs both the
 * remembered names and the new ones. The dialog registers itself in WechselDialogHandle so that
 * chaos messages reach event().
 */
#include "race/ui/FoFahrerWechsel.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/ui/FrControlCenterCU.h"
#include "race/UAuswahlFahrer.h"
#include "race/UTrainingWechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "statistics/UStatistikModul.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

std::function<bool(QWidget*)> TFormFahrerwechsel::NeuerFahrerEditor;
std::function<bool(QWidget*)> TFormFahrerwechsel::NeuesFahrzeugEditor;

namespace {

std::size_t W(int n)
{
    return static_cast<std::size_t>(n);
}

// Number of usable lanes, capped at the eight rows the dialog has. Without TimerData it is 0, so
// the loops over the lanes simply do nothing.
int Spuren()
{
    return TimerData ? qBound(0, int(TimerData->CountOfSlots), 8) : 0;
}

constexpr int kModusGlobal = 2;

} // namespace

TFormFahrerwechsel::TFormFahrerwechsel(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormFahrerwechsel"));
    setWindowTitle(QStringLiteral("Fahrer/Fahrzeugwechsel Dialog"));
    m_CUBahn = GlobalData && GlobalData->RunTime.CUBahn;
    const bool digital = TimerData && TimerData->CourseTyp != 0;

    pcWechsel = new QTabWidget(Inhalt);
    pcWechsel->setObjectName(QStringLiteral("pcWechsel"));
    tsAuswahl = new QWidget;
    tsAuswahl->setObjectName(QStringLiteral("tsAuswahl"));
    FrameAuswahlFahrerWechsel = new TFrameAuswahlFahrer(tsAuswahl);
    FrameAuswahlFahrerWechsel->setObjectName(QStringLiteral("FrameAuswahlFahrerWechsel"));
    TFrameAuswahlFahrer& auswahl = *FrameAuswahlFahrerWechsel;
    // The rows get their lane entries before InitZeilen runs, and the session's selection is
    // loaded last, after both lists are filled.
    for (int n = 1; n <= 8; ++n)
        auswahl.SpurEintrag[W(n)] = TimerData ? TimerData->Spuren[n] : 0;
    auswahl.InitZeilen();
    auswahl.AnordneZeilen();
    auswahl.LadeFahrerListe(false);
    auswahl.LadeFahrzeugListe(false);
    auswahl.LadeAusSession();

    // One box beside each selection row.
    gbDatenReset = new QGroupBox(QStringLiteral("Daten-Reset"), tsAuswahl);
    gbDatenReset->setObjectName(QStringLiteral("gbDatenReset"));
    // Falls back to 25 pixels when the cache gives no picture height. With h = 25 the rows are 31
    // pixels apart, so box 1 sits at y = 53 and box 2 at y = 84.
    const int h = DBCacheBildHoehe > 0 ? DBCacheBildHoehe : 25;
    gbDatenReset->setMinimumSize(90, 8 * (h + 6) + h / 2 + 60);
    for (int n = 1; n <= 8; ++n) {
        auto* box = new QCheckBox(QString::number(n), gbDatenReset);
        box->setObjectName(QStringLiteral("cbReset%1").arg(n));
        box->move(12, (n - 1) * (h + 6) + h / 2 + 41);
        // Boxes beyond the lane count are hidden but still created, so each cbReset entry from 1
        // to 8 holds a valid pointer.
        box->setVisible(n <= Spuren());
        cbReset[W(n)] = box;
    }
    auto* auswahlLayout = new QHBoxLayout(tsAuswahl);
    auswahlLayout->addWidget(FrameAuswahlFahrerWechsel, 1);
    auswahlLayout->addWidget(gbDatenReset);
    pcWechsel->addTab(tsAuswahl, QStringLiteral("Neue Fahrer/Fahrzeuge auswählen"));

    if (m_CUBahn) {
        tsControlCenterCU = new QWidget;
        tsControlCenterCU->setObjectName(QStringLiteral("tsControlCenterCU"));
        FrameControlCenterCU = new TFrameControlCenterCU(tsControlCenterCU, kModusGlobal);
        (new QVBoxLayout(tsControlCenterCU))->addWidget(FrameControlCenterCU);
        FrameControlCenterCU->SetDaten(GlobalData->Session.ControlCenterCU);
        FrameControlCenterCU->InitAnzeige();
        pcWechsel->addTab(tsControlCenterCU, QStringLiteral("ControlCenter CU-30352"));
    }

    btnSlotwechsel = new QPushButton(QStringLiteral("Slotwechsel"), Inhalt);
    btnSlotwechsel->setObjectName(QStringLiteral("btnSlotwechsel"));
    btnSlotwechsel->setVisible(!digital);
    btnNeuerFahrer = new QPushButton(QStringLiteral("Neuen Fahrer anlegen"), Inhalt);
    btnNeuerFahrer->setObjectName(QStringLiteral("btnNeuerFahrer"));
    btnNeuesFahrzeug = new QPushButton(QStringLiteral("Neues Fahrzeug anlegen"), Inhalt);
    btnNeuesFahrzeug->setObjectName(QStringLiteral("btnNeuesFahrzeug"));
    auto* leiste = new QHBoxLayout;
    leiste->addWidget(btnSlotwechsel);
    leiste->addStretch(1);
    leiste->addWidget(btnNeuerFahrer);
    leiste->addWidget(btnNeuesFahrzeug);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(pcWechsel, 1);
    layout->addLayout(leiste);

    btnUebernehmen = btnSave;
    btnUebernehmen->setText(QStringLiteral("Übernehmen"));
    btnAbbrechen = btnCancel;
    cbaktiviert->hide();
    // The buttons belong to the base class. Their existing connections to this dialog are cut
    // first, otherwise the base's own handling would run in addition to the slots connected below.
    disconnect(btnUebernehmen, nullptr, this, nullptr);
    disconnect(btnAbbrechen, nullptr, this, nullptr);
    connect(btnUebernehmen, &QPushButton::clicked, this, &TFormFahrerwechsel::UebernehmenClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnSlotwechsel, &QPushButton::clicked, this, &TFormFahrerwechsel::SlotwechselClick);
    connect(btnNeuerFahrer, &QPushButton::clicked, this, &TFormFahrerwechsel::NeuerFahrerClick);
    connect(btnNeuesFahrzeug, &QPushButton::clicked, this, &TFormFahrerwechsel::NeuesFahrzeugClick);

    // Keeps the names as they stand before the user changes anything. VerschiebeTrainingsDaten
    // later looks up each new driver here to find the lane his record comes from.
    if (TimerData) {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int n = 1; n <= 8; ++n)
            m_AlteNamen[W(n)] = FahrerData[n].FahrerName;
    }
    // Registered as the last step, so a message can only be sent to a fully built dialog.
    WechselDialogHandle.store(this);
}

TFormFahrerwechsel::~TFormFahrerwechsel()
{
    QObject* ich = this;
    // Clears the handle only while it still points to this dialog; if another one has registered
    // since, its entry stays. The exchange needs a variable of its own because it writes the
    // current value back on failure.
    WechselDialogHandle.compare_exchange_strong(ich, nullptr);
}

void TFormFahrerwechsel::UebernehmenClick()
{
    TFrameAuswahlFahrer& auswahl = *FrameAuswahlFahrerWechsel;
    // Checked before anything is written: with duplicate codes the dialog stays open and both
    // session and race records remain as they were.
    if (!auswahl.PruefeDoppelteKodes()) {
        ZeigeFehler(AuswahlTextGleicheKodierung);
        return;
    }
    if (m_CUBahn && FrameControlCenterCU) {
        // The session's values are read by the car loading and by the Control Unit thread.
        tControlCenterCU werte = GlobalData->Session.ControlCenterCU;
        // The frame is read into a local copy first, so the lock is held for the assignment alone
        // and not while widgets are queried.
        FrameControlCenterCU->GetDaten(werte);
        std::lock_guard lock(*RealTimeCriticalSection);
        GlobalData->Session.ControlCenterCU = werte;
    }
    // Has to come before the data move, which compares the old names with those now in FahrerData.
    auswahl.UebernehmeAuswahl();
    // Records are moved only at race status 0. In any other state the drivers change but the lanes
    // keep their data, and the reset boxes have no effect.
    if (TimerData && TimerData->RennStatus == 0) {
        std::array<bool, 9> reset{};
        for (int n = 1; n <= 8; ++n)
            reset[W(n)] = n <= Spuren() && cbReset[W(n)]->isChecked();
        VerschiebeTrainingsDaten(m_AlteNamen, reset);
    }
    auswahl.MarkiereLeereSpuren();
    FahrerGewechselt = true;
    if (m_CUBahn && CarreraCu)
        CarreraCu->AnfordernGeschwBremswerte();
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
    done(1);
}

// Rotates the names shown in the rows, not those in the race records, so pressing it repeatedly
// adds up and cancelling drops it. All names are read before the first row is rewritten. Only the
// driver of a row is set here, not the car.
void TFormFahrerwechsel::SlotwechselClick()
{
    TFrameAuswahlFahrer& auswahl = *FrameAuswahlFahrerWechsel;
    const int n = Spuren();
    std::array<QString, 9> fahrer{};
    for (int a = 1; a <= n; ++a)
        fahrer[W(a)] = auswahl.Zeilen[W(a)]->FahrerText();
    const std::array<QString, 9> neu = RotiereFahrer(fahrer, n);
    for (int a = 1; a <= n; ++a)
        auswahl.Zeilen[W(a)]->SetzeFahrer(neu[W(a)]);
}

void TFormFahrerwechsel::NeuerFahrerClick()
{
    if (!NeuerFahrerEditor) {
        ZeigeInfo(QStringLiteral("Neuer Fahrer anlegen: der Fahrer-Editor ist in dieser Version "
                                 "noch nicht verfügbar."));
        return;
    }
    // The editor's result is not used: the lists are reloaded even if nothing was stored. The
    // cache is refreshed before the frame's list.
    NeuerFahrerEditor(this);
    if (DBCache)
        DBCache->LadeFahrerListe(GlobalData && GlobalData->SerieDaten.SerieAktiv);
    FrameAuswahlFahrerWechsel->LadeFahrerListe(true);
}

void TFormFahrerwechsel::NeuesFahrzeugClick()
{
    if (!NeuesFahrzeugEditor) {
        ZeigeInfo(QStringLiteral("Neues Fahrzeug anlegen: der Fahrzeug-Editor ist in dieser "
                                 "Version noch nicht verfügbar."));
        return;
    }
    NeuesFahrzeugEditor(this);
    if (DBCache)
        DBCache->LadeFahrzeugListe();
    FrameAuswahlFahrerWechsel->LadeFahrzeugListe(true);
}

bool TFormFahrerwechsel::event(QEvent* e)
{
    if (IstNachricht(e, ChaosChanged)) {
        // Only the value 1 blocks the button; any other value enables it again, so the same
        // message announces both the start and the end of chaos.
        btnUebernehmen->setEnabled(static_cast<TLwNachricht*>(e)->WParam != 1);
        e->accept();
        return true;
    }
    return TFrmBase::event(e);
}

// Both buttons end here, so the race window is told to come to the front whichever way the user
// leaves. The message goes out after the base has closed the dialog.
void TFormFahrerwechsel::done(int r)
{
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}
