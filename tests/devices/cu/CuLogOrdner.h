// The data folder of a Control Unit test: a temporary folder that takes the program's log files
// (the Control Unit log switched on) and, where the test asks for it, the registry settings.
// The fixtures own one and call Richte in SetUp and Raeume in TearDown.
#pragma once

#include "common/LogUmleitung.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TCuLogOrdner
{
public:
    // The log helper writes into the folder, the Control Unit log on; with `einstellungen` the
    // registry helper keeps its settings in "registry.ini" there. Call it under
    // ASSERT_NO_FATAL_FAILURE: a folder that could not be made fails the test.
    void Richte(bool einstellungen)
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_Ordner.path());
        TLogSchalter schalter;
        schalter.CaRzCU = true;
        LogFileHelper->SetzeSchalter(schalter);
        m_Einstellungen = einstellungen;
        if (einstellungen)
            ErzeugeRegHelper(Datei(QStringLiteral("registry.ini")));
    }
    // Frees what Richte made.
    void Raeume()
    {
        if (m_Einstellungen)
            FreigebeRegHelper();
        m_Einstellungen = false;
        FreigebeLogFileHelper();
    }

    QString Datei(const QString& name) const { return m_Ordner.filePath(name); }
    // "LogCaRzCu.txt" and "LogSystem.txt" with every line logged so far.
    QString CuLog() const
    {
        return QString::fromUtf8(LiesLogDatei(Datei(QStringLiteral("LogCaRzCu.txt"))));
    }
    QString SystemLog() const
    {
        return QString::fromUtf8(LiesLogDatei(Datei(QStringLiteral("LogSystem.txt"))));
    }
    // The Control Unit log starts afresh (its queued lines written first, so none lands after).
    void LeereCuLog()
    {
        SchreibeAusstehendeLogs();
        QFile::remove(Datei(QStringLiteral("LogCaRzCu.txt")));
    }

private:
    QTemporaryDir m_Ordner;
    bool m_Einstellungen = false;
};
