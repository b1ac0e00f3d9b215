// The property editor's pages of pictures, on/off symbols and the web element.
#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/ULkData.h"
#include "core/ULkTabellen.h"
#include "screens/UGrafPic.h"
#include "screens/ui/FoPropertyEditor.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Hands out a reference, so the lambdas below write straight into the element's stored data.
// Position and size go through SetLeft, SetTop, SetWidth and SetHeight of the object instead; keep
// to that split when adding fields.
TRbElement& Elm(TGrafBaseClass& o)
{
    return o.Element;
}

// A blank entry (event 0) and the audio events by name, each carrying its number.
void FuelleEventListe(QComboBox* liste)
{
    // The blank entry has to stay at index 0: WaehleEvent falls back to that index, and
    // SymbolEventGewaehlt reads its number 0 as no event.
    liste->addItem(QString(), 0);
    for (const tAudioEvent& a : AudioEvents)
        liste->addItem(a.Name.toString(), int(a.Nummer));
}

// Searches by the number stored with the entry, not by list position. A number missing from
// AudioEvents gives findData = -1 and selects the blank entry; as this happens while the page is
// filled, the element keeps its old number until the user picks another entry.
void WaehleEvent(QComboBox* liste, int nummer)
{
    const int i = liste->findData(nummer);
    liste->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

// ---- pictures page ------------------------------------------------------------------------

void TFrmPropertyEditor::BaueBildSeite()
{
    const TFeldVerbinder felder = Felder();
    SeiteBild = new QWidget(Seiten);
    auto* f = new QFormLayout(SeiteBild);
    cbBildtyp = new QComboBox(SeiteBild);
    edBildLinks = NeuesZahlFeld(SeiteBild);
    edBildOben = NeuesZahlFeld(SeiteBild);
    edBildBreite = NeuesZahlFeld(SeiteBild);
    edBildHoehe = NeuesZahlFeld(SeiteBild);
    edBildNr = NeuesZahlFeld(SeiteBild);
    cbBildSort = new QCheckBox(QStringLiteral("Anzeige nach Platz (Sortierung)"), SeiteBild);
    edBildOption = new QLineEdit(SeiteBild);
    // Label and field sit together in a panel of their own, so that one setVisible call shows or
    // hides the whole row.
    pnlBildAddon = new QWidget(SeiteBild);
    edBildAddon = new QLineEdit(pnlBildAddon);
    auto* addon = new QFormLayout(pnlBildAddon);
    addon->setContentsMargins(0, 0, 0, 0);
    addon->addRow(QStringLiteral("AddOn Variablenname"), edBildAddon);
    f->addRow(QStringLiteral("Variablentyp"), cbBildtyp);
    f->addRow(QStringLiteral("Links"), edBildLinks);
    f->addRow(QStringLiteral("Oben"), edBildOben);
    f->addRow(QStringLiteral("Breite"), edBildBreite);
    f->addRow(QStringLiteral("Hoehe"), edBildHoehe);
    f->addRow(QStringLiteral("Spur/Kodierung oder Platz"), edBildNr);
    f->addRow(QString(), cbBildSort);
    f->addRow(QStringLiteral("Option"), edBildOption);
    f->addRow(pnlBildAddon);
    Seiten->addWidget(SeiteBild);

    // The panel is switched before the m_Objekt test, so it also follows the type while a page is
    // being filled. ElementName and Nummer belong together and are written as a pair; a text for
    // which SucheBildVariable gives a negative number changes neither of them.
    connect(cbBildtyp, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        pnlBildAddon->setVisible(name == QLatin1String("bildueberaddon"));
        const int nummer = SucheBildVariable(name);
        if (!m_Objekt || nummer < 0)
            return;
        Elm(*m_Objekt).ElementName = name;
        Elm(*m_Objekt).Nummer = nummer;
        ObjektGeaendert();
    });
    // The lambdas do nothing but store the value. Finding the edited element and reporting the
    // change is the job of the binder from Felder(), so no ObjektGeaendert call is needed here.
    felder.Zahl(edBildLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edBildOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    felder.Zahl(edBildBreite, [](TGrafBaseClass& o, int v) { o.SetWidth(v); });
    felder.Zahl(edBildHoehe, [](TGrafBaseClass& o, int v) { o.SetHeight(v); });
    felder.Zahl(edBildNr, [](TGrafBaseClass& o, int v) { Elm(o).Nr = v; });
    // Sort is a number in the element. A click writes 1 or 0, while filling the page ticks the box
    // for exactly 1, so a stored 2 would show as unticked and stay 2 until the user clicks.
    felder.Haken(cbBildSort, [](TGrafBaseClass& o, bool v) { Elm(o).Sort = v ? 1 : 0; });
    felder.Text(edBildOption, [](TGrafBaseClass& o, const QString& v) { Elm(o).Option = v; });
    felder.Text(edBildAddon,
                [](TGrafBaseClass& o, const QString& v) { Elm(o).AddonVariablenName = v; });
}

void TFrmPropertyEditor::ZeigeBild(TGrafBaseClass* objekt, QObject* ziel)
{
    // The redirect comes before Beginne, otherwise the picture page would be brought up for a
    // symbol first.
    if (objekt->Art() == TRbArt::Symbol) {
        ZeigeSymbol(objekt, ziel);
        return;
    }
    // Must run before the first field is set. The setters below fire the change handlers, and if
    // the previously shown element were still being edited, it would receive the values of the new
    // one.
    Beginne(SeiteBild, ziel);
    const TRbElement& e = objekt->Element;
    const int i = cbBildtyp->findText(e.ElementName);
    // A type name not in the list shows the first entry; the element's own ElementName is not
    // touched by this.
    cbBildtyp->setCurrentIndex(i >= 0 ? i : 0);
    // Set here as well because currentTextChanged is not emitted when the new element has the same
    // type as the one shown before.
    pnlBildAddon->setVisible(cbBildtyp->currentText() == QLatin1String("bildueberaddon"));
    edBildLinks->setValue(e.Left);
    edBildOben->setValue(e.Top);
    edBildBreite->setValue(e.Width);
    edBildHoehe->setValue(e.Height);
    edBildNr->setValue(e.Nr);
    cbBildSort->setChecked(e.Sort == 1);
    edBildOption->setText(e.Option);
    edBildAddon->setText(e.AddonVariablenName);
    // Stays last: from here on the handlers may write to the element again, so a field filled
    // after this call would count as a user's edit.
    Fertig(objekt);
}

// ---- symbols page -------------------------------------------------------------------------

void TFrmPropertyEditor::BaueSymbolSeite()
{
    const TFeldVerbinder felder = Felder();
    SeiteSymbol = new QWidget(Seiten);
    auto* f = new QFormLayout(SeiteSymbol);
    cbSymboltyp = new QComboBox(SeiteSymbol);
    edSymOben = NeuesZahlFeld(SeiteSymbol);
    edSymLinks = NeuesZahlFeld(SeiteSymbol);
    edSymBreite = NeuesZahlFeld(SeiteSymbol);
    edSymHoehe = NeuesZahlFeld(SeiteSymbol);
    edSymNr = NeuesZahlFeld(SeiteSymbol);
    cbSymSort = new QCheckBox(QStringLiteral("Anzeige nach Platz (Sortierung)"), SeiteSymbol);
    edSymDatei = new QLineEdit(SeiteSymbol);
    auto* btnDatei = new QPushButton(QStringLiteral("..."), SeiteSymbol);
    // The button has no member variable; the object name lets it be found with findChild.
    btnDatei->setObjectName(QStringLiteral("btnSymbolDatei"));
    cbSymbolEin = new QComboBox(SeiteSymbol);
    cbSymbolAus = new QComboBox(SeiteSymbol);
    // Filled before the connects below. The first addItem moves the current index from -1 to 0 and
    // would otherwise already call the handler.
    FuelleEventListe(cbSymbolEin);
    FuelleEventListe(cbSymbolAus);
    ffTransparent = new TFarbFeld(SeiteSymbol);
    edSymAddon = new QLineEdit(SeiteSymbol);
    f->addRow(QStringLiteral("Variablentyp"), cbSymboltyp);
    f->addRow(QStringLiteral("Oben"), edSymOben);
    f->addRow(QStringLiteral("Links"), edSymLinks);
    f->addRow(QStringLiteral("Breite"), edSymBreite);
    f->addRow(QStringLiteral("Höhe"), edSymHoehe);
    f->addRow(QStringLiteral("Spur/Kodierung oder Platz"), edSymNr);
    f->addRow(QString(), cbSymSort);
    f->addRow(QStringLiteral("Dateiname"), edSymDatei);
    f->addRow(QString(), btnDatei);
    f->addRow(QStringLiteral("Symbol-Anzeigen"), cbSymbolEin);
    f->addRow(QStringLiteral("Symbol-Ausschalten"), cbSymbolAus);
    f->addRow(QStringLiteral("Transparentfarbe (nur BMP)"), ffTransparent);
    f->addRow(QStringLiteral("AddOnSymbolEventName"), edSymAddon);
    Seiten->addWidget(SeiteSymbol);

    felder.Zahl(edSymOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    felder.Zahl(edSymLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edSymBreite, [](TGrafBaseClass& o, int v) { o.SetWidth(v); });
    felder.Zahl(edSymHoehe, [](TGrafBaseClass& o, int v) { o.SetHeight(v); });
    felder.Zahl(edSymNr, [](TGrafBaseClass& o, int v) { Elm(o).Nr = v; });
    felder.Haken(cbSymSort, [](TGrafBaseClass& o, bool v) { Elm(o).Sort = v ? 1 : 0; });
    felder.Text(edSymDatei, [](TGrafBaseClass& o, const QString& v) { Elm(o).SymbolName = v; });
    felder.Text(edSymAddon,
                [](TGrafBaseClass& o, const QString& v) { Elm(o).SymbolAddonName = v; });
    connect(btnDatei, &QPushButton::clicked, this, &TFrmPropertyEditor::WaehleSymbolDatei);
    // The test has to stand here and not in SymbolEventGewaehlt, because the reference to
    // AudioIdEin can only be formed from an existing element. The signal also arrives while the
    // page is filled, when m_Objekt is null.
    connect(cbSymbolEin, &QComboBox::currentIndexChanged, this, [this] {
        if (m_Objekt)
            SymbolEventGewaehlt(cbSymbolEin, Elm(*m_Objekt).AudioIdEin);
    });
    connect(cbSymbolAus, &QComboBox::currentIndexChanged, this, [this] {
        if (m_Objekt)
            SymbolEventGewaehlt(cbSymbolAus, Elm(*m_Objekt).AudioIdAus);
    });
    connect(ffTransparent, &TFarbFeld::Gewaehlt, this,
            &TFrmPropertyEditor::TransparentFarbeGewaehlt);
}

void TFrmPropertyEditor::ZeigeSymbol(TGrafBaseClass* objekt, QObject* ziel)
{
    Beginne(SeiteSymbol, ziel);
    const TRbElement& e = objekt->Element;
    // Not derived from the element: the page shows the first entry whatever ElementName holds.
    cbSymboltyp->setCurrentIndex(0);
    edSymOben->setValue(e.Top);
    edSymLinks->setValue(e.Left);
    edSymBreite->setValue(e.Width);
    edSymHoehe->setValue(e.Height);
    edSymNr->setValue(e.Nr);
    cbSymSort->setChecked(e.Sort == 1);
    // Shows the bare file name even if SymbolName carries a folder; filling the field leaves the
    // stored name as it is.
    edSymDatei->setText(QFileInfo(e.SymbolName).fileName());
    WaehleEvent(cbSymbolEin, e.AudioIdEin);
    WaehleEvent(cbSymbolAus, e.AudioIdAus);
    ffTransparent->SetzeFarbe(e.TransColor);
    edSymAddon->setText(e.SymbolAddonName);
    Fertig(objekt);
}

// `ziel` refers to the element's on or off event number, so one method serves both lists. It
// compares the event with "nr": a track-related event with nr 0 gives the first message, another
// event with nr 3 the second, a track-related one with nr 3 none. The blank entry (0) and numbers
// FindeAudioEvent does not know skip the check.
void TFrmPropertyEditor::SymbolEventGewaehlt(QComboBox* liste, int& ziel)
{
    const int nummer = liste->currentData().toInt();
    // The number is stored either way; the user corrects "nr".
    if (const tAudioEvent* event = nummer > 0 ? FindeAudioEvent(nummer) : nullptr) {
        const int nr = edSymNr->value();
        if (event->SpurBezogen == 1 && nr == 0)
            ZeigeFehler(QStringLiteral("Dies ist ein Spur/Kodierung bezogener AudioEvent\n\r"
                                       "Eingabe \"Spur/Kodierung oder Platz\" MUSS größer 0 "
                                       "sein"));
        else if (event->SpurBezogen != 1 && nr > 0)
            ZeigeFehler(QStringLiteral("Dies ist kein Spur/Kodierung bezogener AudioEvent\n\r"
                                       "Eingabe \"Spur/Kodierung oder Platz\" AUF 0 setzen"));
    }
    ziel = nummer;
    ObjektGeaendert();
}

// `pic` must be the edited element, since ObjektGeaendert reports m_Objekt and not `pic`. `datei`
// must not refer to pic.SymbolDatei itself: the placeholder assignment would overwrite it and the
// real picture would never come back.
void TFrmPropertyEditor::LadeSymbolNeu(TGrafPic& pic, const QString& datei)
{
    // The parts are joined without a separator, so DatenPfad has to end with one. Without
    // GlobalData the path is relative to the working directory.
    const QString platzhalter = (GlobalData ? GlobalData->DatenPfad : QString()) +
                                QStringLiteral("Bilder/designer.symbol.png");
    pic.SymbolDatei = platzhalter;
    ObjektGeaendert();
    pic.SymbolDatei = datei;
    ObjektGeaendert();
}

void TFrmPropertyEditor::WaehleSymbolDatei()
{
    // The cast also yields null when no element is being edited, so this one test covers both
    // cases.
    auto* pic = dynamic_cast<TGrafPic*>(m_Objekt);
    if (!pic)
        return;
    const QString imOrdner = WaehleBildImDesignOrdner(
        this, DesignDatei,
        QStringLiteral("Bilddatei (*.JPG *.BMP *.PNG *.WMF *.EMF *.jpg *.bmp *.png *.wmf *.emf)"));
    if (imOrdner.isEmpty())
        return;
    // The element keeps the name without folder, for example "lampe.png", while the path from the
    // dialog is used for measuring and for the preview.
    const QString name = QFileInfo(imOrdner).fileName();
    int breite = 0;
    int hoehe = 0;
    // Measured before anything is written, so an unreadable picture leaves fields and element as
    // they were.
    if (!LeseBildGroesse(imOrdner, breite, hoehe)) {
        ZeigeFehler(QStringLiteral("Bild konnte nicht geladen werden !"));
        return;
    }
    TGrafBaseClass* objekt = m_Objekt;
    m_Objekt = nullptr; // filling the fields notifies once below
    edSymDatei->setText(name);
    edSymBreite->setValue(breite);
    edSymHoehe->setValue(hoehe);
    // Has to be restored before LadeSymbolNeu, whose notices concern m_Objekt. `pic` stayed valid
    // meanwhile, as it points to the same object.
    m_Objekt = objekt;
    // The field handlers were idle above, so name and size are stored by hand. They come from the
    // measured values, not from the fields, so a range limit of a spin box cannot alter them.
    pic->Element.SymbolName = name;
    pic->SetWidth(breite);
    pic->SetHeight(hoehe);
    LadeSymbolNeu(*pic, imOrdner);
}

void TFrmPropertyEditor::TransparentFarbeGewaehlt(TColor farbe)
{
    auto* pic = dynamic_cast<TGrafPic*>(m_Objekt);
    if (!pic)
        return;
    // A real copy, not a reference, because LadeSymbolNeu overwrites SymbolDatei with the
    // placeholder before it uses this path.
    const QString datei = pic->SymbolDatei;
    // Set before the reload, so that the notices already go out with the new colour.
    pic->Element.TransColor = farbe;
    LadeSymbolNeu(*pic, datei);
}

// ---- web-browser page ---------------------------------------------------------------------

void TFrmPropertyEditor::BaueWebSeite()
{
    const TFeldVerbinder felder = Felder();
    SeiteWeb = new QWidget(Seiten);
    auto* f = new QFormLayout(SeiteWeb);
    cbWebtyp = new QComboBox(SeiteWeb);
    edWebLinks = NeuesZahlFeld(SeiteWeb);
    edWebOben = NeuesZahlFeld(SeiteWeb);
    edWebBreite = NeuesZahlFeld(SeiteWeb);
    edWebHoehe = NeuesZahlFeld(SeiteWeb);
    edLink = new QLineEdit(SeiteWeb);
    edHideScroll = NeuesZahlFeld(SeiteWeb);
    edScrollX = NeuesZahlFeld(SeiteWeb);
    edScrollY = NeuesZahlFeld(SeiteWeb);
    f->addRow(QStringLiteral("Variablentyp"), cbWebtyp);
    f->addRow(QStringLiteral("Links"), edWebLinks);
    f->addRow(QStringLiteral("Oben"), edWebOben);
    f->addRow(QStringLiteral("Breite"), edWebBreite);
    f->addRow(QStringLiteral("Höhe"), edWebHoehe);
    f->addRow(QStringLiteral("Link"), edLink);
    f->addRow(QStringLiteral("Scrollbars AUS =1"), edHideScroll);
    f->addRow(QStringLiteral("Scroll Pixel X"), edScrollX);
    f->addRow(QStringLiteral("Scroll Pixel Y"), edScrollY);
    Seiten->addWidget(SeiteWeb);

    felder.Zahl(edWebLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edWebOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    felder.Zahl(edWebBreite, [](TGrafBaseClass& o, int v) { o.SetWidth(v); });
    felder.Zahl(edWebHoehe, [](TGrafBaseClass& o, int v) { o.SetHeight(v); });
    felder.Text(edLink, [](TGrafBaseClass& o, const QString& v) { Elm(o).HttpLink = v; });
    // Stored as the number entered, not reduced to 0 or 1 like the sort boxes; according to the
    // label, 1 turns the scrollbars off.
    felder.Zahl(edHideScroll, [](TGrafBaseClass& o, int v) { Elm(o).HideScrollbars = v; });
    felder.Zahl(edScrollX, [](TGrafBaseClass& o, int v) { Elm(o).ScrollX = v; });
    felder.Zahl(edScrollY, [](TGrafBaseClass& o, int v) { Elm(o).ScrollY = v; });
}

void TFrmPropertyEditor::ZeigeWebBrowser(TGrafBaseClass* objekt, QObject* ziel)
{
    // Same order as on the other pages: Beginne, then the fields, then Fertig. The type list is
    // again simply put on its first entry.
    Beginne(SeiteWeb, ziel);
    const TRbElement& e = objekt->Element;
    cbWebtyp->setCurrentIndex(0);
    edWebLinks->setValue(e.Left);
    edWebOben->setValue(e.Top);
    edWebBreite->setValue(e.Width);
    edWebHoehe->setValue(e.Height);
    edLink->setText(e.HttpLink);
    edHideScroll->setValue(e.HideScrollbars);
    edScrollX->setValue(e.ScrollX);
    edScrollY->setValue(e.ScrollY);
    Fertig(objekt);
}
