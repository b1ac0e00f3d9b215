// Message boxes for the whole program: error, question, information and warning.
//
// Engine code calls these without knowing about widgets. What the user sees is decided by the
// installed display (IMeldungsAnzeige): the window layer installs one that shows a modal,
// topmost box with German button captions (core/ui/MeldungsBoxen.h). Without an installed
// display (tests, command-line tools) every message is written to the system log and kept in a
// recorder that tests can inspect; questions then get a defined default answer (see
// StandardAntwort) unless a test has queued answers.
//
// Threading: any thread may call these routines. The display is always called on the window
// thread: a call from another thread is handed to the window thread and blocks until the user
// has answered.
// Precondition: never call them while holding the kernel's lock (RealTimeCriticalSection) or
// any lock the window thread may wait for. A box waits for the user for an unbounded time, and
// a call from another thread blocks until the window thread is free to show it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Kind of a box: selects the icon.
enum TMeldungsArt : int {
    maFehler = 0,       // error icon
    maInformation = 1,  // information icon
    maBestaetigung = 2, // question-mark icon
    maOhneSymbol = 3,   // no icon
    maWarnung = 4       // warning icon; every other value means the same
};

// Button sets; only 0 to 5 are valid.
enum TMeldungsKnoepfe : int {
    mkOK = 0,
    mkOKAbbrechen = 1,
    mkAbbrechenWiederholenIgnorieren = 2,
    mkJaNeinAbbrechen = 3,
    mkJaNein = 4,
    mkWiederholenAbbrechen = 5
};

// Results of a box (the values stored and compared by callers).
enum TMeldungsErgebnis : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// One message as handed to a display.
struct TMeldung
{
    QString Titel;
    int Art = maWarnung;
    int Knoepfe = mkOK;
    QString Text;
};

// Shows a message and returns the button pressed (TMeldungsErgebnis). Called on the window
// thread only.
class IMeldungsAnzeige
{
public:
    virtual ~IMeldungsAnzeige() = default;
    virtual int Zeige(const TMeldung& meldung) = 0;
};

// Installs the display used from now on; nullptr returns to log-and-record mode. The caller
// keeps ownership and must uninstall the display before destroying it. Call on the window
// thread while no message is being shown.
void InstalliereMeldungsAnzeige(IMeldungsAnzeige* anzeige);
IMeldungsAnzeige* InstallierteMeldungsAnzeige();

// The box itself: caption, kind (TMeldungsArt), buttons (TMeldungsKnoepfe), text. Returns the
// result (TMeldungsErgebnis). A button argument outside 0..5 is treated as OK only.
int MeldungsDialog(const QString& titel, int art, int knoepfe, const QString& text);
// Short form: the caption follows the kind ("Error", "Info", "Frage ?" or "Warning").
int MeldungsDialog(const QString& text, int art, int knoepfe);

void ZeigeFehler(const QString& text);  // caption "Error", error icon, OK
void ZeigeFehler2(const QString& text); // same as ZeigeFehler
bool FrageJaNein(const QString& text);  // caption "Frage ?", Yes/No; true only for Yes
void ZeigeInfo(const QString& text);    // caption "Info", question-mark icon, OK
void ZeigeWarnung(const QString& text); // caption "Warning", warning icon, OK

// The answer a question gets when nobody can answer it (no display installed, or the user
// closed the box without a button): the result of the "safe" button of the set.
// OK -> mrOk; OK/Cancel, Yes/No/Cancel, Retry/Cancel -> mrCancel; Abort/Retry/Ignore -> mrAbort;
// Yes/No -> mrNo.
int StandardAntwort(int knoepfe);

// Recorder of messages raised while no display is installed. Thread-safe.
struct TAufgezeichneteMeldung
{
    TMeldung Meldung;
    int Ergebnis = mrNone;
};
std::vector<TAufgezeichneteMeldung> AufgezeichneteMeldungen();
void LoescheAufgezeichneteMeldungen(); // also drops queued answers
// Queues the answer for the next recorded message (first in, first out). An answer that the
// message's buttons cannot give is still returned as queued: tests stay in control.
void LegeAntwortFest(int ergebnis);
