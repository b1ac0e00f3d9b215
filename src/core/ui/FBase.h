// The base of every dialog: a white button bar at the bottom ("Speichern", "Abbrechen" and a
// check box the descendant captions or hides) and the window placement kept in the settings
// under the form's name (core/UFensterPlatz.h).
//
// The form name is objectName(): a descendant sets it in its constructor (e.g.
// "FormObjectSaveDialog") and puts its controls into Inhalt. Placement is restored every time
// the form is shown after a close (before it is mapped; a form only hidden keeps its place)
// and stored when it closes - by close(), accept(), reject() or done(); a descendant that
// overrides showEvent, closeEvent or done calls the base first. A dialog that ends by hide()
// calls SpeicherePosition itself.
//
// By default "Speichern" accepts and "Abbrechen" rejects; descendants disconnect them as they
// need. Enter clicks btnSave (the default button), Escape clicks btnCancel while it is visible
// and enabled.
//
// Window thread only.
#pragma once

#include "core/ui/UFensterOrt.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

class QCheckBox;
class QFrame;
class QPushButton;

class TFrmBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBase(QWidget* parent = nullptr);

    // The size every dialog is designed at (its size when nothing is stored).
    static QSize DesignGroesse() { return QSize(538, 417); }

    // The descendant's area above the button bar.
    QWidget* Inhalt = nullptr;
    QFrame* Panel1 = nullptr;         // the button bar, 51 pixels high, white
    QPushButton* btnSave = nullptr;   // "Speichern", default button (Enter)
    QPushButton* btnCancel = nullptr; // "Abbrechen", Escape
    QCheckBox* cbaktiviert = nullptr; // for the descendant's use

    // Restores the placement stored under name; true when stored values were used (false: the
    // form was centred on the primary monitor with its current size).
    bool LadePosition(const QString& name);
    // Stores the current bounds under objectName() (for dialogs that end some other way than
    // closing). False when the settings could not be written.
    bool SpeicherePosition();

    // Ends the dialog; the placement is stored first.
    void done(int r) override;
    // Showing restores the placement first.
    void setVisible(bool visible) override;

protected:
    // Widens "Speichern" and "Abbrechen" to their captions, moves what follows them and keeps
    // the bar at least as wide as what it shows (a bar with a layout of its own is left to
    // it); run at every showing (and again by a descendant that changes the bar while it is
    // shown).
    void PasseKnopfLeisteAn();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormClose();

    bool m_Gezeigt = false; // shown, placement not yet stored since
};
