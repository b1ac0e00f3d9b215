#include "devices/URealTimeAusgaenge.h"

#include "core/ULkData.h"
#include "devices/UDevList.h"

#include <mutex>

namespace {

// a - b for event times; the device clocks count ms in 32 bits.
inline qint32 Abstand(qint32 a, qint32 b)
{
    return qint32(quint32(a) - quint32(b));
}

inline bool GueltigerEintrag(const tSchaltEintrag& e)
{
    return e.Ausgang >= 1 && e.Ausgang <= MaxAusgaenge && e.SlotID <= MaxSlotID &&
           e.Funktion <= MaxAusgangsFunktion;
}

// Calls f(entry, rule) for every valid entry of the device's switch table with the rule the
// entry switches. Allocates nothing: the kernel calls it every cycle under its lock.
template <class F> void FuerSchaltRegeln(TDevice& dev, F&& f)
{
    const tSchaltTabelle& t = dev.SchaltTabelle;
    for (int k = 0; k < t.Anzahl && k < MaxSchaltTabelle; ++k) {
        const tSchaltEintrag& e = t.Eintrag[std::size_t(k)];
        if (GueltigerEintrag(e))
            f(e, dev.Schaltregel[e.Ausgang][e.SlotID][e.Funktion]);
    }
}

// Value of a switched rule at `jetzt`: blinking with both times set, steady with none, and 0
// with only one of them.
quint8 ZeitAusgang(tSchaltRegel& r, qint32 jetzt)
{
    if (r.Ausg0 > 0 && r.Ausg1 > 0) {
        if (Abstand(jetzt, r.BlinkPhaseEnde) < 0)
            return 1;
        if (Abstand(jetzt, r.BlinkPeriodeEnde) < 0)
            return 0;
        r.BlinkPhaseEnde = jetzt + r.Ausg1 * 10;
        r.BlinkPeriodeEnde = r.BlinkPhaseEnde + r.Ausg0 * 10;
        return 1;
    }
    return r.Ausg0 == 0 && r.Ausg1 == 0 ? 1 : 0;
}

void BlinkeAddOnAusgaenge(TDevice& dev, qint32 jetzt)
{
    for (TBlinkAusgang& b : dev.BlinkAusgaenge) {
        if (Abstand(b.LetzteSchaltzeit, jetzt) > 0)
            b.LetzteSchaltzeit = jetzt;
        const qint32 seit = Abstand(jetzt, b.LetzteSchaltzeit);
        if (b.Status == 1 && seit >= b.EinZeit) {
            dev.SetAusgangAddOn(b.Ausgang, false);
            b.Status = 0;
            b.LetzteSchaltzeit = jetzt;
        } else if (b.Status != 1 && seit >= b.AusZeit) {
            dev.SetAusgangAddOn(b.Ausgang, true);
            b.Status = 1;
            b.LetzteSchaltzeit = jetzt;
        }
    }
}

} // namespace

void SchalteAusgangsFunktion(quint8 funktion, int slot, bool an)
{
    if (!TimerData || !GlobalData || funktion > MaxAusgangsFunktion)
        return;
    int code = 0;
    if (slot != 0) {
        if (slot < 1 || slot > 8)
            return;
        code = TimerData->Slot[slot].SlotID;
        if (code < 1 || code > MaxSlotID)
            return;
    }
    const TDevList* liste = GlobalData->Rennbahn.DevList;
    if (!liste)
        return;
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        FuerSchaltRegeln(*liste->GetDevice(i), [&](const tSchaltEintrag& e, tSchaltRegel& r) {
            if (e.Funktion != funktion || e.SlotID != code)
                return;
            r.Angefordert = an;
            if (an || r.AusgZeit < 1)
                r.Geschaltet = an;
        });
    }
}

void PulseAusgangsFunktion(quint8 funktion, int slot)
{
    SchalteAusgangsFunktion(funktion, slot, true);
    SchalteAusgangsFunktion(funktion, slot, false);
}

void AktualisiereAusgaenge(TDevice& dev)
{
    const qint32 jetzt = TimerData->Jetzt;
    quint32 an = 0;
    quint32 invertiert = 0;
    FuerSchaltRegeln(dev, [&](const tSchaltEintrag& e, tSchaltRegel& r) {
        if (r.Geschaltet) {
            if (r.NeuStart) {
                r.BlinkPhaseEnde = jetzt + r.Ausg1 * 10;
                r.BlinkPeriodeEnde = r.BlinkPhaseEnde + r.Ausg0 * 10;
                r.MindestZeitEnde = jetzt + r.AusgZeit * 100;
                r.NeuStart = 0;
            }
            if (r.AusgZeit >= 1 && !r.Angefordert && Abstand(jetzt, r.MindestZeitEnde) >= 0) {
                // The minimum on-time is over and nobody asks for the output any more: it goes
                // off in this step, not one step later.
                r.Geschaltet = 0;
                r.NeuStart = 1;
                r.Wert = 0;
            } else {
                r.Wert = ZeitAusgang(r, jetzt);
            }
        } else {
            r.NeuStart = 1;
            r.Wert = 0;
        }
        const quint32 bit = 1u << (e.Ausgang - 1);
        if (r.Invertierung)
            invertiert |= bit;
        if (r.Wert)
            an |= bit;
    });

    // The whole kernel image is computed before anything is stored, so a reader never sees
    // one output switched and its neighbour not yet.
    const int anzahl = qBound(0, dev.AnzahlAusgaenge, MaxAusgaenge);
    const quint32 maske = anzahl >= 32 ? ~0u : (1u << anzahl) - 1u;
    quint32 bild = quint32(dev.AusgaengeKernel[0]) | (quint32(dev.AusgaengeKernel[1]) << 8);
    bild = (bild & ~maske) | ((an ^ invertiert) & maske);

    BlinkeAddOnAusgaenge(dev, jetzt);

    dev.AusgaengeKernel[0] = quint8(bild & 0xFF);
    dev.AusgaengeKernel[1] = quint8((bild >> 8) & 0xFF);
    // Recomputes Ausgaenge = kernel OR add-on from both images.
    dev.SetAusgangKernel(0, bild & 1u);
}

void AktualisiereAusgaenge(TDevList* liste)
{
    if (!liste)
        return;
    for (int i = 0, n = liste->Count(); i < n; ++i)
        AktualisiereAusgaenge(*liste->GetDevice(i));
}

void SchalteBahnAbschaltung()
{
    const tTimerData& td = *TimerData;
    const bool freigabe = GlobalData->PowerOnSlots != 0 || td.TNTManuell != 0;
    bool alleGestoppt = true;
    for (int s = 1; s <= qMin<int>(td.CountOfSlots, 8); ++s) {
        const tSlotData& sl = td.Slot[s];
        if (sl.SlotID == 0)
            continue;
        if (!sl.Gestoppt)
            alleGestoppt = false;
        bool aus;
        if (freigabe)
            aus = false;
        else if (sl.Gestoppt || td.RennPause != 0 || td.AbschaltungImNachlauf)
            aus = true;
        else if (!td.NachlaufAktiv)
            aus = false;
        else if (sl.LetzteRundeErlaubt && td.LetzteRundeZuEnde)
            continue; // keeps its power for the last lap
        else
            aus = true;
        SchalteAusgangsFunktion(afSlotAbschaltung, s, aus);
    }
    SchalteAusgangsFunktion(afBahnAbschaltung, 0,
                            alleGestoppt || td.RennPause != 0 || td.NachlaufAktiv ||
                                td.AbschaltungImNachlauf);
}

void ArmiereSchaltRegeln(TDevList* liste)
{
    if (!liste)
        return;
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        FuerSchaltRegeln(*liste->GetDevice(i), [](const tSchaltEintrag&, tSchaltRegel& r) {
            if (!r.Geschaltet)
                r.NeuStart = 1;
        });
    }
}

std::array<quint8, 2> RTLeseAusgaenge(const TDevice& device)
{
    // Without the race records (box diagnosis before start-up) no kernel writes the image.
    std::unique_lock<std::recursive_mutex> lock;
    if (RealTimeCriticalSection)
        lock = std::unique_lock(*RealTimeCriticalSection);
    return {device.Ausgaenge[0].load(std::memory_order_relaxed),
            device.Ausgaenge[1].load(std::memory_order_relaxed)};
}
