/*
 * Shows one graphic element in a form and writes each edit straight back into it. ZeigeGrafik
 * detaches the previous element, switches the panels to the new shape, fills the fields and only
 * then attaches the new element. From there the field handlers change the element through m_Objekt
 * and finish in ObjektGeaendert, which reports the change to the target given with the element.
 * The page keeps plain pointers, so Vergiss has to be called before a shown element goes away.
 */
#include "screens/ui/FrPropEditorGrafik.h"

#include "screens/UGrafik.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// List entry of a shape ("Rechteck", "RoundRechteck", "Box", "RoundBox", "Bitmap").
int EintragVonForm(int form)
{
    // The numbers are positions in cbVariablentyp, so they must follow the order in which the
    // constructor adds its entries. A shape without a case of its own is shown as entry 0,
    // "Rechteck".
    switch (form) {
    case rfRoundRechteck:
        return 1;
    case rfBox:
        return 2;
    case rfRoundBox:
        return 3;
    case rfBitmap:
        return 4;
    default:
        return 0;
    }
}

// Creates a container whose rows can be shown or hidden together and returns its layout through
// the reference. The constructor reuses one layout variable for all panels, so the rows of a panel
// must be added before the next call replaces it. The zero margins avoid an extra indent inside
// the outer form.
QWidget* Panel(QWidget* eltern, QFormLayout*& layout)
{
    auto* panel = new QWidget(eltern);
    layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

TFramePropEditorGrafik::TFramePropEditorGrafik(QWidget* parent) : QWidget(parent)
{
    cbVariablentyp = new QComboBox(this);
    cbVariablentyp->addItems({QStringLiteral("Rechteck"), QStringLiteral("RoundRechteck"),
                              QStringLiteral("Box"), QStringLiteral("RoundBox"),
                              QStringLiteral("Bitmap")});
    cbVariablentyp->setEnabled(false);
    edLinks = NeuesZahlFeld(this);
    edOben = NeuesZahlFeld(this);
    QFormLayout* l = nullptr;
    pnlGroesse = Panel(this, l);
    edBreite = NeuesZahlFeld(pnlGroesse);
    edHoehe = NeuesZahlFeld(pnlGroesse);
    l->addRow(QStringLiteral("Breite"), edBreite);
    l->addRow(QStringLiteral("Hoehe"), edHoehe);
    pnlNr = Panel(this, l);
    edNr = NeuesZahlFeld(pnlNr);
    cbSort = new QCheckBox(QStringLiteral("Anzeige nach Platz (Sortierung)"), pnlNr);
    l->addRow(QStringLiteral("Spur/Kodierung oder Platz"), edNr);
    l->addRow(QString(), cbSort);
    pnlFarbe = Panel(this, l);
    cbFarbModus = new QComboBox(pnlFarbe);
    cbFarbModus->addItems({QStringLiteral("wie gewählte Farbe"), QStringLiteral("Slot Font Farbe"),
                           QStringLiteral("Slot Hintergrund Farbe")});
    ffFarbe = new TFarbFeld(pnlFarbe);
    l->addRow(QStringLiteral("Farbe"), cbFarbModus);
    l->addRow(QString(), ffFarbe);
    pnlLinie = Panel(this, l);
    edLinienBreite = NeuesZahlFeld(pnlLinie, 0, 1000);
    l->addRow(QStringLiteral("Linien Breite"), edLinienBreite);
    lblDefault = new QLabel(QStringLiteral("Default-Farbe"), this);
    ffDefault = new TFarbFeld(this);
    pnlDatei = Panel(this, l);
    edDatei = new QLineEdit(pnlDatei);
    edDatei->setReadOnly(true);
    auto* btnDatei = new QPushButton(QStringLiteral("..."), pnlDatei);
    btnDatei->setObjectName(QStringLiteral("btnGrafikDatei"));
    l->addRow(QStringLiteral("Grafikdatei"), edDatei);
    l->addRow(QString(), btnDatei);
    edAddon = new QLineEdit(this);

    auto* f = new QFormLayout(this);
    f->addRow(QStringLiteral("Variablentyp"), cbVariablentyp);
    f->addRow(QStringLiteral("Links"), edLinks);
    f->addRow(QStringLiteral("Oben"), edOben);
    f->addRow(pnlGroesse);
    f->addRow(pnlNr);
    f->addRow(pnlFarbe);
    f->addRow(pnlLinie);
    f->addRow(lblDefault, ffDefault);
    f->addRow(pnlDatei);
    f->addRow(QStringLiteral("AddOn-Variable (Farbe)"), edAddon);

    // The element is fetched through a function and not captured as a pointer, because m_Objekt
    // changes with every element shown while these connections are made once.
    const TFeldVerbinder felder(
        this, [this] { return m_Objekt; }, [this] { ObjektGeaendert(); });
    felder.Zahl(edLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    felder.Zahl(edBreite, [](TGrafBaseClass& o, int v) { o.SetWidth(v); });
    felder.Zahl(edHoehe, [](TGrafBaseClass& o, int v) { o.SetHeight(v); });
    felder.Zahl(edNr, [](TGrafBaseClass& o, int v) { o.Element.Nr = v; });
    felder.Zahl(edLinienBreite, [](TGrafBaseClass& o, int v) { o.Element.StiftBreite = v; });
    felder.Haken(cbSort, [](TGrafBaseClass& o, bool an) { o.Element.Sort = an ? 1 : 0; });
    // The two flags exclude each other: going from entry 1 to entry 2 clears SlotFarbe and sets
    // SlotFarbeBg. Entry 0 clears both and takes the colour from the main swatch, while entries 1
    // and 2 take the default colour from the lower swatch, so the element matches what the page
    // shows.
    connect(cbFarbModus, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_Objekt)
            return;
        TRbElement& e = m_Objekt->Element;
        e.SlotFarbe = i == 1;
        e.SlotFarbeBg = i == 2;
        if (i == 0)
            e.Farbe = ffFarbe->Farbe();
        else
            e.DefaultFarbe = ffDefault->Farbe();
        ObjektGeaendert();
    });
    felder.Farbe(ffFarbe, &TRbElement::Farbe);
    // One swatch for both: a bitmap's transparent colour, a frame's default colour.
    connect(ffDefault, &TFarbFeld::Gewaehlt, this, [this](TColor c) {
        if (!m_Objekt)
            return;
        m_Objekt->Element.DefaultFarbe = c;
        m_Objekt->Element.TransparentFarbe = c;
        ObjektGeaendert();
    });
    felder.Text(edAddon,
                [](TGrafBaseClass& o, const QString& t) { o.Element.AddonVariablenName = t; });
    connect(btnDatei, &QPushButton::clicked, this, &TFramePropEditorGrafik::WaehleDatei);
}

void TFramePropEditorGrafik::SchaltePanels(int form)
{
    // Compares the exact shape, not the group of panels it needs. Two boxes in a row switch once,
    // but a box followed by a round box counts as a second switch although the same panels stay
    // visible.
    if (form == m_LetzteForm)
        return;
    m_LetzteForm = form;
    ++m_PanelWechsel;
    const bool bild = form == rfBitmap;
    // These four panels and the file panel are never visible together; the swatch below serves
    // both groups and only changes its caption.
    for (QWidget* w : {pnlGroesse, pnlNr, pnlFarbe, pnlLinie})
        w->setVisible(!bild);
    pnlDatei->setVisible(bild);
    lblDefault->setText(bild ? QStringLiteral("Transparent-Farbe")
                             : QStringLiteral("Default-Farbe"));
}

void TFramePropEditorGrafik::ZeigeGrafik(TGrafBaseClass* objekt, QObject* ziel)
{
    // The setters below can fire the change handlers. With the previous element still attached,
    // moving from one with colour mode 1 to one with mode 2 would write mode 2 into the previous
    // one. The new element must not be null, as it is read at once.
    m_Objekt = nullptr;
    m_Ziel = ziel;
    const TRbElement& e = objekt->Element;
    SchaltePanels(e.Form);
    cbVariablentyp->setCurrentIndex(EintragVonForm(e.Form));
    edLinks->setValue(e.Left);
    edOben->setValue(e.Top);
    edBreite->setValue(e.Width);
    edHoehe->setValue(e.Height);
    edNr->setValue(e.Nr);
    cbSort->setChecked(e.Sort == 1);
    // If both flags are set, SlotFarbe wins and entry 1 is shown.
    cbFarbModus->setCurrentIndex(e.SlotFarbe ? 1 : e.SlotFarbeBg ? 2 : 0);
    ffFarbe->SetzeFarbe(e.Farbe);
    edLinienBreite->setValue(e.StiftBreite);
    edAddon->setText(e.AddonVariablenName);
    if (e.Form == rfBitmap) {
        // Only the file name is displayed; the element keeps its full entry. For other shapes the
        // old text stays in the hidden panel.
        edDatei->setText(QFileInfo(e.Datei).fileName());
        ffDefault->SetzeFarbe(e.TransparentFarbe);
    } else {
        ffDefault->SetzeFarbe(e.DefaultFarbe);
    }
    // Attached last, so edits count only once all fields show this element's values.
    m_Objekt = objekt;
}

void TFramePropEditorGrafik::ObjektGeaendert()
{
    MeldeObjektGeaendert(m_Objekt, m_Ziel);
}

void TFramePropEditorGrafik::WaehleDatei()
{
    // Gives null both when no element is attached and when the attached one is not a TGrafik; the
    // button then does nothing.
    auto* grafik = dynamic_cast<TGrafik*>(m_Objekt);
    if (!grafik)
        return;
    const QString imOrdner = WaehleBildImDesignOrdner(
        this, DesignDatei,
        QStringLiteral("Bilddatei (*.JPG *.BMP *.PNG *.GIF *.WMF *.EMF *.jpg *.bmp *.png *.gif "
                       "*.wmf *.emf)"));
    // An empty result leaves the element and the displayed name as they were and reports no
    // change.
    if (imOrdner.isEmpty())
        return;
    grafik->Element.Datei = imOrdner;
    edDatei->setText(QFileInfo(imOrdner).fileName());
    // The graphic reads the picture again (a GIF is animated by the graphic itself).
    grafik->SetzeDatei(imOrdner);
    ObjektGeaendert();
}
