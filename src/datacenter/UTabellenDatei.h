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
// them, without a trailing ".0"). A file libfreexl refuses is read by LeseXlsSelbst (texts of
// any length). False with a German message naming the file and the reason when neither can read
// it as an Excel 97-2003 file.
bool LeseXlsTabelle(const QString& datei, QList<QStringList>& zeilen, QString& fehler);

// Our own reader of Excel 97-2003 workbooks (BIFF8 in a compound file), for the files libfreexl
// refuses: it gives up on a shared string that goes on in a CONTINUE record, which every text
// longer than about 4,100 characters (8,200 in 8-bit form) must do. Takes the first
// worksheet's texts (shared strings, labels) and numbers (NUMBER, RK, MULRK, a formula's cached
// value); other cells are empty, dates come as serial numbers. Rows up to the last row and
// column that hold a value. False with a German reason in grund (what is missing, where the
// records end early) when the bytes are no such workbook or are damaged.
bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund);

// An HTML page (UTF-8) with the title as heading and one table: the first row as its head, the
// others as its body; every text escaped.
QByteArray HtmlTabelle(const QString& titel, const QList<QStringList>& zeilen);
