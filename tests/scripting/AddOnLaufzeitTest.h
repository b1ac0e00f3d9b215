// Fixture of the add-on runtime tests: the script API surroundings, the variable store and
// the IO configuration, add-ons written into the temporary data folder, and the runtime.
#pragma once

#include "ScriptApiUmgebung.h"
#include "common/WarteBis.h"
#include "core/UXMLHelper.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"

#include <QFile>

#include <functional>
#include <map>

// The add-ons' global script variables by number, as the test scripts set and read them.
inline qint32 GlobaleZahl(int nummer)
{
    qint32 wert = 0;
    fsVariablenManager->GetIntegerVar(TfsVariablenManager::GlobalPackage, QString::number(nummer),
                                      wert);
    return wert;
}

inline QString GlobalerText(int nummer)
{
    QString wert;
    fsVariablenManager->GetStringVar(TfsVariablenManager::GlobalPackage, QString::number(nummer),
                                     wert);
    return wert;
}

inline void SetzeGlobaleZahl(int nummer, qint32 wert)
{
    fsVariablenManager->SetIntegerVar(TfsVariablenManager::GlobalPackage, QString::number(nummer),
                                      wert);
}

inline void SetzeGlobalenText(int nummer, const QString& wert)
{
    fsVariablenManager->SetStringVar(TfsVariablenManager::GlobalPackage, QString::number(nummer),
                                     wert);
}

// Waits until `bedingung` holds while the add-ons' work goes on: false only once `erledigt` (a
// count the scripts raise as they work) has stood still for `stillMs`. For a fixed amount of
// script work, which takes as long as a loaded machine needs for it; a stop of the work is what
// fails.
inline bool WarteBisOhneStillstand(const std::function<bool()>& bedingung,
                                   const std::function<qint64()>& erledigt, int stillMs = 30000)
{
    for (qint64 stand = erledigt();; stand = erledigt()) {
        // A turn ends when the condition holds or more work is done; a turn without either fails.
        if (!WarteBis([&] { return bedingung() || erledigt() != stand; }, stillMs))
            return false;
        if (bedingung())
            return true;
    }
}

class AddOnLaufzeitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugefsVariablenManager();
        ErzeugefsConfigManager();
        ErzeugeEventThreadManager();
    }
    void TearDown() override
    {
        EventThreadManager->Beende();
        FreigebeEventThreadManager();
        FreigebefsConfigManager();
        FreigebefsVariablenManager();
    }

    // Writes "AddOn.lws.xml" of the add-on "group/package" with one element per event.
    QString AddOn(const QString& pfad, const std::map<QString, QString>& skripte)
    {
        const QString ordner = TEventThreadManager::AddOnOrdner(pfad);
        QDir().mkpath(ordner);
        TXMLHelper xml;
        xml.NewXML(QStringLiteral("AddOn"));
        for (const auto& [event, text] : skripte)
            xml.AddValue(event, text);
        EXPECT_TRUE(xml.SaveToFile(ordner + QStringLiteral("/AddOn.lws.xml")));
        return ordner;
    }

    void Aktiviere(const QStringList& addOns)
    {
        GlobalData->Session.OptionenRennen.AktiveAddOns = addOns;
    }

    static QStringList Texte()
    {
        QStringList r;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            r << m.Meldung.Text;
        return r;
    }

    // The texts shown so far, once `anzahl` have come.
    static QStringList WarteAufTexte(int anzahl)
    {
        WarteBis([anzahl] { return int(AufgezeichneteMeldungen().size()) >= anzahl; });
        return Texte();
    }

    TScriptApiUmgebung Umgebung;
};
