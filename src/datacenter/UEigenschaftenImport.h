// Reading a car's property list back from a file the list export wrote from the property grid:
// fixed-width text (a header line, a dash line, then one line per property with the columns
// padded by at least two blanks) or ";"-separated CSV (fields with ";" or quotes in quotes).
// A text file without the header lines is split where the first line has two blanks before its
// second column.
//
// Files in UTF-8 are read as such, any other as windows-1252 (what the export writes).
//
// Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The grid's file formats; HTML is written only, XLS through UTabellenDatei.
enum class TEigenschaftenFormat { Text, CSV, XLS, HTML };

struct TEigenschaftWert
{
    QString Name;
    QString Wert;
};

// The properties of the file's text in file order, without the header line ("Eigenschaft",
// "Wert") and blank lines; a line with one column gives an empty value.
QList<TEigenschaftWert> LeseEigenschaftenText(const QString& text, TEigenschaftenFormat format);

// The file's text: UTF-8 when it is valid UTF-8, else windows-1252.
QString DekodiereEigenschaftenDatei(const QByteArray& bytes);

// The rows of a table (an .xls sheet) as properties: the first two cells of each row, without
// the header row and rows whose two cells are blank.
QList<TEigenschaftWert> EigenschaftenAusTabelle(const QList<QStringList>& tabelle);

// Reads and splits the file (text, CSV or XLS). False with a German message naming the file when
// it cannot be read, holds no property, or is an HTML file (those cannot be read back).
bool LeseEigenschaftenDatei(const QString& datei, TEigenschaftenFormat format,
                            QList<TEigenschaftWert>& zeilen, QString& fehler);
