// The general script module: the functions of the categories "lwOther", "lwIO", "lwScreen"
// and "lwVariables" (catalogue codes 4 to 7). Which functions exist is the catalogue's
// business; every call arrives at CallMethod, which picks the work by the upper-cased name.
// A name it does not serve gives a null result and does nothing.
//
// Work that touches windows, the script sound players or the printer runs on the window
// thread through FuehreAufFensterThreadAus (directly when the script runs on the window thread).
//
// Threading: the module belongs to one script host and runs on the thread that runs the
// host's script. Abbrechen may be set from any thread (the add-on runtime stopping).
#pragma once

#include "scripting/UfsApiModul.h"
#include "scripting/UfsDbVerbindungen.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

#include <atomic>

struct TMeldung;
class TfsControl;
class TfsEreignisPost;

class TfsUtils : public TfsApiModul
{
public:
    // Registers the form classes and the catalogue's lines of codes 4 to 7 into the script's
    // own unit.
    TfsUtils(lwscript::TfsScript* script, const TScriptKatalog& katalog);
    ~TfsUtils() override;

    lwscript::Value CallMethod(lwscript::CallContext& c);

    // Stop request of the add-on runtime: a waiting lwSleep returns, a handler waiting for a
    // message box or a modal form has it closed.
    std::atomic<bool> Abbrechen{false};
    // The run begins / has ended: the events of the script's forms are taken meanwhile
    // (UfsFormEreignisse.h).
    void LaufBeginnt();
    void LaufEndet();
    // Any thread: a wait for a form or in lwSleep looks at Abbrechen at once.
    void WeckeWartende();
    // Before the run: the script runs as a handler of the add-on runtime, whose stop closes
    // the forms it shows.
    void SetzeAusLaufzeit(bool ja);

    // Slot of the event being handled; the default slot of new sub-screens (lwSetNr).
    qint32 Slot = 0;
    // Index 0..8 into MonitorScreens used by the screen functions (lwSetMonitor).
    qint32 Monitor = 0;

private:
    using TFunktion = lwscript::Value (TfsUtils::*)(lwscript::CallContext&);
    static const QHash<QString, TFunktion>& Funktionen();

    // Waits like lwSleep; false when the wait was ended by a stop request.
    bool Warte(lwscript::CallContext& c, qint64 ms);
    // Shows a box and waits for its result (mrCancel when the run is stopped meanwhile).
    int ZeigeUndWarte(lwscript::CallContext& c, const TMeldung& meldung);
    // Opens a window through the window layer and waits for its result; `oeffne` runs on the
    // window thread and returns the window's number (0: nothing opened, no wait).
    int WarteAufFenster(lwscript::CallContext& c,
                        const std::function<int(std::function<void(int)>)>& oeffne);
    // Runs the events of the script's forms that wait; errors are reported like a handler's.
    void FuehreEreignisseAus(lwscript::CallContext& c);
    // The script waits: what it wrote into the lists of the forms it has shown goes to the
    // screen (GleicheZeilenAb), also when no procedure of the form has ended since.
    void GleicheFormenAb();
    // lwShow, lwShowModal: the form is one of the script's shown forms.
    void MerkeForm(const std::shared_ptr<TfsControl>& form);
    // The file name a script gave, resolved (UfsUtilsDateien.cpp).
    QString Datei(const QString& name) const;

    // lwOther: waiting, messages and forms (UfsUtils.cpp)
    lwscript::Value lwSleep(lwscript::CallContext& c);
    lwscript::Value lwShowMessage(lwscript::CallContext& c);
    lwscript::Value lwShowMessage2(lwscript::CallContext& c);
    lwscript::Value lwShowModal(lwscript::CallContext& c);
    lwscript::Value lwShow(lwscript::CallContext& c);
    lwscript::Value lwFormFree(lwscript::CallContext& c);
    lwscript::Value lwGetSystemTimeMs(lwscript::CallContext& c);
    lwscript::Value lwIntToStr3(lwscript::CallContext& c);
    lwscript::Value lwIntToLongTimeFormat(lwscript::CallContext& c);
    lwscript::Value lwGetPackagePath(lwscript::CallContext& c);
    // lwOther: sounds and speech (UfsUtilsKlang.cpp)
    lwscript::Value lwSound(lwscript::CallContext& c);
    lwscript::Value lwStopSound(lwscript::CallContext& c);
    lwscript::Value lwSound2(lwscript::CallContext& c);
    lwscript::Value lwStopSound2(lwscript::CallContext& c);
    lwscript::Value lwSpeech(lwscript::CallContext& c);
    lwscript::Value lwStopAndSpeech(lwscript::CallContext& c);
    // lwOther: files, car properties and categories (UfsUtilsDateien.cpp)
    lwscript::Value lwCopyFile(lwscript::CallContext& c);
    lwscript::Value lwDeleteFile(lwscript::CallContext& c);
    lwscript::Value lwRenameFile(lwscript::CallContext& c);
    lwscript::Value lwMD5File(lwscript::CallContext& c);
    lwscript::Value lwGetPropValue(lwscript::CallContext& c);
    lwscript::Value lwGetFahrzeugKategorien(lwscript::CallContext& c);
    lwscript::Value lwGetFahrerKategorien(lwscript::CallContext& c);
    lwscript::Value lwGetFahrzeugKategorienID(lwscript::CallContext& c);
    lwscript::Value lwGetFahrerKategorienID(lwscript::CallContext& c);
    // lwOther: printing (UfsUtilsDruck.cpp)
    lwscript::Value lwPrintStr(lwscript::CallContext& c);
    // lwIO and lwVariables (UfsUtilsVariablen.cpp)
    lwscript::Value lwSetOutput(lwscript::CallContext& c);
    lwscript::Value lwSetOutputIntervall(lwscript::CallContext& c);
    lwscript::Value lwGetInput(lwscript::CallContext& c);
    lwscript::Value lwSortedVarG(lwscript::CallContext& c);
    lwscript::Value lwSetIntegerVarG(lwscript::CallContext& c);
    lwscript::Value lwGetIntegerVarG(lwscript::CallContext& c);
    lwscript::Value lwSetStringVarG(lwscript::CallContext& c);
    lwscript::Value lwGetStringVarG(lwscript::CallContext& c);
    lwscript::Value lwSetFloatVarG(lwscript::CallContext& c);
    lwscript::Value lwGetFloatVarG(lwscript::CallContext& c);
    lwscript::Value lwSetIntegerVar(lwscript::CallContext& c);
    lwscript::Value lwGetIntegerVar(lwscript::CallContext& c);
    lwscript::Value lwSetStringVar(lwscript::CallContext& c);
    lwscript::Value lwGetStringVar(lwscript::CallContext& c);
    lwscript::Value lwSetFloatVar(lwscript::CallContext& c);
    lwscript::Value lwGetFloatVar(lwscript::CallContext& c);
    lwscript::Value lwSetRBSIntegerVar(lwscript::CallContext& c);
    lwscript::Value lwSetRBSFloatVar(lwscript::CallContext& c);
    lwscript::Value lwSetRBSStringVar(lwscript::CallContext& c);
    lwscript::Value lwSetRBSBarColor(lwscript::CallContext& c);
    // lwScreen and the race-screen element colours (UfsUtilsScreen.cpp)
    lwscript::Value lwShowSubScreen(lwscript::CallContext& c);
    lwscript::Value lwShowSubScreenIntervall(lwscript::CallContext& c);
    lwscript::Value lwCloseSubScreen(lwscript::CallContext& c);
    lwscript::Value lwRepaintSubScreen(lwscript::CallContext& c);
    lwscript::Value lwSetMonitor(lwscript::CallContext& c);
    lwscript::Value lwSetNr(lwscript::CallContext& c);
    lwscript::Value lwSetSlotSubScreen(lwscript::CallContext& c);
    lwscript::Value lwStatusSubScreen(lwscript::CallContext& c);
    lwscript::Value lwSetRBSColor(lwscript::CallContext& c);
    lwscript::Value lwGetRBSColor(lwscript::CallContext& c);

    // The run's own connection for lwGetPropValue, opened on first use on the run's thread.
    std::unique_ptr<TfsDbVerbindungen> m_Verbindungen;
    // Where the window layer leaves the events of this script's forms.
    std::shared_ptr<TfsEreignisPost> m_Post;
    // Event procedures running (nested only inside a message box's or modal form's wait).
    int m_EreignisTiefe = 0;
    // The forms this script has shown (GleicheFormenAb).
    std::vector<std::weak_ptr<TfsControl>> m_Formen;
};

// A file name from a script: "\" becomes "/", and a relative name is taken in the add-on
// folder.
QString ScriptDateiPfad(const QString& addOnOrdner, const QString& name);

// Called by the add-on runtime each time it starts, after compiling and before its handlers
// run: empties MonitorScreens (the race window registers its screens afterwards), drops the
// scripts' registered sub-screens and sets the
// refuelling supplies' offset and fixed value of lanes 1 to 8 to 0 (the additional offset
// stays). Window thread.
void ResetAddOnZustand();
