/*
 * Carries edits from controls to the element being edited. TFeldVerbinder connects a control so
 * that each change fetches the current element, writes the value and calls the change callback;
 * MeldeObjektGeaendert flags an element and posts the notice. TFarbFeld and the picture chooser
 * reach their dialogs through the replaceable functions in PropEditorDialoge.
 */
#include "screens/ui/UPropEditorFelder.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "screens/UGrafBaseClass.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

// Created on first use and returned by reference, so assigning one of its members replaces that
// dialog for all later callers.
TPropEditorDialoge& PropEditorDialoge()
{
    static TPropEditorDialoge dialoge{
        [](QWidget* eltern, TColor& farbe) {
            const QColor c = QColorDialog::getColor(TColorZuQColor(farbe), eltern);
            // Qt reports a cancelled colour dialog as an invalid colour; farbe then keeps its
            // value.
            if (!c.isValid())
                return false;
            farbe = QColorZuTColor(c);
            return true;
        },
        [](QWidget* eltern, const QString& ordner, const QString& filter) {
            return QFileDialog::getOpenFileName(eltern, QString(), ordner, filter);
        },
        [](QWidget* eltern, QFont& schrift) {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, schrift, eltern);
            if (ok)
                schrift = f;
            return ok;
        },
    };
    return dialoge;
}

TFarbMuster::TFarbMuster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Farbmuster"));
    setFixedSize(40, 20);
}

void TFarbMuster::SetzeFarbe(const QColor& farbe)
{
    m_Farbe = farbe;
    update();
}

void TFarbMuster::paintEvent(QPaintEvent*)
{
    // Painted here, not through the palette or a style sheet: every skin sets the background
    // of plain widgets, and the swatch must show its colour under each of them.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The black fill remains as a one pixel frame, so 38 by 18 pixels of the 40 by 20 swatch show
    // the colour.
    p.fillRect(rect().adjusted(1, 1, -1, -1), m_Farbe);
}

TFarbFeld::TFarbFeld(QWidget* parent) : QWidget(parent)
{
    m_Feld = new TFarbMuster(this);
    auto* knopf = new QPushButton(QStringLiteral("..."), this);
    knopf->setObjectName(QStringLiteral("btnFarbe"));
    knopf->setFixedWidth(28);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Feld);
    layout->addWidget(knopf);
    layout->addStretch(1);
    // The lambda picks the overload without an argument, which presets the dialog with the field's
    // current colour.
    connect(knopf, &QPushButton::clicked, this, [this] { Waehle(); });
    SetzeFarbe(0);
}

void TFarbFeld::SetzeFarbe(TColor farbe)
{
    m_Farbe = farbe;
    m_Feld->SetzeFarbe(TColorZuQColor(farbe));
}

void TFarbFeld::Waehle(TColor vorgabe)
{
    // The dialog works on a copy, so cancelling, or having no dialog function installed, leaves
    // the field as it was and emits nothing.
    TColor farbe = vorgabe;
    if (!PropEditorDialoge().Farbe || !PropEditorDialoge().Farbe(window(), farbe))
        return;
    // Set before the signal, so that a slot calling Farbe() already gets the new colour.
    SetzeFarbe(farbe);
    emit Gewaehlt(farbe);
}

QSpinBox* NeuesZahlFeld(QWidget* parent, int min, int max)
{
    auto* feld = new QSpinBox(parent);
    feld->setRange(min, max);
    return feld;
}

void MeldeObjektGeaendert(TGrafBaseClass* objekt, QObject* ziel)
{
    if (!objekt)
        return;
    objekt->Element.Geaendert = true;
    // The message carries the bare pointer and does not keep the element alive until it is
    // handled.
    PosteNachricht(ziel, PropEditorObjChanged, reinterpret_cast<qintptr>(objekt), 0);
}

TFeldVerbinder::TFeldVerbinder(QObject* kontext, std::function<TGrafBaseClass*()> objekt,
                               std::function<void()> geaendert)
    : m_Kontext(kontext), m_Objekt(std::move(objekt)), m_Geaendert(std::move(geaendert))
{
}

void TFeldVerbinder::Zahl(QSpinBox* feld, void (*setze)(TGrafBaseClass&, int)) const
{
    // The lambda holds a copy of the connector, so the TFeldVerbinder itself may be a temporary.
    // The element is fetched at each change; on nullptr neither the setter nor the callback runs.
    // The connection ends with m_Kontext.
    QObject::connect(feld, &QSpinBox::valueChanged, m_Kontext, [*this, setze](int wert) {
        if (TGrafBaseClass* o = m_Objekt()) {
            setze(*o, wert);
            m_Geaendert();
        }
    });
}

void TFeldVerbinder::Text(QLineEdit* feld, void (*setze)(TGrafBaseClass&, const QString&)) const
{
    // textChanged also fires when code sets the text, so filling a page writes nothing back only
    // while m_Objekt yields nullptr.
    QObject::connect(feld, &QLineEdit::textChanged, m_Kontext, [*this, setze](const QString& wert) {
        if (TGrafBaseClass* o = m_Objekt()) {
            setze(*o, wert);
            m_Geaendert();
        }
    });
}

void TFeldVerbinder::Haken(QCheckBox* feld, void (*setze)(TGrafBaseClass&, bool)) const
{
    QObject::connect(feld, &QCheckBox::toggled, m_Kontext, [*this, setze](bool wert) {
        if (TGrafBaseClass* o = m_Objekt()) {
            setze(*o, wert);
            m_Geaendert();
        }
    });
}

void TFeldVerbinder::Farbe(TFarbFeld* feld, TColor TRbElement::*ziel) const
{
    // Gewaehlt comes from the dialog path and not from SetzeFarbe, so filling the field does not
    // write to the element. The member pointer selects which colour of Element is set.
    QObject::connect(feld, &TFarbFeld::Gewaehlt, m_Kontext, [*this, ziel](TColor farbe) {
        if (TGrafBaseClass* o = m_Objekt()) {
            o->Element.*ziel = farbe;
            m_Geaendert();
        }
    });
}

QString WaehleBildImDesignOrdner(QWidget* eltern, const QString& designDatei, const QString& filter)
{
    if (!PropEditorDialoge().Datei)
        return {};
    const QString ordner = QFileInfo(designDatei).absolutePath();
    const QString gewaehlt = PropEditorDialoge().Datei(eltern, ordner, filter);
    if (gewaehlt.isEmpty())
        return {};
    // Only the file name of the choice counts: for a design in "/d/renn", picking
    // "/bilder/logo.png" yields "/d/renn/logo.png" if that file exists, and the error message
    // otherwise.
    const QString imOrdner = ordner + QLatin1Char('/') + QFileInfo(gewaehlt).fileName();
    if (!QFileInfo(imOrdner).isFile()) {
        ZeigeFehler(QStringLiteral("Bild muss sich im Rennbildschirmverzeichnis befinden !"));
        return {};
    }
    return imOrdner;
}
