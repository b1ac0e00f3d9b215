/*
 * Copies the base values of one design between the runtime object and a form. ZeigeEigenschaften
 * fills the widgets and picks the ones that suit the kind of screen; Speichern writes the values
 * back and accepts the dialog. Until then the design is not touched, so a cancelled dialog changes
 * nothing in it. The caller keeps the screen alive in between, because only its pointer is held.
 * m_Fuellt mutes the handlers that tie x, y and the centring box together while code sets these
 * fields.
 */
#include "screens/ui/FoBildschirmEigenschaft.h"

#include "screens/ULwScreen.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmBildschirmEigenschaft::TFrmBildschirmEigenschaft(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBildschirmEigenschaft"));
    setWindowTitle(QStringLiteral("Eigenschaft des Rennbildschirmes"));
    edBreite = NeuesZahlFeld(Inhalt, 0, 100000);
    edHoehe = NeuesZahlFeld(Inhalt, 0, 100000);
    lblX = new QLabel(QStringLiteral("X-Position"), Inhalt);
    lblY = new QLabel(QStringLiteral("Y-Position"), Inhalt);
    edX = NeuesZahlFeld(Inhalt);
    edY = NeuesZahlFeld(Inhalt);
    cbZentriert = new QCheckBox(QStringLiteral("Ausgabe zentriert mittig"), Inhalt);
    lblSpuren = new QLabel(QStringLiteral("Anzahl Spuren"), Inhalt);
    edSpuren = NeuesZahlFeld(Inhalt, 0, 8);
    ffHintergrund = new TFarbFeld(Inhalt);
    edFarbText = new QLineEdit(Inhalt);
    edFarbText->setReadOnly(true);
    edBild = new QLineEdit(Inhalt);
    lblFontFaktor = new QLabel(QStringLiteral("FontSize Faktor bei Skalierung"), Inhalt);
    edFontFaktor = new QLineEdit(Inhalt);
    edFontFaktor->setToolTip(
        QStringLiteral("kleiner 100 -> FontSize wird kleiner, größer 100 -> FontSize wird größer"));
    auto* gruppe = new QGroupBox(QStringLiteral("Positionen der Fahrer"), Inhalt);
    rbFest = new QRadioButton(QStringLiteral("Fahrer haben immer feste Positionen"), gruppe);
    rbSortiert = new QRadioButton(
        QStringLiteral("Fahrer werden immer Sortiert nach Platz angezeigt"), gruppe);
    rbSeite = new QRadioButton(
        QStringLiteral("Einstellung wird von der Rennbildschirm-Seite übernommen"), gruppe);
    auto* g = new QVBoxLayout(gruppe);
    g->addWidget(rbFest);
    g->addWidget(rbSortiert);
    g->addWidget(rbSeite);
    cbSortTraining = new QCheckBox(QStringLiteral("Sortierung beim Training"), Inhalt);

    auto* f = new QFormLayout(Inhalt);
    f->addRow(QStringLiteral("Breite"), edBreite);
    f->addRow(QStringLiteral("Höhe"), edHoehe);
    f->addRow(lblX, edX);
    f->addRow(lblY, edY);
    f->addRow(QString(), cbZentriert);
    f->addRow(lblSpuren, edSpuren);
    f->addRow(QStringLiteral("Hintergrundfarbe"), ffHintergrund);
    f->addRow(QString(), edFarbText);
    f->addRow(QStringLiteral("Hintergrundbild"), edBild);
    f->addRow(lblFontFaktor, edFontFaktor);
    f->addRow(gruppe);
    f->addRow(QString(), cbSortTraining);
    cbaktiviert->hide();

    // Speichern reads the colour from this text and not from the colour field, so each choice has
    // to be carried over here.
    connect(ffHintergrund, &TFarbFeld::Gewaehlt, this,
            [this](TColor c) { edFarbText->setText(RbFarbeText(c)); });
    // Ticking the box sets both coordinates to 0; unticking leaves them as they are. With x=30 and
    // y=50, an unmuted setValue(0) on edX would run PositionGeaendert at 0/50 and untick the box
    // again.
    connect(cbZentriert, &QCheckBox::toggled, this, [this](bool an) {
        if (m_Fuellt || !an)
            return;
        m_Fuellt = true;
        edX->setValue(0);
        edY->setValue(0);
        m_Fuellt = false;
    });
    connect(edX, &QSpinBox::valueChanged, this, &TFrmBildschirmEigenschaft::PositionGeaendert);
    connect(edY, &QSpinBox::valueChanged, this, &TFrmBildschirmEigenschaft::PositionGeaendert);
    // Drops the connections from the button to this object made before, so that a click runs
    // Speichern alone. It has to stand before the new connect, which it would otherwise remove
    // too.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFrmBildschirmEigenschaft::Speichern);
}

// The box follows the coordinates: 0/0 means centred, so 0/40 unticks it and going back to 0/0
// ticks it again.
void TFrmBildschirmEigenschaft::PositionGeaendert()
{
    if (m_Fuellt)
        return;
    m_Fuellt = true;
    cbZentriert->setChecked(edX->value() == 0 && edY->value() == 0);
    m_Fuellt = false;
}

void TFrmBildschirmEigenschaft::ZeigeEigenschaften(TLwScreen* screen)
{
    // Stored even when null: Speichern then writes nothing and still accepts.
    m_Screen = screen;
    if (!screen)
        return;
    m_Fuellt = true;
    const TRbBasis& b = screen->Basis();
    // A design without a background colour shows black and is saved as "00000000".
    const TColor farbe = b.HatHintergrundfarbe ? b.Hintergrundfarbe : 0;
    ffHintergrund->SetzeFarbe(farbe);
    edFarbText->setText(RbFarbeText(farbe));
    edBild->setText(b.Hintergrundbild);
    edBreite->setValue(b.DesignBreite);
    edHoehe->setValue(b.DesignHoehe);
    edX->setValue(b.FrameX);
    edY->setValue(b.FrameY);
    edSpuren->setValue(b.Slots);
    edFontFaktor->setText(b.FontSizeFaktor);
    // 1 and 0 have a button of their own; every other value selects the third one, and Speichern
    // writes that as -1.
    rbFest->setChecked(b.FahrerPosFixWert == 1);
    rbSortiert->setChecked(b.FahrerPosFixWert == 0);
    rbSeite->setChecked(b.FahrerPosFixWert != 0 && b.FahrerPosFixWert != 1);
    cbSortTraining->setChecked(b.SortTraining);
    cbZentriert->setChecked(b.FrameX == 0 && b.FrameY == 0);
    // Hidden fields were filled as well, since Speichern reads all of them whatever the kind of
    // screen.
    const bool voll = !b.Framepos;
    for (QWidget* w : {static_cast<QWidget*>(lblSpuren), static_cast<QWidget*>(edSpuren),
                       static_cast<QWidget*>(rbSeite), static_cast<QWidget*>(lblFontFaktor),
                       static_cast<QWidget*>(edFontFaktor)})
        w->setVisible(voll);
    for (QWidget* w :
         {static_cast<QWidget*>(lblX), static_cast<QWidget*>(lblY), static_cast<QWidget*>(edX),
          static_cast<QWidget*>(edY), static_cast<QWidget*>(cbZentriert)})
        w->setVisible(!voll);
    m_Fuellt = false;
}

void TFrmBildschirmEigenschaft::Speichern()
{
    if (m_Screen) {
        TRbBasis& b = m_Screen->Basis();
        b.HatHintergrundfarbe = true;
        b.Hintergrundfarbe = RbLeseFarbe(edFarbText->text());
        b.Hintergrundbild = edBild->text();
        b.DesignBreite = edBreite->value();
        b.DesignHoehe = edHoehe->value();
        b.Slots = edSpuren->value();
        b.FontSizeFaktor = edFontFaktor->text();
        // The box wins over the two fields, so a centred screen is stored as 0/0.
        b.FrameX = cbZentriert->isChecked() ? 0 : edX->value();
        b.FrameY = cbZentriert->isChecked() ? 0 : edY->value();
        b.FahrerPosFixWert = rbFest->isChecked() ? 1 : rbSortiert->isChecked() ? 0 : -1;
        b.FahrerPosFix = b.FahrerPosFixWert;
        b.SortTraining = cbSortTraining->isChecked();
    }
    accept();
}
