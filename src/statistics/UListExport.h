// The list export: the chosen rows and columns of a list model as fixed-width text or as
// ";"-terminated fields, lines ended by CR LF, written in the Windows ANSI code page
// (windows-1252) so that spreadsheet programs on Windows read the files as before.
//
// Pure functions over a QAbstractItemModel (top-level rows, DisplayRole, horizontal header
// captions); the export window (ui/FoExport) and every report list use them. Any thread, as
// long as the model is not changed meanwhile.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QDateTime;

enum class TExportFormat { Text, CSV };

// At most this many columns take part: the first and 40 further.
inline constexpr int MaxExportSpalten = 41;

// The export text of the rows (model row numbers, in the order given) and columns (model column
// numbers; those at or beyond MaxExportSpalten are left out): a header line, for text a dash
// line, then one line per row, every line ended by CR LF. CSV fields holding ";", a quote or a
// line break are put in quotes (inner quotes doubled), so the columns stay apart; in text a line
// break or tab in a cell becomes a blank, so a row stays one line.
QString ErzeugeExportText(const QAbstractItemModel& model, const QList<int>& zeilen,
                          const QList<int>& spalten, TExportFormat format);

// The text in windows-1252 (ZuWindows1252). Characters the code page lacks become "?"; their
// number goes into ersetzt (when given) so the caller can warn rather than lose them silently.
QByteArray KodiereAnsi(const QString& text, int* ersetzt = nullptr);

// "13122026_200137_Statistik.TXT": date and time in the German form, "_", the title, with every
// "." and ":" removed and every blank made "_", then ".TXT" or ".CSV".
QString AutoExportDateiname(const QDateTime& zeit, const QString& titel, TExportFormat format);

// The folder part of a path; the root folder gives the empty text, so that folder + "/" + name
// stays a valid path.
QString ExportOrdner(const QString& pfad);

// Writes the bytes and one more CR LF to the path through a QSaveFile: either the whole new file
// is there or the old one (or none) stays. False with a German message in fehler otherwise.
bool SchreibeExportDatei(const QString& pfad, const QByteArray& bytes, QString* fehler);
