/*
 * Links a script to the race program. The constructor registers four script objects and the
 * function catalogue, and later script calls come back through the handlers set up there.
 * Catalogue functions reach their member function through a table keyed by name, while the port
 * and series objects branch on the method name. Handlers address arguments and var parameters by
 * position, so a declaration and its handler must change together. The functions here that read
 * race records do it through UnterSperre, which takes the value out under the kernel's lock.
 * Handlers hold raw pointers to members, so this object must outlive their use.
 */
#include "scripting/UfsLapwerk.h"

#include "core/LwNachrichten.h"
#include "scripting/UfsCSerie.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsLapwerkObjekt.h"
#include "scripting/UfsLwComPort.h"
#include "scripting/UfsLwScreen.h"
#include "scripting/UfsUserFunktionstaste.h"
#include "scripting/engine/ScriptRegistry.h"

using lwscript::CallContext;
using lwscript::Value;

namespace {

// The value a property setter is given (after any indices).
const Value& Wert(CallContext& c)
{
    // The new value comes last: a property without indices has it at argument 0, one with two
    // indices would have it at argument 2. Needs at least one argument, so it is for setters and
    // not for getters.
    return c.arg(c.count() - 1);
}

// Reads a value of the race records under the kernel's lock; `ohne` without records.
template <class T, class F> T UnterSperre(T ohne, F lesen)
{
    // Without records the lock is not taken and `lesen` is not called, so a reader may use both
    // references without a check of its own.
    if (!TimerData || !GlobalData)
        return ohne;
    // Held until the function returns. The result is built before the lock is released, so a
    // reader must return a value and not a pointer or reference into the records. `lesen` should
    // stay short and call nothing that waits for another thread.
    TfsKernelSperre sperre;
    // T comes from the type of `ohne`, and the reader's result is converted to it: a fallback of 0
    // makes the result an int, a fallback of false a bool.
    return T(lesen(*TimerData, *GlobalData));
}

} // namespace

// The four objects are created in the initialiser list because RegistriereObjekte hands out their
// addresses.
TfsLapwerk::TfsLapwerk(lwscript::TfsScript* script, const TScriptKatalog& katalog)
    : TfsApiModul(script), m_Screen(std::make_unique<TfsLwScreen>()),
      m_ComPort(std::make_unique<TLwComPort>()), m_Lapwerk(std::make_unique<TLapwerk>()),
      m_Serie(std::make_unique<TCSerie>())
{
    m_Strafe = tBestrafung{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    RegistriereObjekte();
    // The catalogue's functions share this one handler; CallMethod tells them apart by the name in
    // the call context.
    RegistriereKatalog(katalog, 1, 3, [this](CallContext& c) { return CallMethod(c); });
}

// Defined here because deleting through a unique_ptr needs the complete type, which the includes
// above provide.
TfsLapwerk::~TfsLapwerk() = default;

// Follows one pattern per object: create the script class, give it its members, then register the
// instance under the name scripts use. The unique_ptr members keep ownership of the instances.
void TfsLapwerk::RegistriereObjekte()
{
    const QString basis = QStringLiteral("TObject");

    auto screen = addClass(QStringLiteral("TLwScreen"), basis);
    screen->addPublishedProperties(&TfsLwScreen::staticMetaObject);
    // The third argument is the read handler and the fourth the write handler. An empty read
    // handler makes SelectScreen write-only: assigning a number to it switches the screen.
    screen->addProperty(QStringLiteral("SelectScreen"), QStringLiteral("Integer"), {},
                        [this](CallContext& c) {
                            m_Screen->SelectScreen(Wert(c).toInt32());
                            return Value();
                        });
    addObject(QStringLiteral("LwScreen"), m_Screen.get(), QStringLiteral("TLwScreen"));

    auto port = addClass(QStringLiteral("TLwComPort"), basis);
    addObject(QStringLiteral("LwComPort"), m_ComPort.get(), QStringLiteral("TLwComPort"));
    // One handler serves the port's methods. A method added to the list below also needs a branch
    // in CallComPort, or calling it does nothing and yields an empty value.
    const lwscript::CallHandler portAufruf = [this](CallContext& c) { return CallComPort(c); };
    for (const char* d :
         {"function OpenCOM (Port: String; Baudrate, Parity, StopBits, ByteSize: Integer) : "
          "Integer",
          "procedure CloseCOM", "procedure SendString(Buffer: String)",
          "function  ReadBytes( var ReadStr: String; BytesToRead:Integer; var BytesRead:Integer "
          "):Boolean",
          "procedure Timeouts (TOut: Integer)", "procedure BufferSize (Size : Integer)",
          "procedure ClearBuffer"})
        port->addMethod(QLatin1String(d), portAufruf);

    auto lapwerk = addClass(QStringLiteral("TLapwerk"), basis);
    lapwerk->addPublishedProperties(&TLapwerk::staticMetaObject);
    TLapwerk* lw = m_Lapwerk.get();
    // Captures the local `lapwerk` by reference, which is fine as the helper is used only within
    // this function. The setters passed to it stay registered afterwards and therefore capture the
    // plain pointer `lw` by value.
    const auto nurSchreiben = [&lapwerk](const char* name, const char* typ,
                                         lwscript::CallHandler setter) {
        lapwerk->addProperty(QLatin1String(name), QLatin1String(typ), {}, std::move(setter));
    };
    // An action in the form of a property: a script that assigns a string to Lapwerk.WriteLog
    // calls the method with that string. The three properties that follow work the same way with a
    // Boolean.
    nurSchreiben("WriteLog", "String", [lw](CallContext& c) {
        lw->WriteLog(Wert(c).toString());
        return Value();
    });
    nurSchreiben("ResetZwischenzeit", "Boolean", [lw](CallContext& c) {
        lw->ResetZwischenzeit(Wert(c).toBool());
        return Value();
    });
    nurSchreiben("LapwerkTankenSperren", "Boolean", [lw](CallContext& c) {
        lw->LapwerkTankenSperren(Wert(c).toBool());
        return Value();
    });
    nurSchreiben("SetzeTank100Proz", "Boolean", [lw](CallContext& c) {
        lw->SetzeTank100Proz(Wert(c).toBool());
        return Value();
    });
    // Database reads may raise a script error, so they are no Qt properties.
    lapwerk->addProperty(QStringLiteral("AnzahlSiege"), QStringLiteral("Integer"),
                         [lw](CallContext&) { return Value::fromInt(lw->AnzahlSiege()); }, {});
    lapwerk->addProperty(QStringLiteral("AnzahlRennen"), QStringLiteral("Integer"),
                         [lw](CallContext&) { return Value::fromInt(lw->AnzahlRennen()); }, {});
    lapwerk->addProperty(QStringLiteral("CheckAnwenderDB"), QStringLiteral("Integer"),
                         [lw](CallContext&) { return Value::fromInt(lw->CheckAnwenderDB()); }, {});
    addObject(QStringLiteral("Lapwerk"), lw, QStringLiteral("TLapwerk"));

    auto serie = addClass(QStringLiteral("TCSerie"), basis);
    serie->addPublishedProperties(&TCSerie::staticMetaObject);
    addObject(QStringLiteral("CSerie"), m_Serie.get(), QStringLiteral("TCSerie"));
    // As with the port, each declaration below needs its branch in CallSerie. The order of the
    // parameters sets the argument numbers used there; for the two result functions the var
    // parameters start at 3, after Renntag, Durchgang and HoleIndex.
    const lwscript::CallHandler serieAufruf = [this](CallContext& c) { return CallSerie(c); };
    for (const char* d :
         {"function PositionVonFahrername(FahrerName:String):Integer",
          "function FahrernameBeiPosition(Position:Integer):String",
          "function Fahrername(Index:Integer):String",
          "function NaechsterFahrer(Slot:Integer):String", "function Teamname(Slot:Integer):String",
          "function TeamMember(TeamName:String; Index:Integer):String",
          "procedure UpdatePositionFahrer",
          "function SetPunkte(FahrerName:String;Punkte:Extended):Boolean",
          "function GetPunkte(FahrerName:String):Extended", "function ClrPunkte:Boolean",
          "function  GetRennErgebnisseEinzel(Renntag:String;Durchgang:Integer;HoleIndex:Integer; "
          "var "
          "RennNummer,Gruppe,Team,Fahrer,Fahrzeug,SPur,Runden,Teilstrecke,Fahrzeit,SchnellsteRz,"
          "Punkte:String):Boolean",
          "function  GetRennErgebnisseSumme(Renntag:String;Durchgang:Integer;HoleIndex:Integer;var "
          "Platz,Fahrer,Runden,Zeit,Teilstrecke,RestZeit,Punkte,PunkteBestZeit,PunktePole,"
          "PunkteAddOn:String):Boolean"})
        serie->addMethod(QLatin1String(d), serieAufruf);
}

// Maps the upper-case function name to the member function. The pointers are not bound to an
// instance, so one table serves all TfsLapwerk objects.
const QHash<QString, TfsLapwerk::TFunktion>& TfsLapwerk::Funktionen()
{
// Makes key and pointer from the same identifier, so the two cannot drift apart: lwGetTargetLap
// gives the key "LWGETTARGETLAP".
#define LW_FUNKTION(name)                                                                          \
    {                                                                                              \
        QStringLiteral(#name).toUpper(), &TfsLapwerk::name                                         \
    }
    // Built once, on the first call; C++ guarantees that this is done by one thread while others
    // wait. It is const and not changed afterwards, so lookups need no lock.
    static const QHash<QString, TFunktion> funktionen = {
        LW_FUNKTION(lwEnterCriticalSectionEvent),
        LW_FUNKTION(lwLeaveCriticalSectionEvent),
        LW_FUNKTION(lwEnterCriticalSection),
        LW_FUNKTION(lwLeaveCriticalSection),
        LW_FUNKTION(lwGetTargetLap),
        LW_FUNKTION(lwGetTargetTime),
        LW_FUNKTION(lwGetRacingMode),
        LW_FUNKTION(lwGetRacingStatus),
        LW_FUNKTION(lwTastenStrafe),
        LW_FUNKTION(lwCancelStrafe),
        LW_FUNKTION(lwGetStatusBestrafung),
        LW_FUNKTION(lwSetTNTOffset),
        LW_FUNKTION(lwSetTNTFestwert),
        LW_FUNKTION(lwAddTNTOffset),
        LW_FUNKTION(lwResetTNT),
        LW_FUNKTION(lwGetSlotSorted),
        LW_FUNKTION(lwSetCUGeschwWert),
        LW_FUNKTION(lwGetCUGeschwWert),
        LW_FUNKTION(lwResetCUGeschwWert),
        LW_FUNKTION(lwIncCUGeschwWert),
        LW_FUNKTION(lwSetCUBremsWert),
        LW_FUNKTION(lwGetCUBremsWert),
        LW_FUNKTION(lwResetCUBremsWert),
        LW_FUNKTION(lwSetCUGeschwWertFast),
        LW_FUNKTION(lwResetCUGeschwWertFast),
        LW_FUNKTION(lwSetCUBremsWertFast),
        LW_FUNKTION(lwResetCUBremsWertFast),
        LW_FUNKTION(lwAddCUOffsetGeschwWert),
        LW_FUNKTION(lwAddCUOffsetBremsWert),
        LW_FUNKTION(lwSetCUOffsetGeschwWert),
        LW_FUNKTION(lwSetCUOffsetBremsWert),
        LW_FUNKTION(lwSetBlinkenFahrzeug),
        LW_FUNKTION(lwSetCUStarttaste),
        LW_FUNKTION(lwSetCUEsctaste),
        LW_FUNKTION(lwGetStatusCUTaste),
        LW_FUNKTION(lwCuSimuLeertasteOff),
        LW_FUNKTION(lwSimulateButton),
        LW_FUNKTION(lwPowerOnSlots),
        LW_FUNKTION(lwGetPowerOnSlots),
        LW_FUNKTION(lwAudioEvent),
        LW_FUNKTION(lwSymbolEvent),
        LW_FUNKTION(lwAddOnSymbolEvent),
        LW_FUNKTION(lwSetStatusMld),
        LW_FUNKTION(lwAddOnRundenStrafe),
        LW_FUNKTION(lwAddOnZeitStrafe),
        LW_FUNKTION(lwAddOnBoxenStrafe),
        LW_FUNKTION(lwAddOnBoxenStrafe2),
        LW_FUNKTION(lwAddOnDisqualifikation),
        LW_FUNKTION(lwAddOnCancelStrafe),
        LW_FUNKTION(lwGetTankparameter),
        LW_FUNKTION(lwSetTankparameter),
        LW_FUNKTION(lwSetTankstand),
        LW_FUNKTION(lwSetTankstand2),
        LW_FUNKTION(lwAddStrafkatalog),
        LW_FUNKTION(lwGetStrafkatalog),
        LW_FUNKTION(lwSetStrafkatalog),
        LW_FUNKTION(lwCountOfSlots),
        LW_FUNKTION(lwCountOfMonitor),
        LW_FUNKTION(lwCourseLen),
        LW_FUNKTION(lwSecurityTime),
        LW_FUNKTION(lwCourseAnalogTyp),
        LW_FUNKTION(lwTopSpeedLen),
        LW_FUNKTION(lwGetSlotIDColor),
        LW_FUNKTION(lwGetAddOnStatus),
        LW_FUNKTION(lwSetFTaste),
    };
#undef LW_FUNKTION
    return funktionen;
}

// Runs a catalogue function on this instance and returns its result to the script.
Value TfsLapwerk::CallMethod(CallContext& c)
{
    // The lookup is case-sensitive and relies on the context giving the name in upper case. For a
    // name not in the table, value() returns a null member pointer, and the script gets an empty
    // value instead of a call through null.
    const TFunktion f = Funktionen().value(c.name());
    return f ? (this->*f)(c) : Value();
}

// Carries out a method call on LwComPort. Names are compared in upper case; functions return from
// their branch, procedures run on to the empty value at the end.
Value TfsLapwerk::CallComPort(CallContext& c)
{
    TLwComPort& p = *m_ComPort;
    const QString& n = c.name();
    if (n == QLatin1String("OPENCOM"))
        return Value::fromInt(
            p.OpenCOM(c.argString(0), c.argInt(1), c.argInt(2), c.argInt(3), c.argInt(4)));
    if (n == QLatin1String("CLOSECOM"))
        p.CloseCOM();
    else if (n == QLatin1String("SENDSTRING"))
        p.SendString(c.argString(0));
    else if (n == QLatin1String("READBYTES")) {
        // ReadStr is argument 0, BytesToRead 1 and BytesRead 2. Because of the cut described
        // below, a requested count of 4294967306 (2^32 + 10) reaches ReadBytes as 10.
        QString text;
        int gelesen = 0;
        // The count arrives as a 64-bit value and is cut to 32 bits.
        const bool ok = p.ReadBytes(text, qint32(c.argInt64(1)), gelesen);
        // Both var parameters are written whether or not the read succeeded, so the script's old
        // contents are replaced even when the result is False.
        c.setVar(0, Value::fromString(text));
        c.setVar(2, Value::fromInt(gelesen));
        return Value::fromBool(ok);
    } else if (n == QLatin1String("TIMEOUTS"))
        p.Timeouts(c.argInt(0));
    else if (n == QLatin1String("BUFFERSIZE"))
        p.BufferSize(c.argInt(0));
    else if (n == QLatin1String("CLEARBUFFER"))
        p.ClearBuffer();
    // Reached after the procedures and for a name that matched no branch.
    return {};
}

// Carries out a method call on CSerie, in the same way as CallComPort but with a return in each
// branch.
Value TfsLapwerk::CallSerie(CallContext& c)
{
    TCSerie& s = *m_Serie;
    const QString& n = c.name();
    if (n == QLatin1String("POSITIONVONFAHRERNAME"))
        return Value::fromInt(s.PositionVonFahrername(c.argString(0)));
    if (n == QLatin1String("FAHRERNAMEBEIPOSITION"))
        return Value::fromString(s.FahrernameBeiPosition(c.argInt(0)));
    if (n == QLatin1String("FAHRERNAME"))
        return Value::fromString(s.Fahrername(c.argInt(0)));
    if (n == QLatin1String("NAECHSTERFAHRER"))
        return Value::fromString(s.NaechsterFahrer(c.argInt(0)));
    if (n == QLatin1String("TEAMNAME"))
        return Value::fromString(s.Teamname(c.argInt(0)));
    if (n == QLatin1String("TEAMMEMBER"))
        return Value::fromString(s.TeamMember(c.argString(0), c.argInt(1)));
    if (n == QLatin1String("UPDATEPOSITIONFAHRER")) {
        s.UpdatePositionFahrer();
        return {};
    }
    if (n == QLatin1String("SETPUNKTE"))
        return Value::fromBool(s.SetPunkte(c.argString(0), c.argFloat(1)));
    if (n == QLatin1String("GETPUNKTE"))
        return Value::fromFloat(s.GetPunkte(c.argString(0)));
    if (n == QLatin1String("CLRPUNKTE"))
        return Value::fromBool(s.ClrPunkte());
    if (n == QLatin1String("GETRENNERGEBNISSEEINZEL")) {
        TSerieEinzelErgebnis e;
        const bool ok = s.GetRennErgebnisseEinzel(c.argString(0), c.argInt(1), c.argInt(2), e);
        // The order must be that of the var parameters in the declaration, not that of the struct.
        // All of them are strings, so a swapped pair would compile and give the script the wrong
        // columns.
        const QString* werte[] = {&e.RennNummer, &e.Gruppe,       &e.Team,   &e.Fahrer,
                                  &e.Fahrzeug,   &e.Spur,         &e.Runden, &e.Teilstrecke,
                                  &e.Fahrzeit,   &e.SchnellsteRz, &e.Punkte};
        // Index 0 (RennNummer) goes to argument 3 and index 10 (Punkte) to argument 13. The
        // variables are written even when `ok` is false, so the script must look at the result
        // before using them.
        for (int i = 0; i < int(std::size(werte)); ++i)
            c.setVar(3 + i, Value::fromString(*werte[i]));
        return Value::fromBool(ok);
    }
    if (n == QLatin1String("GETRENNERGEBNISSESUMME")) {
        TSerieSummenErgebnis e;
        const bool ok = s.GetRennErgebnisseSumme(c.argString(0), c.argInt(1), c.argInt(2), e);
        // A different layout from the single results: Fahrer is argument 4 here and argument 6
        // there. The ten values fill arguments 3 to 12.
        const QString* werte[] = {&e.Platz,       &e.Fahrer,     &e.Runden, &e.Zeit,
                                  &e.Teilstrecke, &e.RestZeit,   &e.Punkte, &e.PunkteBestZeit,
                                  &e.PunktePole,  &e.PunkteAddOn};
        for (int i = 0; i < int(std::size(werte)); ++i)
            c.setVar(3 + i, Value::fromString(*werte[i]));
        return Value::fromBool(ok);
    }
    return {};
}

// ---- lwEvents: the add-on's named locks (nothing in the editor's test run) ----------------

Value TfsLapwerk::lwEnterCriticalSectionEvent(CallContext&)
{
    // EventByte is read at the moment of the call, here and when leaving, so the two calls name
    // the same event only if it has not changed in between. Without a config manager the script
    // simply runs on.
    if (!TestModus && fsConfigManager)
        fsConfigManager->EnterEvent(AddOnPfad, m_Lapwerk->EventByte);
    return {};
}

Value TfsLapwerk::lwLeaveCriticalSectionEvent(CallContext&)
{
    if (!TestModus && fsConfigManager)
        fsConfigManager->LeaveEvent(AddOnPfad, m_Lapwerk->EventByte);
    return {};
}

Value TfsLapwerk::lwEnterCriticalSection(CallContext&)
{
    // Identified by the add-on's path alone; EventByte plays no part in this pair.
    if (!TestModus && fsConfigManager)
        fsConfigManager->Enter(AddOnPfad);
    return {};
}

Value TfsLapwerk::lwLeaveCriticalSection(CallContext&)
{
    // The condition has to stay the same as in lwEnterCriticalSection, so that a skipped enter is
    // followed by a skipped leave.
    if (!TestModus && fsConfigManager)
        fsConfigManager->Leave(AddOnPfad);
    return {};
}

// ---- lwKonfig ------------------------------------------------------------------------------

Value TfsLapwerk::lwCountOfSlots(CallContext&)
{
    // Gives 0 while there are no race records.
    return Value::fromInt(
        UnterSperre(0, [](const tTimerData& t, const TGlobalData&) { return t.CountOfSlots; }));
}

Value TfsLapwerk::lwCountOfMonitor(CallContext&)
{
    return Value::fromInt(UnterSperre(0, [](const tTimerData&, const TGlobalData& g) {
        return g.Session.AllgemeineEinstellungen.seAnzahlMonitore;
    }));
}

Value TfsLapwerk::lwCourseLen(CallContext&)
{
    return Value::fromInt(
        UnterSperre(0, [](const tTimerData& t, const TGlobalData&) { return t.Len; }));
}

Value TfsLapwerk::lwSecurityTime(CallContext&)
{
    return Value::fromInt(
        UnterSperre(0, [](const tTimerData& t, const TGlobalData&) { return t.SecurityTime; }));
}

Value TfsLapwerk::lwCourseAnalogTyp(CallContext&)
{
    // False also comes back while there are no records, so it does not prove that the course has
    // another type.
    return Value::fromBool(UnterSperre(
        false, [](const tTimerData& t, const TGlobalData&) { return t.CourseTyp == 0; }));
}

Value TfsLapwerk::lwTopSpeedLen(CallContext& c)
{
    const int slot = c.argInt(0);
    const int station = c.argInt(1);
    // Slot and station count from 1 and are used as array indices unchanged, so this check must
    // come before the access. Slot 8 with station 4 is the last pair accepted; slot 0 or station 5
    // gives -1, the same answer as without records.
    if (slot < 1 || slot > 8 || station < 1 || station > 4)
        return Value::fromInt(-1);
    return Value::fromInt(UnterSperre(-1, [&](const tTimerData& t, const TGlobalData&) {
        return t.Slot[slot].TopSpeed[station].StreckeTopSpeed;
    }));
}

Value TfsLapwerk::lwGetSlotIDColor(CallContext& c)
{
    const int id = c.argInt(0);
    if (id < 1 || id > 8)
        return Value::fromBool(false);
    // The entry is copied into locals under the lock, so that the var parameters are set after the
    // lock has been released.
    bool gesetzt = false;
    TColor schrift = 0;
    TColor hintergrund = 0;
    // The 0 returned by the reader is there because UnterSperre needs a result; it is ignored.
    // Without records the reader does not run, `gesetzt` stays false and the script gets False.
    UnterSperre(0, [&](const tTimerData&, const TGlobalData& g) {
        const tSlotFarbe& f = g.Session.SlotFarben[id];
        gesetzt = f.IsColorSet;
        schrift = f.FontColor;
        hintergrund = f.SlotBackgroundColor;
        return 0;
    });
    // The var parameters keep their values when the entry is not set.
    if (gesetzt) {
        c.setVar(1, Value::fromInt(qint64(schrift)));
        c.setVar(2, Value::fromInt(qint64(hintergrund)));
    }
    return Value::fromBool(gesetzt);
}

Value TfsLapwerk::lwGetAddOnStatus(CallContext& c)
{
    const QString name = c.argString(0);
    // Upper and lower case are ignored in the name. The result is 1 for an active add-on and 0
    // otherwise, including while there are no records.
    return Value::fromInt(UnterSperre(0, [&](const tTimerData&, const TGlobalData& g) {
        return g.Session.OptionenRennen.AktiveAddOns.contains(name, Qt::CaseInsensitive) ? 1 : 0;
    }));
}

Value TfsLapwerk::lwSetFTaste(CallContext& c)
{
    // The text is stored before the message goes out, so that whoever handles the message finds
    // the new text and not the previous one.
    SetzeUserFunktionstasteText(c.argString(1));
    // The message carries 1 when the first argument is True and 2 when it is False, not 1 and 0.
    // The text is not part of the message.
    PosteNachricht(RennScreenHandle.load(), WM_UserFunktionstaste, c.argBool(0) ? 1 : 2, 0);
    return {};
}
