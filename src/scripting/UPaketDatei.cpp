#include "scripting/UPaketDatei.h"

#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"

#include <QFile>
#include <QStringDecoder>

bool LesePaketText(const QString& datei, TPaketText& ergebnis, QString* fehler)
{
    ergebnis = TPaketText();
    ergebnis.IstXml = datei.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"") + datei +
                      QStringLiteral("\" kann nicht gelesen werden: ") + f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (ergebnis.IstXml) {
        TXMLHelper xml;
        if (xml.LoadFromFile(datei)) {
            ergebnis.Text = xml.GetXMLText();
            return true;
        }
        ergebnis.Lesbar = false;
        ergebnis.Fehler = xml.Fehlertext();
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
        ergebnis.Latin1 = true;
    }
    ergebnis.Text = text;
    return true;
}

bool SchreibePaketText(const QString& datei, const TPaketText& art, const QString& text,
                       QString* fehler)
{
    if (art.IstXml) {
        TXMLHelper xml;
        if (!xml.LoadXML(text)) {
            if (fehler)
                *fehler = QStringLiteral("Der Text ist kein gültiges XML und wurde nicht "
                                         "gespeichert:\n") +
                          xml.Fehlertext();
            return false;
        }
        if (!xml.SaveToFile(datei)) {
            if (fehler)
                *fehler = xml.Fehlertext();
            return false;
        }
        return true;
    }
    QString meldung;
    // A character typed beyond Latin-1 makes the file UTF-8 rather than lose it.
    bool latin1 = art.Latin1;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() < 0x100;
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    if (!SchreibeDateiSicher(datei, bytes, meldung)) {
        if (fehler)
            *fehler = meldung;
        return false;
    }
    return true;
}
