// The sub-screen functions of the general script module and the colours of race-screen
// elements. The screens belong to the window thread: everything but handing over the
// arguments and waiting runs there.
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "scripting/UAddOnSubScreens.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsUtils.h"

#include <QTime>

using lwscript::CallContext;
using lwscript::Value;

namespace {

// The sub-screen of the handle when it is shown on one of the monitors' screens.
TLwScreen* GezeigterSubScreen(const QString& besitzer, qint32 handle)
{
    // A handle that is registered but whose sub-screen is on no monitor counts as not found. The
    // callers then do nothing.
    TLwScreen* kind = AddOnSubScreens().Finde(besitzer, handle);
    return SubScreenMonitor(kind) ? kind : nullptr;
}

TLwScreen* SkriptMonitorScreen(int monitor)
{
    // The range check keeps the index inside the nine entries 0 to 8; callers must handle nullptr
    // for another number or an empty entry.
    return monitor >= 0 && monitor <= 8 ? MonitorScreens[monitor] : nullptr;
}

// The rebind flag is set for this one paint only, so later paints of the sub-screen do not bind
// again.
void SubScreenNeuGebunden(TLwScreen* kind)
{
    kind->SetzeNeuBinden(true);
    kind->ZeichneAlle();
    kind->SetzeNeuBinden(false);
}

// The element's colour 1..4; nullptr for another number.
TColor* ElementFarbe(TGrafBaseClass& e, int nummer)
{
    switch (nummer) {
    case 1:
        return &e.Element.Farbe;
    case 2:
        return &e.Element.Farbe2;
    case 3:
        return &e.Element.DefaultFarbe;
    case 4:
        return &e.Element.TransparentFarbe;
    default:
        return nullptr;
    }
}

// The name must match exactly, case included, and the first match wins. The screen keeps
// ownership, so the pointer is for use inside the same window-thread call.
TGrafBaseClass* ElementNamens(TLwScreen* screen, const QString& name)
{
    if (!screen)
        return nullptr;
    for (const auto& o : screen->Objekte())
        if (o && o->Element.ElementName == name)
            return o.get();
    return nullptr;
}

// Lookup, removal and repaint share one window-thread call, so the sub-screen cannot change
// between them. An unknown handle or one no longer shown has no effect.
void SchliesseSubScreen(const QString& besitzer, qint32 handle)
{
    FuehreAufFensterThreadAus([&] {
        TLwScreen* kind = GezeigterSubScreen(besitzer, handle);
        TLwScreen* screen = SubScreenMonitor(kind);
        if (!screen)
            return;
        // Removed before the repaint, so the parent paints without it.
        screen->EntferneSubScreen(kind);
        screen->SetzeNeuBinden(true);
        screen->ZeichneAlle();
    });
}

} // namespace

Value TfsUtils::lwShowSubScreen(CallContext& c)
{
    const QTime jetzt = QTime::currentTime();
    // Milliseconds since the full hour, from 0 to 3599999: at 12:34:56.789 this is 34 * 60000 + 56
    // * 1000 + 789 = 2096789.
    const qint32 handle = jetzt.minute() * 60000 + jetzt.second() * 1000 + jetzt.msec();
    const int x = c.argInt(0);
    const int y = c.argInt(1);
    const QString datei = Datei(c.argString(2));
    // Monitor, Slot and the folder are read here on the calling thread, and the lambda works with
    // these copies.
    const int monitor = Monitor;
    const int slot = Slot;
    const QString besitzer = AddOnPfad;
    FuehreAufFensterThreadAus([&] {
        TLwScreen* screen = SkriptMonitorScreen(monitor);
        if (!screen || GezeigterSubScreen(besitzer, handle))
            return;
        TLwScreen* kind = screen->ErzeugeSubScreen(datei, besitzer);
        // The slot is set before the sub-screen is shown and painted, so its first binding already
        // uses it.
        kind->SetzeSkriptSlot(slot);
        TGrafSubScreen eintrag;
        eintrag.X = x;
        eintrag.Y = y;
        eintrag.Datei = datei;
        eintrag.Screen = kind;
        AddOnSubScreens().Hinzufuegen(besitzer, handle, kind);
        screen->FuegeSubScreenHinzu(eintrag);
        kind->SetzeSichtbar(true);
        screen->SetzeNeuBinden(true);
        screen->ZeichneAlle();
    });
    return Value::fromInt(handle);
}

// The first three arguments go on to lwShowSubScreen, the fourth is the waiting time. The script
// stands still in Warte, outside the window thread, which stays free to paint.
Value TfsUtils::lwShowSubScreenIntervall(CallContext& c)
{
    const qint32 handle = lwShowSubScreen(c).toInt32();
    Warte(c, c.argInt(3));
    SchliesseSubScreen(AddOnPfad, handle);
    return {};
}

Value TfsUtils::lwCloseSubScreen(CallContext& c)
{
    SchliesseSubScreen(AddOnPfad, c.argInt(0));
    return {};
}

Value TfsUtils::lwRepaintSubScreen(CallContext& c)
{
    const qint32 handle = c.argInt(0);
    const QString besitzer = AddOnPfad;
    FuehreAufFensterThreadAus([&] {
        if (TLwScreen* kind = GezeigterSubScreen(besitzer, handle))
            SubScreenNeuGebunden(kind);
    });
    return {};
}

Value TfsUtils::lwSetSlotSubScreen(CallContext& c)
{
    const qint32 handle = c.argInt(0);
    const int slot = c.argInt(1);
    const QString besitzer = AddOnPfad;
    FuehreAufFensterThreadAus([&] {
        if (TLwScreen* kind = GezeigterSubScreen(besitzer, handle)) {
            // The new slot must be in place before the repaint, since rebinding is what makes the
            // elements follow it.
            kind->SetzeSkriptSlot(slot);
            SubScreenNeuGebunden(kind);
        }
    });
    return {};
}

Value TfsUtils::lwStatusSubScreen(CallContext& c)
{
    const qint32 handle = c.argInt(0);
    const QString besitzer = AddOnPfad;
    bool gezeigt = false;
    FuehreAufFensterThreadAus([&] { gezeigt = GezeigterSubScreen(besitzer, handle) != nullptr; });
    return Value::fromInt(gezeigt ? 1 : 0);
}

// A refused number shows a message and leaves Monitor as it was. With seAnzahlMonitore at 2, the
// numbers 0 to 2 are accepted and 3 is refused; without GlobalData only the fixed range 0 to 8
// applies.
Value TfsUtils::lwSetMonitor(CallContext& c)
{
    const int monitor = c.argInt(0);
    QString fehler;
    if (monitor >= 9 || monitor < 0)
        fehler = QStringLiteral("Maximal Anzahl Monitore von 0 - 8 überschritten");
    else if (GlobalData && monitor > GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore)
        fehler = QStringLiteral("Ausgewählter Monitor: ") + QString::number(monitor) +
                 QStringLiteral(" überschreitet die eingestellte Anzahl Monitore");
    if (fehler.isEmpty())
        Monitor = monitor;
    else
        FuehreAufFensterThreadAus([&fehler] { ZeigeFehler(fehler); });
    return {};
}

Value TfsUtils::lwSetNr(CallContext& c)
{
    // Later lwShowSubScreen calls take this slot; sub-screens already shown keep theirs until
    // lwSetSlotSubScreen.
    Slot = c.argInt(0);
    return {};
}

// The element is looked up on the monitor last chosen with lwSetMonitor. An unknown name or a
// colour number outside 1 to 4 changes nothing.
Value TfsUtils::lwSetRBSColor(CallContext& c)
{
    const QString name = c.argString(0);
    const int nummer = c.argInt(1);
    const TColor farbe = TColor(c.argInt(2));
    const int monitor = Monitor;
    FuehreAufFensterThreadAus([&] {
        TLwScreen* screen = SkriptMonitorScreen(monitor);
        TGrafBaseClass* e = ElementNamens(screen, name);
        TColor* ziel = e ? ElementFarbe(*e, nummer) : nullptr;
        if (!ziel)
            return;
        *ziel = farbe;
        // A found element implies a valid screen, so no further check is needed. Only a redraw is
        // requested here, not a rebind as for sub-screens.
        screen->SetzeNeuZeichnen(true);
        screen->ZeichneAlle();
    });
    return {};
}

// The result is 0 when the monitor, element or colour number does not exist, the same as for a
// colour whose value is 0.
Value TfsUtils::lwGetRBSColor(CallContext& c)
{
    const QString name = c.argString(0);
    const int nummer = c.argInt(1);
    const int monitor = Monitor;
    qint32 farbe = 0;
    // Read on the window thread too: the elements are its data.
    FuehreAufFensterThreadAus([&] {
        TGrafBaseClass* e = ElementNamens(SkriptMonitorScreen(monitor), name);
        if (TColor* f = e ? ElementFarbe(*e, nummer) : nullptr)
            farbe = qint32(*f);
    });
    return Value::fromInt(farbe);
}
