// The text report: lines printed one per band on A4 portrait pages with 12.7 mm margins, in
// Courier New (drawn as Liberation Mono) 9 pt. Lines wider than the page turn it to landscape
// and then take a smaller face, down to 6 pt; lines wider still are printed in strips of whole
// columns, one strip after the other, so no column is lost. The first page starts with the
// title in 20 pt bold, every page ends with a footer (a caller's left label, the date and
// time, "Seite n"). A line containing "/B" (any case) is bold, one containing "/P" (any case)
// starts a new page; the marks themselves ("/B", "/P" in upper case) are not printed.
//
// Draws onto any QPagedPaintDevice: QPrinter for paper and the preview, QPdfWriter for files
// and tests. Window thread (fonts).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// One line of the report with its marks taken out.
struct TReportZeile
{
    QString Text;
    bool Fett = false;
    bool NeueSeite = false;
};

TReportZeile ZerlegeReportZeile(const QString& zeile);

class TTextReport
{
public:
    QStringList Zeilen;
    QString Titel;
    QString FussLinks = QStringLiteral("Left"); // the footer's left label

    // Sets the page layout and prints all lines. Returns the number of pages printed (0 when the
    // device cannot be painted on).
    int Drucke(QPagedPaintDevice& geraet, const QDateTime& zeit) const;
};
