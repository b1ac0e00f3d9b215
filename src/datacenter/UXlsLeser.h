// Our own reader of Excel 97-2003 workbooks, beside libfreexl (UTabellenDatei.h), and the
// limits a table read back is held to.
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

// What LeseXlsSelbst learnt of a workbook beside its table.
struct TXlsBefund
{
    // The shared strings go on in CONTINUE records.
    bool Fortsetzung = false;
    // Every record of the workbook stream was walked and no sheet's DIMENSIONS record claims
    // more than kXlsMaxZellen cells: only then may a reader that allocates the claimed sheet
    // (libfreexl) be given the file.
    bool GroesseGeprueft = false;
};

// Our own reader of Excel 97-2003 workbooks (BIFF8 in a compound file), for the files libfreexl
// refuses or misreads: it does not join a shared string that goes on in a CONTINUE record,
// which every text longer than about 4,100 characters (8,200 in 8-bit form) must do. Takes the
// first worksheet's texts (shared strings, labels) and numbers (NUMBER, RK, MULRK, a formula's
// cached value); other cells are empty, dates come as serial numbers. Rows up to the last row
// and column that hold a value. False with a German reason in grund (what is missing, where the
// records end early, a sector list or chain that runs in a circle or beyond the file, a cell
// beyond the format's columns, a table of more than kXlsMaxZellen cells, or a sheet whose
// DIMENSIONS record claims so many) when the bytes are no such workbook or are damaged. Time
// and memory stay within a small multiple of the file's size.
bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                   TXlsBefund* befund = nullptr);

// A number as a sheet shows it: whole numbers without ".0".
QString XlsZahlText(double wert);
// The reason for a table of more than kXlsMaxZellen cells, up to that row and column.
QString XlsZuVieleZellen(int zeilen, int spalten);
