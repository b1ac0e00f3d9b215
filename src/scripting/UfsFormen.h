// The form classes scripts build their dialogs with: TForm, TLabel, TButton, TEdit, TMemo,
// TCheckBox, TComboBox, TPanel, TImage and TTimer. A script object is a handle on a control model;
// the models hold the values and the tree of controls, and the window layer makes widgets of
// them on the window thread when lwShow or lwShowModal shows a form (UScriptAnzeige.h). A
// control lives as long as a handle or its parent refers to it, so a button made with
// "TButton.Create(Form)" stays with its form when the script's variable goes.
//
// Threading: the models are built on a handler thread and read by the window thread while
// the form is shown; every value is read and written under FormenSperre(). A memo's Lines
// (Liste) belong to the script's thread alone: the script hands them to the window through
// ZeilenAnzeige (GleicheZeilenAb), and what the user types reaches them through Text the same
// way back. The items of a combo box are read by the window thread when the form is shown or
// refreshed.
#pragma once

#include "scripting/engine/ScriptObjects.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lwscript {
class TfsScript;
}

class TfsEreignisPost;

enum class TfsControlArt {
    Form,
    Label,
    Button,
    Edit,
    Memo,
    CheckBox,
    ComboBox,
    Panel,
    Image,
    Timer
};

class TfsControl
{
public:
    explicit TfsControl(TfsControlArt art) : Art(art) {}

    const TfsControlArt Art;
    // Under FormenSperre():
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QString Name;
    QString Caption;
    QString Text;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    int ItemIndex = -1;
    int ModalResult = 0;
    bool Stretch = false;
    QString BildDatei; // TImage: the picture file loaded
    // Lines of a memo (script thread only), items of a combo box.
    lwscript::ScriptStringList Liste;
    // A memo's lines as the window shows them: what the script set last, or what the user typed
    // once the script has taken it. ZeilenStand counts the script's settings; the window writes
    // the lines into its widget only when the count has moved, so a refresh never overwrites
    // what the user typed since. Getippt counts the user's changes (Text holds the text),
    // GetipptGesehen the count the script thread has taken over.
    QStringList ZeilenAnzeige;
    int ZeilenStand = 0;
    int Getippt = 0;
    int GetipptGesehen = 0;
    std::weak_ptr<TfsControl> Parent;
    std::vector<std::shared_ptr<TfsControl>> Kinder; // owned and parented controls
    // The number the window layer gave the shown form; 0 while not shown.
    int AnzeigeNummer = 0;
    // TTimer: milliseconds between two OnTimer events.
    int Interval = 1000;
    // Event name ("ONCLICK") -> the script procedure's name; see UfsFormEreignisse.h.
    std::map<QString, QString> Ereignisse;
    // The event post of the script that built the control.
    std::weak_ptr<TfsEreignisPost> Post;
    bool ModalOffen = false;      // a form shown modally and not yet closed
    bool SchliessAnfrage = false; // a form's close waits for the script's OnCloseQuery/OnClose
    bool TimerWartet = false;     // an OnTimer waits to run (ticks meanwhile are skipped)
    // Made by a handler of the add-on runtime; its window goes when the runtime stops.
    bool AusLaufzeit = false;
};

std::mutex& FormenSperre();

// The script's handle on one control.
class TfsControlObjekt : public QObject
{
    Q_OBJECT
public:
    explicit TfsControlObjekt(std::shared_ptr<TfsControl> c) : Control(std::move(c)) {}
    std::shared_ptr<TfsControl> Control;
};

// Registers the form classes, their event properties and the modal-result constants with
// the script's own unit; registrations are owned by `besitzer`. Controls the script builds
// send their events to `post`.
void RegistriereFormKlassen(lwscript::TfsScript& script, const void* besitzer,
                            std::weak_ptr<TfsEreignisPost> post);
// The form a control sits in; nullptr while it has none. Caller holds FormenSperre().
std::shared_ptr<TfsControl> FormVon(const std::shared_ptr<TfsControl>& c);
// The script class name of a control kind ("TButton").
QString KlassenName(TfsControlArt art);
// The model behind a script object handed to lwShow/lwShowModal/lwFormFree; nullptr for
// anything else.
std::shared_ptr<TfsControl> ControlVon(QObject* objekt);
// Script thread: brings the Lines of every memo of the control's form and ZeilenAnzeige
// together (what the script set goes to the window, what the user typed comes to the lines)
// and, when the window has new lines to show, asks it to refresh the shown form.
void GleicheZeilenAb(const std::shared_ptr<TfsControl>& c);
