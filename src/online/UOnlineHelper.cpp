/*
 * Takes one copy of the race records and turns it into the short state codes and time text the
 * online page shows. Hole has to run first; Aktualisiere then reads nothing but that copy, so its
 * texts belong to one moment.
 */
#include "online/UOnlineHelper.h"

#include "core/UKonvertierung.h"
#include "devices/cu/UCarreraCu.h"

#include <mutex>

void TOnlineQuellen::Hole(TOnlineQuellen& ziel)
{
    // Without the lock or the timer records the target stays as the caller passed it, so a fresh
    // structure keeps its neutral values.
    if (!RealTimeCriticalSection || !TimerData)
        return;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        KopiereRennDaten(ziel.Daten);
        ziel.Ausgabe = SingleAusgabe ? *SingleAusgabe : tSingleAusgabe();
        ziel.CuTankInhalt = GlobalData && GlobalData->Cu30352.CCU_TankInhalt != 0;
    }
    // The Control Unit driver keeps its pit states itself (atomics); read outside the lock.
    for (int i = 1; i <= 8; ++i)
        ziel.CuInBoxengasse[i] = ziel.CuTankInhalt && CarreraCu &&
                                 CarreraCu->InBoxengasse(ziel.Daten.Fahrer[i].FahrerID);
}

void TOnlineHelper::Aktualisiere(const TOnlineQuellen& q)
{
    const tTimerWerte& t = q.Daten.Timer;
    for (int i = 1; i <= 8; ++i) {
        const bool inBox = q.CuTankInhalt ? q.CuInBoxengasse[i] : t.Slot[i].InBoxengasse != 0;
        PitText[i] = inBox ? QStringLiteral("1") : QStringLiteral("0");
        // The order is the priority: an active pit penalty hides a lap or time penalty. One with a
        // status other than 0 or 1 falls through to those.
        const tBoxenStrafe& box = t.BoxenStrafe[i];
        if (box.Aktiv && box.Status == 1)
            StrafText[i] = QStringLiteral("3");
        else if (box.Aktiv && box.Status == 0)
            StrafText[i] = QStringLiteral("2");
        else if (t.RundenStrafe[i].Aktiv || t.ZeitStrafe[i].Aktiv)
            StrafText[i] = QStringLiteral("1");
        else
            StrafText[i] = QStringLiteral("0");
    }
    // Before the race the text is empty; a status above 2 shows a formatted zero instead of the
    // last time.
    if (t.RennStatus == 0)
        RennzeitText.clear();
    else if (t.RennStatus <= 2)
        RennzeitText = MsZuMinSekText(q.Ausgabe.Rennzeit, 0);
    else
        RennzeitText = MsZuMinSekText(0, 0);
    switch (t.RealTimeStatus) {
    case 0:
    case 1:
        RennstatusText = QStringLiteral("2");
        break;
    case 2:
    case 6:
    case 7:
        RennstatusText = QStringLiteral("1");
        break;
    default:
        RennstatusText = QStringLiteral("0");
        break;
    }
    SoundText.clear();
}
