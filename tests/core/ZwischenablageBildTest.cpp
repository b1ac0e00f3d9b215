// A picture another program offers on the clipboard is read only from its picture-format bytes
// through the gate: when those come empty, Qt's own conversion (which decodes them unbounded) is
// never asked for the picture.
#include "core/UBilderLesen.h"

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Offers a PNG the way the platform's clipboard does: its bytes and, derived from them,
// Qt's picture. The bytes come empty (a transfer that failed).
class TFremdeZwischenablage : public QMimeData
{
public:
    QStringList formats() const override
    {
        return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }
    mutable QStringList Gefragt;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        Gefragt << format;
        if (format == QStringLiteral("application/x-qt-image"))
            return QImage(8, 8, QImage::Format_RGB32); // stands for an unbounded decode
        return QByteArray();
    }
};

} // namespace

TEST(ZwischenablageBild, EmptyPictureBytesOfAnotherProgramAreNeverDecodedByQt)
{
    TFremdeZwischenablage daten;
    QString fehler;
    const QImage bild = LeseBildAusMimeDaten(&daten, QSize(), &fehler);
    EXPECT_TRUE(bild.isNull());
    EXPECT_FALSE(daten.Gefragt.contains(QStringLiteral("application/x-qt-image")))
        << qPrintable(daten.Gefragt.join(QLatin1Char(',')));
    EXPECT_TRUE(daten.Gefragt.contains(QStringLiteral("image/png")));
}
