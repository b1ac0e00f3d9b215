/*
 * Checks a wanted web folder name and draws a link as a QR image, each from its argument alone and
 * with no shared state.
 */
#include "online/UOnlineEinrichten.h"

#include <qrencode.h>

QString PruefeWebVerzeichnisName(const QString& eingabe, QString& name)
{
    name = eingabe.toLower();
    if (name.size() < 5 || name.size() > 20)
        return QStringLiteral("Web Verzeichnis Name muss mind. 5 Zeichen aber maximal 20 Zeichen "
                              "haben");
    if (name.startsWith(QLatin1Char('_')))
        return QStringLiteral("_ als erstes Zeichen ist nicht erlaubt");
    // The check is limited to ASCII: "müller" has six characters and passes the length test but is
    // refused at the "ü".
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'))
            return QStringLiteral("Name nicht erlaubt");
    }
    return {};
}

QImage ErzeugeQRCode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    // The border shifts each module by one pixel, so a code 21 modules wide gives an image of 23
    // by 23.
    const int rand = 1;
    const int seite = code->width + 2 * rand;
    QImage bild(seite, seite, QImage::Format_RGB32);
    bild.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                bild.setPixel(x + rand, y + rand, qRgb(0, 0, 0));
    QRcode_free(code);
    return bild;
}
