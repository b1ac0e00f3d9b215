// The form classes scripts build their dialogs with: TForm, TLabel, TButton, TEdit, TMemo,
// TCheckBox, TComboBox, TPanel, TImage and TTimer. A script object is a handle on a control model;
// the models hold the values and the tree of controls, and the window layer makes widgets of
// them on the window thread when lwShow or lwShowModal shows a form (UScriptAnzeige.h). A
// control lives as long as a handle or its parent refers to it, so a button made with
// "TButton.Create(Form)" stays with its form when the script's variable goes.
//
// Threading: the models are built on a handler thread and read by the window thread while
// the form is shown; every value is read and written under FormenSperre(). The string lists a
// script can change (a memo's Lines, a combo box's Items) belong to the script's thread alone:
// it hands what changed to the window's copy (ListeAnzeige) with every change of the form, when
// a procedure that changed them ends and whenever the script waits (GleicheZeilenAb); the
// window never reads the script's list. Lines added at the end are handed over and shown as
// they are, not the whole list again, and a shown form has at most one refresh waiting for
// the window thread, so a script filling a long memo costs neither thread the whole list per
// line. What the user types into a memo comes back through Text and is merged with the
// script's own changes (MischeZeilen); a combo box item the user picks comes back as its index
// and text, and the script reads the item the user saw. A combo box's Text is its item at
// ItemIndex ('' for none); the chosen item stays chosen while the script changes the items
// around it.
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
    int BildStand = 0; // TImage: counts the loads; the window reads the file again when it moved
    // Lines of a memo, items of a combo box: the script's thread only.
    lwscript::ScriptStringList Liste;
    // The list as the window shows it: the script's list as it was handed over last (merged
    // with what the user typed). ListeStand counts the handovers; the window writes the list
    // into its widget only when the count has moved, so a refresh never overwrites what the
    // user typed since. ListeErsetzt is the last handover that changed lines the window had
    // (up to it the others only added lines at the end). ListeRevision is the revision of the
    // script's list handed over last, ListeGezeigt the handover the memo's widget shows. Memo:
    // Getippt counts the user's changes (Text holds the widget's text), GetipptGesehen the
    // count the script thread has taken over, GetipptBasis the text that the user's typing
    // since then started from.
    QStringList ListeAnzeige;
    int ListeStand = 0;
    int ListeErsetzt = 0;
    int ListeGezeigt = 0;
    quint64 ListeRevision = 0;
    int Getippt = 0;
    int GetipptGesehen = 0;
    QString GetipptBasis;
    // Combo box: the user picked the item WahlText at WahlIndex of the list shown; the
    // script's thread resolves it against its own list (the item may have moved or gone).
    // IndexAnzeige is the item of ListeAnzeige the box shows chosen. GewaehltText is the item
    // at ItemIndex as of the script list's revision GewaehltRevision.
    bool WahlOffen = false;
    int WahlIndex = -1;
    QString WahlText;
    int IndexAnzeige = -1;
    QString GewaehltText;
    quint64 GewaehltRevision = 0;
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
    bool AktualisierungWartet = false; // a refresh of the shown form is posted and has not begun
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
// Script thread: hands the lists of the control's form (memo lines, combo box items) that
// the script changed to the window, takes in what the user typed and picked, and, when the
// window has something new to show, asks it to refresh the shown form.
void GleicheZeilenAb(const std::shared_ptr<TfsControl>& c);

// Three-way merge of a memo's lines: `basis` is what both sides last agreed on, `skript` the
// script's lines now, `getippt` the lines the user has typed since. A change of one side
// alone wins; when both changed, both are kept: separate changes each in their place, changes
// at the same place the script's first and the user's after them (nothing typed is lost).
QStringList MischeZeilen(const QStringList& basis, const QStringList& skript,
                         const QStringList& getippt);
// A memo's text as lines ('\n', '\r\n' or '\r' end a line); an empty text has none.
QStringList MemoZeilen(const QString& text);
