#include "common/XvfbOpenbox.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

// Generous: the sanitizer trees start eight of these side by side on a loaded two-core machine.
constexpr auto StartFrist = std::chrono::seconds(60);

bool OpenboxLaeuftWert = false;
pid_t FenstermanagerPid = 0; // the running tier's openbox

// Forks and runs argv; the child dies with the test program (also when it crashes) and keeps
// only its standard input and the descriptor offen (-1: none). Its output goes nowhere: Xvfb
// and openbox talk about fonts and keymaps that are no concern of a test.
pid_t StarteKind(const std::vector<std::string>& argv, const std::string& display, int offen)
{
    const pid_t eltern = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != eltern)
        _exit(127);
    if (offen >= 0)
        fcntl(offen, F_SETFD, 0);
    const int nichts = open("/dev/null", O_WRONLY);
    if (nichts >= 0) {
        dup2(nichts, STDOUT_FILENO);
        dup2(nichts, STDERR_FILENO);
    }
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

bool LaeuftNoch(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

void Beende(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto ende = Uhr::now() + std::chrono::seconds(10);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Uhr::now() > ende) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return atom;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, 0 when it names none.
xcb_window_t PruefFenster(xcb_connection_t* c, xcb_window_t fenster, xcb_atom_t atom)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, fenster, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = 0;
    if (r && xcb_get_property_value_length(r) == int(sizeof(xcb_window_t)))
        memcpy(&w, xcb_get_property_value(r), sizeof w);
    free(r);
    return w;
}

// One 2560 x 800 screen on the dummy driver (its CVT mode: the driver refuses reduced blanking);
// no input devices.
const char* const XorgKonfiguration = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "Karte"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "Schirm"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "2560x800" 167.25 2560 2696 2960 3360 800 803 813 831 -hsync +vsync
EndSection
Section "Screen"
  Identifier "Bild"
  Device "Karte"
  Monitor "Schirm"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "2560x800"
    Virtual 2560 800
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "Anordnung"
  Screen "Bild"
EndSection
)";

// Runs argv to its end on the display; its exit code, -1 when it did not end in time.
int LaufeBisZumEnde(const std::vector<std::string>& argv, const std::string& display)
{
    const pid_t pid = StarteKind(argv, display, -1);
    const auto ende = Uhr::now() + StartFrist;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Uhr::now() > ende) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ZweiMonitoreWert = false;

} // namespace

bool TXvfbOpenbox::Starte(std::string* fehler, bool zweiMonitore)
{
    Stoppe();
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0) {
        *fehler = std::string("pipe: ") + strerror(errno);
        return false;
    }
    bool da = false;
    if (zweiMonitore) {
        char ordner[] = "/tmp/lw-xorg-XXXXXX";
        if (!mkdtemp(ordner)) {
            *fehler = std::string("mkdtemp: ") + strerror(errno);
            close(rohr[0]);
            close(rohr[1]);
            return false;
        }
        m_Ordner = ordner;
        const std::string konfiguration = m_Ordner + "/xorg.conf";
        if (FILE* f = fopen(konfiguration.c_str(), "w")) {
            fputs(XorgKonfiguration, f);
            fclose(f);
        }
        da = StarteServer({"Xorg", "-displayfd", std::to_string(rohr[1]), "-config", konfiguration,
                           "-logfile", m_Ordner + "/Xorg.log", "-nolisten", "tcp", "-noreset",
                           "-novtswitch", "-sharevts"},
                          "Xorg", rohr[1], rohr[0], fehler) &&
             TeileInZweiMonitore(fehler);
    } else {
        da = StarteServer(
            {"Xvfb", "-displayfd", std::to_string(rohr[1]), "-screen", "0",
             std::to_string(BildschirmBreite) + "x" + std::to_string(BildschirmHoehe) + "x24",
             "-nolisten", "tcp", "-noreset"},
            "Xvfb", rohr[1], rohr[0], fehler);
    }
    if (!da) {
        Stoppe();
        return false;
    }
    m_Fenstermanager = StarteKind({"openbox", "--sm-disable"}, m_Display, -1);
    if (!WarteAufFenstermanager(fehler)) {
        Stoppe();
        return false;
    }
    ZweiMonitoreWert = zweiMonitore;
    FenstermanagerPid = m_Fenstermanager;
    return true;
}

bool TXvfbOpenbox::StarteServer(const std::vector<std::string>& argv, const char* name,
                                int rohrSchreiben, int rohrLesen, std::string* fehler)
{
    m_Server = StarteKind(argv, {}, rohrSchreiben);
    close(rohrSchreiben);
    // The server writes the display number it took once it accepts connections.
    std::string nummer;
    const auto ende = Uhr::now() + StartFrist;
    while (nummer.empty() || nummer.back() != '\n') {
        pollfd p{rohrLesen, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char puffer[16];
            const ssize_t n = read(rohrLesen, puffer, sizeof puffer);
            if (n <= 0)
                break;
            nummer.append(puffer, std::size_t(n));
        }
        if (!LaeuftNoch(m_Server) || Uhr::now() > ende)
            break;
    }
    close(rohrLesen);
    if (nummer.empty() || nummer.back() != '\n') {
        *fehler = std::string(name) + (m_Server > 0 && LaeuftNoch(m_Server)
                                           ? " meldet keine Anzeige"
                                           : " startet nicht (installiert?)");
        if (!m_Ordner.empty())
            *fehler += ", Protokoll in " + m_Ordner + "/Xorg.log";
        return false;
    }
    nummer.pop_back();
    m_Display = ":" + nummer;
    return true;
}

bool TXvfbOpenbox::TeileInZweiMonitore(std::string* fehler) const
{
    // The dummy driver's one output carries the left (primary) monitor; the right one has none.
    const std::string breite = std::to_string(MonitorBreite);
    const std::string groesse = breite + "/338x" + std::to_string(MonitorHoehe) + "/212";
    const std::vector<std::string> aufrufe[] = {
        {"xrandr", "--setmonitor", "LINKS", groesse + "+0+0", "DUMMY0"},
        {"xrandr", "--setmonitor", "RECHTS", groesse + "+" + breite + "+0", "none"}};
    for (const auto& aufruf : aufrufe) {
        if (LaufeBisZumEnde(aufruf, m_Display) != 0) {
            *fehler = "xrandr --setmonitor " + aufruf[2] + " scheitert (x11-xserver-utils?)";
            return false;
        }
    }
    return true;
}

bool TXvfbOpenbox::WarteAufFenstermanager(std::string* fehler) const
{
    int bildschirm = 0;
    xcb_connection_t* c = xcb_connect(m_Display.c_str(), &bildschirm);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        *fehler = "keine Verbindung zu Xvfb auf " + m_Display;
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < bildschirm && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t wurzel = it.data->root;
    const xcb_atom_t atom = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    // The window manager has taken the screen when the root window names its check window and
    // that window names itself (a stale property of a window manager that died names a window
    // that is gone).
    bool da = false;
    const auto ende = Uhr::now() + StartFrist;
    while (!da && Uhr::now() < ende && LaeuftNoch(m_Fenstermanager)) {
        const xcb_window_t pruef = PruefFenster(c, wurzel, atom);
        da = pruef != 0 && PruefFenster(c, pruef, atom) == pruef;
        if (!da)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(c);
    if (!da)
        *fehler = LaeuftNoch(m_Fenstermanager) ? "openbox übernimmt den Bildschirm nicht"
                                               : "openbox startet nicht (installiert?)";
    return da;
}

void TXvfbOpenbox::Stoppe()
{
    if (FenstermanagerPid == m_Fenstermanager)
        FenstermanagerPid = 0;
    Beende(m_Fenstermanager);
    Beende(m_Server);
    m_Display.clear();
    if (!m_Ordner.empty()) {
        for (const char* datei : {"/xorg.conf", "/Xorg.log", "/Xorg.log.old"})
            unlink((m_Ordner + datei).c_str());
        rmdir(m_Ordner.c_str());
        m_Ordner.clear();
    }
}

bool OpenboxLaeuft()
{
    return OpenboxLaeuftWert;
}

void SetzeOpenboxLaeuft(bool laeuft)
{
    OpenboxLaeuftWert = laeuft;
}

bool ZweiMonitoreLaufen()
{
    return OpenboxLaeuftWert && ZweiMonitoreWert;
}

namespace {

// Stops the process and returns once it has stopped (the signal may meet it in the middle of a
// step).
bool HalteAn(pid_t pid)
{
    if (kill(pid, SIGSTOP) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

// True when the X server answers a round trip of the connection within `ms`. It does not while
// another client holds a server grab; the request's reply then stays pending (AntwortAbwarten).
bool ServerAntwortet(xcb_connection_t* c, xcb_get_input_focus_cookie_t frage, int ms)
{
    xcb_flush(c);
    const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
    for (;;) {
        void* antwort = nullptr;
        if (xcb_poll_for_reply(c, frage.sequence, &antwort, nullptr)) {
            std::free(antwort);
            return true;
        }
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now()).count();
        if (rest <= 0 || xcb_connection_has_error(c))
            return false;
        pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&pfd, 1, int(rest));
    }
}

} // namespace

TFenstermanagerAngehalten::TFenstermanagerAngehalten()
{
    const pid_t pid = FenstermanagerPid;
    if (!OpenboxLaeuftWert || pid <= 0)
        return;
    // Held only outside its own server grabs: held inside one, it would hold every client of
    // the X server with it, the test program among them. A separate connection asks the server
    // for a round trip; while the grab lasts, no answer comes, and the window manager is let
    // run until it comes (the grab has ended), then held again.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool mitProbe = !xcb_connection_has_error(c);
    for (int versuch = 0; versuch < 1000; ++versuch) {
        if (!HalteAn(pid))
            break;
        if (!mitProbe) {
            m_Pid = pid;
            break;
        }
        const xcb_get_input_focus_cookie_t frage = xcb_get_input_focus(c);
        if (ServerAntwortet(c, frage, 150)) {
            m_Pid = pid;
            break;
        }
        kill(pid, SIGCONT);
        std::free(xcb_get_input_focus_reply(c, frage, nullptr));
        ++m_Griffe;
    }
    xcb_disconnect(c);
}

TFenstermanagerAngehalten::~TFenstermanagerAngehalten()
{
    if (m_Pid > 0)
        kill(m_Pid, SIGCONT);
}

namespace {

// A connection of its own to the display of DISPLAY, closed when it goes (c is nullptr when
// the display cannot be reached).
struct TEigeneXVerbindung
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    TEigeneXVerbindung()
    {
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~TEigeneXVerbindung()
    {
        if (c)
            xcb_disconnect(c);
    }
    TEigeneXVerbindung(const TEigeneXVerbindung&) = delete;
    TEigeneXVerbindung& operator=(const TEigeneXVerbindung&) = delete;
};

// Sends a client message about the window to the root window, as a pager or the user's own
// action does (source indication 2). The data words named in `atome` (index, atom name) carry
// those atoms.
bool AnFenstermanager(unsigned long fenster, const char* art, const uint32_t (&daten)[5],
                      std::initializer_list<std::pair<int, const char*>> atome = {})
{
    int bildschirm = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &bildschirm);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < bildschirm && it.rem; ++i)
        xcb_screen_next(&it);
    xcb_client_message_event_t nachricht{};
    nachricht.response_type = XCB_CLIENT_MESSAGE;
    nachricht.format = 32;
    nachricht.window = xcb_window_t(fenster);
    nachricht.type = Atom(c, art);
    for (int i = 0; i < 5; ++i)
        nachricht.data.data32[i] = daten[i];
    for (const auto& [index, name] : atome)
        nachricht.data.data32[index] = Atom(c, name);
    xcb_send_event(c, 0, it.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&nachricht));
    xcb_flush(c);
    xcb_disconnect(c);
    return true;
}

} // namespace

bool VerschiebeUeberFenstermanager(unsigned long fenster, int x, int y)
{
    // Gravity north-west (1), x and y given (bits 8, 9), from the user (2 in bits 12-15).
    const uint32_t daten[5] = {1u | (1u << 8) | (1u << 9) | (2u << 12), uint32_t(x), uint32_t(y), 0,
                               0};
    return AnFenstermanager(fenster, "_NET_MOVERESIZE_WINDOW", daten);
}

bool GroesseUeberFenstermanager(unsigned long fenster, int breite, int hoehe)
{
    // Gravity north-west (1), width and height given (bits 10, 11), from the user.
    const uint32_t daten[5] = {1u | (1u << 10) | (1u << 11) | (2u << 12), 0, 0, uint32_t(breite),
                               uint32_t(hoehe)};
    return AnFenstermanager(fenster, "_NET_MOVERESIZE_WINDOW", daten);
}

bool SchliesseUeberFenstermanager(unsigned long fenster)
{
    const uint32_t daten[5] = {0, 2, 0, 0, 0}; // source: a pager, i.e. the user's direct action
    return AnFenstermanager(fenster, "_NET_CLOSE_WINDOW", daten);
}

bool MaximiereUeberFenstermanager(unsigned long fenster, bool maximiert)
{
    // _NET_WM_STATE_ADD (1) or _REMOVE (0) of both maximised states, from the user.
    const uint32_t daten[5] = {maximiert ? 1u : 0u, 0, 0, 2, 0};
    return AnFenstermanager(
        fenster, "_NET_WM_STATE", daten,
        {{1, "_NET_WM_STATE_MAXIMIZED_HORZ"}, {2, "_NET_WM_STATE_MAXIMIZED_VERT"}});
}

bool MinimiereUeberFenstermanager(unsigned long fenster)
{
    const uint32_t daten[5] = {3, 0, 0, 0, 0}; // IconicState
    return AnFenstermanager(fenster, "WM_CHANGE_STATE", daten);
}

bool AktiviereUeberFenstermanager(unsigned long fenster)
{
    const uint32_t daten[5] = {2, 0, 0, 0, 0}; // from a pager (the task bar), no time given
    return AnFenstermanager(fenster, "_NET_ACTIVE_WINDOW", daten);
}

TXFensterZustand XFensterZustand(unsigned long fenster)
{
    TXFensterZustand z;
    const TEigeneXVerbindung verbindung;
    xcb_connection_t* c = verbindung.c;
    if (!c)
        return z;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(fenster), wmState, wmState, 0, 2), nullptr)) {
        if (xcb_get_property_value_length(r) >= 4)
            z.Minimiert = *static_cast<const uint32_t*>(xcb_get_property_value(r)) == 3;
        free(r);
    }
    const xcb_atom_t horz = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t vert = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    bool h = false, v = false;
    if (xcb_get_property_reply_t* r =
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, xcb_window_t(fenster),
                                                    Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                                   nullptr)) {
        const auto* atome = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
            h = h || atome[i] == horz;
            v = v || atome[i] == vert;
        }
        free(r);
    }
    z.Maximiert = h && v;
    return z;
}

bool VomFenstermanagerVerwaltet(unsigned long fenster)
{
    const TEigeneXVerbindung verbindung;
    xcb_connection_t* c = verbindung.c;
    if (!c)
        return false;
    const xcb_atom_t atom = Atom(c, "WM_STATE");
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(fenster), atom, atom, 0, 2), nullptr);
    const bool verwaltet = r && xcb_get_property_value_length(r) > 0;
    free(r);
    return verwaltet;
}

TXFensterMasse XFensterMasse(unsigned long fenster)
{
    TXFensterMasse m;
    const TEigeneXVerbindung verbindung;
    xcb_connection_t* c = verbindung.c;
    if (!c)
        return m;
    xcb_window_t w = xcb_window_t(fenster);
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
        m.Breite = g->width;
        m.Hoehe = g->height;
        free(g);
    }
    // Up the tree to the child of the root: openbox's frame (the window itself when unframed).
    for (;;) {
        xcb_query_tree_reply_t* baum = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!baum)
            break;
        if (w == xcb_window_t(fenster)) {
            if (xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
                    c, xcb_translate_coordinates(c, w, baum->root, 0, 0), nullptr)) {
                m.ClientX = t->dst_x;
                m.ClientY = t->dst_y;
                free(t);
            }
        }
        const bool oben = baum->parent == baum->root || baum->parent == XCB_WINDOW_NONE;
        const xcb_window_t eltern = baum->parent;
        free(baum);
        if (oben)
            break;
        w = eltern;
    }
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
        m.RahmenX = g->x;
        m.RahmenY = g->y;
        m.RahmenBreite = g->width + 2 * g->border_width;
        m.RahmenHoehe = g->height + 2 * g->border_width;
        free(g);
    }
    return m;
}

bool StarteFenstermanagerFallsVerlangt(TXvfbOpenbox& wm, std::string* fehler)
{
    const char* verlangt = getenv("LW_FENSTERMANAGER");
    const bool zwei = verlangt && strcmp(verlangt, "zweimonitore") == 0;
    if (!verlangt || (strcmp(verlangt, "openbox") != 0 && !zwei))
        return true;
    if (!wm.Starte(fehler, zwei))
        return false;
    setenv("DISPLAY", wm.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No OpenGL on the tier (XvfbOpenbox.h), unless the environment names an integration.
    setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    SetzeOpenboxLaeuft(true);
    return true;
}
