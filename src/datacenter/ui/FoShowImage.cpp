#include "datacenter/ui/FoShowImage.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UMetafile.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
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
    QImageReader leser(m_Datei);
    leser.setDecideFormatFromContent(true);
    // A metafile is drawn within MetafileAnzeigeGrenze, a larger raster picture within the
    // screen.
    const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize platz = bildschirm ? bildschirm->availableGeometry().size() : QSize();
    const QByteArray format = leser.format().toLower();
    QString grund;
    const QImage bild =
        BegrenzeBild(leser, format == "wmf" || format == "emf" ? MetafileAnzeigeGrenze : platz,
                     &grund)
            ? leser.read()
            : QImage();
    if (bild.isNull()) {
        MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK,
                       QStringLiteral("Das Bild %1 kann nicht angezeigt werden: %2")
                           .arg(m_Datei, grund.isEmpty() ? BildLeseFehler(leser) : grund));
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(bild));
    Image1->setFixedSize(bild.size());
    resize(bild.size());
    return true;
}

void TFormShowImage::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    LadeBild();
}
