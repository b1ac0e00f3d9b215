// "Bilder in MD5 umbenennen": the pictures of drivers, cars and tracks renamed to the MD5
// digest of their bytes (32 upper-case hexadecimal digits, ".png", ".jpg" or ".bmp" kept after
// the old extension, other extensions dropped), together with their thumbnails "tn_" + name.
//
// A file is renamed before its rows are changed, and the old-to-new names are kept for the
// whole run, so a picture shared by several records (also across the tables) gives all of them
// the new name. A row is changed only when its file carries the new name (renamed, or a file of
// the same content had that name already); otherwise the row keeps its name and the error is
// shown.
//
// Works on the calling thread's master connection (StammVerbindung, UStatistikLeser.h): the
// window runs it on a writer's thread, where the errors go to Fehler and are shown afterwards.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

class TBilderMD5
{
public:
    // datenPfad: the data folder whose "Bilder" holds the pictures (ends with "/").
    explicit TBilderMD5(const QString& datenPfad);

    // The MD5 name of a picture file of that stored name; empty when the file cannot be read.
    static QString MD5Name(const QString& datei, const QString& alterName);

    // Renames the pictures of one table (name column for the messages). Errors of single rows
    // go to Fehler and the next row follows; false when the table cannot be read.
    bool BilderZuMD5(const QString& tabelle, const QString& namensSpalte);

    // Where the German errors go; by default the error box (window thread only).
    std::function<void(const QString&)> Fehler;

private:
    QString m_Ordner;
    QHash<QString, QString> m_Neu; // old stored name -> new name
};
