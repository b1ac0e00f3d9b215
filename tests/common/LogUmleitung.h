// Test helper: sends the system log and the other log files into a folder of the test's
// choosing while it lives (creating LogFileHelper when there is none), and reads them back.
// Use it on the test's main thread.
//
// The log helper writes its lines on its own thread: read a log through LiesLogDatei (or
// SystemLog), which first waits until every line logged so far is in its file.
#pragma once

#include "core/ULogFileHelper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The bytes of a log file once every line queued so far is written (empty when there is none).
inline QByteArray LiesLogDatei(const QString& pfad)
{
    SchreibeAusstehendeLogs();
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TLogUmleitung
{
public:
    explicit TLogUmleitung(const QString& ordner)
        : m_Erzeugt(LogFileHelper == nullptr), m_Ordner(ordner)
    {
        ErzeugeLogFileHelper();
        m_Vorher = LogFileHelper->DatenPfad();
        LogFileHelper->SetzeDatenPfad(ordner);
    }
    ~TLogUmleitung()
    {
        LogFileHelper->SchreibeAusstehende(); // the folder may go right after
        LogFileHelper->SetzeDatenPfad(m_Vorher);
        if (m_Erzeugt)
            FreigebeLogFileHelper();
    }
    TLogUmleitung(const TLogUmleitung&) = delete;
    TLogUmleitung& operator=(const TLogUmleitung&) = delete;

    // The bytes of "LogSystem.txt" written so far (empty when there is none).
    QByteArray SystemLog() const
    {
        return LiesLogDatei(QDir(m_Ordner).filePath(QStringLiteral("LogSystem.txt")));
    }

private:
    bool m_Erzeugt;
    QString m_Ordner;
    QString m_Vorher;
};
