// Text files of an add-on package ("ConfigPackage.xml", "Info.txt", "Version.xml") as the text
// viewer shows and saves them. XML files keep their declared encoding; other text files are
// read as UTF-8 when they are valid UTF-8 and as Latin-1 (the Windows files) otherwise, and
// are written back in the encoding they were read in.
//
// No state; window thread (the viewer) and tests.
#pragma once

#include <QString>

struct TPaketText
{
    QString Text;
    bool IstXml = false; // the name ends with ".xml"
    bool Latin1 = false; // a text file read as Latin-1
    bool Lesbar = true;  // false: an XML file that does not parse (shown as it stands)
    QString Fehler;      // the reader's message when not Lesbar
};

// Reads the file. False with a German message when it cannot be read at all; an XML file that
// does not parse is still returned (Lesbar false, the parser's message in Fehler).
bool LesePaketText(const QString& datei, TPaketText& ergebnis, QString* fehler);
// Writes the text in the way it was read. An XML text must parse (it is written in its
// declared encoding); the file is replaced only by a complete one. False with a German message.
bool SchreibePaketText(const QString& datei, const TPaketText& art, const QString& text,
                       QString* fehler);
