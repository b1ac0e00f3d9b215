// TFrmRennControlCenter ("RennControlCenter"): the race director's dialog over the race
// window. Four pages: corrections of the race data per lane (laps, tank level, consumption),
// every recorded lap of every driver with export, penalties (direct and through the penalty
// catalogue) and printing (winner certificate, the most important race data as a report).
//
// One instance, FrmRennControlCenter, created when the main window is first shown and freed
// with it. The race window refreshes it (Aktualisiere) and shows it modally; the start-light
// sequencer closes it at a start and opens its penalty page.
//
// The active page ("RennControlCenter1") and penalty page ("RennControlCenter2") are read at
// creation and written when the dialog goes; the lap list's column widths are kept under
// "Software\LapwerkV2\RennControlCenterRenndaten".
//
// Threading: window thread. The corrections and penalties are written under
// RealTimeCriticalSection.
#pragma once

#include "core/ui/FBase.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TFrameDirekteBestrafung;
class TFrameStrafkatalog;

class TFrmRennControlCenter : public TFrmBase
{
    Q_OBJECT
public:
    enum Seite { seKorrektur, seRenndaten, seBestrafung, seDrucken };
    enum Strafseite { ssDirekt, ssKatalog };

    explicit TFrmRennControlCenter(QWidget* parent = nullptr);
    ~TFrmRennControlCenter() override;

    // Reloads the corrections and both penalty pages; the lap list is built anew when shown.
    void Aktualisiere();
    // "Speichern": corrections, direct penalties and catalogue points taken over; closes. A
    // correction that cannot be taken over is told and keeps the dialog open.
    void Uebernehmen();
    // -1: the direct-penalty page for a chaos. Otherwise the lane whose driver has this code
    // is chosen on the catalogue (race option) or marked on the direct page; false when no lane
    // with a driver has the code.
    bool ZeigeBestrafung(int kode);
    // The penalty page with the sub-page last used.
    void ZeigeBestrafungsseite();
    void SchliesseWennSichtbar();
    void NachVorne();
    // "Wichtigste Renndaten": the report of the race in the print preview.
    void ErzeugeRennbericht();
    // The lap list of the recorded laps (built when its page is shown).
    void ZeigeRenndaten();

    QTabWidget* PageControl = nullptr;
    QTreeWidget* lvKor = nullptr;
    QCheckBox* cbTankRennStart = nullptr;
    QTreeWidget* lvrd = nullptr;
    QTabWidget* pcBestrafung = nullptr;
    TFrameDirekteBestrafung* FrameDirekteBestrafung = nullptr;
    TFrameStrafkatalog* FrameStrafkatalog = nullptr;
    QPushButton* btnSiegerurkunde = nullptr;
    QPushButton* btnWichtigeRenndaten = nullptr;

    // The editors of correction row 1..8.
    std::array<QComboBox*, 9> KorRunden{};
    std::array<QSpinBox*, 9> KorTank{};
    std::array<QComboBox*, 9> KorVerbrauch{};

    bool RenndatenGebaut() const { return m_RenndatenGebaut; }

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LadeKorrektur();
    bool UebernehmeKorrektur();
    void ErzeugeKorrekturZeilen();
    void SeiteGewechselt(int index);
    void ExportiereRenndaten();
    void DruckeSiegerurkunde();
    void SpeichereSpalten();

    // The driver each correction row was loaded with (empty: no driver, nothing taken over).
    std::array<QString, 9> m_KorFahrer;
    bool m_RenndatenGebaut = false;
    bool m_BerichtLaeuft = false;
};

// The program-wide dialog; nullptr before the main window's first showing.
extern TFrmRennControlCenter* FrmRennControlCenter;
