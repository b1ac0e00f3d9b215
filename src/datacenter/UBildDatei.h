// Stored pictures of drivers, cars and tracks: a picture is named by the MD5 digest of its
// file's bytes (32 upper-case hexadecimal digits) plus ".png" for a PNG file and ".jpg" for
// any other, and lies in the data folder's "Bilder" with its thumbnail "tn_" + name beside it.
// Equal pictures thus share one stored file.
//
// A picture is first taken into the temporary folder under its target name (a BMP converted
// to JPEG, anything else copied unchanged) and copied into "Bilder" when the record is saved.
//
// No state; main thread (the thumbnail may show the size warning).
#pragma once

#include <QString>

class QImage;

// MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty when it cannot be read.
QString BildMD5(const QString& datei, QString* fehler = nullptr);
// The stored name of the file: BildMD5 + ".png" when the name ends in ".png" (any case), else
// + ".jpg"; empty when the file cannot be read.
QString BildZielName(const QString& datei, QString* fehler = nullptr);

// Takes a picture file into tempOrdner: checks that it is a readable picture, names it
// (BildZielName of the chosen file) and writes tempOrdner + "/" + zielName, a ".bmp" and a
// Windows metafile (drawn within MetafileAnzeigeGrenze) as JPEG, any other file unchanged. False
// with a German text in fehler, nothing changed, when the file is no readable picture or the copy
// cannot be written.
bool UebernimmBildDatei(const QString& datei, const QString& tempOrdner, QString& zielName,
                        QString& tempPfad, QString* fehler = nullptr);
// Takes a picture (pasted from the clipboard): writes it as JPEG "Cliboard.jpg" in tempOrdner
// and names it by that file's bytes.
bool UebernimmBild(const QImage& bild, const QString& tempOrdner, QString& zielName,
                   QString& tempPfad, QString* fehler = nullptr);

// Stores the picture shown from aktuellerPfad under zielName in bilderOrdner: unless both name
// the same file, copies it there (replacing), makes the thumbnail (300 pixels) and deletes the
// file at aktuellerPfad. False with a German text in fehler when a step failed; the copy taken
// is then kept.
bool SpeichereBildDatei(const QString& aktuellerPfad, const QString& zielName,
                        const QString& bilderOrdner, QString* fehler = nullptr);

// Where the open-picture dialogs start: the data folder's "Bilder" (datenPfad ends in "/"), or
// the user's pictures folder when there is none.
QString BildDialogOrdner(const QString& datenPfad);
// The filter of the open-picture dialogs.
extern const QString BildDialogFilter;
