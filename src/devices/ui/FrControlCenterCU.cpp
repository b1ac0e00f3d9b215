/*
 * Joins three independent frames into one tabbed editor for a tControlCenterCU. SetDaten and
 * GetDaten split the record the same way: the refuelling values and the curve table go to their
 * own frames, and the car settings frame gets the whole record. The car settings frame can ask for
 * another tab through two callbacks, so it needs no knowledge of the tab widget. InitAnzeige
 * decides which tabs are visible from the global Control Unit settings.
 */
#include "devices/ui/FrControlCenterCU.h"

#include "core/ULkData.h"
#include "devices/ui/FrFahrzeugEinstellungenCU.h"
#include "devices/ui/FrProfileCU.h"
#include "race/UTankSimulation.h"
#include "race/ui/FrLapwerkTanken.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Adding the frame to the layout makes the new page its parent. The page itself has no parent
// until addTab takes it over, so the result must be added to a tab widget.
QWidget* Seite(QWidget* inhalt, const QString& name)
{
    auto* seite = new QWidget;
    seite->setObjectName(name);
    auto* layout = new QVBoxLayout(seite);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(inhalt);
    return seite;
}

} // namespace

TFrameControlCenterCU::TFrameControlCenterCU(QWidget* parent, int modus)
    : QWidget(parent), m_Modus(modus)
{
    setObjectName(QStringLiteral("FrameControlCenterCU"));
    FrameFahrzeugEinstellungen = new TFrameFahrzeugEinstellungenCU(nullptr, modus);
    FrameLapwerkTanken = new TFrameLapwerkTanken(nullptr, modus);
    FrameProfile = new TFrameProfileCU(nullptr);
    pcControlCenter = new QTabWidget(this);
    pcControlCenter->setObjectName(QStringLiteral("pcControlCenter"));
    tsFahrzeug = Seite(FrameFahrzeugEinstellungen, QStringLiteral("tsFahrzeug"));
    tsTanken = Seite(FrameLapwerkTanken, QStringLiteral("tsTanken"));
    tsProfile = Seite(FrameProfile, QStringLiteral("tsProfile"));
    pcControlCenter->addTab(tsFahrzeug, QStringLiteral("Fahrzeug-Einstellungen"));
    pcControlCenter->addTab(tsTanken, QStringLiteral("Lapwerk-Tanken"));
    pcControlCenter->addTab(tsProfile, QStringLiteral("Profile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcControlCenter);

    // The callbacks capture this; the frame holding them is a descendant of this widget and is
    // destroyed with it.
    FrameFahrzeugEinstellungen->OnZeigeTanken = [this] {
        pcControlCenter->setCurrentWidget(tsTanken);
    };
    FrameFahrzeugEinstellungen->OnZeigeProfile = [this] {
        pcControlCenter->setCurrentWidget(tsProfile);
    };
    Leeren();
}

void TFrameControlCenterCU::ZeigeSeite(QWidget* seite, bool sichtbar)
{
    pcControlCenter->setTabVisible(pcControlCenter->indexOf(seite), sichtbar);
}

void TFrameControlCenterCU::InitAnzeige()
{
    // The first tab is selected before others are hidden, so the current page is not one that
    // disappears.
    pcControlCenter->setCurrentWidget(tsFahrzeug);
    // Without global data or on another kind of track the tabs keep the visibility they had.
    if (GlobalData && GlobalData->RunTime.CUBahn) {
        const tCu30352& cu = GlobalData->Cu30352;
        ZeigeSeite(tsTanken, cu.CCU_LapwerkTankenPit || cu.CCU_LapwerkTankenSensoren);
        ZeigeSeite(tsProfile, cu.CCU_ProfileAktiviert);
        FrameFahrzeugEinstellungen->AktualisierePanels();
    }
    FrameLapwerkTanken->ZeigeModus(m_Modus);
}

void TFrameControlCenterCU::ZeigeAlleSeiten()
{
    ZeigeSeite(tsTanken, true);
    ZeigeSeite(tsProfile, true);
}

void TFrameControlCenterCU::SetDaten(const tControlCenterCU& daten)
{
    FrameFahrzeugEinstellungen->SetWerte(daten);
    FrameLapwerkTanken->LadeWerte(daten.TankSimuVerbrauch);
    FrameProfile->SetWerte(daten.CUValuesTabelle);
}

void TFrameControlCenterCU::GetDaten(tControlCenterCU& daten) const
{
    FrameFahrzeugEinstellungen->GetWerte(daten);
    FrameLapwerkTanken->SpeichereWerte(daten.TankSimuVerbrauch);
    FrameProfile->GetWerte(daten.CUValuesTabelle);
}

void TFrameControlCenterCU::Leeren()
{
    // The curves are reset by their own Leeren, not from this record.
    tControlCenterCU leer;
    TankSimuStandardwerte(leer.TankSimuVerbrauch);
    FrameFahrzeugEinstellungen->SetWerte(leer);
    FrameLapwerkTanken->LadeWerte(leer.TankSimuVerbrauch);
    FrameProfile->Leeren();
}
