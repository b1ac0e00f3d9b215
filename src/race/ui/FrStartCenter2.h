// The start centre: the first centre of the main window, where a single race or a series race
// is prepared, and the hub of the frame events.
//
// The frame holds the tool strip, the left panel with the frame bar ("Einfaches Rennen",
// "Serien Rennen", "Infos"), the splitter and the page control with the pages "Einfaches
// Rennen", "CU-ControlCenter" and "  Optionen  ". The pages' own frames (single-race page, series
// page, Control Unit frame, race options, race list bars, info page) are not part of this
// version yet: the pages are empty, and a start is refused (StarteRennScreen gives false) until
// the race window exists.
//
// The width of the left panel is kept as "StartCenterSplitter" (read at creation, 200 when 0
// or missing; written when the frame is destroyed).
//
// Main thread only.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QSplitter;
class QTabWidget;
class QToolBox;
class QToolButton;

class TFrameStartCenter2 : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameStartCenter2(QWidget* owner);
    ~TFrameStartCenter2() override;

    // Session values into the pages; page caption from the series or the favourite name.
    void LadeWerte();
    // The pages' values back into the session.
    void SpeichereWerte();
    // Refresh after master-data changes.
    void Aktualisiere();
    // The start centre was opened by the main window's button.
    void StartCenterClick();
    // Lane codes of the selection rows from the session.
    void SetzeKodierungen();
    // A frame event (compared exactly): "SaveData" stores the values, "FavoChange" sets the
    // page caption, "RennbahnChange" activates the race page and shows "CU-ControlCenter" only
    // for a Control Unit track. Every name is then passed on to the pages.
    void FrameChange(const QString& name);
    // The race window closed: make the centre ready for the next start.
    void RennScreenGeschlossen();

    bool StarteEinfachesRennen();
    bool StarteSerienRennen();
    // Creates and shows the race window; false when it could not be opened.
    bool StarteRennScreen();

    // Caption of the race page for the current session (series, favourite or default).
    static QString RennSeitenTitel();

    QToolButton* btnStartCenter = nullptr;
    QLabel* sLabel1 = nullptr;
    QWidget* sPanel1 = nullptr;
    QToolBox* sFrameBar1 = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QTabWidget* pcRennen = nullptr;
    QWidget* tsRennen = nullptr;
    QWidget* tsControlCenterCU = nullptr;
    QWidget* tsOptionen = nullptr;

private:
    void ZeigeCUSeite(bool sichtbar);
    void SeiteGewechselt(int index);

    bool m_CUSeiteSichtbar = true;
};
