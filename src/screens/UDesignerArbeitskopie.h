// The files of one design the screen designer edits: the design file, its backup copy (".backup",
// the file as it was opened) and the working copy (".tmp") that the XML text and the preview
// exchange; and the conversion caches of the design that a save makes stale.
//
// The XML text is edited as characters; the files keep their encoding: a file declared Latin-1
// is written in Latin-1 (characters beyond it as character references), a file that began with
// a byte order mark keeps it, everything else is UTF-8.
//
// Main thread only.
#pragma once

#include <QString>
#include <QStringConverter>

class TDesignerArbeitskopie
{
public:
    // `datei`: the absolute design file ("Rennen.xml", "Startampel.xml", "Startampel.xml.ccu").
    void Setze(const QString& datei);

    QString Datei() const { return m_Datei; }
    QString Arbeitskopie() const { return m_Datei + QStringLiteral(".tmp"); }
    QString Sicherung() const { return m_Datei + QStringLiteral(".backup"); }

    // Reads the design file into text and writes the backup copy (the file's bytes). False
    // with a German reason when the file cannot be read; the backup is then not touched.
    bool LadeDesign(QString& text, QString& fehler);
    // Text of a file (the working copy) in this design's encoding rules.
    bool LeseText(const QString& datei, QString& text, QString& fehler);
    // Writes the text so that an existing file is replaced only by a complete one.
    bool SchreibeText(const QString& datei, const QString& text, QString& fehler) const;
    // Removes the working copy (the designer closes).
    void LoescheArbeitskopie() const;

    // Deletes the cached conversions ("ConvertRBS/<n>/<design folder>", n = 0 to 8) of the
    // design's folder. Nothing when the folder is not below "RennBildschirm" of the data folder.
    void LoescheKonvertierungen() const;
    // The design's folder relative to "RennBildschirm" of the data folder ("/" separated);
    // empty when it lies elsewhere.
    QString DesignOrdner() const;

    // Whether text is well-formed XML; otherwise a German reason with line and column.
    static bool PruefeText(const QString& text, QString& fehler);

    // Kinds of design by the path's end (letter case ignored).
    static bool IstStartampel(const QString& pfad); // "...Startampel.xml"
    static bool IstCcu(const QString& pfad);        // "...Startampel.xml.ccu": no preview
    // The race screen a start-light design is shown on: "Rennen.xml" in its folder.
    static QString Hintergrund(const QString& startampelDatei);

private:
    QString m_Datei;
    bool m_Bom = false;
    QStringConverter::Encoding m_Unicode = QStringConverter::Utf8; // of files with a BOM
};
