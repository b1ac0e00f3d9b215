// The processes other than this one that hold a terminal open, for the message of a test whose
// line was refused or answered by someone else: a pseudo-terminal's number goes to the next
// terminal of any process, and a test process that reopens a raw path it once had takes
// another test's line.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

inline std::string CuPortHalter(const QString& pfad)
{
    const QString ziel = QFileInfo(pfad).canonicalFilePath();
    if (ziel.isEmpty())
        return "nobody (the path is gone)";
    const QString selbst = QString::number(QCoreApplication::applicationPid());
    std::string halter;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool zahl = false;
        pid.toInt(&zahl);
        if (!zahl || pid == selbst)
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() != ziel)
                continue;
            QFile befehl(proc.filePath(pid + QStringLiteral("/cmdline")));
            QByteArray zeile = befehl.open(QIODevice::ReadOnly) ? befehl.readAll() : QByteArray();
            zeile.replace('\0', ' ');
            halter += "process " + pid.toStdString() + " (" + zeile.trimmed().toStdString() + ") ";
            break;
        }
    }
    return halter.empty() ? "no other process" : halter;
}
