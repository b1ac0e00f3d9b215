/*
 * Keeps the race option pages in one tab widget and moves their values between the controls and
 * the session. Each group has a selector naming the place where its options are edited; LadeWerte
 * shows and fills the pages whose selector equals the given place, and SpeichereWerte writes back
 * by the same test. The constructor builds the pages once, so changing the place only shows and
 * hides tabs. After a track change AktualisiereFuerRennbahn narrows the visible pages further,
 * relying on the m_Geladen flags of the last LadeWerte.
 */
#include "race/ui/FrOptionenRennen.h"

#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "datacenter/ui/FrExplorer.h"
#include "online/ui/FrOnline.h"
#include "race/ui/FrBestrafung.h"
#include "race/ui/FrColorFahrerFahrzeug.h"
#include "race/ui/FrLapwerkTanken.h"
#include "scripting/ui/FrAddOn.h"
#include "sound/UAudioEventItems.h"
#include "sound/ui/FrAudiomanager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// Name under which the chosen inner tab of the tank page is stored; the constructor both reads and
// writes it.
const QString SeitenIndexWert = QStringLiteral("cTankSimuPageIndex");

QLabel* Hinweis(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A page that one frame fills.
template <class Frame> Frame* FuelleOptionsSeite(QWidget* seite)
{
    // Frame must be constructible from the parent widget alone. TFrameAudioManager takes a second
    // argument and therefore has a build method of its own.
    auto* frame = new Frame(seite);
    auto* layout = new QVBoxLayout(seite);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return frame;
}

} // namespace

TFrameOptionenRennen::TFrameOptionenRennen(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrameOptionenRennen"));
    pcOptionen = new QTabWidget(this);
    pcOptionen->setObjectName(QStringLiteral("pcOptionen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcOptionen);

    BaueTankSimulation(NeueSeite(grTankSimulation, QStringLiteral("tsTankSimulation"),
                                 QStringLiteral("TankSimulation")));
    NeueSeite(grFruehstarter, QStringLiteral("tsFruehstarter"),
              QStringLiteral("Frühstarter-Bestrafung"));
    NeueSeite(grTastenBestrafung, QStringLiteral("tsTastenBestrafung"),
              QStringLiteral("Tasten-Bestrafung"));
    // Takes no page argument but fetches two from m_Seiten, so the pages for grFruehstarter and
    // grTastenBestrafung must already have been created.
    BaueBestrafungen();
    BaueAudioManager(NeueSeite(grAudioManager, QStringLiteral("tsAudioManager"),
                               QStringLiteral("AudioManager")));
    BaueKategorie(
        NeueSeite(grKategorie, QStringLiteral("tsKategorie"), QStringLiteral("Kategorieauswahl")));
    BaueSlotFarben(NeueSeite(grSlotFarben, QStringLiteral("tsSlotFarben"),
                             QStringLiteral("Spur/Regler-Farben")));
    FrameAddon = FuelleOptionsSeite<TFrameAddon>(
        NeueSeite(grAddOn, QStringLiteral("tsAddOn"), QStringLiteral("AddOn Aktivierung")));
    BaueChaos(NeueSeite(grChaos, QStringLiteral("tsChaos"), QStringLiteral("Chaos-Optionen")));
    FrameOnline = FuelleOptionsSeite<TFrameOnline>(
        NeueSeite(grOnline, QStringLiteral("tsOnline"), QStringLiteral("Lapwerk Online")));
    // Done before the handler below is connected, so choosing the first page during construction
    // does not reach it.
    pcOptionen->setCurrentIndex(0);
    connect(pcOptionen, &QTabWidget::currentChanged, this, [this](int index) {
        // Compared by widget and not by number, so the test does not depend on the position of the
        // tab. The add-on list is refreshed whenever its page comes to the front, also when code
        // and not the user switches to it.
        if (pcOptionen->widget(index) == m_Seiten[grAddOn])
            FrameAddon->Aktualisiere();
    });

    // Restored before the handler is connected, so reading the stored tab does not write it
    // straight back. Only 0 and 1 are accepted because the tank page has two tabs; a stored 5
    // leaves the first one in front.
    const int seite = RegLeseInteger(RegKeyEinstellungen, SeitenIndexWert, 0);
    if (seite == 0 || seite == 1)
        pcTankSimulation->setCurrentIndex(seite);
    connect(pcTankSimulation, &QTabWidget::currentChanged, this, [](int index) {
        RegSchreibeString(RegKeyEinstellungen, SeitenIndexWert, QString::number(index));
    });
}

// Tabs appear in the order of these calls, while m_Seiten is indexed by group number. The rest of
// the class finds a tab through its widget, so the two orders need not agree. The page is created
// without a parent because addTab() puts it under the tab widget, which then owns it.
QWidget* TFrameOptionenRennen::NeueSeite(int gruppe, const QString& name, const QString& titel)
{
    auto* seite = new QWidget;
    seite->setObjectName(name);
    pcOptionen->addTab(seite, titel);
    m_Seiten[gruppe] = seite;
    return seite;
}

void TFrameOptionenRennen::BaueAudioManager(QWidget* seite)
{
    // Starts without an audio level; LadeGruppe supplies one through SetzeEbene when the page is
    // loaded.
    FrameAudioManager = new TFrameAudioManager(seite, nullptr);
    auto* layout = new QVBoxLayout(seite);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrameAudioManager);
}

void TFrameOptionenRennen::BaueTankSimulation(QWidget* seite)
{
    pcTankSimulation = new QTabWidget(seite);
    pcTankSimulation->setObjectName(QStringLiteral("pcTankSimulation"));
    auto* allgemein = new QWidget;
    cbTankSimulationEin = new QCheckBox(QStringLiteral("TankSimulation Einschalten"), allgemein);
    cbTankSimulationEin->setObjectName(QStringLiteral("cbTankSimulationEin"));
    auto* allgemeinLayout = new QVBoxLayout(allgemein);
    allgemeinLayout->addWidget(cbTankSimulationEin);
    allgemeinLayout->addStretch();
    pcTankSimulation->addTab(allgemein, QStringLiteral("TankSimulation"));

    auto* lapwerk = new QWidget;
    // The start centre mode shows both groups of the refuelling frame but not the consumption
    // switch meant for car pages.
    FrameLapwerkTanken = new TFrameLapwerkTanken(lapwerk, ltmStartCenter);
    FrameLapwerkTanken->setObjectName(QStringLiteral("FrameOptionenRennenLapwerkTankenAnalog"));
    auto* lapwerkLayout = new QVBoxLayout(lapwerk);
    lapwerkLayout->setContentsMargins(0, 0, 0, 0);
    lapwerkLayout->addWidget(FrameLapwerkTanken);
    pcTankSimulation->addTab(lapwerk, QStringLiteral("Einstellungen für Lapwerk-Tanken"));

    auto* layout = new QVBoxLayout(seite);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcTankSimulation);
}

void TFrameOptionenRennen::BaueBestrafungen()
{
    // The pages come from m_Seiten because NeueSeite created them beforehand; only their content
    // is added here.
    QWidget* frueh = m_Seiten[grFruehstarter];
    FrFruehstarter = new TFrameBestrafung(frueh);
    FrFruehstarter->setObjectName(QStringLiteral("FrameOptionenRennenFrFruehstarter"));
    cbFruehStartKeinAbbruch =
        new QCheckBox(QStringLiteral("Rennen nach einem Frühstart nicht abbrechen"), frueh);
    cbFruehStartKeinAbbruch->setObjectName(QStringLiteral("cbFruehStartKeinAbbruch"));
    auto* fruehLayout = new QVBoxLayout(frueh);
    fruehLayout->addWidget(Hinweis(
        frueh, QStringLiteral("Hinweis:  Dieser Dialog ist für eine Rennbahn mit CU 30352 nicht "
                              "aktiviert !")));
    fruehLayout->addWidget(FrFruehstarter);
    fruehLayout->addWidget(cbFruehStartKeinAbbruch);
    fruehLayout->addStretch();

    QWidget* tasten = m_Seiten[grTastenBestrafung];
    FrTastenBestrafung = new TFrameBestrafung(tasten);
    FrTastenBestrafung->setObjectName(QStringLiteral("FrameOptionenRennenFrTastenBestrafung"));
    auto* tastenLayout = new QVBoxLayout(tasten);
    tastenLayout->addWidget(
        Hinweis(tasten, QStringLiteral("Diese Bestrafung wird über die Tasten "
                                       "1-8 während dem Rennen ausgesprochen")));
    tastenLayout->addWidget(FrTastenBestrafung);
    tastenLayout->addStretch();
}

void TFrameOptionenRennen::BaueSlotFarben(QWidget* seite)
{
    auto* layout = new QVBoxLayout(seite);
    layout->setSpacing(0);
    // Slots count from 1 while ColorFrames counts from 0: slot 1 is ColorFrames[0] and slot 8 is
    // ColorFrames[7]. SetzeSlot ties each frame to its slot, so loading and storing can simply
    // walk the list without passing a number.
    for (int n = 1; n <= 8; ++n) {
        auto* frame = new TFrameColorFahrerFahrzeug(seite);
        frame->setObjectName(QStringLiteral("ColorFrame%1").arg(n));
        frame->SetzeSlot(n);
        frame->lblSlot->setText(QStringLiteral("Spur %1").arg(n));
        layout->addWidget(frame);
        ColorFrames << frame;
    }
    cbColorDigRennbahn = new QCheckBox(
        QStringLiteral("Diese Farben auch für alle digitale Rennbahnen verwenden"), seite);
    cbColorDigRennbahn->setObjectName(QStringLiteral("cbColorDigRennbahn"));
    layout->addWidget(cbColorDigRennbahn);
    layout->addStretch();
}

void TFrameOptionenRennen::BaueChaos(QWidget* seite)
{
    // Both radio buttons get this box as their parent. Qt makes radio buttons with the same parent
    // exclusive, so choosing one clears the other; moving one to another parent would end that.
    auto* bestrafung = new QGroupBox(
        QStringLiteral("Bestrafung bei Chaos über Digitalen Eingang (zus. Hardware notwendig)"),
        seite);
    rbStrafeChaosSlotDirekt = new QRadioButton(QStringLiteral("Direkte Bestrafung"), bestrafung);
    rbStrafeChaosSlotDirekt->setObjectName(QStringLiteral("rbStrafeChaosSlotDirekt"));
    rbStrafeChaosSlotStrafkatalog = new QRadioButton(
        QStringLiteral("Bestrafung über Strafkatalog (Strafe: Chaos Slot aktiviert)"), bestrafung);
    rbStrafeChaosSlotStrafkatalog->setObjectName(QStringLiteral("rbStrafeChaosSlotStrafkatalog"));
    auto* bestrafungLayout = new QVBoxLayout(bestrafung);
    bestrafungLayout->addWidget(rbStrafeChaosSlotDirekt);
    bestrafungLayout->addWidget(rbStrafeChaosSlotStrafkatalog);

    auto* optionen = new QGroupBox(QStringLiteral("Optionen bei Chaos (Pause)"), seite);
    // The box is captured as the parent of the switches, so they belong to it from the start; the
    // loop below only sets their order.
    auto schalter = [optionen](const QString& text, const QString& name) {
        auto* c = new QCheckBox(text, optionen);
        c->setObjectName(name);
        return c;
    };
    cbBestDialog = schalter(QStringLiteral("Bestrafungsdialog bei Chaos anzeigen "),
                            QStringLiteral("cbBestDialog"));
    cbChaosRundenzeitAngehalten =
        schalter(QStringLiteral("Bei einem Chaos wird die Rundenzeit der Fahrer angehalten "
                                "(Nachlaufzeit wird zur Rundenzeit addiert)"),
                 QStringLiteral("cbChaosRundenzeitAngehalten"));
    cbChaosRennzeitOhneNachlaufzeit =
        schalter(QStringLiteral("Bei einem Chaos wird die Nachlaufzeit nicht zur Rennzeit addiert"),
                 QStringLiteral("cbChaosRennzeitOhneNachlaufzeit"));
    cbChaosRennzeitLaeuftWeiter =
        schalter(QStringLiteral("Bei einem Chaos läuft die Rennzeit weiter"),
                 QStringLiteral("cbChaosRennzeitLaeuftWeiter"));
    auto* optionenLayout = new QVBoxLayout(optionen);
    for (QCheckBox* c : {cbBestDialog, cbChaosRundenzeitAngehalten, cbChaosRennzeitOhneNachlaufzeit,
                         cbChaosRennzeitLaeuftWeiter})
        optionenLayout->addWidget(c);

    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(bestrafung);
    layout->addWidget(optionen);
    layout->addStretch();
}

void TFrameOptionenRennen::BaueKategorie(QWidget* seite)
{
    // Builds one column of heading and tree and returns both parts. The column layout has no
    // parent yet and must be added to another layout, which happens below through baeume.
    auto spalte = [seite](const QString& titel, const QString& name) {
        auto* explorer = new TFrameExplorer(seite);
        explorer->setObjectName(name);
        auto* layout = new QVBoxLayout;
        layout->addWidget(new QLabel(titel, seite));
        layout->addWidget(explorer, 1);
        return std::pair{explorer, layout};
    };
    auto [fahrer, fahrerLayout] = spalte(QStringLiteral("Fahrer aus folgenden Kategorien sichtbar"),
                                         QStringLiteral("FrExplorerFahrer"));
    auto [fahrzeug, fahrzeugLayout] =
        spalte(QStringLiteral("Fahrzeuge aus folgenden Kategorien sichtbar"),
               QStringLiteral("FrExplorerFahrzeug"));
    // Kept as members because the button's handler and the load and store methods need the trees
    // long after this method has returned.
    FrExplorerFahrer = fahrer;
    FrExplorerFahrzeug = fahrzeug;
    btnKategorieAktualisieren = new QPushButton(QStringLiteral("Aktualisieren"), seite);
    btnKategorieAktualisieren->setObjectName(QStringLiteral("btnKategorieAktualisieren"));
    // Reads the categories again, keeping what is ticked.
    connect(btnKategorieAktualisieren, &QPushButton::clicked, this, [this] {
        // The argument is worked out before the call, so the ticks are read from the old tree
        // before LadeKategorien rebuilds it. The first argument is the kind of category: 0 for
        // drivers, 1 for vehicles.
        FrExplorerFahrer->LadeKategorien(0, FrExplorerFahrer->ErzeugeFilter());
        FrExplorerFahrzeug->LadeKategorien(1, FrExplorerFahrzeug->ErzeugeFilter());
    });

    auto* baeume = new QHBoxLayout;
    baeume->addLayout(fahrerLayout);
    baeume->addLayout(fahrzeugLayout);
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(Hinweis(seite, QStringLiteral("Hier legen Sie fest, aus welcher "
                                                    "Fahrer-/Fahrzeugkategorie die Auswahl "
                                                    "erfolgen soll")));
    layout->addLayout(baeume, 1);
    layout->addWidget(btnKategorieAktualisieren, 0, Qt::AlignLeft);
}

// Gives the place where a group is edited, to be compared with the ort passed to LadeWerte and
// SpeichereWerte. The value comes from the general settings, so the user's choice there moves a
// whole page from one place to another. -1 stands for no place: an unknown group, or settings that
// are not available.
int TFrameOptionenRennen::Selektor(int gruppe)
{
    // The online page has no setting of its own and belongs to the session in every case, so it is
    // answered before GlobalData is looked at.
    if (gruppe == grOnline)
        return OptionenQuelleSession;
    if (!GlobalData)
        return -1;
    const tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    switch (gruppe) {
    case grTankSimulation:
        return a.cbTankSimulation;
    case grFruehstarter:
        return a.cbFruehstarter;
    case grTastenBestrafung:
        return a.cbTastenBestrafung;
    case grAudioManager:
        return a.cbAudioManager;
    case grKategorie:
        return a.cbKategorie;
    case grSlotFarben:
        return a.cbSlotFarben;
    case grAddOn:
        return a.cbAddOn;
    // The selector of the chaos page is called cbOptionen, unlike the others, whose names match
    // their group.
    case grChaos:
        return a.cbOptionen;
    default:
        return -1;
    }
}

bool TFrameOptionenRennen::SeiteSichtbar(int gruppe) const
{
    // Asks whether the tab is offered at all, not whether it is in front. A page behind another
    // one still counts as visible here.
    return pcOptionen->isTabVisible(pcOptionen->indexOf(m_Seiten[gruppe]));
}

void TFrameOptionenRennen::ZeigeSeite(int gruppe, bool sichtbar)
{
    pcOptionen->setTabVisible(pcOptionen->indexOf(m_Seiten[gruppe]), sichtbar);
}

// Walks the groups in number order, shows those edited at ort and fills only these. If just
// grKategorie and grChaos match, the other tabs vanish, and the one with the lower group number
// comes to the front. If no group matches, the current page is not changed.
void TFrameOptionenRennen::LadeWerte(int ort)
{
    int erste = -1;
    for (int g = 0; g < AnzahlGruppen; ++g) {
        const bool sichtbar = Selektor(g) == ort;
        // Remembered apart from the tab's visibility, because AktualisiereFuerRennbahn may hide a
        // loaded page and must know later that it can come back.
        m_Geladen[g] = sichtbar;
        ZeigeSeite(g, sichtbar);
        if (!sichtbar)
            continue;
        if (erste < 0)
            erste = g;
        LadeGruppe(g);
    }
    if (erste >= 0)
        pcOptionen->setCurrentWidget(m_Seiten[erste]);
}

void TFrameOptionenRennen::SpeichereWerte(int ort)
{
    // Goes by the selector and not by visible tabs, so a page hidden for a Control Unit track is
    // stored too and keeps its entries.
    for (int g = 0; g < AnzahlGruppen; ++g)
        if (Selektor(g) == ort)
            SpeichereGruppe(g);
}

// Copies one group from the session into its controls. Each case has its counterpart in
// SpeichereGruppe, apart from the audio level; a new option must be added to both, or it is shown
// but not kept.
void TFrameOptionenRennen::LadeGruppe(int gruppe)
{
    const tSession& s = GlobalData->Session;
    const tOptionenRennen& o = s.OptionenRennen;
    switch (gruppe) {
    case grTankSimulation:
        cbTankSimulationEin->setChecked(o.cbTankSimulationEin);
        FrameLapwerkTanken->LadeWerte(o.TankSimuVerbrauch);
        break;
    case grFruehstarter:
        FrFruehstarter->SetzeWerte(o.FruehStarter);
        cbFruehStartKeinAbbruch->setChecked(o.cbFruehStartKeinAbbruch);
        break;
    case grTastenBestrafung:
        FrTastenBestrafung->SetzeWerte(o.TastenBestrafung);
        break;
    // Uses the shared AudioEventItems when the session has no global level. The editor gets the
    // object itself and not a copy, which is why SpeichereGruppe has nothing to do for this group.
    case grAudioManager:
        // The "Global" level is edited in place; the place's owner writes it with the options.
        FrameAudioManager->SetzeEbene(s.AudioGlobal ? s.AudioGlobal : AudioEventItems);
        FrameAudioManager->AlleNodesSchliessen();
        break;
    case grKategorie:
        // The stored filter is handed over together with the kind of category, so the tree can be
        // built with the matching entries ticked. ErzeugeFilter is the way back when storing.
        FrExplorerFahrer->LadeKategorien(0, o.KategorieFahrer);
        FrExplorerFahrzeug->LadeKategorien(1, o.KategorieFahrzeug);
        break;
    case grSlotFarben:
        // The frames know their slot since construction and fetch their own colours, so only the
        // switch below is read from the options here.
        for (TFrameColorFahrerFahrzeug* f : ColorFrames)
            f->Anzeigen();
        cbColorDigRennbahn->setChecked(o.cbColorDigRennbahn);
        break;
    case grChaos:
        rbStrafeChaosSlotDirekt->setChecked(o.rbStrafeChaosSlotDirekt);
        rbStrafeChaosSlotStrafkatalog->setChecked(o.rbStrafeChaosSlotStrafkatalog);
        cbBestDialog->setChecked(o.cbBestDialog);
        cbChaosRundenzeitAngehalten->setChecked(o.cbChaosRundenzeitAngehalten);
        cbChaosRennzeitOhneNachlaufzeit->setChecked(o.cbChaosRennzeitOhneNachlaufzeit);
        cbChaosRennzeitLaeuftWeiter->setChecked(o.cbChaosRennzeitLaeuftWeiter);
        break;
    // The add-on and online frames load and store by themselves; nothing from the options is
    // passed to them.
    case grAddOn:
        FrameAddon->LadeAddOns();
        break;
    case grOnline:
        FrameOnline->LadeWerte();
        break;
    default:
        break;
    }
}

// Writes the controls of one group back into the session held in memory, which is all this class
// changes. Groups not named here, such as the audio level, end in the default case.
void TFrameOptionenRennen::SpeichereGruppe(int gruppe)
{
    tOptionenRennen& o = GlobalData->Session.OptionenRennen;
    switch (gruppe) {
    case grTankSimulation:
        o.cbTankSimulationEin = cbTankSimulationEin->isChecked();
        FrameLapwerkTanken->SpeichereWerte(o.TankSimuVerbrauch);
        break;
    case grFruehstarter:
        FrFruehstarter->HoleWerte(o.FruehStarter);
        o.cbFruehStartKeinAbbruch = cbFruehStartKeinAbbruch->isChecked();
        break;
    case grTastenBestrafung:
        FrTastenBestrafung->HoleWerte(o.TastenBestrafung);
        break;
    case grKategorie:
        o.KategorieFahrer = FrExplorerFahrer->ErzeugeFilter();
        o.KategorieFahrzeug = FrExplorerFahrzeug->ErzeugeFilter();
        break;
    case grSlotFarben:
        // The counterpart of Anzeigen: each frame puts the colours of its own slot back.
        for (TFrameColorFahrerFahrzeug* f : ColorFrames)
            f->Uebernehmen();
        o.cbColorDigRennbahn = cbColorDigRennbahn->isChecked();
        break;
    case grChaos:
        o.rbStrafeChaosSlotDirekt = rbStrafeChaosSlotDirekt->isChecked();
        o.rbStrafeChaosSlotStrafkatalog = rbStrafeChaosSlotStrafkatalog->isChecked();
        o.cbBestDialog = cbBestDialog->isChecked();
        o.cbChaosRundenzeitAngehalten = cbChaosRundenzeitAngehalten->isChecked();
        o.cbChaosRennzeitOhneNachlaufzeit = cbChaosRennzeitOhneNachlaufzeit->isChecked();
        o.cbChaosRennzeitLaeuftWeiter = cbChaosRennzeitLaeuftWeiter->isChecked();
        break;
    case grAddOn:
        FrameAddon->SpeichereEingaben();
        break;
    case grOnline:
        FrameOnline->SpeichereWerte();
        break;
    default: // the audio level is edited in place
        break;
    }
}

// Brings the add-on page up to date after the list of add-ons has changed, without losing what is
// entered on it.
void TFrameOptionenRennen::AktualisiereAddOns()
{
    if (!GlobalData || !GlobalData->AddOnListeGeaendert)
        return;
    // If the add-ons are edited at another place, the method leaves before the flag is cleared, so
    // the change stays noted for a later call.
    if (Selektor(grAddOn) != OptionenQuelleSession)
        return;
    // The order matters: storing first puts the current entries where LadeAddOns can read them
    // again. Loading first would overwrite them. The flag is cleared last, once the page shows the
    // new list.
    FrameAddon->SpeichereEingaben();
    FrameAddon->LadeAddOns();
    GlobalData->AddOnListeGeaendert = false;
}

// Call this after the active track has changed and after LadeWerte, whose m_Geladen flags it
// reads.
void TFrameOptionenRennen::AktualisiereFuerRennbahn()
{
    const bool cuBahn = GlobalData && GlobalData->RunTime.CUBahn;
    // These two pages do not apply on a Control Unit track. Combining the track with m_Geladen
    // keeps a page edited elsewhere from appearing: a loaded tank page goes away on a Control Unit
    // track and returns on the next other track, while one that was not loaded stays hidden on
    // both.
    for (int g : {grTankSimulation, grFruehstarter})
        ZeigeSeite(g, m_Geladen[g] && !cuBahn);
    // Must follow the loop, since the choice of page depends on which tabs are visible now.
    WaehleStartCenterSeite();
    // The mode itself stays the same; passing it again makes the frame look at the current track
    // once more.
    FrameLapwerkTanken->ZeigeModus(FrameLapwerkTanken->Modus());
}

// Brings the first session page that is visible to the front. Both conditions are needed: a group
// may belong to the session and still be hidden because of the track.
void TFrameOptionenRennen::WaehleStartCenterSeite()
{
    for (int g = 0; g < grOnline; ++g) {
        if (Selektor(g) == OptionenQuelleSession && SeiteSichtbar(g)) {
            pcOptionen->setCurrentWidget(m_Seiten[g]);
            return;
        }
    }
    // Reached only if no page numbered below grOnline qualified, so the online page comes to the
    // front as the last resort and not merely because it is visible.
    if (SeiteSichtbar(grOnline))
        pcOptionen->setCurrentWidget(m_Seiten[grOnline]);
}
