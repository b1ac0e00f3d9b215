// Pictures a style sheet or rich text names. A skin the user puts in the skin folder names its
// pictures by url(...), and Qt reads each of them itself, whole and at its own size, the first time
// a widget is drawn with it: no picture gate stands between. So every picture such a sheet names
// outside the program's own resources goes through the gate (UBilderLesen.h) before the sheet is
// applied, and one it refuses (damaged, too large to decode or for a skin, missing, of a format the
// program does not read, or a PNG with compressed extra chunks Qt's reader would inflate) is taken
// out of the sheet: its url(...) becomes "none", so the widget is drawn without it.
//
// No state; any thread (files are read, so never under the kernel's lock).
#pragma once

#include <QString>
#include <QStringList>

// The most a picture in a style sheet may take decoded (2048 x 2048 pixels): Qt reads it at its
// own size, a metafile too, and keeps scaled copies beside it.
inline constexpr qint64 GroessteStilBildBytes = qint64(16) * 1024 * 1024;
// The largest style sheet read; a larger file is no skin.
inline constexpr qint64 GroessteStilBytes = qint64(1) * 1024 * 1024;

// The sheet with every refused picture taken out; meldungen gets one German line for each
// (BildFehlerText). A relative name is taken as Qt takes it: from the current folder.
QString BegrenzeStilBilder(const QString& stil, QStringList* meldungen = nullptr);

// The same for rich text from outside (a server's descriptions): Qt reads every local picture
// an <img> names, whole. A refused picture's <img> is taken out.
QString BegrenzeHtmlBilder(const QString& html, QStringList* meldungen = nullptr);
