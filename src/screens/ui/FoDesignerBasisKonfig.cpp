/*
 * Shows the stored grid settings in a small dialog and puts the edited ones into effect. The
 * constructor builds the fields and fills them at once from the object database; from then on
 * Raster() is the one place that turns the fields back into a settings value, for storing as well
 * as for applying. Saving runs in a fixed sequence: store, apply to the screen, close. The leading
 * "::" picks the free functions of UDesignerRaster.h, which have the same names as the methods
 * here.
 */
#include "screens/ui/FoDesignerBasisKonfig.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "screens/ULwScreen.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

TFormDesignerBasisKonfig::TFormDesignerBasisKonfig(TLwScreen* screen, QWidget* parent)
    : TFrmBase(parent), m_Screen(screen)
{
    setObjectName(DesignerBasisKonfigName());
    setWindowTitle(QStringLiteral("Designer Basiskonfiguration"));
    edRasterX = new QSpinBox(Inhalt);
    edRasterY = new QSpinBox(Inhalt);
    // The lower bound keeps a grid step of 0 out of Raster(). QSpinBox clamps in setValue too, so
    // a stored 0 shows as 1 and a stored 5000 as 1000.
    for (QSpinBox* s : {edRasterX, edRasterY})
        s->setRange(1, 1000);
    cbRasterAnzeigen = new QCheckBox(QStringLiteral("Raster anzeigen"), Inhalt);
    cbRasterObjekteBinden = new QCheckBox(QStringLiteral("Objekte an das Raster binden"), Inhalt);
    cbObjectGrafischUmranden = new QCheckBox(QStringLiteral("Objekte grafisch umranden"), Inhalt);
    auto* f = new QFormLayout(Inhalt);
    f->addRow(QStringLiteral("X-Raster"), edRasterX);
    f->addRow(QStringLiteral("Y-Raster"), edRasterY);
    f->addRow(QString(), cbRasterAnzeigen);
    f->addRow(QString(), cbRasterObjekteBinden);
    f->addRow(QString(), cbObjectGrafischUmranden);
    cbaktiviert->hide();
    // Must come before the connect below: it cuts every connection from the button to this dialog,
    // so afterwards it would remove the new one as well.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormDesignerBasisKonfig::Speichern);
    LadeRaster();
}

void TFormDesignerBasisKonfig::LadeRaster()
{
    TObjectDB db;
    const TDesignerRaster r = ::LadeRaster(db);
    edRasterX->setValue(r.X);
    edRasterY->setValue(r.Y);
    cbRasterAnzeigen->setChecked(r.Anzeigen);
    cbRasterObjekteBinden->setChecked(r.Binden);
    cbObjectGrafischUmranden->setChecked(r.Umranden);
}

TDesignerRaster TFormDesignerBasisKonfig::Raster() const
{
    return {edRasterX->value(), edRasterY->value(), cbRasterAnzeigen->isChecked(),
            cbRasterObjekteBinden->isChecked(), cbObjectGrafischUmranden->isChecked()};
}

void TFormDesignerBasisKonfig::UebernehmeRaster()
{
    // Without a screen the values are only stored, not applied.
    if (m_Screen)
        ::UebernehmeRaster(Raster(), *m_Screen);
}

bool TFormDesignerBasisKonfig::SpeichereRaster()
{
    TObjectDB db;
    QString fehler;
    if (::SpeichereRaster(db, Raster(), fehler))
        return true;
    // The grid still applies to this session; only the stored one stays as it was.
    ZeigeFehler(QStringLiteral("Die Basiskonfiguration des Designers konnte nicht gespeichert "
                               "werden:\n") +
                fehler);
    return false;
}

void TFormDesignerBasisKonfig::Speichern()
{
    // The result is ignored on purpose of the flow: after a failed store the user has seen the
    // message, and the grid is still applied and the dialog closed.
    SpeichereRaster();
    UebernehmeRaster();
    accept();
}
