/*
 * Shows the race-screen options of one monitor at a time and carries them between the session and
 * the widgets. LadeWerte fills the page and a working copy of the extra monitors' flags,
 * WaehleMonitor puts one monitor's flags into the shared check boxes, MonitorFlagsGeaendert takes
 * a toggle back into the working copy, and SpeichereWerte writes the result to the session. Flags
 * changed for an extra monitor therefore survive switching to another monitor, but reach the
 * session only with the save.
 */
#include "race/ui/FrRennbildschirm.h"

#include "core/ULkData.h"
#include "screens/ui/FrScreenAuswahl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString TextAnpassen = QStringLiteral("Rennbildschirm an Größe des Monitors anpassen");
const QString TextOhneRand = QStringLiteral("ohne Rand/Titelzeile anzeigen");

// "ohne Rand" needs the fit: one rule for the main monitor's pair and the extra monitors'.
void VerbindePaar(QCheckBox* anpassen, QCheckBox* ohneRand)
{
    // setChecked emits toggled only when the state really changes, so the two connections cannot
    // chase each other: checking this box checks the fit, whose own handler ignores a true.
    QObject::connect(ohneRand, &QCheckBox::toggled, anpassen, [anpassen](bool an) {
        if (an)
            anpassen->setChecked(true);
    });
    QObject::connect(anpassen, &QCheckBox::toggled, ohneRand, [ohneRand](bool an) {
        if (!an)
            ohneRand->setChecked(false);
    });
}

} // namespace

TFrameRennbildschirm::TFrameRennbildschirm(QWidget* owner, const QString& namensZusatz)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameRennbildschirm") + namensZusatz);
    auto* raster = new QGridLayout;
    const char* koepfe[] = {"Monitor", "Rennen (Default)", "Training", "Qualifikation"};
    for (int i = 0; i < 4; ++i)
        raster->addWidget(new QLabel(QLatin1String(koepfe[i]), this), 0, i);

    auto* monitore = new QWidget(this);
    auto* spalte = new QVBoxLayout(monitore);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* gruppe = new QButtonGroup(this);
    // Button id, index in rbMonitor and monitor number are the same value 0..8, which lets
    // idClicked feed WaehleMonitor directly.
    for (int m = 0; m <= 8; ++m) {
        const QString text =
            m == 0 ? QStringLiteral("Hauptmonitor") : QStringLiteral("%1. Monitor").arg(m);
        auto* b = new QRadioButton(text, monitore);
        b->setObjectName(QStringLiteral("rbMonitor%1").arg(m));
        gruppe->addButton(b, m);
        spalte->addWidget(b);
        rbMonitor[static_cast<std::size_t>(m)] = b;
    }
    spalte->addStretch();
    raster->addWidget(monitore, 1, 0);

    ScreenAuswahlR = new TFrameScreenAuswahl(this, QLatin1Char('R'));
    ScreenAuswahlR->setObjectName(QStringLiteral("ScreenAuswahlR") + namensZusatz);
    ScreenAuswahlT = new TFrameScreenAuswahl(this, QLatin1Char('T'));
    ScreenAuswahlT->setObjectName(QStringLiteral("ScreenAuswahlT") + namensZusatz);
    ScreenAuswahlQ = new TFrameScreenAuswahl(this, QLatin1Char('Q'));
    ScreenAuswahlQ->setObjectName(QStringLiteral("ScreenAuswahlQ") + namensZusatz);
    raster->addWidget(ScreenAuswahlR, 1, 1, Qt::AlignTop);
    raster->addWidget(ScreenAuswahlT, 1, 2, Qt::AlignTop);
    raster->addWidget(ScreenAuswahlQ, 1, 3, Qt::AlignTop);

    auto* haupt = new QGroupBox(QStringLiteral("Optionen"), this);
    pnHauptmonitor = haupt;
    cbFunkLeisteAktiv = new QCheckBox(QStringLiteral("Funktionsleiste aktivieren"), haupt);
    cbScreenAnpassen = new QCheckBox(TextAnpassen, haupt);
    cbOhneRand = new QCheckBox(TextOhneRand, haupt);
    auto* hl = new QVBoxLayout(haupt);
    hl->addWidget(cbFunkLeisteAktiv);
    hl->addWidget(cbScreenAnpassen);
    hl->addWidget(cbOhneRand);

    auto* extra = new QGroupBox(QStringLiteral("Optionen"), this);
    pnMonitor = extra;
    cbMonStartampel =
        new QCheckBox(QStringLiteral("Startampel vom Hauptmonitor einblenden"), extra);
    cbMonScreenAnpassen = new QCheckBox(TextAnpassen, extra);
    cbMonOhneRand = new QCheckBox(TextOhneRand, extra);
    auto* ml = new QVBoxLayout(extra);
    ml->addWidget(cbMonStartampel);
    ml->addWidget(cbMonScreenAnpassen);
    ml->addWidget(cbMonOhneRand);
    // Both panels take the same place; one is shown at a time.
    raster->addWidget(pnHauptmonitor, 2, 0, 1, 4);
    raster->addWidget(pnMonitor, 2, 0, 1, 4);
    // Matches the initial m_Monitor of 0, the main monitor.
    pnMonitor->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addStretch();

    VerbindePaar(cbScreenAnpassen, cbOhneRand);
    // One click can toggle both boxes of this pair, so MonitorFlagsGeaendert may run twice. Each
    // run reads the three boxes afresh, and the last one leaves the final state in the working
    // copy.
    VerbindePaar(cbMonScreenAnpassen, cbMonOhneRand);
    for (QCheckBox* c : {cbMonStartampel, cbMonScreenAnpassen, cbMonOhneRand})
        connect(c, &QCheckBox::toggled, this, &TFrameRennbildschirm::MonitorFlagsGeaendert);
    // idClicked follows a user's click, not setChecked; code that moves the selection has to call
    // WaehleMonitor itself, as LadeWerte does.
    connect(gruppe, &QButtonGroup::idClicked, this, &TFrameRennbildschirm::WaehleMonitor);
}

void TFrameRennbildschirm::LadeWerte()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    const tAllgemeineEinstellungen& a = s.AllgemeineEinstellungen;
    // With cbZusMonitore set and seAnzahlMonitore = 3 the buttons 1..3 show and 4..8 hide; without
    // cbZusMonitore just the main monitor is left.
    for (int m = 1; m <= 8; ++m)
        rbMonitor[static_cast<std::size_t>(m)]->setVisible(a.cbZusMonitore &&
                                                           m <= a.seAnzahlMonitore);
    cbFunkLeisteAktiv->setChecked(s.cbFunkLeisteAktiv);
    // The fit goes before the border because the pair rule acts during loading too. A session with
    // the border set but not the fit ends with both checked; in the reverse order, clearing the
    // fit would clear the border again.
    cbScreenAnpassen->setChecked(s.cbScreenAnpassen);
    cbOhneRand->setChecked(s.cbOhneRand);
    // The working copy first: the choosers write the session as they show monitor 0.
    for (int m = 1; m <= 8; ++m) {
        m_Startampel[static_cast<std::size_t>(m)] = s.cbShowMonStartampel[m];
        m_Anpassen[static_cast<std::size_t>(m)] = s.cbShowMonScreenAnpassen[m];
        m_OhneRand[static_cast<std::size_t>(m)] = s.cbShowMonOhneRand[m];
    }
    // Copies, not references: all three are taken before the first chooser is set, so a write to
    // the session by one chooser cannot change what the next one receives.
    const tsessionScreenAuswahl r = s.sessionScreenAuswahlR;
    const tsessionScreenAuswahl t = s.sessionScreenAuswahlT;
    const tsessionScreenAuswahl q = s.sessionScreenAuswahlQ;
    ScreenAuswahlR->SetzeAuswahl(r);
    ScreenAuswahlT->SetzeAuswahl(t);
    ScreenAuswahlQ->SetzeAuswahl(q);
    rbMonitor[0]->setChecked(true);
    WaehleMonitor(0);
}

void TFrameRennbildschirm::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tSession& s = GlobalData->Session;
    s.cbFunkLeisteAktiv = cbFunkLeisteAktiv->isChecked();
    s.cbScreenAnpassen = cbScreenAnpassen->isChecked();
    s.cbOhneRand = cbOhneRand->isChecked();
    ScreenAuswahlR->HoleAuswahl(s.sessionScreenAuswahlR);
    ScreenAuswahlT->HoleAuswahl(s.sessionScreenAuswahlT);
    ScreenAuswahlQ->HoleAuswahl(s.sessionScreenAuswahlQ);
    // Runs over 1..8 whatever number of monitors is shown, so the flags of a hidden monitor are
    // kept. Index 0 stays untouched, as the main monitor has its own fields above.
    for (int m = 1; m <= 8; ++m) {
        s.cbShowMonStartampel[m] = m_Startampel[static_cast<std::size_t>(m)];
        s.cbShowMonScreenAnpassen[m] = m_Anpassen[static_cast<std::size_t>(m)];
        s.cbShowMonOhneRand[m] = m_OhneRand[static_cast<std::size_t>(m)];
    }
}

void TFrameRennbildschirm::WaehleMonitor(int monitor)
{
    // Out-of-range numbers land on the nearest end: -1 becomes 0, 12 becomes 8.
    m_Monitor = std::clamp(monitor, 0, 8);
    for (TFrameScreenAuswahl* f : {ScreenAuswahlR, ScreenAuswahlT, ScreenAuswahlQ})
        f->WaehleMonitor(m_Monitor);
    if (m_Monitor == 0) {
        pnMonitor->hide();
        pnHauptmonitor->show();
        return;
    }
    const auto i = static_cast<std::size_t>(m_Monitor);
    // m_Monitor already names the new monitor while the boxes still show the old one. Without the
    // flag, the first setChecked that changes a box would make MonitorFlagsGeaendert store the
    // other two old values under the new monitor.
    m_Unterdrueckt = true;
    cbMonStartampel->setChecked(m_Startampel[i]);
    cbMonScreenAnpassen->setChecked(m_Anpassen[i]);
    cbMonOhneRand->setChecked(m_OhneRand[i]);
    m_Unterdrueckt = false;
    pnHauptmonitor->hide();
    pnMonitor->show();
}

void TFrameRennbildschirm::MonitorFlagsGeaendert()
{
    // The main monitor has no entry in the working copy, so nothing is stored for 0.
    if (m_Unterdrueckt || m_Monitor < 1 || m_Monitor > 8)
        return;
    const auto i = static_cast<std::size_t>(m_Monitor);
    m_Startampel[i] = cbMonStartampel->isChecked();
    m_Anpassen[i] = cbMonScreenAnpassen->isChecked();
    m_OhneRand[i] = cbMonOhneRand->isChecked();
}
