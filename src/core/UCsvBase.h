// Reader of CSV race lists (series races prepared in a spreadsheet). A file is read as UTF-8
// text when it starts with the UTF-8 byte order mark or is valid UTF-8, else as windows-1252;
// ";" and "," both separate fields, and a field may be put in double quotes, inside which
// separators and blanks are text and two quotes stand for one. Line 0 is the
// header; the caller walks the following lines as records and reads their fields by position
// (a missing position counts as empty).
//
// Each line is split in one pass, so a separator inside quotes never breaks a field. A separator
// at the very end of a line gives no empty last field; an empty field between two separators
// stays a field; a quote inside an unquoted field is a character of the field.
//
// Main thread or any single thread; no shared state.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The largest CSV file read; lists of drivers, cars and results stay far below it.
inline constexpr qint64 GroessteCsvDateiBytes = qint64(64) * 1024 * 1024;

class TCSVBase
{
public:
    TCSVBase() = default;

    // Reads the file. False with a German message in Fehler() when it is missing, cannot be
    // read or is larger than GroessteCsvDateiBytes; the reader is then empty. Nothing is created
    // beside a missing file.
    bool Oeffne(const QString& datei);
    // Line 1 becomes the current record; false when no file is open or it has fewer than 2
    // lines.
    bool ErsterDatensatz();
    // The next line becomes the current record; false when none is open or the current line is
    // the last.
    bool NaechsterDatensatz();

    // Writes the file with the extension ".csv" holding the fields as one line (or an empty
    // file). An existing file is replaced only when the user agrees ("Replace existing
    // database?"). False with Fehler() when it was not written.
    bool NeueDatei(const QString& datei, const QStringList& felder = {});

    // The fields of one line (the separators "," and ";").
    static QStringList ZerlegeZeile(const QString& zeile);
    // The normal form of a line: every field in double quotes (inner quotes doubled), joined by
    // commas; an empty line gives an empty text.
    static QString NormalisiereZeile(const QString& zeile);

    // All lines in their normal form.
    QStringList Zeilen;
    // The header's fields.
    QStringList Kopfzeile;
    // The current record's fields.
    QStringList Datensatz;

    // -1 no line, 0 only the header, 1 or more a record.
    int Index() const { return m_Index; }
    QString Datei() const { return m_Datei; }
    QString Fehler() const { return m_Fehler; }

private:
    void Leere();

    QString m_Datei;
    QString m_Fehler;
    QList<QStringList> m_Felder; // the fields of every line
    int m_Index = -1;
};
