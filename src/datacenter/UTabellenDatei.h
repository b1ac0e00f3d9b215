// Tables of texts as spreadsheet and web files: the Excel 97-2003 format (".xls", one sheet in
// the binary file format that spreadsheet programs read, every cell a text) and an HTML page
// with one table. The car property grid exports its two columns through these, and reads .xls
// files back (our own reader, UXlsLeser.h).
//
// Pure functions, any thread.
#pragma once

#include "datacenter/UXlsLeser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The most characters a cell of an .xls file holds.
constexpr int kXlsMaxText = 32767;

// The bytes of an .xls file with one sheet of that name (at most 31 characters are kept), the
// rows top to bottom, each row's texts left to right. The sheet claims the rows and columns up
// to the last text (trailing empty cells are not part of it). A text longer than kXlsMaxText is
// cut there; `gekuerzt` gets a German line for each such cell naming its row (and the row's first
// text) and its column (and the header row's text), e.g. "Zeile 3 (Motor), Spalte 2 (Wert):
// 40000 Zeichen".
QByteArray XlsTabelle(const QString& blattName, const QList<QStringList>& zeilen,
                      QStringList* gekuerzt = nullptr);

// The cells of the first sheet of an .xls file as texts, row by row, read by our own reader
// (LeseXlsSelbst, UXlsLeser.h). False with a German message naming the file and the reason when
// it cannot be read as an Excel 97-2003 file, is larger than kXlsMaxDateiGroesse, or holds
// (or claims) more cells than a table may.
bool LeseXlsTabelle(const QString& datei, QList<QStringList>& zeilen, QString& fehler);

// An HTML page (UTF-8) with the title as heading and one table: the first row as its head, the
// others as its body; every text escaped.
QByteArray HtmlTabelle(const QString& titel, const QList<QStringList>& zeilen);
