/*
 * Turns clicks, typed characters, keys and window messages into mode actions, and follows a
 * session from its start to its end. Input goes mostly through Klick, which checks that the button
 * is active, into RennModusAktion; the action methods change TimerData, ask the series interface
 * and send a word such as "start" or "abbruch" to the window's start lights. Ends take another
 * path: a repeated call of AblaufSchritt notices the ended state, sets a pending flag and runs the
 * step that belongs to it. Each new run has to pass NeuerLauf, which remembers the end counter so
 * that an old end is not taken for a new one.
 */
#include "race/URennScreenSteuerung.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeTanken.h"
#include "devices/URealTimeTaster.h"
#include "devices/UScriptEventRing.h"
#include "devices/USymboleEinAus.h"
#include "race/URennScreenDienste.h"
#include "race/URennScreenSchritt.h"
#include "race/URennScreenSerie.h"
#include "race/UTastenCodes.h"
#include "scripting/UfsUserFunktionstaste.h"

#include <mutex>
#include <utility>

namespace {

const QString SchnellstartNichtBereit =
    QStringLiteral("Schnellstart nur möglich wenn CU auf \"Start\"(mittlere LED leuchtet) steht");

// Status symbol events switched when a slot's penalties are cleared.
constexpr quint8 SymbolRundenstrafeEnde = 84;
constexpr quint8 SymbolZeitstrafeEnde = 85;
constexpr quint8 SymbolBoxenstrafeEnde = 35;

// Key-down parameter bits of script event 14.
constexpr qint32 KeyDownShift = 65536;
constexpr qint32 KeyDownCtrl = 131072;
constexpr qint32 KeyDownPause = 116;
constexpr qint32 KeyDownWeiter = 117;
constexpr qint32 KeyDownUser = 1;

// Every status other than training and qualifying reads as a race, so a value outside the three
// modes still gives a usable word for the status texts.
QString ModusWort(quint8 rennStatus)
{
    switch (rennStatus) {
    case rnTraining:
        return QStringLiteral("Training");
    case rnQualifying:
        return QStringLiteral("Quali");
    default:
        return QStringLiteral("Rennen");
    }
}

// The race screens and the online page show the session's end in their mode text.
void ZeigeModusBeendet(quint8 rennStatus)
{
    if (SingleAusgabe)
        SingleAusgabe->RennModusText = ModusWort(rennStatus) + QStringLiteral(" beendet");
}

} // namespace

// The drivers and cars of all eight slots as they were before a qualifying with a list. An
// existing m_Sicherung means that a restore is still due.
struct TRennScreenSteuerung::tFahrerSicherung
{
    LkArray<tFahrerData, 1, 8> Fahrer;
    LkArray<tFahrzeugData, 1, 8> Fahrzeug;
};

TRennScreenSteuerung::TRennScreenSteuerung(IRennScreenBedienung& fenster,
                                           TRennScreenDienste& dienste, IRennScreenSerie& serie)
    : m_Fenster(fenster), m_Dienste(dienste), m_Serie(serie)
{
    // SetzeKnoepfe never touches Stopp, Ende and User, so the permission given here lasts. Stopp
    // can still become inactive during chaos, because AktualisiereKnoepfe counts it among the mode
    // buttons.
    m_Knoepfe[size_t(TKnopf::Stopp)].Erlaubt = true;
    m_Knoepfe[size_t(TKnopf::Ende)].Erlaubt = true;
    m_Knoepfe[size_t(TKnopf::User)].Erlaubt = true;
    // Allowed but hidden: the button appears when WM_UserFunktionstaste arrives with 1, and
    // disappears again with 2.
    m_Knoepfe[size_t(TKnopf::User)].Sichtbar = false;
}

TRennScreenSteuerung::~TRennScreenSteuerung() = default;

bool TRennScreenSteuerung::Pausiert(quint8 status)
{
    // Pause() itself sets only rsPauseNachNachlauf; both values have to count as paused, or a
    // second pause would overwrite a plain rsPause.
    return status == rsPause || status == rsPauseNachNachlauf;
}

bool TRennScreenSteuerung::Laeuft(quint8 status)
{
    // With the winner home the others are still driving, so an abort or a device failure in that
    // state is handled as one during the race.
    return status == rsLaeuft || status == rsSiegerImZiel;
}

// ---- kernel and track ---------------------------------------------------------------------

bool TRennScreenSteuerung::CUBahn() const
{
    return GlobalData && GlobalData->RunTime.CUBahn;
}

bool TRennScreenSteuerung::CUAmpel() const
{
    // CUBahn() comes first because it also proves GlobalData is not null before it is dereferenced
    // here.
    return CUBahn() && GlobalData->Cu30352.CCU_Startampel != 0;
}

// The unit stands in its "Start" state (the middle LED): it waits for the start key.
bool TRennScreenSteuerung::CUBereit() const
{
    return m_Dienste.CUStartampelZustand() == 1;
}

// The unit stopped the cars itself: it stands on "Start" (1) and waits for its start key.
// Its countdown 2..7 is no stop: the start lights follow it to the race, and give the race
// free at 7, before the unit's lights go out; taking 7 for a stop paused the race it had
// just started, and resuming started the countdown again, for ever. 8 and 9 are its
// false-start states, which the start lights take.
bool TRennScreenSteuerung::CUStopp() const
{
    return CUBereit();
}

quint8 TRennScreenSteuerung::RennStatus() const
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RennStatus;
}

quint8 TRennScreenSteuerung::RealTimeStatus() const
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RealTimeStatus;
}

TRennScreenSteuerung::TBeendetStand TRennScreenSteuerung::BeendetStand() const
{
    // Flag and counter are read under one lock, so the counter belongs to the same end as the
    // flag. Two separate reads could pair the state of one run with the count of another.
    std::lock_guard lock(*RealTimeCriticalSection);
    return {TimerData->RealTimeStatus == rsBeendet, TimerData->BeendetZaehler};
}

void TRennScreenSteuerung::SetzeStatus(quint8 code)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    SetzeRealTimeStatus(code);
}

void TRennScreenSteuerung::Ausgang(quint8 funktion, bool an)
{
    // Slot 0 goes with the outputs of the whole session (chaos, pause, abort); outputs of a single
    // slot are switched with its number, as in LoescheSlotStrafen.
    std::lock_guard lock(*RealTimeCriticalSection);
    SchalteAusgangsFunktion(funktion, 0, an);
}

void TRennScreenSteuerung::Status(const QString& text, qint32 sekunden)
{
    m_Dienste.ZeigeStatusText(text, sekunden);
}

// ---- buttons ------------------------------------------------------------------------------

void TRennScreenSteuerung::Initialisiere(bool tastenSimulation)
{
    m_TastenSimulation = tastenSimulation;
    m_ChaosAktiv = m_ChaosSchalter = m_ChaosCU = m_LeertasteChaos = false;
    m_PauseDurchChaos = m_RennleitungDurchChaos = false;
    m_QualiGelaufen = false;
    // An empty value equals no counter, so until NeuerLauf or SessionEnde fills it no end counts
    // as already reported.
    m_EndeGemeldet.reset();
    m_RennEndeOffen = m_QualiEndeOffen = m_TrainingEndeOffen = false;
    // The saved drivers are dropped here, not put back; only StelleFahrerWiederHer returns them to
    // the slots.
    m_Sicherung.reset();
    SendeChaos(false);

    // The Control Unit runs pause and resume with its own keys; Space switches chaos.
    const bool cuTasten = CUAmpel() && !tastenSimulation;
    m_Knoepfe[size_t(TKnopf::Pause)].Sichtbar = !cuTasten;
    m_Knoepfe[size_t(TKnopf::Weiter)].Sichtbar = !cuTasten;
    m_CUTextSichtbar = cuTasten;
    // In a series only the team driver change and the single mode window have a change.
    m_Knoepfe[size_t(TKnopf::Wechsel)].Sichtbar =
        !m_Serie.SerienRennen() || m_Serie.TeamModus() || m_Serie.EasyModus();
    SetzeKnoepfe(TSatz::ModusWaehlen);
}

void TRennScreenSteuerung::FensterGezeigt()
{
    m_Serie.FensterGezeigt();
}

// Sets the permissions for one of three situations: choosing a mode, running or paused. RCCenter
// is not part of a set, so callers that want it changed set it afterwards and call
// AktualisiereKnoepfe again.
void TRennScreenSteuerung::SetzeKnoepfe(TSatz satz)
{
    const bool serie = m_Serie.SerienRennen();
    const bool team = m_Serie.TeamModus();
    const bool waehlen = satz == TSatz::ModusWaehlen;
    SetzeErlaubt(TKnopf::Weiter, satz == TSatz::Pausiert);
    SetzeErlaubt(TKnopf::Pause, satz == TSatz::Laufend);
    SetzeErlaubt(TKnopf::Training, waehlen);
    SetzeErlaubt(TKnopf::Quali, waehlen);
    SetzeErlaubt(TKnopf::Startampel, waehlen);
    // A series race has to begin with the start lights, so the quick start stays off even while a
    // mode is being chosen.
    SetzeErlaubt(TKnopf::Schnellstart, waehlen && !serie);
    bool wechsel = false;
    // Single drivers change while no session runs, or in a paused training; teams change during a
    // session. A paused single-driver race therefore gives false, a paused training true, and a
    // team gets true in both but false while a mode is being chosen.
    switch (satz) {
    case TSatz::ModusWaehlen:
        wechsel = !team;
        break;
    case TSatz::Laufend:
        wechsel = team;
        break;
    case TSatz::Pausiert:
        wechsel = team || RennStatus() == rnTraining;
        break;
    }
    SetzeErlaubt(TKnopf::Wechsel, wechsel);
    AktualisiereKnoepfe();
}

void TRennScreenSteuerung::AktualisiereKnoepfe()
{
    // Aktiv is always recomputed from Erlaubt and chaos and never changed by itself. Chaos can so
    // grey a button without losing its permission, and the next call after chaos brings it back.
    for (int i = 0; i < KnopfAnzahl; ++i) {
        const auto knopf = TKnopf(i);
        // These three stay usable during chaos: race control, ending the session and the user's
        // script key.
        const bool modusKnopf =
            knopf != TKnopf::RCCenter && knopf != TKnopf::Ende && knopf != TKnopf::User;
        tKnopfZustand& z = m_Knoepfe[size_t(i)];
        z.Aktiv = z.Erlaubt && !(modusKnopf && m_ChaosAktiv);
    }
    m_Fenster.ZeigeKnoepfe();
}

void TRennScreenSteuerung::Klick(TKnopf knopf)
{
    // The one check for mouse, keyboard and PushButtonAktion alike, so a key or remote button
    // cannot do what the greyed button on the screen would refuse.
    if (!Aktiv(knopf))
        return;
    // The buttons in TKnopf's order up to Stopp are one mode action each.
    static_assert(int(TKnopf::Training) == 0 && int(TKnopf::Stopp) == 4);
    // Indexed by the button's own value: Training is 0 and gives maTraining, Stopp is 4 and gives
    // maAbbruch. A button inserted among these five needs its entry at the same place.
    static constexpr int Aktionen[] = {maTraining, maQualifying, maSchnellstart, maStartampel,
                                       maAbbruch};
    if (int(knopf) <= int(TKnopf::Stopp)) {
        RennModusAktion(Aktionen[int(knopf)]);
        return;
    }
    switch (knopf) {
    case TKnopf::Pause:
        // The script hears of the key before the pause takes effect; Weiter and the user key keep
        // to the same event form.
        m_Dienste.ScriptEvent(seKeyDown, 1, 1, KeyDownPause);
        RennModusAktion(maPause);
        break;
    case TKnopf::Weiter:
        m_Dienste.ScriptEvent(seKeyDown, 1, 1, KeyDownWeiter);
        RennModusAktion(maWeiter);
        break;
    case TKnopf::RCCenter:
        m_Fenster.ZeigeRennleitung(0, QString());
        break;
    case TKnopf::Wechsel:
        // Active and visible are separate states. The W key or a push button could otherwise open
        // a change that the window does not offer in this series.
        if (!Knopf(knopf).Sichtbar)
            return;
        // The series side is asked first; only when it has no change of its own does the window's
        // dialog open, and only a true answer from that dialog redraws the screen.
        if (!m_Serie.Wechsel() && m_Fenster.ZeigeWechselDialog())
            m_Fenster.ZeichneNeu(false);
        break;
    case TKnopf::Ende:
        // Sets nothing but the state. The end itself follows when AblaufSchritt next runs and
        // SessionEnde sees the new end.
        SetzeStatus(rsBeendet);
        break;
    case TKnopf::User:
        m_Dienste.ScriptEvent(seKeyDown, 1, 1, KeyDownUser);
        break;
    default: // the mode buttons above
        break;
    }
}

void TRennScreenSteuerung::PushButtonAktion(int nummer)
{
    // Numbers count from 1 in an order of their own, not in TKnopf's: 1 is Startampel, 2 Stopp and
    // 10 Ende. The user button has no number.
    static constexpr TKnopf Knoepfe[] = {TKnopf::Startampel,   TKnopf::Stopp,    TKnopf::Pause,
                                         TKnopf::Weiter,       TKnopf::Training, TKnopf::Quali,
                                         TKnopf::Schnellstart, TKnopf::RCCenter, TKnopf::Wechsel,
                                         TKnopf::Ende};
    if (nummer < 1 || nummer > int(std::size(Knoepfe))) {
        LogSystem(
            QStringLiteral("Rennbildschirm: unbekannte Knopfnummer %1 ignoriert").arg(nummer));
        return;
    }
    Klick(Knoepfe[nummer - 1]);
}

// ---- typed characters and keys ------------------------------------------------------------

void TRennScreenSteuerung::ZeichenGetippt(QChar zeichen)
{
    // Lower case makes T and t the same key. The untouched character is still needed below, where
    // SlotVonUmschaltZiffer looks for a shifted digit.
    const char16_t c = zeichen.toLower().unicode();
    switch (c) {
    // Goes straight to the abort action without Klick, so it works even when Stopp is inactive
    // during chaos; Escape takes the checked way.
    case u'}':
        RennModusAktion(maAbbruch);
        if (SingleAusgabe) {
            // No mode, no target: the training's targets are no series race's.
            SingleAusgabe->RennModusText = QStringLiteral("Bitte Modus wählen");
            SingleAusgabe->ZielRundenAnzeige = 0;
            SingleAusgabe->ZeitLimitSek = 0;
        }
        // Removes the "Laufende Aktion wurde abgebrochen" text that Abbruch has just shown.
        Status(QString(), 0);
        return;
    case u' ':
        Leertaste();
        return;
    default:
        break;
    }
    // Each mode key acts only when its button is enabled.
    static constexpr std::pair<char16_t, TKnopf> Knopftasten[] = {
        {u't', TKnopf::Training},   {u'q', TKnopf::Quali},     {u's', TKnopf::Schnellstart},
        {u'a', TKnopf::Startampel}, {vkEscape, TKnopf::Stopp}, {u'c', TKnopf::RCCenter},
        {u'w', TKnopf::Wechsel}};
    for (const auto& [taste, knopf] : Knopftasten) {
        if (c == taste) {
            // The click below does nothing in a series because the button is not enabled, so the
            // user is told why. The hint comes only while the start lights it recommends can be
            // used.
            if (knopf == TKnopf::Schnellstart && m_Serie.SerienRennen() &&
                Aktiv(TKnopf::Startampel))
                Status(QStringLiteral("Kein Schnellstart im Serienrennen - Start mit der "
                                      "Startampel (Taste A)"),
                       5);
            Klick(knopf);
            return;
        }
    }
    // The digit is the slot number: '3' minus '0' gives slot 3. Whether that slot takes part is
    // checked later against CountOfSlots.
    if (c >= u'1' && c <= u'8') {
        ZifferGetippt(c - u'0');
        return;
    }
    // A shifted digit takes back the penalties that the plain digit gives, and only during a race.
    if (const int slot = SlotVonUmschaltZiffer(zeichen); slot > 0 && RennStatus() == rnRennen)
        LoescheSlotStrafen(slot);
}

void TRennScreenSteuerung::TasteGedrueckt(int vk, int umschalt)
{
    // Shift, Ctrl and the like pressed alone send no script event; they only colour the key that
    // follows.
    if (vk <= 0 || IstUmschalttaste(vk))
        return;
    // The modifiers are added above the key code, so the script can separate them again: key 116
    // with Shift and Ctrl goes out as 116 + 65536 + 131072 = 196724.
    qint32 parameter = vk;
    if (umschalt & tsShift)
        parameter += KeyDownShift;
    if (umschalt & tsCtrl)
        parameter += KeyDownCtrl;
    // Scripts get every key that passes the check above, whether or not it has a function in this
    // window.
    m_Dienste.ScriptEvent(seKeyDown, 1, 1, parameter);

    // Digit keys have the code of their character, so '4' (52) minus '0' (48) gives 4. Ctrl adds a
    // lap and Alt takes one away; with both held, Ctrl wins. The digit is passed on as a driver
    // id, which SlotVonFahrerID turns into a slot.
    if (vk >= '1' && vk <= '8' && (umschalt & (tsCtrl | tsAlt))) {
        KorrigiereRunde(vk - '0', (umschalt & tsCtrl) ? 1 : -1);
        return;
    }
    switch (vk) {
    case vkF2:
        m_Fenster.ZeigeTastenHilfe();
        break;
    case vkF3:
        m_Dienste.FrageSpeichereResultate();
        break;
    case vkF5:
        Klick(TKnopf::Pause);
        break;
    case vkF6:
        Klick(TKnopf::Weiter);
        break;
    // The confirmation appears only when the sending reports success; on a track without the
    // Control Unit the key does nothing.
    case vkF9:
        if (CUBahn() && m_Dienste.SendeCUFahrparameter())
            Status(QStringLiteral("Fahrparameter wurde an die CU gesendet"), 5);
        break;
    case vkF10:
        // A further F10 is dropped while one is still being handled here or while the connection
        // is already being reopened.
        if (!CUBahn() || m_F10Laeuft || m_Dienste.CUReopenLaeuft())
            break;
        m_F10Laeuft = true;
        if (m_Dienste.CUReopen() && m_Dienste.CUUeberBle())
            Status(QStringLiteral("Verbinden mit AppConnect..."), -1);
        m_F10Laeuft = false;
        break;
    default:
        break;
    }
}

int TRennScreenSteuerung::SlotVonFahrerID(qint32 fahrerId) const
{
    // Slots count from 1, so 0 is free to mean that no slot carries the id; callers have to test
    // for it before using the result as an index.
    int slot = 0;
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= TimerData->CountOfSlots && s <= 8; ++s)
        if (FahrerData[s].FahrerID == fahrerId)
            slot = s; // the later slot wins when two drivers carry the id
    return slot;
}

void TRennScreenSteuerung::KorrigiereRunde(int fahrerId, int delta)
{
    const int slot = SlotVonFahrerID(fahrerId);
    if (slot == 0)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    // A reference into the shared records, valid to use only because the lock above is held until
    // the method ends.
    qint32& runde = TimerData->Slot[slot].Runde;
    // Taking away stops at zero: 5 becomes 4, but 0 stays 0.
    if (delta > 0)
        runde += 1;
    else if (runde > 0)
        runde -= 1;
}

void TRennScreenSteuerung::TastenStrafe(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    // CountOfSlots is read under the same lock as the penalty is given, so the slot cannot drop
    // out between check and use. Out-of-range slots are ignored silently.
    if (slot < 1 || slot > TimerData->CountOfSlots)
        return;
    VerhaengeStrafe(slot, GlobalData->Session.OptionenRennen.TastenBestrafung);
}

void TRennScreenSteuerung::ZifferGetippt(int slot)
{
    const quint8 rennStatus = RennStatus();
    // The same digit means different things: a penalty in the race, fresh slot data in training,
    // and nothing in qualifying.
    if (rennStatus == rnRennen) {
        TastenStrafe(slot);
    } else if (rennStatus == rnTraining) {
        std::lock_guard lock(*RealTimeCriticalSection);
        if (slot <= TimerData->CountOfSlots)
            InitSlotDaten(slot);
    }
}

// Clears the pit lane, time and lap penalties of one slot, then tells the displays and scripts
// once the lock is free. The slot must be at least 1, since only the upper bound is checked;
// ZeichenGetippt ensures it.
void TRennScreenSteuerung::LoescheSlotStrafen(int slot)
{
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        if (slot > TimerData->CountOfSlots)
            return;
        tBoxenStrafe& bxg = TimerData->BoxenStrafe[slot];
        // A disqualification outlives the clearing: such a record is left as it is, while the time
        // and lap penalties below still go.
        if (bxg.Aktiv && !bxg.Disqualifiziert) {
            bxg = tBoxenStrafe{};
            SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, false);
        }
        // A car held by a running time penalty would otherwise stay stopped: nothing releases
        // it once the penalty is gone.
        tZeitStrafe& zeit = TimerData->ZeitStrafe[slot];
        // Must look at the running penalty before the next step empties the record, because
        // Freigabezeit is the only sign used here that this penalty is holding the car.
        if (zeit.Aktiv && zeit.Freigabezeit != 0)
            TimerData->Slot[slot].Gestoppt = 0;
        zeit = tZeitStrafe{};
        TimerData->RundenStrafe[slot] = tRundenStrafe{};
    }
    // The output objects may not exist; the penalties are already cleared by then, so only the
    // display is skipped.
    if (SingleAusgabe)
        SingleAusgabe->StrafText[slot].clear();
    m_Dienste.ScriptEvent(seBestrafung, slot, 1, 0);
    if (SymboleEinAus) {
        SymboleEinAus->SchalteEvent(SymbolRundenstrafeEnde, slot);
        SymboleEinAus->SchalteEvent(SymbolZeitstrafeEnde, slot);
        SymboleEinAus->SchalteEvent(SymbolBoxenstrafeEnde, slot);
    }
}

void TRennScreenSteuerung::Leertaste()
{
    if (CUAmpel() && !m_TastenSimulation) {
        // Taken by the next refresh tick's Control Unit chaos check; a script may have told
        // the window to leave the Control Unit's chaos alone (lwCuSimuLeertasteOff).
        if (!GlobalData->CUSimuLeertasteAus)
            m_LeertasteChaos = !m_LeertasteChaos;
        return;
    }
    // Without the unit's own keys Space toggles: Pause while running, Weiter while paused. In mode
    // choice neither is active and nothing happens.
    if (Aktiv(TKnopf::Pause))
        RennModusAktion(maPause);
    else if (Aktiv(TKnopf::Weiter))
        RennModusAktion(maWeiter);
}

// ---- messages -----------------------------------------------------------------------------

bool TRennScreenSteuerung::Nachricht(quint32 nachricht, qintptr wParam, qintptr lParam)
{
    // Zero is turned away first, so that it can never match one of the message ids compared below.
    if (nachricht == 0)
        return false;
    if (nachricht == HauptMonitorOnTop) {
        m_Fenster.NachVorne();
    } else if (nachricht == CUStartampel) {
        // 1 returns the buttons to mode choice. 3 means go: from the aborted state it begins a
        // fresh start, from any other state it resumes.
        if (wParam == 1) {
            SetzeKnoepfe(TSatz::ModusWaehlen);
        } else if (wParam == 3) {
            m_ChaosCU = false;
            SetzeKnoepfe(TSatz::Laufend);
            m_Fenster.StartampelEvent(RealTimeStatus() == rsAbbruch ? QStringLiteral("start")
                                                                    : QStringLiteral("weiter"));
        } else {
            LogSystem(QStringLiteral("Rennbildschirm: CUStartampel %1 ignoriert").arg(wParam));
        }
    } else if (nachricht == MouseTastenbestrafung) {
        // wParam carries a driver id, not a slot. An unknown id is logged, while a known driver
        // outside a race is passed over silently.
        const int slot = SlotVonFahrerID(qint32(wParam));
        if (slot == 0)
            LogSystem(QStringLiteral("Rennbildschirm: Tastenbestrafung für unbekannte FahrerID "
                                     "%1 ignoriert")
                          .arg(wParam));
        else if (RennStatus() == rnRennen)
            TastenStrafe(slot);
    } else if (nachricht == RefreshAllRennScreens) {
        m_Fenster.ZeichneNeu(true);
    } else if (nachricht == RennScreenPushButton) {
        PushButtonAktion(int(wParam));
    } else if (nachricht == WM_RennScreenKeyPress) {
        // The character has to fit one UTF-16 unit; larger values would be cut to a different
        // character by the cast below.
        if (wParam <= 0 || wParam > 0xFFFF)
            LogSystem(QStringLiteral("Rennbildschirm: Zeichen %1 ignoriert").arg(wParam));
        else
            ZeichenGetippt(QChar(char16_t(wParam)));
    } else if (nachricht == WM_RennScreenKeyDown) {
        // lParam: 1 Shift, 2 Ctrl, 3 both; anything else carries no shift state.
        const int umschalt = (lParam >= 0 && lParam <= 3) ? int(lParam) : 0;
        if (wParam <= 0 || wParam > 0xFF)
            LogSystem(QStringLiteral("Rennbildschirm: Taste %1 ignoriert").arg(wParam));
        else
            TasteGedrueckt(int(wParam), umschalt);
    } else if (nachricht == WM_UserFunktionstaste) {
        if (wParam != 1 && wParam != 2) {
            LogSystem(
                QStringLiteral("Rennbildschirm: WM_UserFunktionstaste %1 ignoriert").arg(wParam));
            return true;
        }
        m_UserText = UserFunktionstasteText();
        m_Knoepfe[size_t(TKnopf::User)].Sichtbar = wParam == 1;
        // Only text and visibility changed, so the buttons are shown again without recomputing
        // Aktiv.
        m_Fenster.ZeigeKnoepfe();
    } else {
        return false;
    }
    return true;
}

// ---- mode actions -------------------------------------------------------------------------

void TRennScreenSteuerung::RennModusAktion(int aktion)
{
    // Comes before every action, and so before the InitRennDaten call of a new start.
    m_Dienste.MerkeResultate();
    // Chaos blocks new starts, while abort, pause and resume still pass. The comparison relies on
    // the start actions having consecutive numbers from maTraining to maStartampel.
    if (aktion >= maTraining && aktion <= maStartampel && m_ChaosAktiv)
        return;
    switch (aktion) {
    case maTraining:
        Training();
        break;
    case maQualifying:
        Qualifying();
        break;
    case maSchnellstart:
        Rennstart(false);
        break;
    case maStartampel:
        Rennstart(true);
        break;
    case maAbbruch:
        Abbruch();
        break;
    case maPause:
        Pause();
        break;
    case maWeiter:
        Weiter();
        break;
    case maEnde:
        // Only the buttons change here; SessionEnde has already sent the "ende" event and set the
        // mode text.
        SetzeKnoepfe(TSatz::ModusWaehlen);
        SetzeErlaubt(TKnopf::RCCenter, true);
        AktualisiereKnoepfe();
        break;
    default:
        LogSystem(
            QStringLiteral("Rennbildschirm: unbekannte Modusaktion %1 ignoriert").arg(aktion));
        break;
    }
}

// The common beginning of every mode: the new RennStatus is stored first, then the matching screen
// and lap session follow, and NeuerLauf closes off the ends of earlier runs.
void TRennScreenSteuerung::ScreenUndSession(quint8 rennStatus)
{
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->RennStatus = rennStatus;
    }
    m_Fenster.LadeRennBildschirm(rennStatus, true);
    m_Dienste.NeueRundenSession(rennStatus);
    NeuerLauf();
}

void TRennScreenSteuerung::NeuerLauf()
{
    // A state "ended" left from the session before is no end of this one; this run's end
    // counts one more.
    m_EndeGemeldet = BeendetStand().Zaehler;
    // End steps still pending from the run before would otherwise be carried out against the new
    // run's data.
    m_RennEndeOffen = m_QualiEndeOffen = m_TrainingEndeOffen = false;
    m_LeertasteChaos = false;
}

// With `fragen` false the change dialog is skipped; AblaufSchritt uses this when the dialog at the
// end of the last training has already chosen the next drivers.
void TRennScreenSteuerung::Training(bool fragen)
{
    SetzeKnoepfe(TSatz::Laufend);
    ScreenUndSession(rnTraining);
    m_Dienste.InitRennDaten();
    // The session is already set up at this point, so a refusal has to go through the full abort
    // and cannot simply return.
    if (fragen && m_Serie.TrainingMitWechsel() && m_Serie.TrainingWechselDialog() == sdAbbruch) {
        RennModusAktion(maAbbruch);
        return;
    }
    m_Fenster.ZeichneNeu(false);
    Status(QString(), 0);
    SetzeErlaubt(TKnopf::RCCenter, false);
    AktualisiereKnoepfe();
    // Sent last, when buttons, session and race data are ready for a run that may begin at once.
    m_Fenster.StartampelEvent(QStringLiteral("start"));
}

void TRennScreenSteuerung::Qualifying()
{
    SetzeKnoepfe(TSatz::Laufend);
    ScreenUndSession(rnQualifying);
    m_Dienste.InitRennDaten();
    bool start = true;
    if (m_Serie.QualiMitListe()) {
        // Has to come before StarteQuali, since the qualifying seats other drivers in the slots; a
        // copy taken later would restore the wrong ones.
        SichereFahrer();
        m_Fenster.StartampelEvent(QStringLiteral("pause"));
        start = m_Serie.StarteQuali();
    }
    // The abort sees rnQualifying as the mode, so it also gives the list its chance to finish and
    // puts the saved drivers back.
    if (!start) {
        RennModusAktion(maAbbruch);
        return;
    }
    m_Fenster.ZeichneNeu(false);
    Status(QString(), 0);
    SetzeErlaubt(TKnopf::RCCenter, false);
    AktualisiereKnoepfe();
    m_Fenster.StartampelEvent(QStringLiteral("start"));
    // Set only when a run was really started. A later simple race uses it to decide about keeping
    // the fuel level, and only Initialisiere clears it in this class.
    m_QualiGelaufen = true;
}

void TRennScreenSteuerung::Rennstart(bool mitStartampel)
{
    // A quick start needs the Control Unit already waiting on "Start". Returning before anything
    // is changed leaves buttons and session as they were.
    if (!mitStartampel && CUAmpel() && !CUBereit()) {
        ZeigeInfo(SchnellstartNichtBereit);
        return;
    }
    SetzeKnoepfe(TSatz::Laufend);
    // Keeps the fuel left from qualifying for the race if the option is set, but not in a series.
    // It has to happen before InitRennDaten in RennstartWeiter.
    if (m_QualiGelaufen && GlobalData->Session.cbQualiTankInhalt && !m_Serie.SerienRennen()) {
        std::lock_guard lock(*RealTimeCriticalSection);
        BehalteTankstand();
    }
    // The answer may come before this call returns or much later, after a dialog. Whatever depends
    // on it belongs inside the callback; the buttons already stand on running meanwhile.
    m_Serie.BereiteRennenVorDann([this, mitStartampel](bool start) {
        if (start)
            RennstartWeiter(mitStartampel);
        else
            RennModusAktion(maAbbruch);
    });
}

void TRennScreenSteuerung::RennstartWeiter(bool mitStartampel)
{
    ScreenUndSession(rnRennen);
    m_Dienste.StarteUSBSync();
    m_Dienste.InitRennDaten();
    // Only a start with the lights has a start phase. Pause() recognises this state in a race and
    // turns a pause into an abort.
    if (mitStartampel)
        SetzeStatus(rsStartphase);
    m_Fenster.ZeichneNeu(false);
    if (mitStartampel)
        Status(QString(), 0);
    else
        Status(QStringLiteral("Rennen wurde gestartet"), 5);
    SetzeErlaubt(TKnopf::RCCenter, false);
    AktualisiereKnoepfe();
    m_Fenster.StartampelEvent(mitStartampel ? QStringLiteral("start")
                                            : QStringLiteral("schnellstart"));
}

void TRennScreenSteuerung::Abbruch()
{
    // Both values are taken before anything changes: rsAbbruch soon overwrites the state, and the
    // question whether results are kept depends on whether the cars were running.
    const quint8 statusVorher = RealTimeStatus();
    const quint8 rennStatus = RennStatus();
    // With the Control Unit's lights, chaos is ended together with the session; otherwise
    // m_ChaosAktiv would keep the mode buttons inactive after the abort.
    if (CUAmpel()) {
        m_ChaosCU = m_LeertasteChaos = false;
        if (m_ChaosAktiv) {
            // The chaos ends with the session; its output and the dialogs follow.
            m_ChaosAktiv = m_ChaosSchalter = m_PauseDurchChaos = false;
            Ausgang(afChaos, false);
            SendeChaos(false);
        }
    }
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        LoescheStrafen(true);
    }
    SetzeKnoepfe(TSatz::ModusWaehlen);
    Status(QStringLiteral("Laufende Aktion wurde abgebrochen"), 5);
    SetzeStatus(rsAbbruch);
    m_Fenster.ZeichneNeu(false);
    Ausgang(afAbbruch, true);
    SetzeErlaubt(TKnopf::RCCenter, true);
    AktualisiereKnoepfe();
    m_Serie.UebernehmeTrainingErgebnis();
    m_Fenster.StartampelEvent(QStringLiteral("abbruch"));

    // The order of the conditions matters: the series is asked last, and only for a race or
    // qualifying that was running. An abort out of pause or of a training gives false without
    // asking.
    const bool behalten = m_Serie.SerienRennen() && Laeuft(statusVorher) &&
                          rennStatus != rnTraining && m_Serie.AbbruchErgebnisseBehalten(rennStatus);
    // The sequence timer takes a race's results as at a normal end.
    if (behalten && rennStatus == rnRennen)
        m_RennEndeOffen = true;
    // A qualifying run's times are taken now, while the drivers who drove it are still in the
    // slots; only then do the drivers saved before the qualifying come back.
    if (rennStatus == rnQualifying) {
        m_Serie.QualiAbgebrochen(behalten);
        if (m_Serie.QualiBeendetMelden())
            Status(QStringLiteral("Qualifikation ist beendet"), 5);
    }
    // Does nothing when no drivers were saved, so every abort may call it; the redraw is needed
    // only when names in the slots changed.
    if (StelleFahrerWiederHer())
        m_Fenster.ZeichneNeu(false);
}

void TRennScreenSteuerung::Pause()
{
    const quint8 status = RealTimeStatus();
    const quint8 rennStatus = RennStatus();
    // During the start phase of a race there is nothing to interrupt yet, so pause means abort.
    // This is tested before the button state on purpose of order: the check below could return
    // first.
    if (status == rsStartphase && rennStatus == rnRennen) {
        Abbruch();
        return;
    }
    if (!Aktiv(TKnopf::Pause))
        return;
    Status(ModusWort(rennStatus) + QStringLiteral(" wurde unterbrochen (Pause)"), -1);
    SetzeKnoepfe(TSatz::Pausiert);
    // A state that already counts as paused is kept; a running session goes to the pause after its
    // run-out.
    if (!Pausiert(status))
        SetzeStatus(rsPauseNachNachlauf);
    Ausgang(afPause, true);
    SetzeErlaubt(TKnopf::RCCenter, true);
    AktualisiereKnoepfe();
    qint32 pauseSpannung = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        pauseSpannung = TimerData->TNTYPSlotSpannung;
    }
    m_Fenster.StartampelEvent(pauseSpannung > 0 ? QStringLiteral("yellowphase")
                                                : QStringLiteral("pause"));
    // Race control opens on its penalty page only in a race and only if the option asks for it,
    // after the pause has been fully set.
    if (rennStatus == rnRennen && GlobalData->Session.OptionenRennen.cbBestDialog)
        m_Fenster.ZeigeRennleitung(0, QStringLiteral("Bestrafung"));
}

// Unlike Pause() it does not test its button; Klick and Leertaste have done so. It sets no
// real-time state itself and only sends the event to the start lights.
void TRennScreenSteuerung::Weiter()
{
    Status(ModusWort(RennStatus()) + QStringLiteral(" wird fortgesetzt (Weiter)"), 5);
    SetzeKnoepfe(TSatz::Laufend);
    // When the Control Unit's lights are in use and it waits on "Start", the resume word is
    // "sofortweiter"; in every other case it is "weiter".
    m_Fenster.StartampelEvent(CUAmpel() && CUBereit() ? QStringLiteral("sofortweiter")
                                                      : QStringLiteral("weiter"));
    SetzeErlaubt(TKnopf::RCCenter, false);
    AktualisiereKnoepfe();
}

void TRennScreenSteuerung::SichereFahrer()
{
    // An existing copy is reused and filled anew, so the latest call decides what a restore brings
    // back.
    if (!m_Sicherung)
        m_Sicherung = std::make_unique<tFahrerSicherung>();
    for (int s = 1; s <= 8; ++s) {
        m_Sicherung->Fahrer[s] = FahrerData[s];
        m_Sicherung->Fahrzeug[s] = FahrzeugData[s];
    }
}

bool TRennScreenSteuerung::StelleFahrerWiederHer()
{
    if (!m_Sicherung)
        return false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 8; ++s) {
            FahrerData[s] = m_Sicherung->Fahrer[s];
            FahrzeugData[s] = m_Sicherung->Fahrzeug[s];
        }
    }
    // Dropping the copy makes the restore happen once; a later abort cannot put these drivers over
    // newly seated ones.
    m_Sicherung.reset();
    return true;
}

// ---- sequence steps -----------------------------------------------------------------------

void TRennScreenSteuerung::AblaufSchritt()
{
    // A dialog of a step runs its own event loop; the timer must not enter the steps again.
    if (m_InAblauf)
        return;
    m_InAblauf = true;
    RennScreenSchritt("SessionEnde", [this] { SessionEnde(); });
    RennScreenSchritt("TrainingEnde", [this] {
        // Reads and clears the flag in one go, before any dialog opens, so one end is handled
        // once.
        if (!std::exchange(m_TrainingEndeOffen, false))
            return;
        // The results are taken while the drivers who earned them are still seated; TrainingEnde
        // may then choose the next ones.
        m_Serie.UebernehmeTrainingErgebnis();
        if (m_Serie.TrainingEnde() == sdStart) {
            // One change, one step of the plan: the dialog that ended this run chose the
            // drivers of the next one.
            SetzeStatus(rsBeendet);
            // Its NeuerLauf reads the counter after the state was set to ended just above, so this
            // deliberate end is not reported as the new training's own.
            Training(false);
        } else {
            RennModusAktion(maAbbruch);
        }
    });
    RennScreenSchritt("AblaufSteuerungQuali", [this] {
        if (!std::exchange(m_QualiEndeOffen, false))
            return;
        // With sdNichts there is no list, and the buttons stay in the mode choice that SessionEnde
        // has set.
        switch (m_Serie.QualiLaufEnde()) {
        case sdStart:
            // Every run is a start of its own: its laps under a session of their own.
            m_Dienste.NeueRundenSession(rnQualifying);
            m_Dienste.InitRennDaten();
            NeuerLauf();
            m_Fenster.StartampelEvent(QStringLiteral("start"));
            m_Fenster.ZeichneNeu(false);
            SetzeKnoepfe(TSatz::Laufend);
            break;
        case sdAbbruch:
            RennModusAktion(maAbbruch);
            break;
        default:
            break;
        }
    });
    RennScreenSchritt("RennEnde", [this] {
        if (std::exchange(m_RennEndeOffen, false))
            RennEnde();
    });
    // Runs on every pass, not only at a session's end.
    RennScreenSchritt("SchreibeRekorde", [this] { m_Dienste.SchreibeRekorde(); });
    m_InAblauf = false;
}

// Ends the session at once when the devices fail, doing the work of SessionEnde and the end steps
// itself because the window is about to close. It asks no follow-up questions about further runs.
void TRennScreenSteuerung::GeraeteAusgefallen()
{
    // Nothing is ended unless the track was released, running or paused; a start phase, an abort
    // or an earlier end returns here.
    const quint8 status = RealTimeStatus();
    if (status != rsFreigabe && !Laeuft(status) && !Pausiert(status))
        return;
    const quint8 rennStatus = RennStatus();
    SetzeStatus(rsBeendet);
    // Said while the device's message is read and the windows close, as at a session's own end.
    ZeigeModusBeendet(rennStatus);
    // The sequence timer must not end the session a second time.
    m_EndeGemeldet = BeendetStand().Zaehler;
    m_RennEndeOffen = m_QualiEndeOffen = m_TrainingEndeOffen = false;
    m_Dienste.MerkeResultate();
    switch (rennStatus) {
    case rnRennen:
        m_Fenster.SetzeSlotReihenfolge();
        if (m_Serie.RennenMitListe()) {
            m_Dienste.SpeichereResultate();
            // The heat's race seated at the start takes the result; the dialogs that follow a
            // normal end do not come, the window closes.
            m_Serie.RennEnde();
        } else {
            // The result is stored as after a normal race, but without the winner overlay that
            // EinfachesRennenEnde shows.
            m_Dienste.SpeichereRennende();
            MiniSerieErgebnisse();
        }
        break;
    case rnTraining:
    case rnQualifying:
        if (rennStatus == rnTraining) {
            m_Serie.UebernehmeTrainingErgebnis();
        } else {
            // The run's times join the qualifying list as at its end; the drivers saved
            // before the qualifying come back.
            m_Serie.QualiAbgebrochen(true);
            StelleFahrerWiederHer();
        }
        // Left open, the standings would be dropped when the race window next opens; the
        // user cannot press "Speichern der Renn-Resultate" in a window that closes now.
        m_Dienste.FrageSpeichereResultate();
        break;
    default:
        break;
    }
}

// Detects a new end and notes which step has to follow; it does not take results itself.
void TRennScreenSteuerung::SessionEnde()
{
    const TBeendetStand stand = BeendetStand();
    // If 4 was remembered at the start, an ended state still showing 4 is the old one and is
    // ignored. The run's own end counts to 5, passes once, and is then remembered as well.
    if (!stand.Beendet || m_EndeGemeldet == stand.Zaehler)
        return;
    m_EndeGemeldet = stand.Zaehler;
    const quint8 rennStatus = RennStatus();
    // Training with a change may go straight into the next run, so the "ende" event and the
    // buttons are left alone until the TrainingEnde step has its answer.
    if (rennStatus == rnTraining && m_Serie.TrainingMitWechsel()) {
        m_TrainingEndeOffen = true;
        return;
    }
    ZeigeModusBeendet(rennStatus);
    m_Fenster.StartampelEvent(QStringLiteral("ende"));
    RennModusAktion(maEnde);
    // A training without change sets neither flag: nothing is left to do after its end.
    m_QualiEndeOffen = rennStatus == rnQualifying;
    m_RennEndeOffen = rennStatus == rnRennen;
}

void TRennScreenSteuerung::RennEnde()
{
    if (!m_Serie.RennenMitListe()) {
        EinfachesRennenEnde();
        return;
    }
    // The race's results reach the statistics before the heat takes them.
    m_Fenster.SetzeSlotReihenfolge();
    m_Dienste.SpeichereResultate();
    // The answer can arrive long after this pass of AblaufSchritt. The flag was cleared before the
    // call, so later passes do not open the dialog again.
    m_Serie.RennEndeDann([this](int antwort) { RennEndeWeiter(antwort); });
}

void TRennScreenSteuerung::RennEndeWeiter(int antwort)
{
    switch (antwort) {
    case sdSchliessen:
        ZeigeInfo(TextDurchgangGefahren);
        // The notice comes first, since the window it belongs to closes here.
        m_Fenster.Schliesse();
        break;
    case sdStart:
        SetzeKnoepfe(TSatz::Laufend);
        // The next race of the heat: its laps under a session of their own.
        m_Dienste.NeueRundenSession(rnRennen);
        m_Dienste.InitRennDaten();
        // Leaves the ended state before NeuerLauf runs, and marks the start phase, as a race begun
        // with the start lights does.
        SetzeStatus(rsStartphase);
        NeuerLauf();
        m_Fenster.ZeichneNeu(false);
        m_Fenster.StartampelEvent(QStringLiteral("start"));
        break;
    default:
        RennModusAktion(maAbbruch);
        break;
    }
}

void TRennScreenSteuerung::EinfachesRennenEnde()
{
    SetzeKnoepfe(TSatz::ModusWaehlen);
    m_Fenster.SetzeSlotReihenfolge();
    m_Dienste.SpeichereRennende();
    m_Fenster.ZeigeSiegerOverlay();
    MiniSerieErgebnisse();
}

void TRennScreenSteuerung::MiniSerieErgebnisse()
{
    // Series results go into the heat and must not be counted in the mini series too.
    if (m_Serie.SerienRennen())
        return;
    struct tErgebnis
    {
        qint32 Runden;
        qint32 Zeit;
    };
    // Nine entries let slots 1 to 8 be used directly as indexes; entry 0 stays unused.
    std::array<tErgebnis, 9> ergebnis{};
    int anzahl = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        anzahl = qMin<int>(TimerData->CountOfSlots, 8);
        for (int s = 1; s <= anzahl; ++s)
            ergebnis[size_t(s)] = {TimerData->Slot[s].Runde, TimerData->Slot[s].GesamtZeit};
    }
    // Works on the copy, so the lock is not held while results are handed over. Drivers without a
    // full lap are left out: laps of 12, 0 and 9 give two calls, for slots 1 and 3.
    for (int s = 1; s <= anzahl; ++s)
        if (ergebnis[size_t(s)].Runden > 0)
            m_Serie.MiniSerieErgebnis(FahrerData[s].FahrerName, ergebnis[size_t(s)].Runden,
                                      ergebnis[size_t(s)].Zeit);
}
