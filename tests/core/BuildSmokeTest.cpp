#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// The offscreen platform is up: widgets and painting work in every test program.
TEST(BuildSmoke, OffscreenPaintingWorks)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.fillRect(0, 0, 2, 2, Qt::white);
    p.end();
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 3), qRgb(0, 0, 0));
}
