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

// The most characters a cell of an .xls file holds.
constexpr int kXlsMaxText = 32767;

// The bytes of an .xls file with one sheet of that name (at most 31 characters are kept), the
// rows top to bottom, each row's texts left to right. A text longer than kXlsMaxText is cut
// there; `gekuerzt` gets a German line for each such cell naming its row (and the row's first
// text) and its column (and the header row's text), e.g. "Zeile 3 (Motor), Spalte 2 (Wert):
// 40000 Zeichen".
QByteArray XlsTabelle(const QString& blattName, const QList<QStringList>& zeilen,
                      QStringList* gekuerzt = nullptr);

// The cells of the first sheet of an .xls file as texts, row by row (numbers as the sheet shows
// them, without a trailing ".0"). A workbook whose shared strings go on in CONTINUE records
// (texts above about 4,100 characters), and a file libfreexl refuses, are read by LeseXlsSelbst
// (texts of any length); libfreexl reads the others. False with a German message naming the
// file and the reason when neither can read it as an Excel 97-2003 file.
bool LeseXlsTabelle(const QString& datei, QList<QStringList>& zeilen, QString& fehler);

// What a sheet of the format holds, and what a table read back may hold in all (rows up to the
// last used one times columns up to the last used one): far more than any property list.
constexpr int kXlsMaxZeilen = 65536;
constexpr int kXlsMaxSpalten = 256;
constexpr qint64 kXlsMaxZellen = 100000;

// Our own reader of Excel 97-2003 workbooks (BIFF8 in a compound file), for the files libfreexl
// refuses: it gives up on a shared string that goes on in a CONTINUE record, which every text
// longer than about 4,100 characters (8,200 in 8-bit form) must do. Takes the first
// worksheet's texts (shared strings, labels) and numbers (NUMBER, RK, MULRK, a formula's cached
// value); other cells are empty, dates come as serial numbers. Rows up to the last row and
// column that hold a value. False with a German reason in grund (what is missing, where the
// records end early, a sector list or chain that runs in a circle or beyond the file, a cell
// beyond the format's columns, a table of more than kXlsMaxZellen cells) when the bytes are no
// such workbook or are damaged. Time and memory stay within a small multiple of the file's size.
bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund);

// An HTML page (UTF-8) with the title as heading and one table: the first row as its head, the
// others as its body; every text escaped.
QByteArray HtmlTabelle(const QString& titel, const QList<QStringList>& zeilen);
