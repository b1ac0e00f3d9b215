// Our own reader of Excel 97-2003 workbooks, the one the import reads them with
// (UTabellenDatei.h), and the limits a table read back is held to.
//
// Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a sheet of the format holds, and what a table read back may hold in all (rows up to the
// last used one times columns up to the last used one): far more than any property list.
constexpr int kXlsMaxZeilen = 65536;
constexpr int kXlsMaxSpalten = 256;
constexpr qint64 kXlsMaxZellen = 100000;

// The largest file read: far more than a workbook of kXlsMaxZellen long texts takes.
constexpr qint64 kXlsMaxDateiGroesse = 64 * 1024 * 1024;

// What LeseXlsSelbst learnt of a workbook beside its table.
struct TXlsBefund
{
    // The shared strings go on in CONTINUE records.
    bool Fortsetzung = false;
};

// Our own reader of Excel 97-2003 workbooks (BIFF8 in a compound file, and the older BIFF5
// workbook stream). Takes the first worksheet's texts (shared strings, labels), numbers
// (NUMBER, RK, MULRK), booleans ("WAHR", "FALSCH"), error values as the sheet shows them
// ("#NV", "#DIV/0!" ...) and a formula's cached value of each kind; a shared string that goes on
// in CONTINUE records (every text longer than about 4,100 characters) is joined. A number in a
// date or time format shows as "YYYY-MM-DD", "HH:MM:SS" or both (in the workbook's 1900 or
// 1904 date system). Other cells are empty. Rows up to the last row and column that hold a
// value. False with a German reason in grund (what is missing, where the records end early, a
// sector list or chain that runs in a circle or beyond the file, a cell beyond the format's
// columns, a table of more than kXlsMaxZellen cells, or a sheet whose DIMENSIONS record claims
// so many) when the bytes are no such workbook or are damaged. Time and memory stay within a
// small multiple of the file's size.
bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                   TXlsBefund* befund = nullptr);

// A number as a sheet shows it: whole numbers without ".0".
QString XlsZahlText(double wert);
// The reason for a table of more than kXlsMaxZellen cells, up to that row and column.
QString XlsZuVieleZellen(int zeilen, int spalten);
