#include "statistics/UListExport.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString ZeilenEnde = QStringLiteral("\r\n");

QString Zelle(const QAbstractItemModel& model, int zeile, int spalte)
{
    return model.index(zeile, spalte).data(Qt::DisplayRole).toString();
}

QString Kopf(const QAbstractItemModel& model, int spalte)
{
    return model.headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString CsvFeld(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString TextFeld(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char c : {'\r', '\n', '\t'})
        t.replace(QLatin1Char(c), QLatin1Char(' '));
    return t;
}

// Unicode of the bytes 0x80..0x9F of windows-1252; 0 where the code page has no character.
constexpr char16_t Ansi80bis9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString ErzeugeExportText(const QAbstractItemModel& model, const QList<int>& zeilen,
                          const QList<int>& spalten, TExportFormat format)
{
    QList<int> teil;
    for (int s : spalten)
        if (s >= 0 && s < MaxExportSpalten && s < model.columnCount())
            teil << s;

    QString text;
    if (format == TExportFormat::CSV) {
        auto zeile = [&](auto feld) {
            for (int s : teil)
                text += CsvFeld(feld(s)) + QLatin1Char(';');
            text += ZeilenEnde;
        };
        zeile([&](int s) { return Kopf(model, s); });
        for (int z : zeilen)
            zeile([&](int s) { return Zelle(model, z, s); });
        return text;
    }

    QList<int> breite;
    for (int s : teil) {
        qsizetype b = TextFeld(Kopf(model, s)).size();
        for (int z : zeilen)
            b = std::max(b, TextFeld(Zelle(model, z, s)).size());
        breite << int(b);
    }
    auto zeile = [&](auto feld) {
        for (int i = 0; i < teil.size(); ++i)
            text += TextFeld(feld(teil[i])).leftJustified(breite[i] + 2, QLatin1Char(' '));
        text += ZeilenEnde;
    };
    zeile([&](int s) { return Kopf(model, s); });
    int striche = 0;
    for (int b : breite)
        striche += b > 0 ? b + 2 : 0;
    text += QString(striche, QLatin1Char('-')) + ZeilenEnde;
    for (int z : zeilen)
        zeile([&](int s) { return Zelle(model, z, s); });
    return text;
}

QByteArray KodiereAnsi(const QString& text, int* ersetzt)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    int fehlend = 0;
    for (const char32_t c : text.toUcs4()) {
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = char(c);
        } else {
            const auto* treffer = std::find(std::begin(Ansi80bis9F), std::end(Ansi80bis9F), c);
            if (c != 0 && treffer != std::end(Ansi80bis9F))
                b = char(0x80 + (treffer - std::begin(Ansi80bis9F)));
            else
                ++fehlend;
        }
        bytes += b;
    }
    if (ersetzt)
        *ersetzt = fehlend;
    return bytes;
}

QString AutoExportDateiname(const QDateTime& zeit, const QString& titel, TExportFormat format)
{
    QString name = zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char('_') + titel;
    name.remove(QLatin1Char('.'));
    name.remove(QLatin1Char(':'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + (format == TExportFormat::CSV ? QStringLiteral(".CSV") : QStringLiteral(".TXT"));
}

QString ExportOrdner(const QString& pfad)
{
    QString ordner = QFileInfo(pfad).path();
    while (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    return ordner;
}

bool SchreibeExportDatei(const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    QSaveFile datei(pfad);
    if (datei.open(QIODevice::WriteOnly) && datei.write(bytes) == bytes.size() &&
        datei.write("\r\n") == 2 && datei.commit())
        return true;
    if (fehler)
        *fehler = QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2")
                      .arg(pfad, datei.errorString());
    return false;
}
