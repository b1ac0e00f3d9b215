// Export and import of single object-store documents as XML files (the extended export/import
// dialog): a document is written to a file in its declared encoding and read back from one, and
// an import names its object type in the attribute "typid" of its value "Info".
//
// Main thread only (the store works on the master connection).
#pragma once

#include <QString>

class TObjectDB;

// Attr1 an imported object of that type gets: "Favoriten" for sessions, "Aktiv" for series,
// empty otherwise.
QString ImportAttr1(int typ);

// Writes the stored document of that type and name to the file. False with a German message.
bool ExportiereObjekt(TObjectDB& store, int typ, const QString& name, const QString& datei,
                      QString& fehler);

// An import file read and checked, not yet stored.
struct TObjektImport
{
    int Typ = -1;
    QString Name; // the file name without folder and extension
    QString XML;
};

// Reads the file. A file that is no XML document, or whose "Info" carries no "typid" that is a
// known object type, or whose document cannot be written again (a character XML cannot carry),
// is refused with a German message.
bool LeseObjektImport(const QString& datei, TObjektImport& import, QString& fehler);

// Stores the import under its type and name (an existing object is overwritten) with the Attr1
// of its type and an empty Attr2.
bool SpeichereObjektImport(TObjectDB& store, const TObjektImport& import, QString& fehler);
