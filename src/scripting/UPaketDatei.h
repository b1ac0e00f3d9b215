// Text files of add-on and race-screen packages ("ConfigPackage.xml", "Info.txt", "Version.xml",
// a library's files) as the package text viewer and the data centre's XML editor show and save
// them. The one place that decides how such a file is decoded and encoded again.
//
// Reading: a UTF-8 byte order mark is taken off (and written back); an XML declaration naming
// Latin-1 or windows-1252 makes the file one of one byte per character, read as the XML code
// reads it (AusLatin1Datei: windows-1252 when declared so, Latin-1 otherwise); otherwise the
// bytes are UTF-8 when they are valid UTF-8 and windows-1252 (the Windows files) when not, so
// no byte is lost.
// Writing: the declaration of the text being written decides, so an encoding changed in the
// editor counts; without one the file keeps the encoding it was read in. In a file declared
// Latin-1 or windows-1252 a character beyond it becomes a character reference (ZuLatin1Datei);
// a file without declaration becomes UTF-8 rather than lose a character windows-1252 lacks. The
// file is replaced only by a completely written one, so a failed write leaves the old file.
//
// No state; pure file work, any thread (the viewer and the data centre call it on the window
// thread).
#pragma once

#include <QString>

struct TPaketText
{
    QString Text;
    bool IstXml = false; // the name ends with ".xml"
    bool Latin1 = false; // read as one byte per character (Latin-1 or windows-1252)
    bool Bom = false;    // read with a UTF-8 byte order mark
    bool Lesbar = true;  // false: an XML file that does not parse (its text is still read)
    QString Fehler;      // the parser's message when not Lesbar
};

// Reads the file. False with a German message when it cannot be read at all; an XML file that
// does not parse is still returned (Lesbar false, the parser's message in Fehler).
bool LesePaketText(const QString& datei, TPaketText& ergebnis, QString* fehler);
// Writes text (as edited) in the way described above, `art` being what LesePaketText gave. The
// text is not checked (see PaketXmlGueltig). False with a German message.
bool SchreibePaketText(const QString& datei, const TPaketText& art, const QString& text,
                       QString* fehler);
// The viewer's check before saving: the edited text of an XML file must parse. False with a
// German message (the parser's reason) otherwise; other files always pass.
bool PaketXmlGueltig(const TPaketText& art, const QString& text, QString* fehler);
