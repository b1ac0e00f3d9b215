// The help window: a tree read from a help XML file in the program folder.
//
// Mode 0 (ModusDokumente) lists the program's documents from "LapwerkHilfe.xml"; a double
// click on an entry ending in ".pdf" shows that file from the program folder's "Doku" in the
// program's own PDF window (TFormPdfAnsicht, one kept over this window), so no outside viewer
// is needed (a name holding a path separator or ".." is refused, so nothing outside "Doku" is
// opened). Mode 1
// (ModusVariablen) is the chooser of race-screen variables from "LapwerkVariablenHilfe.xml":
// clicking a variable shows its help text, "Übernahme" returns its name in Ergebnis().
//
// Help XML: every element below the root is a node (children nested); attributes "text" (the
// caption, in mode 0 the document's file name), "imageIndex" (2 makes the node bold; 1 marks a
// leaf with a "helpText"). A missing or unreadable file leaves the tree empty.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TFormPdfAnsicht;

class TFormHilfe : public TFrmBase
{
    Q_OBJECT
public:
    enum TModus { ModusDokumente = 0, ModusVariablen = 1 };

    TFormHilfe(TModus modus, QWidget* owner = nullptr);

    // What a double click does with a node (mode 0): shows its document or the error.
    void OeffneDokument(QTreeWidgetItem* item) { DoppelKlick(item); }
    // The PDF window of the last document shown; nullptr before one was shown.
    TFormPdfAnsicht* Ansicht() const;

    TModus Modus() const { return m_Modus; }
    // The chosen variable (mode 1) after "Übernahme"; empty when cancelled.
    QString Ergebnis() const { return m_Ergebnis; }
    // The file the tree is read from.
    QString HilfeDatei() const;
    // Builds the tree from the file (also done when the window is shown).
    void LadeBaum();

    QTreeWidget* tv = nullptr;
    QPlainTextEdit* sMemo1 = nullptr;
    QLabel* lblHinweis = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void DoppelKlick(QTreeWidgetItem* item);
    void Klick(QTreeWidgetItem* item);
    void Uebernahme();

    TModus m_Modus;
    QString m_Gewaehlt;
    QString m_Ergebnis;
    bool m_Uebernommen = false;
};
