/*
 * Decodes a package's text file into a TPaketText and encodes edited text back to disk; the struct
 * carries the encoding and mark found on loading over to the save. Loading and the check before
 * saving use the same parser test, so both judge a text alike. Writing does not run that test, so
 * a caller that wants only well-formed XML on disk calls PaketXmlGueltig first.
 */
#include "scripting/UPaketDatei.h"

#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QByteArray PaketUtf8Bom("\xEF\xBB\xBF");

// The parser's message, empty when the text is well-formed XML.
QString PaketXmlFehler(const QString& text)
{
    TXMLHelper xml;
    return xml.LoadXML(text) ? QString() : xml.Fehlertext();
}

} // namespace

bool LesePaketText(const QString& datei, TPaketText& ergebnis, QString* fehler)
{
    // Nothing of an earlier file survives in a reused struct. After a failed read only IstXml is
    // filled and Lesbar still has its default true, so the return value must be tested first.
    ergebnis = TPaketText();
    ergebnis.IstXml = datei.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
    QByteArray bytes;
    if (const QString grund = LeseDateiBegrenztGrund(datei, GroessteTextDateiBytes, bytes);
        !grund.isEmpty()) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"") + datei +
                      QStringLiteral("\" kann nicht gelesen werden: ") + grund;
        return false;
    }
    ergebnis.Bom = bytes.startsWith(PaketUtf8Bom);
    if (ergebnis.Bom)
        bytes.remove(0, PaketUtf8Bom.size());
    QStringDecoder utf8(QStringDecoder::Utf8);
    ergebnis.Text = utf8(bytes);
    const QString deklariert = DeklarierteKodierung(bytes);
    // The error flag is set by the decoding above, so it can be read only after it. A Latin-1
    // declaration wins even over bytes that are valid UTF-8; without one, a lone byte E4 followed
    // by "x" is invalid UTF-8 and the whole file is decoded again as windows-1252.
    ergebnis.Latin1 = utf8.hasError() || IstLatin1Name(deklariert);
    if (ergebnis.Latin1)
        ergebnis.Text = IstLatin1Name(deklariert) ? AusLatin1Datei(bytes) : AusWindows1252(bytes);
    if (ergebnis.IstXml) {
        ergebnis.Fehler = PaketXmlFehler(ergebnis.Text);
        ergebnis.Lesbar = ergebnis.Fehler.isEmpty();
    }
    return true;
}

bool SchreibePaketText(const QString& datei, const TPaketText& art, const QString& text,
                       QString* fehler)
{
    const QString deklariert = DeklarierteKodierung(text.toUtf8());
    QByteArray bytes;
    bool latin1 = false;
    // A text declaring some other encoding enters neither branch and is written as UTF-8, even
    // when the file was read as one byte per character.
    if (!deklariert.isEmpty() && IstLatin1Name(deklariert)) {
        latin1 = true;
        bytes = ZuLatin1Datei(text, deklariert);
    } else if (deklariert.isEmpty() && art.Latin1) {
        // With one character that does not fit, fehlend is 1, latin1 stays false and these bytes
        // are replaced by the UTF-8 ones below.
        int fehlend = 0;
        bytes = ZuWindows1252(text, &fehlend, true);
        latin1 = fehlend == 0;
    }
    if (!latin1)
        bytes = text.toUtf8();
    // The mark goes back only onto a file written in the encoding it was read in.
    if (art.Bom && latin1 == art.Latin1)
        bytes.prepend(PaketUtf8Bom);
    QString meldung;
    if (!SchreibeDateiSicher(datei, bytes, meldung)) {
        if (fehler)
            *fehler = meldung;
        return false;
    }
    return true;
}

bool PaketXmlGueltig(const TPaketText& art, const QString& text, QString* fehler)
{
    if (!art.IstXml)
        return true;
    const QString meldung = PaketXmlFehler(text);
    if (meldung.isEmpty())
        return true;
    if (fehler)
        *fehler = QStringLiteral("Der Text ist kein gültiges XML und wurde nicht gespeichert:\n") +
                  meldung;
    return false;
}
