/*
 * Turns the last event stored for each device into car detections. DekodiereEingaenge walks the
 * sensor inputs and picks the decoder by course type: an analogue lane sensor, the event code of a
 * control unit, or a burst of pulses. A successful decode ends in the input's ErkannterSlot and
 * the slot's Sensorzeit. Burst decoding spreads over many calls, so its state lives in the input's
 * Dekoder record and in g_Flanke. ResetDekoder idles both and sizes g_Flanke, and belongs before
 * the first cycle with a new list.
 */
#include "devices/URealTimeDecoder.h"

#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeTanken.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

#include <vector>

namespace {

constexpr int AudioFahrerNichtAngemeldet = 88;

// Raw time of the burst's latest edge per device and input (the decoder record keeps the
// burst's first edge). Indexed by the device's position; sized by ResetDekoder, so an idle
// cycle never allocates.
std::vector<std::array<quint32, MaxEingaenge + 1>> g_Flanke;

// Device numbers count from 1, so device 1 uses entry 0. The resize catches a device number beyond
// what ResetDekoder sized; it can move the storage, so the returned reference must not be kept
// beyond one decode call.
quint32& LetzteFlanke(int geraetNummer, int eingang)
{
    if (geraetNummer > int(g_Flanke.size()))
        g_Flanke.resize(std::size_t(geraetNummer));
    return g_Flanke[std::size_t(geraetNummer - 1)][std::size_t(eingang)];
}

inline bool Aktiv(const TDevice& dev, int eingang)
{
    return EingangsPegel(dev, eingang) == 1;
}

void StarteBurst(tEingangsDekoder& d, quint32 jetzt, quint32& flanke)
{
    // Status 1 means the input is inside a pulse, 2 means it is in the gap after one, 0 is idle.
    // Breite starts at zeros so that a burst of two pulses reaches ProxCode with w2 = 0.
    d.Status = 1;
    d.Pulse = 0;
    d.Periode = 0;
    d.BurstStart = qint32(jetzt);
    d.Breite = {0, 0, 0};
    flanke = jetzt;
}

// A decoded car code: the slot carrying it is detected at the input with the time noted at
// the burst's last falling edge.
void MeldeCode(tEingang& e, int code)
{
    // The code is noted even when it is out of range or belongs to no slot; the detection below
    // needs both.
    e.Dekoder.Code = qint16(code);
    if (code < 1 || code > 8)
        return;
    const int s = SuchSlotZuID(code);
    if (s == 0) {
        KernelUmgebung().AudioEvent(AudioFahrerNichtAngemeldet, code);
        return;
    }
    e.ErkannterSlot = quint8(s);
    tSlotData& sl = TimerData->Slot[s];
    sl.SlotID = code;
    sl.Sensorzeit = e.Dekoder.ZeitMs;
}

void BeendeBurst(tEingang& e, bool prox)
{
    tEingangsDekoder& d = e.Dekoder;
    int code;
    if (prox) {
        qint32 verhaeltnis = 0;
        code = ProxCode(d.Breite[0], d.Breite[1], d.Breite[2], verhaeltnis);
        d.Verhaeltnis = verhaeltnis;
    } else {
        // Pulse starts at 0 and rises with each further rising edge, so a burst of four pulses
        // gives 3, car code 3.
        code = d.Pulse;
    }
    d.Status = 0;
    MeldeCode(e, code);
}

// Burst state machine shared by the digital and the PRO-X decoding. The digital code is the
// number of pulses after the first; PRO-X codes the car in the ratio of the pulse widths.
void DekodiereBurst(TDevice& dev, int geraetNummer, int eingang, bool prox)
{
    tEingang& e = dev.Eingang[eingang];
    tEingangsDekoder& d = e.Dekoder;
    const quint32 jetzt = dev.EreignisTimer;
    const bool hoch = Aktiv(dev, eingang);
    quint32& flanke = LetzteFlanke(geraetNummer, eingang);

    // Unsigned subtraction keeps the age right when the raw timer wraps. A lone pulse never gets a
    // Periode, so this limit is what ends it; the same call can then start a new burst.
    if (d.Status != 0 && jetzt - quint32(d.BurstStart) > BurstZeitLimit)
        d.Status = 0;

    switch (d.Status) {
    case 0:
        if (hoch)
            StarteBurst(d, jetzt, flanke);
        break;
    case 1:
        if (!hoch) {
            if (prox && d.Pulse >= 0 && d.Pulse <= 2) {
                const quint32 breite = jetzt - flanke;
                // A measured width of 0 is raised to 1, because ProxCode takes 0 for a pulse that
                // did not occur.
                d.Breite[std::size_t(d.Pulse)] =
                    breite == 0 ? 1 : qint32(qMin<quint32>(breite, 0x7FFFFFFF));
            }
            d.Status = 2;
            flanke = jetzt;
            // Overwritten at every falling edge, so the last pulse of the burst supplies the
            // detection time.
            d.ZeitMs = dev.EreignisZeit;
        }
        break;
    default: {
        const quint64 seit = jetzt - flanke;
        // Periode is the length of the last gap, and a burst ends once the present gap exceeds
        // five times that. With a last gap of 40 ticks, 200 ticks of silence still belong to the
        // burst and 201 end it. The product is formed in 64 bits so that it cannot overflow.
        const quint64 grenze = quint64(quint32(d.Periode)) * 5u;
        if (!hoch) {
            if (d.Periode != 0 && grenze < seit)
                BeendeBurst(e, prox);
        } else if (d.Periode == 0 || grenze >= seit) {
            d.Status = 1;
            d.Periode = qint32(seit);
            flanke = jetzt;
            ++d.Pulse;
        } else {
            // The gap was too long for this edge to belong to the old burst: that one is reported,
            // and the edge becomes the first pulse of the next.
            BeendeBurst(e, prox);
            StarteBurst(d, jetzt, flanke);
        }
        break;
    }
    }
}

} // namespace

int SuchSlotZuID(int code)
{
    if (code < 1)
        return 0;
    const int n = qMin<int>(TimerData->CountOfSlots, 8);
    for (int s = 1; s <= n; ++s)
        if (FahrerData[s].FahrerID == code)
            return s;
    return 0;
}

int EingangsPegel(const TDevice& device, int eingang)
{
    if (eingang < 1 || eingang > MaxEingaenge)
        return 0;
    const int b = eingang - 1;
    // Input 10 gives b = 9, which is byte 1, bit 1.
    int bit = (device.Eingaenge[std::size_t(b / 8)].load(std::memory_order_relaxed) >> (b % 8)) & 1;
    if (device.Eingang[eingang].Invertieren)
        bit ^= 1;
    return bit;
}

void SetzeErkennung(TDevice& device, int eingang, int code)
{
    if (eingang < 1 || eingang > MaxEingaenge)
        return;
    tEingang& e = device.Eingang[eingang];
    if (TimerData->CourseTyp == 0)
        code = e.Slot;
    const int s = SuchSlotZuID(code);
    // A code without a slot stores 0 here and so clears an earlier detection at the input.
    e.ErkannterSlot = quint8(s);
    if (s > 0)
        TimerData->Slot[s].Sensorzeit = TimerData->Jetzt;
}

// Status 0 is a free sensor, 1 a covered one. The detection is set once, when the sensor becomes
// covered; the later calls serve the refuelling wait and the departure.
void DekodiereAnalog(TDevice& dev, int eingang)
{
    tEingang& e = dev.Eingang[eingang];
    const int s = SuchSlotZuID(e.Slot);
    if (s == 0)
        return;
    tEingangsDekoder& d = e.Dekoder;
    const bool aktiv = Aktiv(dev, eingang);
    const qint32 zeit = dev.EreignisZeit;
    if (d.Status == 0) {
        if (!aktiv)
            return;
        d.Status = 1;
        d.Pulse = 0;
        d.Periode = 0;
        d.BurstStart = qint32(dev.EreignisTimer);
        d.TankWarten = 0;
        // The wait counts from arrival: a car arriving at 5000 with a wait of 2000 becomes a pit
        // entry from 7000 on.
        d.TankStartZeit = zeit + TimerData->eWartezeitTanken;
        e.ErkannterSlot = quint8(s);
        TimerData->Slot[s].Sensorzeit = zeit;
        return;
    }
    if (aktiv) {
        // The car stands on a one-barrier refuelling sensor: after the wait it counts as a pit
        // entry, once per stop.
        if (e.TankenAufEinerLS > 0 && !d.TankWarten &&
            qint32(quint32(zeit) - quint32(d.TankStartZeit)) >= 0) {
            BoxenEinfahrt(s, 0);
            d.TankWarten = 1;
            d.TankWartenStart = zeit;
        }
        return;
    }
    // Here Periode holds how long the sensor was covered, in raw timer ticks.
    d.Periode = qint32(dev.EreignisTimer - quint32(d.BurstStart));
    d.Status = 0;
    d.Code = qint16(s);
    if (e.TankenAufEinerLS > 0) {
        // The exit is reported on every departure from such a sensor, whether or not the wait had
        // run out; the time penalty is started after it.
        BoxenAusfahrt(s, 0);
        StarteZeitStrafe(s);
    }
}

void DekodiereDigital(TDevice& device, int geraetNummer, int eingang)
{
    DekodiereBurst(device, geraetNummer, eingang, false);
}

void DekodierePROX(TDevice& device, int geraetNummer, int eingang)
{
    DekodiereBurst(device, geraetNummer, eingang, true);
}

// The event code carries the input in the upper bits and the car in the low four: 0x23 is car 3 at
// input 2. A code for another input is left in place for that input's call.
void DekodiereCUEreignis(TDevice& dev, int geraetNummer, int eingang)
{
    const int code = dev.EreignisCode;
    if ((code >> 4) != eingang)
        return;
    // Consumed before the checks below, so the next cycle does not handle the same event again,
    // even if the car number is out of range.
    dev.EreignisCode = 0;
    const int fahrzeug = code & 0x0F;
    if (fahrzeug < 1 || fahrzeug > 8)
        return;
    tEingang& e = dev.Eingang[eingang];
    e.Dekoder.Code = qint16(fahrzeug);
    const int s = SuchSlotZuID(fahrzeug);
    if (s == 0) {
        KernelUmgebung().AudioEvent(AudioFahrerNichtAngemeldet, fahrzeug);
        if (e.Ereignis == 1)
            AddScriptEvent(seDigInputEvent, 0, eingang, geraetNummer);
        return;
    }
    tSlotData& sl = TimerData->Slot[s];
    if (fahrzeug == 7) {
        // The ghost car passes every lap; only every N-th of its detections counts.
        const qint32 n = FahrzeugData[s].AnzahlGhost;
        // With n = 3 the first two detections raise the counter to 1 and 2 and return; the third
        // resets it and is reported. An n of 0 or 1 lets each detection through.
        if (n > 1) {
            if (++sl.GhostZaehler < n)
                return;
            sl.GhostZaehler = 0;
        }
    }
    e.ErkannterSlot = quint8(s);
    sl.Sensorzeit = dev.EreignisZeit;
    sl.SlotID = fahrzeug;
}

void DekodiereEingaenge(TDevList* liste)
{
    if (!liste)
        return;
    const tTimerData& td = *TimerData;
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        if (td.CourseTyp == 0 && dev.DeviceType == dtFunkAnalog)
            continue; // the sensor rail sets its detections itself
        const int nr = i + 1;
        const int eingaenge = qBound(0, dev.AnzahlEingaenge, MaxEingaenge);
        for (int j = 1; j <= eingaenge; ++j) {
            if (!dev.Eingang[j].IstSensor)
                continue;
            // Type 1 takes the control unit's event code, 0 the analogue decoder, and each other
            // type the burst decoder, where PROXCarreraCodierung chooses between pulse widths and
            // pulse count.
            if (td.CourseTyp == 1)
                DekodiereCUEreignis(dev, nr, j);
            else if (td.CourseTyp != 0)
                DekodiereBurst(dev, nr, j, td.PROXCarreraCodierung == 1);
            else
                DekodiereAnalog(dev, j);
        }
    }
}

void ResetDekoder(TDevList* liste)
{
    if (!liste)
        return;
    // The table grows but does not shrink, so a shorter list after a longer one needs no new
    // memory.
    if (int(g_Flanke.size()) < liste->Count())
        g_Flanke.resize(std::size_t(liste->Count()));
    for (auto& f : g_Flanke)
        f.fill(0);
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        for (tEingang& e : dev.Eingang) {
            e.ErkannterSlot = 0;
            e.RundeGezaehlt = 0;
            e.Dekoder = tEingangsDekoder();
        }
    }
}

// The ratios are integers, formed in 64 bits before dividing. Two pulses of 10 and 20 give 20,
// code 2; 10 and 30 give 30, code 1; 30 and 10 give 30, code 4. With three pulses a middle one
// wider than both others means 8 and leaves the ratio 0; otherwise third against first decides, so
// 10, 5, 10 gives 10, code 6.
int ProxCode(qint32 w0, qint32 w1, qint32 w2, qint32& verhaeltnis)
{
    verhaeltnis = 0;
    if (w0 < 1 || w1 < 1)
        return 0;
    if (w2 != 0) {
        if (w0 >= w1 || w2 >= w1) {
            verhaeltnis = qint32(qint64(w2) * 10 / w0);
            return verhaeltnis > 20 ? 5 : verhaeltnis > 7 ? 6 : 7;
        }
        return 8;
    }
    if (w1 >= w0) {
        verhaeltnis = qint32(qint64(w1) * 10 / w0);
        return verhaeltnis < 27 ? 2 : 1;
    }
    verhaeltnis = qint32(qint64(w0) * 10 / w1);
    return verhaeltnis < 21 ? 3 : 4;
}
