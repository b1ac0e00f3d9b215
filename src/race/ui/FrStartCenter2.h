// The start centre: the first centre of the main window, where a single race or a series race
// is prepared, and the hub of the frame events.
//
// The frame holds the tool strip, the left panel with the frame bar ("Einfaches Rennen",
// "Serien Rennen", "Infos"), the splitter and the page control with the pages "Einfaches
// Rennen" (the single-race page TFrameRennen2 or, while a series is active, the series page
// TFrameSerienRennen), "CU-ControlCenter" and "  Optionen  " (the race options of the session,
// TFrameOptionenRennen at its place 2).
//
// A start opens the race window (TFormRennScreen) without a parent, so that minimising the
// main window leaves it alone; the window frees itself when it closes and tells the main
// window with "RennScreenClose", which calls RennScreenGeschlossen. When its devices cannot be
// opened, the start centre sends "RennScreenClose" itself and frees the window.
//
// The width of the left panel is kept as "StartCenterSplitter" (read at creation, 200 when 0
// or missing; written when the frame is destroyed).
//
// Main thread only.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QSplitter;
class QTabWidget;
class QToolBox;
class QToolButton;
class TFormRennScreen;
class TFrameBarListObjects;
class TFrameControlCenterCU;
class TFrameInfoEinstellungen;
class TFrameOptionenRennen;
class TFrameRennen2;
class TFrameSerienRennen;
class TRennScreenDienste;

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
    // for a Control Unit track. Every name is then passed on to the single-race page.
    void FrameChange(const QString& name);
    // The race window closed: make the centre ready for the next start.
    void RennScreenGeschlossen();
    // The main window's start: the values and the driver and car lists are loaded when the
    // centre is first shown (the main window opens on its logo); until then refreshing,
    // storing and the codes wait, and the session keeps its values.
    void LadeBeimErstenZeigen();
    bool LadenAusstehend() const { return m_LadenAusstehend; }

    // Stores the values, makes the session's track the active track and opens the race
    // window. A track that cannot be loaded (or none chosen) is reported and starts nothing:
    // no race runs on the previous track's devices.
    bool StarteEinfachesRennen();
    // Stores the values and the series, makes the series track active, empties the lanes and
    // takes the current heat's lanes; then opens the race window.
    bool StarteSerienRennen();
    // Creates and shows the race window and minimises the main window; false when its devices
    // could not be opened.
    bool StarteRennScreen();

    // The open race window (null when none).
    TFormRennScreen* RennScreen() const;
    // The services the race window is given; nullptr: the program's own.
    TRennScreenDienste* RennScreenDienste = nullptr;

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
    TFrameRennen2* FrameRennen2 = nullptr;
    TFrameOptionenRennen* FrameOptionenRennen = nullptr;
    TFrameControlCenterCU* FrameControlCenterCU = nullptr;
    // The race list bars of the frame bar's first two items.
    TFrameBarListObjects* EinfachStartCenter = nullptr;
    TFrameBarListObjects* SerieStartCenter = nullptr;
    // The info page of the item "Infos"; it receives the frame events after the race page.
    QPointer<TFrameInfoEinstellungen> FrameInfoEinstellungen;
    // The series page; shown instead of the single-race page while a series is active.
    TFrameSerienRennen* SerienRennenFalse = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ZeigeCUSeite(bool sichtbar);
    void HalteLinkenBereichLesbar();
    void SeiteGewechselt(int index);
    // A race list bar of the kind in the frame bar's item, wired to this centre.
    TFrameBarListObjects* NeueRennListe(int item, int listArt);

    bool m_CUSeiteSichtbar = true;
    bool m_LadenAusstehend = false;
    QPointer<TFormRennScreen> m_RennScreen;
};
