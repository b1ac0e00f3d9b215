/*
 * Turns an exported property file into name and value pairs. LeseEigenschaftenDatei chooses the
 * route by format: HTML is refused, XLS goes through LeseXlsTabelle, and text and CSV are read as
 * bytes under a size limit, decoded and then split. CSV and XLS meet in EigenschaftenAusTabelle,
 * which drops the header and blank rows, while fixed-width text takes its own path through
 * TextZeilen. No state is kept between calls.
 */
#include "datacenter/UEigenschaftenImport.h"

#include "core/UCsvBase.h"
#include "core/UDateiUtils.h"
#include "core/UXmlKodierung.h"
#include "datacenter/UTabellenDatei.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

// Compares exactly, letter case and blanks included: a first row "eigenschaft", "Wert" would be
// taken as a property.
bool IstKopf(const QString& name, const QString& wert)
{
    return name == QLatin1String("Eigenschaft") && wert == QLatin1String("Wert");
}

// The records of a ";"-separated text: a field in quotes may hold ";", line breaks and doubled
// quotes. The export ends every field with ";", so a record's last ";" opens no field.
QList<QStringList> CsvSaetze(const QString& text)
{
    QList<QStringList> saetze;
    QStringList satz;
    QString feld;
    bool zitat = false;
    bool feldOffen = false; // something was read since the last ";" or record end
    // Closes a record. "a;b;" has already stored both fields and "a;b" still has b open, so each
    // gives two fields; a blank line leaves satz empty and adds no record.
    auto satzEnde = [&] {
        if (feldOffen)
            satz << feld;
        if (!satz.isEmpty())
            saetze << satz;
        satz.clear();
        feld.clear();
        feldOffen = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes only the quote itself has a meaning: a doubled one gives one character and
        // skips its partner, a single one ends the quoted part. So "a""b;c" in quotes becomes the
        // one field a"b;c.
        if (zitat) {
            if (c != QLatin1Char('"'))
                feld += c;
            else if (i + 1 < text.size() && text.at(i + 1) == c)
                feld += text.at(++i);
            else
                zitat = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            zitat = true;
            // Needed for a quoted empty field at the end of a record, which adds no character but
            // still counts as a field.
            feldOffen = true;
        } else if (c == QLatin1Char(';')) {
            satz << feld;
            feld.clear();
            feldOffen = false;
        } else if (c == QLatin1Char('\n')) {
            satzEnde();
        } else if (c != QLatin1Char('\r')) {
            // A '\r' outside quotes gets no branch and is dropped, so files with CRLF split like
            // those with LF.
            feld += c;
            feldOffen = true;
        }
    }
    // Takes a last record that has no line break; after a final line break it adds nothing.
    satzEnde();
    return saetze;
}

// Where the second column of a fixed-width line starts: after the first run of two or more
// blanks that follows text; -1 when the line has one column.
qsizetype ZweiteSpalte(const QString& zeile)
{
    qsizetype leer = 0;
    bool text = false;
    for (qsizetype i = 0; i < zeile.size(); ++i) {
        if (zeile.at(i) == QLatin1Char(' ')) {
            ++leer;
            continue;
        }
        // "Eigenschaft" followed by three blanks and "Wert" gives 14. Blanks before the first text
        // do not count, and a single blank inside a name is reset by the next character.
        if (text && leer >= 2)
            return i;
        text = true;
        leer = 0;
    }
    return -1;
}

bool NurStriche(const QString& zeile)
{
    const QString t = zeile.trimmed();
    return !t.isEmpty() && t.count(QLatin1Char('-')) == t.size();
}

QList<TEigenschaftWert> TextZeilen(const QString& text)
{
    QStringList zeilen;
    for (QString z : text.split(QLatin1Char('\n'))) {
        z.remove(QLatin1Char('\r'));
        if (!z.trimmed().isEmpty())
            zeilen << z;
    }
    if (zeilen.isEmpty())
        return {};
    // The dash line decides, not the header's wording; both lines are then skipped.
    const bool kopf = zeilen.size() >= 2 && NurStriche(zeilen.at(1));
    // Measured on the first line only and used for every line, so a long name with double blanks
    // in a later line cannot move the split.
    const qsizetype spalte = ZweiteSpalte(zeilen.at(0));
    QList<TEigenschaftWert> werte;
    for (qsizetype i = kopf ? 2 : 0; i < zeilen.size(); ++i) {
        const QString& z = zeilen.at(i);
        TEigenschaftWert w;
        // A line that ends before the second column is all name; its value stays empty.
        if (spalte < 0 || z.size() <= spalte) {
            w.Name = z.trimmed();
        } else {
            w.Name = z.left(spalte).trimmed();
            w.Wert = z.mid(spalte);
            // Only the padding at the end is cut. Blanks at the start of a value are kept.
            while (!w.Wert.isEmpty() && w.Wert.back().isSpace())
                w.Wert.chop(1);
        }
        werte << w;
    }
    return werte;
}

} // namespace

QList<TEigenschaftWert> LeseEigenschaftenText(const QString& text, TEigenschaftenFormat format)
{
    if (format == TEigenschaftenFormat::Text)
        return TextZeilen(text);
    return EigenschaftenAusTabelle(CsvSaetze(text));
}

QString DekodiereEigenschaftenDatei(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // An umlaut in windows-1252 such as "ü" is the byte FC, which never occurs in valid UTF-8, so
    // the error flag tells the two apart. Pure ASCII reads the same either way.
    if (!utf8.hasError())
        return text;
    return AusWindows1252(bytes);
}

QList<TEigenschaftWert> EigenschaftenAusTabelle(const QList<QStringList>& tabelle)
{
    QList<TEigenschaftWert> werte;
    for (const QStringList& zeile : tabelle) {
        // value() gives an empty string beyond the row's end, so rows with one cell or none need
        // no check.
        const TEigenschaftWert w{zeile.value(0), zeile.value(1)};
        // Tested only until the first property is taken; a later row with these two words is kept
        // as data.
        if (werte.isEmpty() && IstKopf(w.Name, w.Wert))
            continue;
        if (!w.Name.trimmed().isEmpty() || !w.Wert.trimmed().isEmpty())
            werte << w;
    }
    return werte;
}

bool LeseEigenschaftenDatei(const QString& datei, TEigenschaftenFormat format,
                            QList<TEigenschaftWert>& zeilen, QString& fehler)
{
    zeilen.clear();
    if (format == TEigenschaftenFormat::HTML) {
        fehler = QStringLiteral("HTML-Dateien können nicht importiert werden: ") + datei;
        return false;
    }
    if (format == TEigenschaftenFormat::XLS) {
        QList<QStringList> tabelle;
        if (!LeseXlsTabelle(datei, tabelle, fehler))
            return false;
        zeilen = EigenschaftenAusTabelle(tabelle);
        if (zeilen.isEmpty()) {
            fehler = QStringLiteral("Die Datei ") + datei +
                     QStringLiteral(" enthält keine Eigenschaften.");
            return false;
        }
        return true;
    }
    QByteArray bytes;
    if (!LeseDateiBegrenzt(datei, GroessteCsvDateiBytes, bytes, fehler))
        return false;
    zeilen = LeseEigenschaftenText(DekodiereEigenschaftenDatei(bytes), format);
    if (zeilen.isEmpty()) {
        fehler =
            QStringLiteral("Die Datei ") + datei + QStringLiteral(" enthält keine Eigenschaften.");
        return false;
    }
    return true;
}
