// Events of script forms: what the user does on a shown script form reaches the event
// procedures the script assigned ("b.OnClick := @KnopfClick;"). They run on the script's own
// thread, with its variables, whenever the script waits in the program: for a modal form, a
// message box or in lwSleep (for a script run on the window thread itself, that thread).
//
// The window thread never waits for a script: it posts the event into the script's post and
// goes on. A close of a form that has OnCloseQuery or OnClose is held back instead of done:
// the script answers, and when it allows the close it asks the window layer to close the
// form for good (IScriptAnzeige::BeendeForm). So a script that is busy, stopped or gone can
// never hold up the window thread or the close of the race window; when a script's post
// closes (its run ended) the forms waiting for its answer close as if it had allowed it.
//
// Events and their procedures (Sender is the control):
//   OnClick, OnDblClick, OnChange, OnShow, OnTimer   (Sender: TObject)
//   OnKeyDown    (Sender: TObject; var Key: Word; Shift: TShiftState)  Key as a Windows key
//                code, Shift the bits ssShift, ssAlt, ssCtrl
//   OnKeyPress   (Sender: TObject; var Key: Char)
//   OnCloseQuery (Sender: TObject; var CanClose: Boolean)             false keeps it open
//   OnClose      (Sender: TObject; var Action: TCloseAction)          caNone keeps it open
// The window thread does not wait, so a changed Key does not change what the control got.
//
// The events of a script run one after the other: lwSleep inside an event procedure only
// waits, and what the user does meanwhile runs once that procedure has returned. A message box
// or a modal form that an event procedure opens does run the events while it waits (its own
// buttons and OnCloseQuery must work), so those run inside the procedure's call. At most
// MaxWartend events wait; beyond that they are dropped: a pile-up of drops is one line in
// "LogSystem.txt" and, once the post has run empty, one more with its total (UEreignisStau.h).
//
// What the user types into a memo is in its Lines (and Text) whenever the script reads them;
// what the script sets in them is merged with what the user types meanwhile (UfsFormen.h). A
// form
// that a handler of the add-on runtime shows with lwShow stays after the handler has ended,
// until lwFormFree or until the runtime stops (the race window closes), which frees it.
//
// Threading: TfsEreignisPost may be used from any thread. PosteFormEreignis and
// HalteSchliessenZurueck run on the window thread, FuehreFormEreignisseAus on the script's.
#pragma once

#include "scripting/UEreignisStau.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lwscript {
class CallContext;
}
class TfsControl;

// Values of TCloseAction and the bits of TShiftState.
enum : int { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };
enum : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

struct TfsFormEreignis
{
    std::weak_ptr<TfsControl> Control;
    QString Name;     // upper-cased: "ONCLICK", ... ; "ONCLOSEQUERY" stands for a held close
    int Taste = 0;    // OnKeyDown: the key code
    int Umschalt = 0; // OnKeyDown: the shift bits
    QString Zeichen;  // OnKeyPress: the character
    int Ergebnis = 0; // held close: the modal result the close gives
    int Nummer = 0;   // held close: the window layer's number of the form
};

// The events waiting for one script run, in their order.
class TfsEreignisPost
{
public:
    // A burst beyond this is dropped (a script that never waits would otherwise collect the
    // events of a timer without end).
    static constexpr int MaxWartend = 256;

    ~TfsEreignisPost();
    // False when the post is closed or full.
    bool Poste(TfsFormEreignis e);
    bool Nimm(TfsFormEreignis& e);
    bool HatWartende() const;
    // Waits until an event is posted, Wecke is called or `ms` have passed.
    void Warte(int ms);
    void Wecke();
    // Called after each post; a wait on the window thread sets it to end its event loop.
    // Returns the one set before.
    std::function<void()> SetzeWecker(std::function<void()> wecker);
    // No more events: the run has ended. Held closes are done; the rest is dropped.
    void Schliesse();
    // Takes events again (a new run of the same script).
    void Oeffne();
    bool Geschlossen() const;
    // The script runs as a handler of the add-on runtime: the forms it makes are closed when
    // the runtime stops (TfsControl::AusLaufzeit).
    void SetzeAusLaufzeit(bool ja) { m_AusLaufzeit.store(ja); }
    bool AusLaufzeit() const { return m_AusLaufzeit.load(); }

private:
    mutable std::mutex m_Sperre;
    std::condition_variable m_Signal;
    std::deque<TfsFormEreignis> m_Liste;
    std::function<void()> m_Wecker;
    bool m_Zu = false;
    bool m_Geweckt = false;
    TEreignisStau m_Stau; // drops since the post last ran empty
    std::atomic<bool> m_AusLaufzeit{false};
};

// Window thread: posts the event when the control has a procedure for it and its script
// takes events; false otherwise. An OnTimer is skipped while the previous one waits.
bool PosteFormEreignis(const std::shared_ptr<TfsControl>& control, TfsFormEreignis e);
// Window thread: the user (or a button's modal result) closes the shown form `nummer` with
// `ergebnis`. True when the close is held back for the script's OnCloseQuery/OnClose (or one
// is already held); false when the form closes now.
bool HalteSchliessenZurueck(const std::shared_ptr<TfsControl>& form, int nummer, int ergebnis);

// Script thread, inside a call into the program: runs the waiting events in order. An error
// inside an event procedure ends only that procedure; `melde` gets its text. A terminate
// request ends the run (the engine's own exception passes through). Returns how many ran.
int FuehreFormEreignisseAus(lwscript::CallContext& c, TfsEreignisPost& post,
                            const std::function<void(const QString&)>& melde);
