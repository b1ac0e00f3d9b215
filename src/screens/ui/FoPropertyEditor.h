// The property editor of race-screen elements ("Eigenschafts-Editor"). One instance lives from
// the program start to its end; the screen designer shows it and feeds it the element the user
// selected.
//
// The element pages need the race-screen elements and the designer, which are not part of this
// version: the editor holds its (empty) page area and the read-only line of the element's XML
// text, and is never shown by anyone yet.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

class QLineEdit;
class QStackedWidget;

class TFrmPropertyEditor : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPropertyEditor(QWidget* parent = nullptr);

    // Relative path and file of the design being edited (base folder of picture choices).
    QString RelativerPfad;
    QString DesignDatei;

    QStackedWidget* Seiten = nullptr;
    QLineEdit* edElementText = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The program-wide property editor; created and freed by the program's entry point.
extern TFrmPropertyEditor* FrmPropertyEditor;
