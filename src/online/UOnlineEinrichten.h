// The rules of the online set-up page that need no window: the web folder name check, the
// links of the race and its drivers, and the QR code of a link.
//
// Any thread.
#pragma once

#include <QImage>
#include <QString>

// Checks a wanted web folder name (lower-cased first, into `name`): the refusal line for the
// memo, or empty when the name may be asked for.
QString PruefeWebVerzeichnisName(const QString& eingabe, QString& name);

// The QR code of the text: one pixel per module, black for dark and white for light modules,
// with a quiet zone of one module. A null image when the text cannot be encoded.
QImage ErzeugeQRCode(const QString& text);
