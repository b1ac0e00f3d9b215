// The script editor frame: the event scripts of one add-on ("AddOn.lws.xml") in a tree of the
// 19 script events, one event edited at a time in a Pascal editor with the program's object
// words highlighted and completion from the script API catalogue; compile, test run, find and
// replace, single script files, a help tree of what scripts can use and a test window with a
// race screen.
//
// The test run compiles the editor's text in a host of its own on a worker thread while the
// window thread keeps handling events in a local loop: the run button is disabled and the
// editor read-only meanwhile, and Esc (or StoppeTestlauf) ends an endless script through the
// engine's termination. Functions that touch windows reach the window thread as in a
// handler run.
//
// Window thread only.
#pragma once

#include "scripting/UScriptEditorDaten.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QsciLexer;
class QsciScintilla;
class TfsScriptHelper;
class TfsTree;

class TFrScriptEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TFrScriptEdit(QWidget* parent = nullptr);
    ~TFrScriptEdit() override;

    QString Datei;  // the edited "AddOn.lws.xml"
    QString Ordner; // its folder

    // Prepares the frame for Datei. False when the file exists but cannot be read (shown; the
    // frame then refuses to save, so the file is not overwritten).
    bool Oeffne();
    // Writes the event scripts into Datei and deletes the add-on's "*.ilc". False (with a
    // German message shown) when the file cannot be written; nothing is lost then.
    bool SpeichereEventXML();
    // Compiles the lines; with ausfuehren runs them as a test. False on a compile error.
    bool Kompiliere(const QStringList& zeilen, bool ausfuehren);
    // Frees the events, the host and the race-screen list.
    void Aufraeumen();

    // Event tree and editing.
    void tvClick(QTreeWidgetItem* item);
    void btnEditClick();
    bool btnUebernahmeClick();
    void btnAbbruchClick();

    // Single script files: the lines replace / are written from the editor's lines. False with
    // a German message when the file cannot be read / written.
    bool OeffneScript(const QString& datei);
    bool SpeichereScript(const QString& datei);

    // The race-screen designs below the folder into cbRennbildschirm.
    void FuelleRennbildschirme(const QString& ordner);
    // The selected design in the test window.
    void ZeigeTestMonitor();

    // Find and replace with the settings of ScriptSuche().
    void Suche();          // opens the dialog, then FuehreSucheAus when confirmed
    void FuehreSucheAus(); // what a confirmed dialog does
    void SucheWeiter();    // F3
    bool Finde();          // selects the next occurrence; false when there is none

    // Ends a running test run (Esc).
    void StoppeTestlauf();
    bool TestLaeuft() const { return m_TestLaeuft; }

    const std::vector<TEventMessage>& Events() const { return m_Events; }
    QTreeWidgetItem* EventKnoten(const QString& name) const;
    const std::vector<TKomplettierung>& Komplettierungen() const { return m_Komplettierungen; }
    const QStringList& ObjektWoerter() const { return m_ObjektWoerter; }
    TfsScriptHelper* Script() const { return m_Script.get(); }
    QsciLexer* Lexer() const;

    QTreeWidget* tvEvents = nullptr;
    QsciScintilla* Editor = nullptr;
    QLabel* lbEreignis = nullptr;
    QLabel* lbError = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnUebernahme = nullptr;
    QPushButton* btnAbbruch = nullptr;
    QPushButton* btnSuche = nullptr;
    QPushButton* btnCompile = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnOpenScript = nullptr;
    QPushButton* btnSaveScript = nullptr;
    QPushButton* btnRennbildschirm = nullptr;
    QComboBox* cbRennbildschirm = nullptr;
    TfsTree* fsTree1 = nullptr;
    QSplitter* Teiler = nullptr;

signals:
    // An event is being edited (true) or no longer (false).
    void Bearbeitung(bool aktiv);
    // "Übernehmen" was pressed (the owner marks itself changed).
    void Uebernommen();

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void BaueKomplettierung();
    void SetzeBearbeitung(bool aktiv);
    void SetzeBild(QTreeWidgetItem* item, int bild);
    TEventMessage* EventVon(QTreeWidgetItem* item);
    void FuehreTestlaufAus(const QStringList& zeilen);
    void GeheZuZeile(int zeile);
    void ErsetzeNaechstes();
    void ErsetzeAlle();

    std::unique_ptr<TfsScriptHelper> m_Script;
    std::vector<TEventMessage> m_Events;
    std::vector<TKomplettierung> m_Komplettierungen;
    QStringList m_ObjektWoerter;
    QTreeWidgetItem* m_AktuellerKnoten = nullptr;
    bool m_Lesbar = true;
    bool m_TestLaeuft = false;
    // The host of the running test run, for StoppeTestlauf from the window thread.
    std::mutex m_TestSperre;
    TfsScriptHelper* m_TestScript = nullptr; // m_TestSperre
    std::atomic<bool> m_TestAbbruch{false};
};
