// What scripts show in windows, as the window layer offers it (src/scripting/ui installs it).
//
// A handler's message box or modal form is opened without a nested event loop: the window
// thread opens it and returns, the handler thread waits for the answer in short steps and,
// when the runtime stops, has the window closed instead. So a handler parked at a message
// never holds up the window thread or the close of the race window.
//
// Threading: every member is called on the window thread. Without an installed display the
// script functions fall back to MeldungsDialog (log and recorder without a window layer).
#pragma once

#include <functional>
#include <memory>

class QPagedPaintDevice;
struct TMeldung;
class TfsControl;

class IScriptAnzeige
{
public:
    virtual ~IScriptAnzeige() = default;
    // Opens a box with the message and returns its number; `fertig` gets the button's
    // result (TMeldungsErgebnis) when the box closes, on the window thread.
    virtual int OeffneMeldung(const TMeldung& meldung, std::function<void(int)> fertig) = 0;
    // Shows the form; modal: application-modal, `fertig` gets its modal result when it
    // closes. A form shown modally already only comes to the front: it stays modal and keeps
    // the waits it has; a new `fertig` gets the result of that same close. Returns its number
    // (the same for every showing of one form).
    virtual int ZeigeForm(const std::shared_ptr<TfsControl>& form, bool modal,
                          std::function<void(int)> fertig) = 0;
    // Closes the box or form of that number (result mrCancel) without asking the script; an
    // unknown number is ignored.
    virtual void Schliesse(int nummer) = 0;
    // Closes the shown form of that number with that modal result once its script allowed
    // it (UfsFormEreignisse.h); a form already closed or unknown is ignored.
    virtual void BeendeForm(int nummer, int ergebnis) = 0;
    // Brings a shown form's widgets up to the model's values (a script changed them).
    virtual void Aktualisiere(const std::shared_ptr<TfsControl>& form) = 0;
    // True when a printer is installed.
    virtual bool HatDrucker() = 0;
    // Begins a print job (with the print dialog first when asked; cancelled: nothing) and
    // has `zeichne` paint it; the job ends when `zeichne` returns.
    virtual void Drucke(bool mitDialog, const std::function<bool(QPagedPaintDevice&)>& zeichne) = 0;
    // Frees the window made for the form (the model goes with the script).
    virtual void GibFormFrei(const std::shared_ptr<TfsControl>& form) = 0;
    // Frees the windows of every form that handlers of the add-on runtime made
    // (TfsControl::AusLaufzeit); the runtime's stop calls it once its handlers have ended, so
    // no form outlives the scripts that could answer it. Waits for them get mrCancel.
    virtual void GibLaufzeitFormenFrei() = 0;
};

// nullptr: no window layer. The installer keeps ownership; uninstall before destroying it.
void InstalliereScriptAnzeige(IScriptAnzeige* anzeige);
IScriptAnzeige* ScriptAnzeige();
