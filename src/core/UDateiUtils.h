// File and folder routines used across the program: copying pictures, deleting add-on
// folders, listing files.
//
// Paths may use "/" or "\" as separator; "\" is taken as "/" wherever a path is opened.
// Listing and deleting work on absolute paths only and never change the process's current
// directory, so any thread may call them. Copying may ask the user (Meldungen.h) and must then
// not be called under the kernel's lock.
#pragma once

#include <QString>
#include <QStringList>

#include <QByteArray>

class QFile;
class QIODevice;
class QSaveFile;

// The data folder, the only place below which LoescheOrdner deletes anything. Set by the
// start-up once the data folder is fixed; until then LoescheOrdner refuses every path.
void SetzeLoeschWurzel(const QString& datenOrdner);
QString LoeschWurzel();

// Deletes a folder with everything in it, or, when the last part of the path holds "*" or
// "?", the entries matching that mask. True when everything asked for was deleted. Refuses
// (false, one line in the system log) an empty path, the data folder itself, a mask directly
// in the data folder and anything that does not lie inside the data folder after resolving
// links. A missing folder gives false and
// shows nothing.
bool LoescheOrdner(const QString& ordner);
inline bool LoescheOrdner2(const QString& ordner)
{
    return LoescheOrdner(ordner);
}

// Deletes the files directly inside the folder (subfolders are neither entered nor deleted);
// failures are ignored. An empty path does nothing.
void LoescheDateienImOrdner(const QString& ordner);

// Copies quelle to ziel. A missing source shows "Copy: Source file not found: " + quelle; an
// existing target is overwritten only after the user said Yes. True when the copy was made.
bool KopiereDatei(const QString& quelle, const QString& ziel);
// Copies quelle to ziel, replacing ziel. The target is replaced only once the copy is complete,
// so a failed copy leaves the old target intact. A missing source shows an error box and gives
// false; a failed copy gives false silently, with its reason in grund when given.
bool KopiereDateiUeberschreiben(const QString& quelle, const QString& ziel,
                                QString* grund = nullptr);

// The file a path names, found without regard to letter case: names stored by or for Windows
// ("\" counts as "/") often differ in case from the files on disk. Each part of the path is
// taken as written where that exists, else the entry whose name differs only in case. Empty
// when there is no such file (a folder is no match).
QString FindeDateiOhneGrossKlein(const QString& pfad);
// The same for a name relative to ordner (an absolute name is taken as it is); ordner itself
// must exist as written. A blank name gives empty.
QString FindeDateiOhneGrossKlein(const QString& ordner, const QString& name);
// The same, but only for a file inside ordner: an absolute name, a drive-letter name or a ".."
// part gives empty (stored names come from documents other people may have written).
QString FindeDateiImOrdner(const QString& ordner, const QString& name);

// Puts the complete copy a QSaveFile wrote in place of the file. commit() alone does not see a
// buffered write that fails only when it is flushed (a full disk) and would put the cut-off copy
// in place: it is flushed first, and a copy that cannot be is not committed (the QSaveFile
// removes it). False when the file keeps its old content; grund (when given) then says why.
bool SchliesseSicher(QSaveFile& datei, QString* grund = nullptr);
// Writes all the bytes and puts the copy in place as SchliesseSicher does; a write the system
// took only part of is a failure too. False with the reason in grund when the file keeps its
// old content.
bool SchreibeUndSchliesse(QSaveFile& datei, const QByteArray& daten, QString& grund);

// Why a write, flush or commit of the file just failed, for a message. Clear errno before the
// call whose failure it explains. A disk that fills up midway lets the system take part of a
// write and refuse the rest: Qt then reports no error of its own ("Unknown error"), so the
// system's reason in errno comes first, and Qt's text serves when there is none.
QString SchreibFehlerGrund(const QIODevice& datei);

// Writes the bytes to the file. An existing file is replaced only once everything is written,
// so a failed write leaves it intact. On failure fehlertext is set to "Die Datei <datei> kann
// nicht geschrieben werden: <reason>" and the result is false.
bool SchreibeDateiSicher(const QString& datei, const QByteArray& daten, QString& fehlertext);

// Reads an open file into daten, never more than grenze + 1 bytes: a file whose size is known is
// refused unread when larger; a pipe or device, which has none beforehand, is read in pieces.
enum class TBegrenztGelesen { Gelesen, Lesefehler, ZuGross };
TBegrenztGelesen LeseBisGrenze(QFile& datei, qint64 grenze, QByteArray& daten);
// Reads the whole file when it is no larger than grenze bytes. On failure fehlertext is set to
// "Die Datei <datei> kann nicht gelesen werden: <reason>" (missing, no access, too large) and the
// result is false.
bool LeseDateiBegrenzt(const QString& datei, qint64 grenze, QByteArray& daten, QString& fehlertext);
// The same for a caller with a message of its own: the reason alone ("sie ist größer als 16 MB"),
// empty when the file was read.
QString LeseDateiBegrenztGrund(const QString& datei, qint64 grenze, QByteArray& daten);
// The bound of the text files a person writes and the program reads whole: script sources and
// their compiled form, package texts, the script catalogue, rule and configuration files.
inline constexpr qint64 GroessteTextDateiBytes = qint64(16) * 1024 * 1024;

// True when the path names a folder that can be entered.
bool OrdnerExistiert(const QString& ordner);

// "C:\a\b.c.jpg" -> pfad "C:\a\", name "b.c", erweiterung ".jpg"; "/" works the same.
void ZerlegeDateiname(const QString& datei, QString& pfad, QString& name, QString& erweiterung);

// Removes one trailing separator. Unchanged: "", a path without trailing separator, a drive
// root such as "C:\" and the file-system root "/".
QString OhneBackslash(const QString& pfad);
// Appends "/" unless the path already ends in one.
QString MitEndSchraegstrich(QString pfad);

// Appends the names (not paths) of the folders matching the mask ("folder/*"), without "."
// and "..", sorted by name without regard to case. "*.*" matches every name.
void HoleUnterordner(const QString& maske, QStringList& liste);
// The same for files and folders matching the mask ("folder/*.xml").
void HoleDateien(const QString& maske, QStringList& liste);
