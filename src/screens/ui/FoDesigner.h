// The screen designer: edits one design file of a race-screen folder - a race screen
// ("Rennen.xml") or a start-light sequence ("Startampel.xml", "Startampel.xml.ccu").
//
// Two tabs: "XML-Datei" holds the file's text in an XML editor (the text is what "Speichern"
// writes); "Vorschau" draws the design through a TLwScreen in design mode, where elements are
// selected, dragged, inserted, copied, pasted and deleted and edited in the property editor
// (FoPropertyEditor.h). The tabs exchange the design through the working copy (design file +
// ".tmp", screens/UDesignerArbeitskopie.h): entering the preview saves the editor text there
// and loads it, entering the XML tab writes the changed elements into it (SaveChangedXML) and
// loads the text from it. Text that is not well-formed XML never reaches the preview: it is
// reported with its line and the XML tab stays, the last good working copy with it.
//
// A start-light sequence is shown over the folder's "Rennen.xml" with the start-light frame
// and buttons that play the edited sequence (the working copy once the preview was entered).
// A ".ccu" sequence has no preview.
//
// The designer is shown without blocking; Geschlossen() is emitted when it has closed (saved
// or not), so its opener can free it then. Closing without a save asks first; closing deletes
// the working copy and keeps the backup copy (".backup", the file as it was opened).
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"
#include "screens/UDesignerArbeitskopie.h"
#include "screens/URennBildschirmXml.h"

#include <QPoint>
#include <QTimer>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QsciScintilla;
class TFrameStartAmpelXML;
class TGrafBaseClass;
class TLwScreen;
class TLwScreenAnzeige;
class TMenuItemHint;
struct TVariablenMenuePunkt;

class TFormDesigner : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormDesigner(QWidget* parent = nullptr);
    ~TFormDesigner() override;

    // Opens a design by its path relative to the data folder.
    void LadeDesign(const QString& relativerPfad);

    // ---- state (tests look at it) -----------------------------------------------------------
    QString DesignDatei() const { return m_Dateien.Datei(); }
    QString Arbeitskopie() const { return m_Dateien.Arbeitskopie(); }
    QString StartampelDatei() const { return m_StartampelDatei; }
    bool VorschauMoeglich() const { return m_VorschauMoeglich; }
    bool Gespeichert() const { return m_Gespeichert; }
    // Something was changed since the design was loaded (text or preview).
    bool Geaendert() const;
    QPoint MausPos() const { return m_MausPos; }
    TGrafBaseClass* Ausgewaehlt() const { return m_Ausgewaehlt; }
    TLwScreen* Screen() const;
    TFrameStartAmpelXML* StartAmpel() const { return m_Ampel; }
    TMenuItemHint* HinweisFenster() const { return m_Hinweis; }

    // The XML editor's text.
    QString XmlText() const;
    void SetzeXmlText(const QString& text);
    bool VorschauAktiv() const;

    // ---- commands ---------------------------------------------------------------------------
    // Switches to the tab (0 "XML-Datei", 1 "Vorschau") and runs the tab change.
    void ZeigeTab(int tab);
    void Kopieren();
    void Einfuegen();
    void Loeschen();
    // Inserts the element (made by screens/UDesignerElemente.h) into the preview.
    TGrafBaseClass* FuegeEin(const TRbElement& element);
    // "Eigenschaft": the screen properties dialog on the runtime object.
    void Eigenschaft();
    // "Konfiguration" > "Basiskonfiguration".
    void Basiskonfiguration();
    // "Speichern": saves and closes; "Abbrechen": closes without saving (asks first when
    // something was changed).
    void Speichern();
    void Abbrechen();
    // Start-light test buttons by caption ("Training", "Quali", "SchnellStart", "Startampel",
    // "Abbruch", "Pause", "Weiter", "Ende").
    void StartampelTest(const QString& knopf);

    // Callbacks of the runtime (public for tests that drive them).
    void MausPosition(int x, int y);
    void ObjektGewaehlt(TGrafBaseClass* objekt, bool ausgewaehlt);

    // ---- widgets ----------------------------------------------------------------------------
    QTabWidget* Tabs = nullptr;
    QsciScintilla* Editor = nullptr;
    TLwScreenAnzeige* Vorschau = nullptr;
    QScrollBar* sbHorizontal = nullptr;
    QScrollBar* sbVertikal = nullptr;
    QLabel* lblMausPos = nullptr;
    QLabel* lblStatus = nullptr;
    QWidget* pnlStartampel = nullptr;
    QMenu* Popup = nullptr;
    QMenu* mnuBild = nullptr;
    QMenu* mnuAddOn = nullptr;
    QMenu* mnuAlleAnderen = nullptr;
    QMenu* mnuVariablen = nullptr;
    QAction* acLoeschen = nullptr;
    QAction* acKopieren = nullptr;
    QAction* acEinfuegen = nullptr;
    QAction* acEigenschaft = nullptr;

signals:
    // The designer has closed; the opener frees it now.
    void Geschlossen();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BauePopup();
    void BaueMenues();
    void FuegeVariablenMenueHinzu(QMenu* menue, const std::vector<TVariablenMenuePunkt>& punkte);
    void TabGewechselt();
    void ZeigeVorschau();
    void ZeigeXml();
    // Writes the runtime's changed elements into the working copy and loads the editor from it.
    bool SichereVorschau(bool basisGeaendert = false);
    void LadeEditorAusArbeitskopie();
    void VergissAuswahl();
    void ZeichneNeu();
    void PasseScrollbarsAn();
    QString DesignOrdner() const;
    // The hint at the cursor changed: status bar and hint window.
    void HinweisGeaendert(const QString& text);

    TDesignerArbeitskopie m_Dateien;
    QString m_RelativerPfad;
    QString m_StartampelDatei;
    QString m_GeladenerText; // the editor's text right after loading
    QString m_TestSuffix;
    bool m_VorschauMoeglich = true;
    bool m_VorschauGeladen = false; // the runtime holds the working copy
    int m_TestModus = 0;
    QPoint m_MausPos;
    TGrafBaseClass* m_Ausgewaehlt = nullptr;
    std::optional<TRbElement> m_Kopie;
    QPoint m_EditorPlatz{-1, -1}; // left, top; top -1: none remembered
    bool m_Gespeichert = false;
    bool m_Schliesst = false;
    bool m_TabWechsel = false;
    TFrameStartAmpelXML* m_Ampel = nullptr;
    TMenuItemHint* m_Hinweis = nullptr;
    QTimer m_AmpelTakt;
};
