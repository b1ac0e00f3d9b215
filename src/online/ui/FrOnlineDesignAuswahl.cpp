/*
 * Shows one online design as a scaled preview with its display name and lets the user pick another
 * in a modal dialog. SetzeDesign keeps the design, but asks ZeigeDesign whether the preview can be
 * loaded and forgets the design if not. ZeigeDesign on its own changes the labels and leaves the
 * kept design alone.
 */
#include "online/ui/FrOnlineDesignAuswahl.h"

#include "core/UBilder.h"
#include "core/ULkData.h"
#include "online/ui/FoHoleNeuesOnlineDesign.h"
#include "scripting/URennScreensHelper.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QString OnlineDesignOrdner(const QString& design)
{
    // The design "A\B" becomes the data folder plus "Online/A/B". Nothing is put between DatenPfad
    // and "Online/", so DatenPfad has to end with a separator.
    QString d = design;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Online/") + d;
}

TFrameOnlineDesignAuswahl::TFrameOnlineDesignAuswahl(QWidget* parent)
    : QFrame(parent), btnChangeScreen(new QPushButton(QStringLiteral("Design wählen"), this)),
      Image1(new QLabel(this)), sName(new QLabel(this))
{
    btnChangeScreen->setObjectName(QStringLiteral("btnChangeScreen"));
    Image1->setObjectName(QStringLiteral("Image1"));
    sName->setObjectName(QStringLiteral("sName"));
    Image1->setFixedSize(200, 150);
    Image1->setScaledContents(false);
    Image1->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(sName);
    layout->addWidget(btnChangeScreen);
    connect(btnChangeScreen, &QPushButton::clicked, this,
            &TFrameOnlineDesignAuswahl::btnChangeScreenClick);
}

bool TFrameOnlineDesignAuswahl::ZeigeDesign(const QString& design)
{
    Image1->clear();
    sName->clear();
    if (design.isEmpty())
        return false;
    const QImage bild =
        LeseBildDatei(OnlineDesignOrdner(design) + QStringLiteral("/Vorschau.jpg"), Image1->size());
    if (bild.isNull())
        return false;
    // The ratio is kept: a 400 x 200 picture becomes 200 x 100, centred in the 200 x 150 label.
    Image1->setPixmap(QPixmap::fromImage(
        bild.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    sName->setText(TRennScreensHelper::OrdnerName(design));
    return true;
}

void TFrameOnlineDesignAuswahl::SetzeDesign(const QString& design)
{
    m_Design = design;
    if (!ZeigeDesign(design))
        m_Design.clear();
    update();
}

void TFrameOnlineDesignAuswahl::btnChangeScreenClick()
{
    TFormHoleNeuesOnlineDesign dialog(this);
    dialog.exec();
    // An empty result leaves the current design and its preview as they are.
    if (!dialog.Ergebnis.isEmpty())
        SetzeDesign(dialog.Ergebnis);
}
