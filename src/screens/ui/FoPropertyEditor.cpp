// The property editor: its window, the element dispatch, the variables and texts pages.
#include "screens/ui/FoPropertyEditor.h"

#include "core/UFensterPlatz.h"
#include "core/ui/FoHilfe.h"
#include "screens/UElementTexte.h"
#include "screens/UGrafBar.h"
#include "screens/UGrafPic.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/UGrafik.h"
#include "screens/ULwVariablen.h"
#include "screens/ui/FrPropEditorGrafik.h"
#include "screens/ui/FrPropEditorProgressbar.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

TFrmPropertyEditor* FrmPropertyEditor = nullptr;

namespace {

TRbElement& El(TGrafBaseClass& o)
{
    return o.Element;
}

} // namespace

// Builds all pages up front in one stack. Later a Zeige... method picks one page: Beginne()
// detaches the previous element, the fields are filled, and Fertig() attaches the new one. From
// then on each change in a field goes straight into the element and through ObjektGeaendert() to
// the designer. The bar and shape pages are frames that keep their own element.
TFrmPropertyEditor::TFrmPropertyEditor(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPropertyEditor"));
    setWindowTitle(QStringLiteral("Eigenschafts-Editor"));
    // No close entry: the designer decides when the editor goes.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    Seiten = new QStackedWidget(Inhalt);
    edElementText = new QLineEdit(Inhalt);
    edElementText->setReadOnly(true);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Seiten, 1);
    layout->addWidget(edElementText);
    cbaktiviert->hide();
    Panel1->hide();

    BaueVariablenSeite();
    BaueBildSeite();
    BaueTextSeite();
    BaueSymbolSeite();
    BaueWebSeite();
    FramePropEditorProgressbar1 = new TFramePropEditorProgressbar(Seiten);
    FramePropEditorProgressbar1->setObjectName(QStringLiteral("FramePropEditorProgressbar1"));
    FramePropEditorGrafik1 = new TFramePropEditorGrafik(Seiten);
    FramePropEditorGrafik1->setObjectName(QStringLiteral("FramePropEditorGrafik1"));
    Seiten->addWidget(FramePropEditorProgressbar1);
    Seiten->addWidget(FramePropEditorGrafik1);
    // The bar frame produces its element text itself, so it is passed on here into the same line
    // and clipboard that Fertig() fills for the variable, picture and symbol pages.
    connect(FramePropEditorProgressbar1, &TFramePropEditorProgressbar::ElementText, this,
            [this](const QString& text) {
                edElementText->setText(text);
                edElementText->selectAll();
                QGuiApplication::clipboard()->setText(text);
            });
    // Stays hidden until Beginne() shows a page, as there is no element to edit yet.
    Seiten->hide();
    // The lists are filled with long variable names once shown: they must not widen the editor
    // (and push it past the screen's right edge); their entries drop down at full width.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        // Has to run after all pages and both frames are built, because findChildren() finds only
        // the boxes that exist by then.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
}

void TFrmPropertyEditor::showEvent(QShowEvent* e)
{
    // Hidden while the designer shows its XML tab and shown again: the editor stays where the
    // user and the designer put it; the stored placement is for the first showing after a close.
    const bool nurVersteckt = m_Platziert && !e->spontaneous();
    // Taken before the base class handles the event, so that any placement done there can be
    // undone below.
    const QRect vorher = geometry();
    TFrmBase::showEvent(e);
    if (e->spontaneous())
        return;
    // The first showing fills the lists unless Beginne() has already done so.
    FuelleListen();
    if (nurVersteckt) {
        setGeometry(vorher);
    } else {
        bool gespeichert = false;
        LadeFensterPlatz(objectName(), size(), AktuelleMonitore(), &gespeichert);
        if (!gespeichert)
            PlatziereMittig();
    }
    m_Platziert = true;
}

// Centres the editor at its needed size, at least 270 x 450 but no larger than the free screen
// area less the frame. On a free area of 1920 x 1040 with a frame adding 2 x 32, an editor of 270
// x 450 is 272 x 482 outside and lands 824 from the left and 279 from the top.
void TFrmPropertyEditor::PlatziereMittig()
{
    const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    const QRect frei = bildschirm->availableGeometry();
    // The frame (title bar, borders) as far as the window system has told it.
    const QSize rahmen = frameGeometry().size() - geometry().size();
    const QSize platz = (frei.size() - rahmen).expandedTo(QSize(1, 1));
    const QSize noetig = minimumSizeHint().expandedTo(QSize(270, 450));
    resize(noetig.boundedTo(platz));
    // Computed from the actual size after resize(), which can differ from the requested one
    // because of minimum sizes.
    const QSize aussen = size() + rahmen;
    // move() places the frame: the title bar stays on the screen.
    move(frei.left() + std::max(0, (frei.width() - aussen.width()) / 2),
         frei.top() + std::max(0, (frei.height() - aussen.height()) / 2));
}

void TFrmPropertyEditor::closeEvent(QCloseEvent* e)
{
    TFrmBase::closeEvent(e);
    // Makes the next showing load the stored placement again instead of keeping the current one.
    m_Platziert = false;
}

// Fills the type lists once; both showEvent() and Beginne() call it, whichever comes first.
void TFrmPropertyEditor::FuelleListen()
{
    if (m_ListenGefuellt)
        return;
    m_ListenGefuellt = true;
    const TGrafBaseClass* alt = m_Objekt;
    // Adding the first entry to an empty combo box makes it current and emits currentTextChanged.
    // With an element attached, that would overwrite its variable type with the first one in the
    // list, so the element is detached while the lists fill.
    m_Objekt = nullptr;
    for (const tXMLVariable& v : TextVariablen()) {
        cbVariablentyp->addItem(v.Name);
        cbVariablentyp->setItemData(cbVariablentyp->count() - 1, v.Beschreibung, Qt::ToolTipRole);
    }
    for (const tXMLVariable& v : BildVariablen())
        cbBildtyp->addItem(v.Name);
    cbSymboltyp->addItem(SymbolVariable().Name);
    cbWebtyp->addItem(WebBrowserVariable().Name);
    // The const_cast only takes back the const added above; the pointer came from the same
    // non-const member.
    m_Objekt = const_cast<TGrafBaseClass*>(alt);
}

// ---- showing ------------------------------------------------------------------------------

void TFrmPropertyEditor::Beginne(QWidget* seite, QObject* ziel)
{
    // Needed before the page is filled, since findText() on an empty list would find no type.
    FuelleListen();
    m_Objekt = nullptr;
    m_Ziel = ziel;
    // Both frames hold an element of their own; dropping it keeps a frame that is no longer
    // visible from writing into it.
    FramePropEditorProgressbar1->Vergiss();
    FramePropEditorGrafik1->Vergiss();
    Seiten->setCurrentWidget(seite);
    Seiten->show();
    edElementText->clear();
}

// Second half of showing an element, and also the end of every change through ObjektGeaendert().
// Attaching comes last when a page is shown, so only changes made after the fields are filled
// reach the element. It then renews the element's XML text in the bottom line and on the
// clipboard.
void TFrmPropertyEditor::Fertig(TGrafBaseClass* objekt)
{
    m_Objekt = objekt;
    const TRbElement& e = objekt->Element;
    QString text;
    if (Seiten->currentWidget() == SeiteVariable)
        text = ErzeugeVariablenElement(e);
    else if (Seiten->currentWidget() == SeiteBild)
        text = ErzeugeBildElement(e);
    else if (Seiten->currentWidget() == SeiteSymbol)
        text = ErzeugeSymbolElement(e);
    // Pages without a text here, such as the texts page, leave the clipboard as it is; the bottom
    // line was already emptied by Beginne().
    if (text.isEmpty())
        return;
    edElementText->setText(text);
    edElementText->selectAll();
    QGuiApplication::clipboard()->setText(text);
}

// Called after a value has been written into the element. The target is told first, then the
// element text is built again, so line and clipboard follow each edit.
void TFrmPropertyEditor::ObjektGeaendert()
{
    if (!m_Objekt)
        return;
    MeldeObjektGeaendert(m_Objekt, m_Ziel);
    Fertig(m_Objekt);
}

// Detaches everything at once. The editor keeps bare pointers to elements it doesn't delete, so
// this has to be called before a shown element is freed; otherwise the next change in a field
// would write through a dangling pointer.
void TFrmPropertyEditor::Vergiss()
{
    m_Objekt = nullptr;
    FramePropEditorProgressbar1->Vergiss();
    FramePropEditorGrafik1->Vergiss();
    Seiten->hide();
    edElementText->clear();
}

void TFrmPropertyEditor::ZeigeObjekt(TGrafBaseClass* objekt, QObject* ziel)
{
    if (!objekt)
        return;
    // Picks the page by the element's kind. Pictures and symbols share one entry point.
    switch (objekt->Art()) {
    case TRbArt::Variable:
        ZeigeVariable(objekt, ziel);
        break;
    case TRbArt::Bild:
    case TRbArt::Symbol:
        ZeigeBild(objekt, ziel);
        break;
    case TRbArt::Text:
        ZeigeText(objekt, ziel);
        break;
    case TRbArt::Balken:
        ZeigeBalken(objekt, ziel);
        break;
    case TRbArt::Grafik:
        ZeigeGrafik(objekt, ziel);
        break;
    case TRbArt::WebBrowser:
        ZeigeWebBrowser(objekt, ziel);
        break;
    }
}

// There is no Fertig() here: m_Objekt stays null after Beginne(), and the frame keeps the element
// and handles its changes. The same holds for ZeigeGrafik().
void TFrmPropertyEditor::ZeigeBalken(TGrafBaseClass* objekt, QObject* ziel)
{
    Beginne(FramePropEditorProgressbar1, ziel);
    FramePropEditorProgressbar1->ZeigeBalken(objekt, ziel);
}

void TFrmPropertyEditor::ZeigeGrafik(TGrafBaseClass* objekt, QObject* ziel)
{
    Beginne(FramePropEditorGrafik1, ziel);
    // Handed over before the element, so that the frame already has the current design file when
    // it shows it.
    FramePropEditorGrafik1->DesignDatei = DesignDatei;
    FramePropEditorGrafik1->ZeigeGrafik(objekt, ziel);
}

// ---- change wiring ------------------------------------------------------------------------

TFeldVerbinder TFrmPropertyEditor::Felder()
{
    return TFeldVerbinder(
        this, [this] { return m_Objekt; }, [this] { ObjektGeaendert(); });
}

// ---- variables page -----------------------------------------------------------------------

void TFrmPropertyEditor::BaueVariablenSeite()
{
    const TFeldVerbinder felder = Felder();
    SeiteVariable = new QWidget(Seiten);
    auto* f = new QFormLayout(SeiteVariable);
    cbVariablentyp = new QComboBox(SeiteVariable);
    auto* btnAendern = new QPushButton(QStringLiteral("Variable Ändern"), SeiteVariable);
    edVarLinks = NeuesZahlFeld(SeiteVariable);
    edVarOben = NeuesZahlFeld(SeiteVariable);
    cbVarSort = new QCheckBox(QStringLiteral("Anzeige nach Platz (Sortierung)"), SeiteVariable);
    edVarNr = NeuesZahlFeld(SeiteVariable);
    edNks = NeuesZahlFeld(SeiteVariable);
    edMst = NeuesZahlFeld(SeiteVariable);
    edLen = NeuesZahlFeld(SeiteVariable);
    cbGo = new QCheckBox(QStringLiteral("Variable auf graf. Objekt"), SeiteVariable);
    edPrefix = new QLineEdit(SeiteVariable);
    edPost = new QLineEdit(SeiteVariable);
    edPlatzhalter = new QLineEdit(SeiteVariable);
    edVarOption = new QLineEdit(SeiteVariable);
    edVarAddon = new QLineEdit(SeiteVariable);
    lblVarFont = new QLabel(SeiteVariable);
    auto* btnFont = new QPushButton(QStringLiteral("..."), SeiteVariable);
    cbAusrichtung = new QComboBox(SeiteVariable);
    cbAusrichtung->addItems({QStringLiteral("linksbündig"), QStringLiteral("rechtsbündig"),
                             QStringLiteral("zentriert")});
    cbFarbModus = new QComboBox(SeiteVariable);
    cbFarbModus->addItems({QStringLiteral("wie gewählte Farbe"), QStringLiteral("Slot Font Farbe"),
                           QStringLiteral("Slot Hintergrund Farbe")});
    ffFontFarbe = new TFarbFeld(SeiteVariable);
    ffSlotFarbe = new TFarbFeld(SeiteVariable);
    ffFontFarbe2 = new TFarbFeld(SeiteVariable);

    f->addRow(QStringLiteral("Variablentyp"), cbVariablentyp);
    f->addRow(QString(), btnAendern);
    f->addRow(QStringLiteral("Links"), edVarLinks);
    f->addRow(QStringLiteral("Oben"), edVarOben);
    f->addRow(QString(), cbVarSort);
    f->addRow(QStringLiteral("Spur/Kodierung oder Platz"), edVarNr);
    f->addRow(QStringLiteral("Nachkommastellen"), edNks);
    f->addRow(QStringLiteral("Messstelle"), edMst);
    f->addRow(QStringLiteral("Textlänge (z.B.: bei Status)"), edLen);
    f->addRow(QString(), cbGo);
    f->addRow(QStringLiteral("Text vor Variablenwert"), edPrefix);
    f->addRow(QStringLiteral("Text nach Variablenwert"), edPost);
    f->addRow(QStringLiteral("Platzhalter Variablenwert"), edPlatzhalter);
    f->addRow(QStringLiteral("Option"), edVarOption);
    f->addRow(QStringLiteral("AddOn Variablename"), edVarAddon);
    f->addRow(QStringLiteral("Font"), btnFont);
    f->addRow(QString(), lblVarFont);
    f->addRow(QString(), cbAusrichtung);
    f->addRow(QString(), cbFarbModus);
    f->addRow(QStringLiteral("Font-Farbe"), ffFontFarbe);
    f->addRow(QStringLiteral("Font-Farbe Slot (Default)"), ffSlotFarbe);
    f->addRow(QStringLiteral("Font-Farbe 2"), ffFontFarbe2);
    Seiten->addWidget(SeiteVariable);

    connect(cbVariablentyp, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // The tool tip follows the selection even while no element is attached; only the write
        // into the element needs one.
        cbVariablentyp->setToolTip(cbVariablentyp->currentData(Qt::ToolTipRole).toString());
        if (m_Objekt)
            SetzeVariablenTyp(name);
    });
    connect(btnAendern, &QPushButton::clicked, this, &TFrmPropertyEditor::VariableAendern);
    connect(btnFont, &QPushButton::clicked, this, &TFrmPropertyEditor::WaehleSchrift);
    felder.Zahl(edVarLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edVarOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    // Stored as a number, 1 or 0; ZeigeVariable() ticks the box for exactly 1.
    felder.Haken(cbVarSort, [](TGrafBaseClass& o, bool v) { El(o).Sort = v ? 1 : 0; });
    felder.Zahl(edVarNr, [](TGrafBaseClass& o, int v) { El(o).Nr = v; });
    felder.Zahl(edNks, [](TGrafBaseClass& o, int v) { El(o).Nks = v; });
    felder.Zahl(edMst, [](TGrafBaseClass& o, int v) { El(o).Mst = v; });
    felder.Zahl(edLen, [](TGrafBaseClass& o, int v) { El(o).Len = v; });
    felder.Haken(cbGo, [](TGrafBaseClass& o, bool v) { El(o).Go = v ? 1 : 0; });
    felder.Text(edVarOption, [](TGrafBaseClass& o, const QString& v) { El(o).Option = v; });
    felder.Text(edVarAddon,
                [](TGrafBaseClass& o, const QString& v) { El(o).AddonVariablenName = v; });
    // Prefix, post text and placeholder make up the display text.
    const auto anzeige = [this] {
        if (!m_Objekt)
            return;
        El(*m_Objekt).Prefix = edPrefix->text();
        El(*m_Objekt).Post = edPost->text();
        SetzeVariablenAnzeige(El(*m_Objekt), edPlatzhalter->text());
        ObjektGeaendert();
    };
    connect(edPrefix, &QLineEdit::textChanged, this, anzeige);
    connect(edPost, &QLineEdit::textChanged, this, anzeige);
    connect(edPlatzhalter, &QLineEdit::textChanged, this, anzeige);
    connect(cbAusrichtung, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_Objekt)
            return;
        // The list index is the stored value: 0 left, 1 right, 2 centred. The order of the entries
        // above must therefore not change.
        El(*m_Objekt).Ausrichtung = i;
        ObjektGeaendert();
    });
    connect(cbFarbModus, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_Objekt)
            return;
        TRbElement& e = El(*m_Objekt);
        // The two flags exclude each other: index 1 sets only SlotFarbe, index 2 only SlotFarbeBg,
        // index 0 clears both. The matching colour field is then written too, Farbe for index 0
        // and DefaultFarbe for the slot modes.
        e.SlotFarbe = i == 1;
        e.SlotFarbeBg = i == 2;
        if (i == 0)
            e.Farbe = ffFontFarbe->Farbe();
        else
            e.DefaultFarbe = ffSlotFarbe->Farbe();
        ObjektGeaendert();
    });
    felder.Farbe(ffFontFarbe, &TRbElement::Farbe);
    felder.Farbe(ffSlotFarbe, &TRbElement::DefaultFarbe);
    felder.Farbe(ffFontFarbe2, &TRbElement::Farbe2);
}

void TFrmPropertyEditor::SetzeVariablenTyp(const QString& name)
{
    // The name and its number in the variable table belong together and are changed together. A
    // name the table doesn't know leaves the element untouched.
    const int nummer = SucheTextVariable(name);
    if (!m_Objekt || nummer < 0)
        return;
    El(*m_Objekt).ElementName = name;
    El(*m_Objekt).Nummer = nummer;
    ObjektGeaendert();
}

void TFrmPropertyEditor::VariableAendern()
{
    if (!m_Objekt)
        return;
    TFormHilfe hilfe(TFormHilfe::ModusVariablen, this);
    hilfe.exec();
    // Nothing is written here directly: changing the index emits currentTextChanged, whose handler
    // calls SetzeVariablenTyp(). An empty result or an unknown name changes nothing.
    const int i = cbVariablentyp->findText(hilfe.Ergebnis());
    if (!hilfe.Ergebnis().isEmpty() && i >= 0)
        cbVariablentyp->setCurrentIndex(i);
}

// Fills the page between Beginne() and Fertig(). Each setter below may fire its change handler,
// which has no effect while no element is attached.
void TFrmPropertyEditor::ZeigeVariable(TGrafBaseClass* objekt, QObject* ziel)
{
    Beginne(SeiteVariable, ziel);
    const TRbElement& e = objekt->Element;
    const int i = cbVariablentyp->findText(e.ElementName);
    // An unknown type name shows the first entry, yet the element keeps its own name, because the
    // handler finds no element attached.
    cbVariablentyp->setCurrentIndex(i >= 0 ? i : 0);
    edVarLinks->setValue(e.Left);
    edVarOben->setValue(e.Top);
    cbVarSort->setChecked(e.Sort == 1);
    edVarNr->setValue(e.Nr);
    edNks->setValue(e.Nks);
    edMst->setValue(e.Mst);
    edLen->setValue(e.Len);
    cbGo->setChecked(e.Go == 1);
    edPrefix->setText(e.Prefix);
    edPost->setText(e.Post);
    edPlatzhalter->setText(VariablenPlatzhalter(e));
    edVarOption->setText(e.Option);
    edVarAddon->setText(e.AddonVariablenName);
    // Clamped to the three entries: a stored 7 shows as 2, a negative value as 0.
    cbAusrichtung->setCurrentIndex(qBound(0, e.Ausrichtung, 2));
    // If both flags are set, SlotFarbe wins.
    cbFarbModus->setCurrentIndex(e.SlotFarbe ? 1 : e.SlotFarbeBg ? 2 : 0);
    ffFontFarbe->SetzeFarbe(e.Farbe);
    ffSlotFarbe->SetzeFarbe(e.DefaultFarbe);
    ffFontFarbe2->SetzeFarbe(e.Farbe2);
    // Must come before ZeigeSchrift(), which reads m_Objekt and would return at once while it is
    // still null.
    Fertig(objekt);
    ZeigeSchrift();
}

// ---- fonts --------------------------------------------------------------------------------

void TFrmPropertyEditor::ZeigeSchrift()
{
    if (!m_Objekt)
        return;
    const TRbElement& e = m_Objekt->Element;
    const QString text = QStringLiteral("Test fh=\"%1\"").arg(e.FontHoehe);
    // Both pages are updated together, so it doesn't matter which one is visible. The sample has a
    // fixed size of 8 points to fit the form; the real height appears as text, for example fh="24"
    // for a FontHoehe of 24.
    for (QLabel* label : {lblVarFont, lblTextFont}) {
        QFont f(e.FontName);
        f.setPointSize(8);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: black"));
        label->setText(text);
    }
}

void TFrmPropertyEditor::WaehleSchrift()
{
    // The font dialog is a replaceable function and may be unset; then the button does nothing.
    if (!m_Objekt || !PropEditorDialoge().Schrift)
        return;
    TRbElement& e = m_Objekt->Element;
    QFont f(e.FontName);
    // QFont requires a point size above 0, so a height of 0 or less opens the dialog with 1.
    f.setPointSize(std::max(1, e.FontHoehe));
    f.setBold(e.FontStil & RbFettBit);
    f.setItalic(e.FontStil & RbKursivBit);
    f.setUnderline(e.FontStil & RbUnterstrichenBit);
    f.setStrikeOut(e.FontStil & RbDurchgestrichenBit);
    // The dialog edits f in place. A false result returns before anything is written, so the
    // element keeps its font.
    if (!PropEditorDialoge().Schrift(this, f))
        return;
    e.FontName = f.family();
    e.FontHoehe = f.pointSize();
    // The reverse of the four setters above: bold and underlined gives RbFettBit |
    // RbUnterstrichenBit. The value is rebuilt completely, so bits other than these four don't
    // survive.
    e.FontStil = (f.bold() ? RbFettBit : 0) | (f.italic() ? RbKursivBit : 0) |
                 (f.underline() ? RbUnterstrichenBit : 0) |
                 (f.strikeOut() ? RbDurchgestrichenBit : 0);
    ZeigeSchrift();
    ObjektGeaendert();
}

// ---- texts page ---------------------------------------------------------------------------

void TFrmPropertyEditor::BaueTextSeite()
{
    const TFeldVerbinder felder = Felder();
    SeiteText = new QWidget(Seiten);
    auto* f = new QFormLayout(SeiteText);
    edText = new QLineEdit(SeiteText);
    lblTextFont = new QLabel(SeiteText);
    auto* btnFont = new QPushButton(QStringLiteral("..."), SeiteText);
    ffTextFarbe = new TFarbFeld(SeiteText);
    edTextLinks = NeuesZahlFeld(SeiteText);
    edTextOben = NeuesZahlFeld(SeiteText);
    f->addRow(QStringLiteral("Text"), edText);
    f->addRow(QStringLiteral("Font"), btnFont);
    f->addRow(QString(), lblTextFont);
    f->addRow(QStringLiteral("Font-Farbe"), ffTextFarbe);
    f->addRow(QStringLiteral("Links"), edTextLinks);
    f->addRow(QStringLiteral("Oben"), edTextOben);
    Seiten->addWidget(SeiteText);

    connect(btnFont, &QPushButton::clicked, this, &TFrmPropertyEditor::WaehleSchrift);
    // An empty text could no longer be found or clicked in the preview.
    connect(edText, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_Objekt)
            return;
        if (text.isEmpty()) {
            // Setting the text fires this handler again, this time with "X", and that inner call
            // stores it and reports the change. The return keeps the empty text from being written
            // afterwards.
            edText->setText(QStringLiteral("X"));
            return;
        }
        El(*m_Objekt).Text = text;
        ObjektGeaendert();
    });
    felder.Farbe(ffTextFarbe, &TRbElement::Farbe);
    felder.Zahl(edTextLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edTextOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
}

// Follows the same order as ZeigeVariable(): detach, fill, attach, and only then the font sample,
// which needs the attached element.
void TFrmPropertyEditor::ZeigeText(TGrafBaseClass* objekt, QObject* ziel)
{
    Beginne(SeiteText, ziel);
    const TRbElement& e = objekt->Element;
    edText->setText(e.Text);
    ffTextFarbe->SetzeFarbe(e.Farbe);
    edTextLinks->setValue(e.Left);
    edTextOben->setValue(e.Top);
    Fertig(objekt);
    ZeigeSchrift();
}
