// Tables of texts as spreadsheet and web files: the Excel 97-2003 format (".xls", one sheet in
// the binary file format that spreadsheet programs read, every cell a text) and an HTML page
// with one table. The car property grid exports its two columns through these, and reads .xls
// files back (libfreexl).
//
// Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The bytes of an .xls file with one sheet of that name (at most 31 characters are kept), the
// rows top to bottom, each row's texts left to right.
QByteArray XlsTabelle(const QString& blattName, const QList<QStringList>& zeilen);

// The cells of the first sheet of an .xls file as texts, row by row (numbers as the sheet shows
// them, without a trailing ".0"). False with a German message naming the file when it cannot be
// read as an Excel 97-2003 file.
bool LeseXlsTabelle(const QString& datei, QList<QStringList>& zeilen, QString& fehler);

// An HTML page (UTF-8) with the title as heading and one table: the first row as its head, the
// others as its body; every text escaped.
QByteArray HtmlTabelle(const QString& titel, const QList<QStringList>& zeilen);
