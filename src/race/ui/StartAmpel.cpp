/*
 * Paints one of four preloaded pictures, chosen by a phase number, scaled to fit the widget. The
 * picture setters go through Lade, which decodes the file and asks for a repaint, while SetzePhase
 * changes only the number. paintEvent looks the picture up afresh, so no file is read while
 * painting.
 */
#include "race/ui/StartAmpel.h"

#include "core/UBilder.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

TAmpel::TAmpel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(20, 80);
}

void TAmpel::SetzePhase(quint8 phase)
{
    if (phase == m_Phase)
        return;
    m_Phase = phase;
    update();
}

const QImage& TAmpel::AktuellesBild() const
{
    switch (m_Phase) {
    case 0:
        return m_Rot;
    case 1:
        return m_Gelb;
    case 2:
        return m_Gruen;
    default:
        return m_Aus;
    }
}

bool TAmpel::LadeAmpelBild(const QString& datei, QImage& bild, QSize grenze)
{
    const QString endung = datei.right(3).toUpper();
    if (endung != QLatin1String("BMP") && endung != QLatin1String("JPG") &&
        endung != QLatin1String("PNG"))
        return false;
    QImage neu = LeseBildDatei(datei, grenze);
    if (neu.isNull())
        return false;
    bild = std::move(neu);
    return true;
}

// The picture and its stored name change together: after a failed read both keep their old values,
// so the name still belongs to the picture shown.
bool TAmpel::Lade(QImage& bild, QString& name, const QString& datei)
{
    // A lamp is never drawn larger than the screen it is on.
    if (!LadeAmpelBild(datei, bild, screen() ? screen()->size() : QSize()))
        return false;
    name = datei;
    update();
    return true;
}

// Fits the longer side of the picture first and switches to the other side if that overflows. In a
// 20 x 80 lamp a 100 x 50 picture becomes 20 x 10 at y 35; a 50 x 100 one would be 40 wide at full
// height, so it becomes 20 x 40 at y 20.
QRect TAmpel::BildRechteck(const QSize& bild, const QSize& lampe)
{
    if (bild.isEmpty() || lampe.isEmpty())
        return {};
    const double verhaeltnis = double(bild.width()) / double(bild.height());
    const int W = lampe.width();
    const int H = lampe.height();
    auto volleBreite = [&]() {
        const int h = int(std::lround(W / verhaeltnis));
        return QRect(0, (H - h) / 2, W, h);
    };
    auto volleHoehe = [&]() {
        const int w = int(std::lround(H * verhaeltnis));
        return QRect((W - w) / 2, 0, w, H);
    };
    if (bild.width() > bild.height()) {
        const QRect r = volleBreite();
        return r.height() > H ? volleHoehe() : r;
    }
    const QRect r = volleHoehe();
    return r.width() > W ? volleBreite() : r;
}

void TAmpel::paintEvent(QPaintEvent*)
{
    const QImage& bild = AktuellesBild();
    if (bild.isNull() || !isVisible())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(BildRechteck(bild.size(), size()), bild);
}

void TAmpel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}
