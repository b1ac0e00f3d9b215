// Chaos and the device keys of the race window (TRennScreenSteuerung): Space and the Control
// Unit's own stop on a track whose start lights the unit runs, chaos switches and keys, and the
// race director's keys on the devices, polled on every refresh tick.
#include "race/URennScreenSteuerung.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeTaster.h"
#include "race/URennScreenDienste.h"

#include <array>
#include <mutex>

namespace {

// A device key poll hands out at most this many edges; more inputs than that changing within one
// 200 ms tick are taken at the next tick.
constexpr int MaxTastenProTick = 32;

} // namespace

void TRennScreenSteuerung::SendeChaos(bool an)
{
    if (QObject* dialog = WechselDialogHandle.load())
        SendeNachricht(dialog, ChaosChanged, an ? 1 : 0, 0);
}

void TRennScreenSteuerung::PruefeCUChaos()
{
    if (!CUAmpel())
        return;
    const bool haelt = m_LeertasteChaos || CUStopp();
    const quint8 status = RealTimeStatus();
    if (!m_ChaosAktiv && haelt && Laeuft(status)) {
        m_ChaosCU = true;
        ChaosEin(tiTasterChaos, 0);
    } else if (m_ChaosAktiv && m_ChaosCU && !haelt && Pausiert(status)) {
        m_ChaosCU = false;
        ChaosAus();
    }
}

void TRennScreenSteuerung::PruefeGeraeteTasten()
{
    if (m_TastenSimulation)
        return;
    PruefeCUChaos();

    TChaosSchalter chaos;
    std::array<TTasterFunktion, MaxTastenProTick> tasten;
    int anzahl = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        AktualisiereTasterEingaenge();
        chaos = PruefeChaosSchalter();
        // Every edge of this poll: two keys pressed within one tick are both taken.
        while (anzahl < MaxTastenProTick) {
            const TTasterFunktion t = HoleTasterFunktion();
            if (t.Funktion == 0)
                break;
            tasten[size_t(anzahl++)] = t;
        }
    }

    switch (chaos.Funktion) {
    case 0:
        if (m_ChaosSchalter && m_ChaosAktiv) {
            m_ChaosSchalter = false;
            ChaosAus();
        }
        m_ChaosSchalter = false;
        break;
    case tiSchalterChaos:
    case tiSchalterChaosFahrer:
        if (!m_ChaosSchalter) {
            m_ChaosSchalter = true;
            ChaosEin(chaos.Funktion, chaos.Slot);
        }
        break;
    case tiTasterChaos:
    case tiTasterChaosFahrer:
        if (chaos.Geaendert && chaos.Aktiv) {
            if (m_ChaosAktiv)
                ChaosAus();
            else
                ChaosEin(chaos.Funktion, chaos.Slot);
        }
        break;
    default:
        break;
    }

    for (int i = 0; i < anzahl; ++i) {
        const TTasterFunktion& t = tasten[size_t(i)];
        if (t.Flanke != tfGefallen)
            continue;
        switch (t.Funktion) {
        case tiAbbruch:
            Klick(TKnopf::Stopp);
            break;
        case tiPause:
            Klick(TKnopf::Pause);
            break;
        case tiWeiter:
            Klick(TKnopf::Weiter);
            break;
        case tiSchnellstart:
            Klick(TKnopf::Schnellstart);
            break;
        case tiStartMitStartampel:
            Klick(TKnopf::Startampel);
            break;
        case tiTraining:
            Klick(TKnopf::Training);
            break;
        case tiQuali:
            Klick(TKnopf::Quali);
            break;
        case tiBoxengasseStrafe:
            if (t.Slot >= 1 && t.Slot <= 8)
                ZeichenGetippt(QChar(char16_t(u'0' + t.Slot)));
            else
                LogSystem(QStringLiteral("Rennbildschirm: Taster Boxengasse-Strafe ohne gültigen "
                                         "Slot (%1)")
                              .arg(t.Slot));
            break;
        default:
            break;
        }
    }
}

void TRennScreenSteuerung::ChaosEin(int funktion, int slot)
{
    if (m_ChaosAktiv) {
        Ausgang(afChaos, true);
        Status(QStringLiteral("Chaos aktiviert"), -1);
        return;
    }
    SendeChaos(true);
    const quint8 status = RealTimeStatus();
    if (status == rsStartphase) {
        RennModusAktion(maAbbruch);
    } else if (Aktiv(TKnopf::Pause)) {
        // Paused before the chaos flag disables the pause button.
        RennModusAktion(maPause);
        m_PauseDurchChaos = true;
    }
    m_ChaosAktiv = true;
    AktualisiereKnoepfe();
    // After the pause and abort texts, which it replaces.
    Ausgang(afChaos, true);
    Status(QStringLiteral("Chaos aktiviert"), -1);

    bool nachlauf = false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        nachlauf = TimerData->NachlaufAktiv != 0;
    }
    const bool fahrer = funktion == tiSchalterChaosFahrer || funktion == tiTasterChaosFahrer;
    if (fahrer && RennStatus() == rnRennen && (Pausiert(RealTimeStatus()) || nachlauf)) {
        m_RennleitungDurchChaos = true;
        m_Fenster.ZeigeRennleitung(slot, QString());
    }
}

void TRennScreenSteuerung::ChaosAus()
{
    Status(QString(), 0);
    Ausgang(afChaos, false);
    if (m_RennleitungDurchChaos) {
        m_RennleitungDurchChaos = false;
        m_Fenster.RennleitungSpeichern();
    }
    SendeChaos(false);
    m_ChaosAktiv = false;
    AktualisiereKnoepfe();
    if (!m_PauseDurchChaos)
        return;
    m_PauseDurchChaos = false;
    bool nachlauf = false;
    bool tntPause = false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        nachlauf = TimerData->NachlaufAktiv != 0;
        tntPause = TimerData->TNTPauseStatus != 0;
    }
    if (Pausiert(RealTimeStatus()) || nachlauf || tntPause)
        RennModusAktion(maWeiter);
}
