/*
 * Shows one picture file in a window that takes the picture's size. SetzeBild only stores path and
 * caption; showEvent calls LadeBild, which reads the file, fills Image1 and resizes the window, so
 * SetzeBild has to come before the window is shown.
 */
#include "datacenter/ui/FoShowImage.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UMetafile.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TFormShowImage::TFormShowImage(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormShowImage"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Panel1->hide();
    Image1 = new QLabel(Inhalt);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    // The picture fits the window exactly only while this outer layout and the one in Inhalt both
    // have zero margins.
    if (QLayout* aussen = this->layout())
        aussen->setContentsMargins(0, 0, 0, 0);
}

void TFormShowImage::SetzeBild(const QString& datei, const QString& titel)
{
    setWindowTitle(titel);
    m_Datei = datei;
}

bool TFormShowImage::LadeBild()
{
    // A metafile is drawn within MetafileAnzeigeGrenze, a larger raster picture within the
    // screen.
    const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, platz stays an invalid QSize.
    const QSize platz = bildschirm ? bildschirm->availableGeometry().size() : QSize();
    const TGelesenesBild gelesen = LeseBildDateiBegrenzt(m_Datei, platz);
    const QImage& bild = gelesen.Bild;
    if (bild.isNull()) {
        MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK,
                       QStringLiteral("Das Bild %1 kann nicht angezeigt werden: %2")
                           .arg(m_Datei, gelesen.Grund));
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(bild));
    Image1->setFixedSize(bild.size());
    resize(bild.size());
    return true;
}

// Qt also sends a show event when a minimised window is restored, so the file is read again then.
void TFormShowImage::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    LadeBild();
}
