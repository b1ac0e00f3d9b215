/*
 * Builds an export in stages that the caller chains: ErzeugeExportText reads the model and yields
 * the text, KodiereAnsi makes bytes of it, and SchreibeExportDatei puts them on disk. The
 * remaining functions derive a file name and a folder. Both formats share the column filter and
 * the way of reading header and cells, and differ in how a field is made fit for its line.
 */
#include "statistics/UListExport.h"

#include "core/UDateiUtils.h"
#include "core/UXmlKodierung.h"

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
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: a;b"c becomes "a;b""c".
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString TextFeld(const QString& text)
{
    QString t = text;
    // The pair goes first, so that a CR LF turns into one blank and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char c : {'\r', '\n', '\t'})
        t.replace(QLatin1Char(c), QLatin1Char(' '));
    return t;
}

} // namespace

QString ErzeugeExportText(const QAbstractItemModel& model, const QList<int>& zeilen,
                          const QList<int>& spalten, TExportFormat format)
{
    // Columns that are negative or beyond the model are dropped too; the rest keep the caller's
    // order.
    QList<int> teil;
    for (int s : spalten)
        if (s >= 0 && s < MaxExportSpalten && s < model.columnCount())
            teil << s;

    QString text;
    if (format == TExportFormat::CSV) {
        // `feld` maps a column number to its text, so header and rows share one layout. The last
        // field gets its ";" as well.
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

    // breite[i] belongs to teil[i]. Widths are measured on the TextFeld form, the one printed,
    // because replacing a CR LF shortens the text.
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
    // Each column counts with its two blanks of spacing, so widths 4 and 7 give 15 dashes. A
    // column without any text adds no dashes, though its rows still print the two blanks.
    for (int b : breite)
        striche += b > 0 ? b + 2 : 0;
    text += QString(striche, QLatin1Char('-')) + ZeilenEnde;
    for (int z : zeilen)
        zeile([&](int s) { return Zelle(model, z, s); });
    return text;
}

QByteArray KodiereAnsi(const QString& text, int* ersetzt)
{
    return ZuWindows1252(text, ersetzt);
}

QString AutoExportDateiname(const QDateTime& zeit, const QString& titel, TExportFormat format)
{
    QString name = zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char('_') + titel;
    // The title passes through the same replacements: "Lauf 1.2" ends up as "Lauf_12". The
    // extension is added afterwards and so keeps its dot.
    name.remove(QLatin1Char('.'));
    name.remove(QLatin1Char(':'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + (format == TExportFormat::CSV ? QStringLiteral(".CSV") : QStringLiteral(".TXT"));
}

QString ExportOrdner(const QString& pfad)
{
    // "/a.txt" gives "/" here and the empty text after the loop; a bare "a.txt" gives ".".
    QString ordner = QFileInfo(pfad).path();
    while (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    return ordner;
}

bool SchreibeExportDatei(const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    QSaveFile datei(pfad);
    QString grund;
    // Failing to open and failing to write both fall through to the one message below; only a
    // completed write returns early.
    if (!datei.open(QIODevice::WriteOnly))
        grund = datei.errorString();
    else if (SchreibeUndSchliesse(datei, bytes + QByteArrayLiteral("\r\n"), grund))
        return true;
    if (fehler)
        *fehler = QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2")
                      .arg(pfad, grund);
    return false;
}
