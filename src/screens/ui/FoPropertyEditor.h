// The property editor of race-screen elements ("Eigenschafts-Editor"). One instance lives from
// the program start to its end; the screen designer shows it and feeds it the element the user
// selected in the preview.
//
// One page per element kind: variables, pictures, texts, symbols and the web element here, bars
// and graphics in two frames of their own (FrPropEditorProgressbar.h, FrPropEditorGrafik.h).
// Every edit changes the element object in memory, marks it changed and posts
// "PropEditorObjChanged" (wParam = the element) to the window given with the element, which
// redraws its preview; the file is written later by the runtime's SaveChangedXML. For
// variables, pictures, symbols and bars the element's XML text (UElementTexte.h) is shown in
// the read-only line below the pages and copied to the clipboard.
//
// While a page is filled no element is edited, so the change handlers do nothing.
//
// Main thread only.
#pragma once

#include "core/ULkFarbe.h"
#include "core/ui/FBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class TFarbFeld;
class TFeldVerbinder;
class TFramePropEditorGrafik;
class TFramePropEditorProgressbar;
class TGrafBaseClass;
class TGrafPic;

class TFrmPropertyEditor : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPropertyEditor(QWidget* parent = nullptr);

    // Relative path and file of the design being edited (its folder is the base of picture
    // choices). Set by the designer before it shows the editor.
    QString RelativerPfad;
    QString DesignDatei;

    // Show the page of the element's kind, filled from the element; `ziel` gets the change
    // notices. ZeigeBild hands a symbol to ZeigeSymbol.
    void ZeigeVariable(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeBild(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeText(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeSymbol(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeWebBrowser(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeBalken(TGrafBaseClass* objekt, QObject* ziel);
    void ZeigeGrafik(TGrafBaseClass* objekt, QObject* ziel);
    // The operation that fits the element's kind.
    void ZeigeObjekt(TGrafBaseClass* objekt, QObject* ziel);
    // Forgets the edited element (it is about to be freed) and hides the pages.
    void Vergiss();

    // The element being edited (nullptr while none or while a page is filled).
    TGrafBaseClass* Objekt() const { return m_Objekt; }
    // Marks the element changed, notifies and rebuilds the element text of the visible page.
    void ObjektGeaendert();

    QStackedWidget* Seiten = nullptr;
    QLineEdit* edElementText = nullptr;
    TFramePropEditorProgressbar* FramePropEditorProgressbar1 = nullptr;
    TFramePropEditorGrafik* FramePropEditorGrafik1 = nullptr;

    // Variables page.
    QWidget* SeiteVariable = nullptr;
    QComboBox* cbVariablentyp = nullptr;
    QSpinBox* edVarLinks = nullptr;
    QSpinBox* edVarOben = nullptr;
    QCheckBox* cbVarSort = nullptr;
    QSpinBox* edVarNr = nullptr;
    QSpinBox* edNks = nullptr;
    QSpinBox* edMst = nullptr;
    QSpinBox* edLen = nullptr;
    QCheckBox* cbGo = nullptr;
    QLineEdit* edPrefix = nullptr;
    QLineEdit* edPost = nullptr;
    QLineEdit* edPlatzhalter = nullptr;
    QLineEdit* edVarOption = nullptr;
    QLineEdit* edVarAddon = nullptr;
    QLabel* lblVarFont = nullptr;
    QComboBox* cbAusrichtung = nullptr;
    QComboBox* cbFarbModus = nullptr;
    TFarbFeld* ffFontFarbe = nullptr;
    TFarbFeld* ffSlotFarbe = nullptr;
    TFarbFeld* ffFontFarbe2 = nullptr;

    // Pictures page.
    QWidget* SeiteBild = nullptr;
    QComboBox* cbBildtyp = nullptr;
    QSpinBox* edBildLinks = nullptr;
    QSpinBox* edBildOben = nullptr;
    QSpinBox* edBildBreite = nullptr;
    QSpinBox* edBildHoehe = nullptr;
    QSpinBox* edBildNr = nullptr;
    QCheckBox* cbBildSort = nullptr;
    QLineEdit* edBildOption = nullptr;
    QWidget* pnlBildAddon = nullptr;
    QLineEdit* edBildAddon = nullptr;

    // Texts page.
    QWidget* SeiteText = nullptr;
    QLineEdit* edText = nullptr;
    QLabel* lblTextFont = nullptr;
    TFarbFeld* ffTextFarbe = nullptr;
    QSpinBox* edTextLinks = nullptr;
    QSpinBox* edTextOben = nullptr;

    // Symbols page.
    QWidget* SeiteSymbol = nullptr;
    QComboBox* cbSymboltyp = nullptr;
    QSpinBox* edSymOben = nullptr;
    QSpinBox* edSymLinks = nullptr;
    QSpinBox* edSymBreite = nullptr;
    QSpinBox* edSymHoehe = nullptr;
    QSpinBox* edSymNr = nullptr;
    QCheckBox* cbSymSort = nullptr;
    QLineEdit* edSymDatei = nullptr;
    QComboBox* cbSymbolEin = nullptr;
    QComboBox* cbSymbolAus = nullptr;
    TFarbFeld* ffTransparent = nullptr;
    QLineEdit* edSymAddon = nullptr;

    // Web-browser page.
    QWidget* SeiteWeb = nullptr;
    QComboBox* cbWebtyp = nullptr;
    QSpinBox* edWebLinks = nullptr;
    QSpinBox* edWebOben = nullptr;
    QSpinBox* edWebBreite = nullptr;
    QSpinBox* edWebHoehe = nullptr;
    QLineEdit* edLink = nullptr;
    QSpinBox* edHideScroll = nullptr;
    QSpinBox* edScrollX = nullptr;
    QSpinBox* edScrollY = nullptr;

    // "..." of "Font" (variables and texts), "Variable Ändern" and "..." of "Dateiname".
    void WaehleSchrift();
    void VariableAendern();
    void WaehleSymbolDatei();
    // Colour choices of the symbol's transparent colour (the preview reloads the picture).
    void TransparentFarbeGewaehlt(TColor farbe);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BaueVariablenSeite();
    void BaueBildSeite();
    void BaueTextSeite();
    void BaueSymbolSeite();
    void BaueWebSeite();
    void FuelleListen();
    // The first showing without a stored place: centred on the screen's free area, title bar
    // included, and no larger than that area.
    void PlatziereMittig();
    // Step 1 of every Zeige: forget the element, remember the target, show only that page.
    void Beginne(QWidget* seite, QObject* ziel);
    void Fertig(TGrafBaseClass* objekt);
    void ZeigeSchrift();
    void SetzeVariablenTyp(const QString& name);
    void SymbolEventGewaehlt(QComboBox* liste, int& ziel);
    // Picture path of a symbol: the placeholder first, then the file, with a notice each, so
    // that the preview reads the picture again.
    void LadeSymbolNeu(TGrafPic& pic, const QString& datei);

    // Connects the controls of a page to the edited element and ObjektGeaendert.
    TFeldVerbinder Felder();

    TGrafBaseClass* m_Objekt = nullptr;
    QObject* m_Ziel = nullptr;
    bool m_ListenGefuellt = false;
    bool m_Platziert = false; // shown since the last close: a new showing keeps the place
};

// The program-wide property editor; created and freed by the program's entry point.
extern TFrmPropertyEditor* FrmPropertyEditor;
