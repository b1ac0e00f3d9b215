// The fixture of the race-screen runtime tests: a temporary data folder, screen files written
// into it and a snapshot of the race records the screens read.
#pragma once

#include "core/ULkData.h"
#include "screens/UGrafVar.h"
#include "screens/ULwScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Derive a test from this class to get global records that are created afresh for it and released
// afterwards, so no test sees the values of another.
class LwScreenRuntime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        ASSERT_TRUE(m_Dir.isValid());
        // path() ends without a slash and readers append relative names directly, so the slash is
        // added here.
        GlobalData->DatenPfad = m_Dir.path() + QLatin1Char('/');
        AutoCloseZaehler = 0;
    }
    void TearDown() override
    {
        // Objects given to deleteLater() wait for an event loop that a test does not run, so they
        // are destroyed here while the global records still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreigebeLkData();
    }

    QString Datei(const QString& name, const QString& inhalt)
    {
        const QString pfad = m_Dir.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt.toUtf8());
        return pfad;
    }

    // A screen of that size with the given sections.
    static QString Screen(int b, int h, const QString& inhalt, const QString& dimExtra = {})
    {
        // dimExtra follows a closing quote, so it must start with a blank. The last arg() call
        // fills both texts in one pass, so a %4 inside dimExtra is not replaced.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><base>"
                              "<dim xmax=\"%1\" ymax=\"%2\" bcolor=\"000000\" bimage=\"\"%3/>"
                              "<defaults fh=\"20\" fc=\"FFFFFF\"/></base>%4</r>")
            .arg(b)
            .arg(h)
            .arg(dimExtra, inhalt);
    }

    void Fahrer(int slot, const QString& name)
    {
        m_Daten.Renn.Fahrer[slot].FahrerName = name;
        m_Daten.Renn.Fahrer[slot].FahrerID = slot;
        m_Daten.Renn.Fahrer[slot].InBenutzung = true;
    }

    static QString Text(const TLwScreen& s, const char* name, int nr)
    {
        // The marker text keeps a missing object, or one of another type, apart from an object
        // whose text is empty.
        auto* var = dynamic_cast<TGrafVar*>(s.SucheObjekt(QLatin1String(name), nr));
        return var ? var->LetzterText : QStringLiteral("<kein Objekt>");
    }

    QTemporaryDir m_Dir;
    TLwScreenDaten m_Daten;
};
