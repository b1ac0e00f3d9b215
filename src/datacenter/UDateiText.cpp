/*
 * Decodes a file into a string plus two flags, and encodes the string again for saving. On
 * reading, a byte order mark decides first, then the declaration, then a trial decoding. On
 * writing, the declaration in the edited text outranks the Latin1 flag, so editing it changes the
 * encoding of the saved file.
 */
#include "datacenter/UDateiText.h"

#include "core/UDateiUtils.h"
#include "core/UXmlKodierung.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

} // namespace

bool LeseDateiText(const QString& datei, TDateiText& text, QString& fehler)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Datei ") + datei +
                 QStringLiteral(" kann nicht gelesen werden: ") + f.errorString();
        return false;
    }
    QByteArray bytes = f.readAll();
    text = TDateiText();
    text.Bom = bytes.startsWith(Utf8Bom);
    if (text.Bom)
        bytes.remove(0, Utf8Bom.size());
    const QString deklariert = DeklarierteKodierung(bytes);
    if (!text.Bom && IstLatin1Name(deklariert)) {
        text.Latin1 = true;
    } else if (!text.Bom && deklariert.isEmpty()) {
        // Without mark or declaration the bytes decide: E4 (Latin-1 "ä") before an ASCII letter is
        // invalid UTF-8, so the file is read as Latin-1.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString versuch = utf8(bytes);
        text.Latin1 = utf8.hasError();
        if (!text.Latin1)
            text.Text = versuch;
    }
    if (text.Latin1)
        text.Text = QString::fromLatin1(bytes);
    else if (text.Text.isEmpty())
        text.Text = QString::fromUtf8(bytes);
    return true;
}

bool SchreibeDateiText(const QString& datei, const TDateiText& text, QString& fehler)
{
    const QString deklariert = DeklarierteKodierung(text.Text.toUtf8());
    const bool latin1 = deklariert.isEmpty() ? text.Latin1 : IstLatin1Name(deklariert);
    QByteArray bytes;
    if (latin1) {
        bytes = ZuLatin1(text.Text);
    } else {
        bytes = text.Text.toUtf8();
        if (text.Bom)
            bytes.prepend(Utf8Bom);
    }
    return SchreibeDateiSicher(datei, bytes, fehler);
}
