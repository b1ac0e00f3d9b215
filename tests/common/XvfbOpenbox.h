// A private X server (Xvfb) with the openbox window manager, for the window tests that depend
// on a real window manager: window states, the frame around a window, sizes after a state
// change. The offscreen platform of the other tests has no window manager: there a maximised
// window is simply as large as the screen, and a frame has no size.
//
// Test suites whose name ends in "Openbox" form this tier. CTest runs them in processes of their
// own with LW_FENSTERMANAGER=openbox (cmake/LwSuiteTests.cmake); main() (TestMain.cpp) then
// starts the server and the window manager before the QApplication exists, sets DISPLAY and the
// xcb platform without OpenGL (QT_XCB_GL_INTEGRATION=none: no window of the tier needs it, and
// Qt's GLX integration would load the machine's Mesa driver, whose unloading leaves a block
// that LeakSanitizer reports; QT_XCB_GL_INTEGRATION=xcb_glx in the environment brings it back),
// and stops both when the program ends. Elsewhere these suites skip
// (OpenboxLaeuft() is false).
//
// The server picks a free display itself (-displayfd), so test processes run side by side. Its
// screen is 1024 x 768: the smallest screen the program is laid out for. Both processes end with
// the test program, also when it crashes (parent-death signal).
//
// Two monitors (suites whose name ends in "ZweiMonitore", LW_FENSTERMANAGER=zweimonitore): Xvfb
// knows one screen only, so Xorg with the dummy video driver runs instead, from an xorg.conf
// written to a temporary folder, with one 2560 x 800 screen that `xrandr --setmonitor` splits
// into two 1280 x 800 monitors side by side (the left one primary); Qt sees two screens and
// openbox two monitors. Xorg runs as the user, on a free display (-displayfd).
//
// Uses no Qt: it runs before the application object exists.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TXvfbOpenbox
{
public:
    static constexpr int BildschirmBreite = 1024;
    static constexpr int BildschirmHoehe = 768;
    // Each of the two monitors; the right one starts at x = MonitorBreite.
    static constexpr int MonitorBreite = 1280;
    static constexpr int MonitorHoehe = 800;

    TXvfbOpenbox() = default;
    TXvfbOpenbox(const TXvfbOpenbox&) = delete;
    TXvfbOpenbox& operator=(const TXvfbOpenbox&) = delete;
    ~TXvfbOpenbox() { Stoppe(); }

    // Starts Xvfb (or, with zweiMonitore, Xorg split into two monitors), then openbox on it,
    // and returns once openbox has taken the screen (the root window names the window
    // manager's check window). False with the reason in fehler.
    bool Starte(std::string* fehler, bool zweiMonitore = false);
    void Stoppe();

    // ":<n>", the display to set as DISPLAY (empty before Starte succeeded).
    const std::string& Display() const { return m_Display; }

private:
    bool StarteServer(const std::vector<std::string>& argv, const char* name, int rohrSchreiben,
                      int rohrLesen, std::string* fehler);
    bool TeileInZweiMonitore(std::string* fehler) const;
    bool WarteAufFenstermanager(std::string* fehler) const;

    pid_t m_Server = 0;
    pid_t m_Fenstermanager = 0;
    std::string m_Display;
    std::string m_Ordner; // Xorg's configuration and log (two monitors only)
};

// True in a process of the tier, once its window manager runs (set by main()); with two
// monitors both are true.
bool OpenboxLaeuft();
void SetzeOpenboxLaeuft(bool laeuft);
bool ZweiMonitoreLaufen();

// Holds the tier's window manager still (SIGSTOP) while it lives, as a loaded machine does
// between two of its steps; it goes on (SIGCONT) when this goes. Requests to it wait in the X
// server meanwhile: a window mapped now stays unmapped until then. Never held inside a server
// grab of its own (that would hold every client of the X server): met inside one, it runs on
// until the grab has ended and is held then. Holds nothing (Angehalten() is false) where no
// window manager of the tier runs.
class TFenstermanagerAngehalten
{
public:
    TFenstermanagerAngehalten();
    ~TFenstermanagerAngehalten();
    TFenstermanagerAngehalten(const TFenstermanagerAngehalten&) = delete;
    TFenstermanagerAngehalten& operator=(const TFenstermanagerAngehalten&) = delete;
    bool Angehalten() const { return m_Pid > 0; }
    // How often it was met inside a server grab of its own and let run on.
    int ImGriffGetroffen() const { return m_Griffe; }

private:
    pid_t m_Pid = 0;
    int m_Griffe = 0;
};

// Asks the window manager to close the top-level window with that X id (_NET_CLOSE_WINDOW), as
// its close button or Alt+F4 does: the window gets WM_DELETE_WINDOW from openbox. False when
// the display of DISPLAY cannot be reached.
bool SchliesseUeberFenstermanager(unsigned long fenster);

// Asks the window manager to move the top-level window's frame to x, y (_NET_MOVERESIZE_WINDOW,
// north-west gravity), as the user's drag of its title bar does. False without a display.
bool VerschiebeUeberFenstermanager(unsigned long fenster, int x, int y);
// Asks the window manager to make the top-level window breite x hoehe (_NET_MOVERESIZE_WINDOW,
// north-west gravity), as the user's drag of its frame's corner does; the window manager keeps
// it within the least size the window asks for. False without a display.
bool GroesseUeberFenstermanager(unsigned long fenster, int breite, int hoehe);

// Asks the window manager to maximise the top-level window (or to end its maximised state), as
// the maximise button of its title bar does (_NET_WM_STATE from the user). False without a
// display.
bool MaximiereUeberFenstermanager(unsigned long fenster, bool maximiert);
// Asks the window manager to minimise the top-level window, as its title bar's button does
// (WM_CHANGE_STATE, iconic). False without a display.
bool MinimiereUeberFenstermanager(unsigned long fenster);
// Asks the window manager to bring the top-level window back and activate it, as a click on it
// in the task bar does (_NET_ACTIVE_WINDOW from a pager). False without a display.
bool AktiviereUeberFenstermanager(unsigned long fenster);

// The state the window manager has given a top-level window: minimised (WM_STATE iconic),
// maximised (both maximised states in _NET_WM_STATE). Both false when it cannot be read.
struct TXFensterZustand
{
    bool Minimiert = false;
    bool Maximiert = false;
};
TXFensterZustand XFensterZustand(unsigned long fenster);

// True once the window manager manages the top-level window with that X id (it has set the
// window's WM_STATE): before that it ignores requests about the window.
bool VomFenstermanagerVerwaltet(unsigned long fenster);

// What the X server knows of a top-level window: its own size and corner and the rectangle of the
// frame the window manager put around it (the window's ancestor below the root), in root
// coordinates. All 0 when the window or the display cannot be reached.
struct TXFensterMasse
{
    int Breite = 0, Hoehe = 0;
    int ClientX = 0, ClientY = 0; // the window's own corner in root coordinates
    int RahmenX = 0, RahmenY = 0, RahmenBreite = 0, RahmenHoehe = 0;
};
TXFensterMasse XFensterMasse(unsigned long fenster);

// The test programs' entry point starts the tier when the environment asks for it; false with
// the reason when it was asked for and could not start.
bool StarteFenstermanagerFallsVerlangt(TXvfbOpenbox& wm, std::string* fehler);
