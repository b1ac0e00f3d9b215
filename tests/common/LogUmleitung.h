// Test helper: sends the system log and the other log files into a folder of the test's
// choosing while it lives (creating LogFileHelper when there is none), and reads them back.
// Use it on the test's main thread.
#pragma once

#include "core/ULogFileHelper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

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
        LogFileHelper->SetzeDatenPfad(m_Vorher);
        if (m_Erzeugt)
            FreigebeLogFileHelper();
    }
    TLogUmleitung(const TLogUmleitung&) = delete;
    TLogUmleitung& operator=(const TLogUmleitung&) = delete;

    // The bytes of "LogSystem.txt" written so far (empty when there is none).
    QByteArray SystemLog() const
    {
        QFile f(QDir(m_Ordner).filePath(QStringLiteral("LogSystem.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    bool m_Erzeugt;
    QString m_Ordner;
    QString m_Vorher;
};
