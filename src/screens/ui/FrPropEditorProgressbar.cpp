/*
 * Edits one bar element in place and keeps its XML text in step. ZeigeBalken detaches the old bar,
 * fills all fields, attaches the new bar and emits its text. Afterwards each field handler writes
 * one property of the attached bar and calls ObjektGeaendert, which reports the change and emits
 * the rebuilt text. The bar's kind does not alter which property a colour swatch writes, only the
 * captions and the add-on and option groups.
 */
#include "screens/ui/FrPropEditorProgressbar.h"

#include "screens/UElementTexte.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFramePropEditorProgressbar::TFramePropEditorProgressbar(QWidget* parent) : QWidget(parent)
{
    cbVariablentyp = new QComboBox(this);
    // The order is the numbering of BalkenArt, 0 for "AddOnBar" up to 5 for "AddOnBild", because
    // ZeigeBalken uses the value directly as the index.
    cbVariablentyp->addItems({QStringLiteral("AddOnBar"), QStringLiteral("TankBar"),
                              QStringLiteral("StrafBar"), QStringLiteral("RennzeitBar"),
                              QStringLiteral("StrafBar2"), QStringLiteral("AddOnBild")});
    cbVariablentyp->setEnabled(false);
    cbDarstellung = new QComboBox(this);
    cbDarstellung->addItems({QStringLiteral("Vertikal"), QStringLiteral("Horizontal")});
    edLinks = NeuesZahlFeld(this);
    edOben = NeuesZahlFeld(this);
    edBreite = NeuesZahlFeld(this);
    edHoehe = NeuesZahlFeld(this);
    cbSort = new QCheckBox(QStringLiteral("Anzeige nach Platz (Sortierung)"), this);
    edNr = NeuesZahlFeld(this);
    grpOption = new QGroupBox(QStringLiteral("Option"), this);
    edOption = new QLineEdit(grpOption);
    edOption->setToolTip(
        QStringLiteral("Anwender Variablen für globale Variablen bitte ab 100 aufwärts verwenden"));
    (new QVBoxLayout(grpOption))->addWidget(edOption);
    grpAddon = new QGroupBox(QStringLiteral("AddOn Variablename"), this);
    edAddon = new QLineEdit(grpAddon);
    edAddon->setToolTip(
        QStringLiteral("Name der AddOn Variable die mit dem befehl lwSetRBSVariable gesetzt wird"));
    (new QVBoxLayout(grpAddon))->addWidget(edAddon);
    ffRahmen = new TFarbFeld(this);
    ffFarbe2 = new TFarbFeld(this);
    ffFarbe3 = new TFarbFeld(this);
    ffFarbe4 = new TFarbFeld(this);
    lblFarbe2 = new QLabel(this);
    lblFarbe3 = new QLabel(this);
    lblFarbe4 = new QLabel(this);

    auto* f = new QFormLayout(this);
    f->addRow(QStringLiteral("Variablentyp"), cbVariablentyp);
    f->addRow(QStringLiteral("Darstellung"), cbDarstellung);
    f->addRow(QStringLiteral("Links"), edLinks);
    f->addRow(QStringLiteral("Oben"), edOben);
    f->addRow(QStringLiteral("Breite"), edBreite);
    f->addRow(QStringLiteral("Hoehe"), edHoehe);
    f->addRow(QString(), cbSort);
    f->addRow(QStringLiteral("Spur/Kodierung oder Platz"), edNr);
    f->addRow(grpOption);
    f->addRow(grpAddon);
    f->addRow(QStringLiteral("Rahmen-Farbe (0=ohne)"), ffRahmen);
    f->addRow(lblFarbe2, ffFarbe2);
    f->addRow(lblFarbe3, ffFarbe3);
    f->addRow(lblFarbe4, ffFarbe4);
    // The three colour labels are created without text; this gives them the captions of kind 0
    // until a bar is shown.
    Beschrifte(0);

    // Both functions look at m_Objekt when called, so connections made once here serve every bar
    // shown later.
    const TFeldVerbinder felder(
        this, [this] { return m_Objekt; }, [this] { ObjektGeaendert(); });
    felder.Zahl(edLinks, [](TGrafBaseClass& o, int v) { o.SetLeft(v); });
    felder.Zahl(edOben, [](TGrafBaseClass& o, int v) { o.SetTop(v); });
    felder.Zahl(edBreite, [](TGrafBaseClass& o, int v) { o.SetWidth(v); });
    felder.Zahl(edHoehe, [](TGrafBaseClass& o, int v) { o.SetHeight(v); });
    felder.Zahl(edNr, [](TGrafBaseClass& o, int v) { o.Element.Nr = v; });
    felder.Haken(cbSort, [](TGrafBaseClass& o, bool an) { o.Element.Sort = an ? 1 : 0; });
    // Entry 1 is horizontal, the reverse of the mapping in ZeigeBalken. While a bar is being
    // filled in there is no element, and the change is ignored.
    connect(cbDarstellung, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_Objekt)
            return;
        m_Objekt->Element.Horizontal = i == 1;
        ObjektGeaendert();
    });
    felder.Text(edOption, [](TGrafBaseClass& o, const QString& t) { o.Element.Option = t; });
    felder.Text(edAddon,
                [](TGrafBaseClass& o, const QString& t) { o.Element.AddonVariablenName = t; });
    felder.Farbe(ffRahmen, &TRbElement::Lc);
    // The caption numbers run one behind the field names: for an add-on bar "Farbe 1" stands
    // beside ffFarbe2 and writes Nc, "Farbe 2" writes Tc and "Farbe 3" writes Opt1c.
    felder.Farbe(ffFarbe2, &TRbElement::Nc);
    felder.Farbe(ffFarbe3, &TRbElement::Tc);
    felder.Farbe(ffFarbe4, &TRbElement::Opt1c);
}

void TFramePropEditorProgressbar::Beschrifte(int art)
{
    // One row for each kind from 0 to 4; the columns go to lblFarbe2, lblFarbe3 and lblFarbe4. A
    // new row also needs the bounds in the next statement raised.
    static const char* const kBeschriftung[5][3] = {
        {"Farbe 1", "Farbe 2", "Farbe 3"},
        {"Normal-Farbe", "Tankreserve-Farbe", "Wartezeit-Farbe"},
        {"Normal-Farbe", "Tankreserve-Farbe", "unbenutzt"},
        {"Normal-Farbe", "unbenutzt", "unbenutzt"},
        {"Rundenstrafe-Farbe", "Boxengasse/Zeitstrafe-Farbe", "Textfarbe"},
    };
    // Keeps the index inside the table: kind 2 reads row 2, while kind 5 or a negative one falls
    // back to row 0. The tests on the add-on group and the title use the kind as passed in, not
    // this index.
    const int a = art >= 0 && art <= 4 ? art : 0;
    lblFarbe2->setText(QString::fromUtf8(kBeschriftung[a][0]));
    lblFarbe3->setText(QString::fromUtf8(kBeschriftung[a][1]));
    lblFarbe4->setText(QString::fromUtf8(kBeschriftung[a][2]));
    // Add-on bars name their script variable; the others have an option.
    grpAddon->setVisible(art == 0);
    grpOption->setTitle(art == 0 ? QStringLiteral("ScriptVariablenName")
                                 : QStringLiteral("Option"));
}

void TFramePropEditorProgressbar::ZeigeBalken(TGrafBaseClass* objekt, QObject* ziel)
{
    // Filling the fields can fire their handlers. If the previous bar were still attached, showing
    // a horizontal bar after a vertical one would turn the previous bar horizontal.
    m_Objekt = nullptr;
    m_Ziel = ziel;
    const TRbElement& e = objekt->Element;
    // A kind outside 0 to 5 is displayed as entry 0, since an invalid index would leave the list
    // blank; the element itself keeps its value.
    cbVariablentyp->setCurrentIndex(e.BalkenArt >= 0 && e.BalkenArt <= 5 ? e.BalkenArt : 0);
    Beschrifte(e.BalkenArt);
    cbDarstellung->setCurrentIndex(e.Horizontal ? 1 : 0);
    edLinks->setValue(e.Left);
    edOben->setValue(e.Top);
    edBreite->setValue(e.Width);
    edHoehe->setValue(e.Height);
    // Only the value 1 counts as sorted, and the tick box writes back 1 or 0.
    cbSort->setChecked(e.Sort == 1);
    edNr->setValue(e.Nr);
    edOption->setText(e.Option);
    edAddon->setText(e.AddonVariablenName);
    ffRahmen->SetzeFarbe(e.Lc);
    ffFarbe2->SetzeFarbe(e.Nc);
    ffFarbe3->SetzeFarbe(e.Tc);
    ffFarbe4->SetzeFarbe(e.Opt1c);
    // Set before the signal, so a receiver that calls Objekt() already gets the bar the text
    // belongs to.
    m_Objekt = objekt;
    emit ElementText(ErzeugeBalkenElement(e));
}

void TFramePropEditorProgressbar::ObjektGeaendert()
{
    // This method is public and can be called after Vergiss; without the check the text would be
    // built from a null element.
    if (!m_Objekt)
        return;
    MeldeObjektGeaendert(m_Objekt, m_Ziel);
    emit ElementText(ErzeugeBalkenElement(m_Objekt->Element));
}
