/*
 * Splits a CSV file into fields, walks its lines as records, and writes new files of one header
 * line. Oeffne decodes the bytes, cuts them into lines and stores each line twice under the same
 * index: as fields in m_Felder and in normal form in Zeilen. m_Index marks the current line, and
 * Datensatz is a copy of its fields that the two step methods refresh. The first record is already
 * current after Oeffne, so calling NaechsterDatensatz before using it would pass over it.
 */
#include "core/UCsvBase.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UXmlKodierung.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Spreadsheets save lists as UTF-8 (often with a byte order mark) or as windows-1252. Text that
// is valid UTF-8 is taken as such: windows-1252 text with letters beyond ASCII is practically
// never valid UTF-8.
QString CsvText(QByteArray bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes. A windows-1252 "ü" (byte FC) is an error too and leads to the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AusWindows1252(bytes);
}

bool IstCsvTrenner(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(';');
}

} // namespace

QStringList TCSVBase::ZerlegeZeile(const QString& zeile)
{
    // The line a,,"b;c"; gives three fields: a, an empty one and b;c. The last separator only ends
    // its field.
    QStringList felder;
    const qsizetype n = zeile.size();
    qsizetype p = 0;
    while (p < n) {
        QString feld;
        if (zeile.at(p) == QLatin1Char('"')) {
            // Quoted: ends at a quote followed by a separator or at a quote that ends the line;
            // two quotes are one; without a closing quote it runs to the end of the line.
            qsizetype q = p + 1;
            while (q < n) {
                const QChar c = zeile.at(q);
                if (c == QLatin1Char('"')) {
                    if (q + 1 < n && zeile.at(q + 1) == QLatin1Char('"')) {
                        feld.append(c);
                        q += 2;
                        continue;
                    }
                    // A quote followed by other text is kept as a character: "a"b" gives a"b.
                    if (q + 1 == n || IstCsvTrenner(zeile.at(q + 1)))
                        break;
                }
                feld.append(c);
                ++q;
            }
            // Without a closing quote q equals n, so p becomes n + 1 and the outer loop ends.
            p = q + 1;
            if (p < n && IstCsvTrenner(zeile.at(p)))
                ++p;
        } else {
            qsizetype q = p;
            while (q < n && !IstCsvTrenner(zeile.at(q)))
                ++q;
            feld = zeile.mid(p, q - p);
            p = q + 1;
        }
        felder.append(feld);
    }
    return felder;
}

// Splitting the result again gives the same fields; a;"x,y" becomes "a","x,y".
QString TCSVBase::NormalisiereZeile(const QString& zeile)
{
    QStringList teile;
    for (QString feld : ZerlegeZeile(zeile))
        teile.append(QLatin1Char('"') + feld.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                     QLatin1Char('"'));
    return teile.join(QLatin1Char(','));
}

void TCSVBase::Leere()
{
    Zeilen.clear();
    Kopfzeile.clear();
    Datensatz.clear();
    m_Felder.clear();
    m_Index = -1;
}

bool TCSVBase::Oeffne(const QString& datei)
{
    // Emptied before anything can fail, so a failed call leaves no lines of the file read before.
    Leere();
    m_Datei = datei;
    m_Fehler.clear();
    if (!QFileInfo::exists(datei)) {
        m_Fehler = QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden");
        return false;
    }
    QByteArray bytes;
    if (!LeseDateiBegrenzt(datei, GroessteCsvDateiBytes, bytes, m_Fehler))
        return false;
    QString text = CsvText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // The line end of the last line opens no further line.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    for (const QString& zeile : std::as_const(zeilen)) {
        m_Felder.append(ZerlegeZeile(zeile));
        Zeilen.append(NormalisiereZeile(zeile));
    }
    if (!m_Felder.isEmpty()) {
        m_Index = 0;
        Kopfzeile = m_Felder.at(0);
    }
    if (m_Felder.size() >= 2) {
        m_Index = 1;
        Datensatz = m_Felder.at(1);
    }
    return true;
}

bool TCSVBase::ErsterDatensatz()
{
    if (m_Felder.size() < 2)
        return false;
    m_Index = 1;
    Datensatz = m_Felder.at(1);
    return true;
}

bool TCSVBase::NaechsterDatensatz()
{
    // At the last line the index and Datensatz stay as they are.
    if (m_Index < 0 || m_Index + 1 >= m_Felder.size())
        return false;
    ++m_Index;
    Datensatz = m_Felder.at(m_Index);
    return true;
}

// The extension is replaced, not added: "liste.2.txt" gives "liste.2.csv". When the user declines,
// the result is false with an empty Fehler(), which tells it from a failed write.
bool TCSVBase::NeueDatei(const QString& datei, const QStringList& felder)
{
    m_Fehler.clear();
    const QFileInfo info(datei);
    QString ziel =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".csv");
    if (QFileInfo::exists(ziel) && !FrageJaNein(QStringLiteral("Replace existing database?")))
        return false;
    QStringList teile;
    for (QString feld : felder) {
        // Unlike NormalisiereZeile, this quotes a field only when it holds a separator, a quote or
        // a blank.
        if (feld.contains(QLatin1Char(',')) || feld.contains(QLatin1Char(';')) ||
            feld.contains(QLatin1Char('"')) || feld.contains(QLatin1Char(' ')))
            feld = QLatin1Char('"') + feld.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                   QLatin1Char('"');
        teile.append(feld);
    }
    QSaveFile f(ziel);
    QByteArray bytes = teile.isEmpty() ? QByteArray() : teile.join(QLatin1Char(',')).toLatin1();
    if (!bytes.isEmpty())
        bytes.append("\r\n");
    QString grund;
    if (!f.open(QIODevice::WriteOnly))
        grund = f.errorString();
    if (!grund.isEmpty() || !SchreibeUndSchliesse(f, bytes, grund)) {
        m_Fehler = QStringLiteral("Datei: ") + ziel +
                   QStringLiteral(" kann nicht geschrieben werden (") + grund + QLatin1Char(')');
        return false;
    }
    return true;
}
