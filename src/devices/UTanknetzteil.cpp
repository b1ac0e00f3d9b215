/*
 * Computes a supply voltage for each lane in a worker thread and leaves the matching channel
 * values for another thread to send. TNT_Starte loads the curves and then creates the TTntThread,
 * whose TTNTRechner runs Anfang once, Durchlauf until the stop flag is set, and then Ende. These
 * passes calculate under RealTimeCriticalSection in FuerSpuren, and GibAus stores the results
 * under TNT_Sperre afterwards, so the two locks are not nested there. On the way down
 * TNT_BeendeThread must come before TNT_WarteAufVersand, because Ende produces the last values to
 * be sent.
 */
#include "devices/UTanknetzteil.h"

#include "core/Meldungen.h"
#include "core/UCrashHandler.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObject.h"
#include "devices/UDevList.h"
#include "devices/URealTimeHelper.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UsbSignal.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The pause begins after a pass has ended, so the period is 330 ms plus the pass itself.
constexpr int TaktMs = 330;
constexpr int StoppWarteMs = 2000;
// Volts x 10, so the limit is 25.0 V.
constexpr qint32 MaxVolt10 = 250;

// Sized 9 so that the lane number is the index; entry 0 stays unused.
std::array<std::atomic<qint32>, 9> g_LetzteSpannung{}; // per lane 1..8


qint32 Begrenzt(qint32 v)
{
    return qBound(0, v, MaxVolt10);
}

// The car's voltage at the fuel level: linear between the two curve points around it, 0 when
// the level lies outside the curve.
qint32 KurvenSpannung(int slot)
{
    const tFahrzeugData& fz = FahrzeugData[slot];
    if (fz.KeineTNTKurve)
        return TimerData->TNTSpgOhneAngabe;
    const qint32 stand = TimerData->Slot[slot].TankProzent;
    for (int i = 0; i < 10; ++i) {
        const tTNTKurvenPunkt& a = fz.TNTKurve[i];
        const tTNTKurvenPunkt& b = fz.TNTKurve[i + 1];
        if (stand < a.Prozent || stand > b.Prozent)
            continue;
        // Two points at the same percentage would divide by zero below.
        if (b.Prozent == a.Prozent)
            return a.Wert;
        // Multiplying before dividing keeps the integer result exact to the last step: between 20
        // percent = 100 and 40 percent = 130, a level of 30 gives 100 + 10 * 30 / 20 = 115.
        return a.Wert + (stand - a.Prozent) * (b.Wert - a.Wert) / (b.Prozent - a.Prozent);
    }
    return 0;
}

// The running thread; one program-wide.
class TTntThread
{
public:
    explicit TTntThread(const TDevList& liste) : m_Rechner(liste) {}
    ~TTntThread()
    {
        // Destroying a std::thread that is still joinable terminates the program, so the
        // destructor stops and joins too. After Beende the thread is already joined and this does
        // nothing more.
        m_Stop = true;
        m_Wecker.Setze();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Starte()
    {
        m_Thread = std::thread([this] { Execute(); });
    }
    // True when the thread set its event within `ms`; it is joined either way.
    bool Beende(int ms)
    {
        // Cleared before the stop is requested; cleared afterwards, it could wipe out the signal
        // of a thread that reacted at once.
        TntThread.Ruecksetze();
        m_Stop = true;
        // The flag is set before the wake-up, so that the woken thread finds it and does not go
        // into another pass.
        m_Wecker.Setze();
        const bool rechtzeitig = TntThread.Warte(ms);
        if (m_Thread.joinable())
            m_Thread.join();
        return rechtzeitig;
    }

    TUsbSignal TntThread; // set by the thread as its last act

private:
    void Execute()
    {
        Geschuetzt("TTntThread.Execute", [this] {
            m_Rechner.Anfang();
            while (!m_Stop.load()) {
                m_Rechner.Durchlauf();
                m_Wecker.Warte(TaktMs);
            }
            m_Rechner.Ende();
        });
        TntThread.Setze();
    }

    TTNTRechner m_Rechner;
    std::atomic<bool> m_Stop{false};
    TUsbSignal m_Wecker; // cuts the pause short for a stop
    std::thread m_Thread;
};

std::unique_ptr<TTntThread> g_Thread; // window thread only

} // namespace

std::recursive_mutex& TNT_Sperre()
{
    // A function-local static is built on first use, even when several threads arrive together,
    // and it lives until the program exits.
    static std::recursive_mutex sperre;
    return sperre;
}

bool IstTNT(const TDevice& d)
{
    return d.DeviceType == dtTNT || d.DeviceType == dtTNTPlus;
}

bool HatTNT(const TDevList& liste)
{
    for (int i = 0; i < liste.Count(); ++i)
        if (IstTNT(*liste.GetDevice(i)))
            return true;
    return false;
}

void TNT_BaueZuordnung(const TDevList& liste, tTNTZuordnung& zuordnung)
{
    zuordnung.Fuelle(tTNTKanal{});
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice* d = liste.GetDevice(i);
        if (!IstTNT(*d))
            continue;
        for (int k = 1; k <= qMin(d->AnzahlKanaele, MaxKanaele); ++k) {
            const int spur = d->TNTMappingSlots[k];
            // A mapping entry outside 1..8 feeds no lane. When two channels name lane 3, the one
            // earlier in the device list, then the one with the lower channel number, keeps it.
            if (spur >= 1 && spur <= 8 && !zuordnung[spur].Geraet)
                zuordnung[spur] = tTNTKanal{d, k};
        }
    }
}

int TNT_SpannungZuDigit(const TDevice& device, int slot, qint32 volt10)
{
    // The curve is searched with the magnitude and the sign is put back at the end. Voltages
    // beyond either end of the curve take the value of the end point, and the slot then shows that
    // point's voltage.
    const bool negativ = volt10 < 0;
    const qint32 v = negativ ? -volt10 : volt10;
    const auto& kl = device.Kennlinie;
    qint32 wert;
    qint32 gezeigt = v;
    if (v < kl[0].x) {
        wert = kl[0].y;
        gezeigt = kl[0].x;
    } else if (v > kl[10].x) {
        wert = kl[10].y;
        gezeigt = kl[10].x;
    } else {
        wert = kl[10].y;
        for (int i = 0; i < 10; ++i) {
            const tKennlinienPunkt& a = kl[i];
            const tKennlinienPunkt& b = kl[i + 1];
            // Between the points (100, 80) and (120, 120), 11.0 V arrives as 110 and gives 80 + 10
            // * 40 / 20 = 100.
            if (a.x <= v && v <= b.x) {
                wert = b.x == a.x ? 0 : a.y + (v - a.x) * (b.y - a.y) / (b.x - a.x);
                break;
            }
        }
    }
    // From volts x 10 to volts x 1000: 110 becomes 11000. Slot 0, which Ende can pass for a lane
    // without a slot, writes nothing.
    if (slot >= 1 && slot <= 8 && TimerData)
        TimerData->Slot[slot].TNTSpannung = gezeigt * 100;
    wert = qMin(wert, 255);
    return negativ ? -wert : wert;
}

qint32 TNT_LetzteSpannung(int spur)
{
    if (spur < 1 || spur > 8)
        return 0;
    return g_LetzteSpannung[std::size_t(spur)].load(std::memory_order_relaxed);
}

// ---- one pass ---------------------------------------------------------------------------------

TTNTRechner::TTNTRechner(const TDevList& liste)
{
    TNT_BaueZuordnung(liste, m_Zuordnung);
}

int TTNTRechner::SlotZuSpur(int spur) const
{
    const int n = qBound(0, int(TimerData->CountOfSlots), 8);
    for (int s = 1; s <= n; ++s)
        if (TimerData->Slot[s].SlotID == spur)
            return s;
    return 0;
}

// The order of the branches is the priority: a stopped slot gets 0 V even in manual mode, and the
// manual value wins over the car's own settings. The chosen target is limited to 0..250 before the
// ramp, so the ramp cannot climb past the limit.
qint32 TTNTRechner::SollSpannung(int slot, int spur)
{
    const tTimerData& td = *TimerData;
    const tFahrzeugData& fz = FahrzeugData[slot];
    qint32 c;
    if (td.Slot[slot].Gestoppt) {
        c = 0;
        m_PauseAktiv[spur] = 0;
    } else if (td.TNTManuell) {
        c = GlobalData->TNTStartampelWert;
    } else if (!GlobalData->Session.OptionenRennen.cbTankSimulationEin) {
        c = fz.SpgOhneTankSimu;
    } else if (!fz.InBenutzung) {
        c = td.TNTSpgOhneAngabe;
    } else if (td.TNTPauseSpannung < 1) {
        // Fixed values and offsets are in volts x 1000. A fixed value of 12000 becomes 120; one
        // below 100 divides to 0 and so leaves the choice to the car's curve.
        c = GlobalData->TNTFestwert[spur] / 100;
        if (c == 0)
            c = KurvenSpannung(slot);
        // The offsets are added before the division, so two of 50 together give 1, where each
        // divided alone would be lost.
        c += (GlobalData->TNTOffset[spur] + GlobalData->TNTAddOffset[spur]) / 100;
    } else {
        c = td.TNTPauseSpannung;
        m_PauseAktiv[spur] = 1;
    }
    c = Begrenzt(c);
    // Rises are ramped, falls are applied at once.
    qint32& aktuell = m_Spannung[spur];
    // TNTYPRampenzeit acts as the step per pass, in volts x 10: from 0 to a target of 120 with 50,
    // the passes give 50, 100 and 120. A value below 1 turns the ramp off.
    if (aktuell < c && td.TNTYPRampenzeit >= 1)
        aktuell = qMin(aktuell + td.TNTYPRampenzeit, c);
    else
        aktuell = c;
    return aktuell;
}

template <class F> void TTNTRechner::FuerSpuren(F berechne)
{
    // One output per lane at most, so eight places are enough.
    std::array<tAusgabe, 8> ausgaben;
    int n = 0;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        for (int spur = 1; spur <= 8; ++spur) {
            const tTNTKanal& k = m_Zuordnung[spur];
            tAusgabe a;
            a.Spur = spur;
            if (k.Geraet && berechne(*k.Geraet, spur, SlotZuSpur(spur), a))
                ausgaben[std::size_t(n++)] = a;
        }
    }
    // Called after the block has released the kernel lock, because GibAus takes the refuelling
    // lock and may write to the log.
    GibAus(ausgaben.data(), n);
}

void TTNTRechner::Anfang()
{
    FuerSpuren([this](const TDevice& d, int spur, int slot, tAusgabe& a) {
        if (slot == 0)
            return false;
        m_Spannung[spur] = 0;
        a.Wert = TNT_SpannungZuDigit(d, slot, 0);
        // The device may already hold this channel value from before, and GibAus would then skip
        // it; the flag makes sure the start value is sent.
        a.Immer = true;
        return true;
    });
}

void TTNTRechner::Durchlauf()
{
    FuerSpuren([this](const TDevice& d, int spur, int slot, tAusgabe& a) {
        // A lane without a slot, or whose slot has no car loaded, gets 0 V: no car is there to
        // take the voltage.
        if (slot == 0 || !FahrzeugData[slot].InBenutzung) {
            // Also resets the ramp, so a car that is loaded later starts from 0 V. The output
            // keeps its defaults, channel value 0 and 0 V.
            m_Spannung[spur] = 0;
            return true;
        }
        a.Volt = SollSpannung(slot, spur);
        a.Wert = TNT_SpannungZuDigit(d, slot, a.Volt);
        return true;
    });
}

void TTNTRechner::Ende()
{
    FuerSpuren([this](const TDevice& d, int spur, int slot, tAusgabe& a) {
        // The closing voltage is applied in one step, without the ramp, because no further pass
        // follows.
        a.Volt = Begrenzt(TimerData->TNTSpgOhneAngabe);
        m_Spannung[spur] = a.Volt;
        a.Wert = TNT_SpannungZuDigit(d, slot, a.Volt);
        return true;
    });
}

void TTNTRechner::GibAus(const tAusgabe* ausgaben, int anzahl)
{
    for (int i = 0; i < anzahl; ++i) {
        const tAusgabe& a = ausgaben[i];
        const tTNTKanal& k = m_Zuordnung[a.Spur];
        g_LetzteSpannung[std::size_t(a.Spur)].store(a.Volt, std::memory_order_relaxed);
        const auto wert = quint8(qBound(0, a.Wert, 255));
        {
            std::lock_guard sperre(TNT_Sperre());
            // An unchanged value is not marked again. A mark still waiting from an earlier pass
            // stays set, so that value is still sent.
            if (!a.Immer && k.Geraet->KanalWert[k.Kanal] == wert)
                continue;
            k.Geraet->KanalWert[k.Kanal] = wert;
            k.Geraet->KanalNeu[k.Kanal] = true;
        }
        if (LogFileHelper && LogFileHelper->TNTAn())
            LogTNT(QStringLiteral("TNT-Ausgabe Spur: %1 Channel=%2 Volt=%3 Digit=%4")
                       .arg(a.Spur)
                       .arg(k.Kanal)
                       .arg(QString::number(a.Volt / 10.0, 'f', 1))
                       .arg(wert));
    }
}

// ---- thread ---------------------------------------------------------------------------------

bool TNT_Starte(TDevList& liste)
{
    if (!HatTNT(liste))
        return true;
    // The old thread must be gone before the curves are loaded, since it reads them in its passes.
    TNT_BeendeThread(liste);
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice& d = *liste.GetDevice(i);
        if (!IstTNT(d))
            continue;
        QString dokument;
        QString fehler;
        TObjectDB store;
        // The chain stops at the first failure. Only LeseKennlinieXML is given the error text, so
        // an empty one below is logged as a missing curve.
        bool ok = !d.TNTKonfigName.isEmpty() &&
                  store.Laden(otTNTKennl, d.TNTKonfigName, dokument) &&
                  d.LeseKennlinieXML(dokument, &fehler);
        if (!ok) {
            LogSystem(QStringLiteral("TNT Linearisierungskennlinie \"%1\" von %2: %3")
                          .arg(d.TNTKonfigName, d.Name,
                               fehler.isEmpty() ? QStringLiteral("nicht vorhanden") : fehler));
            ZeigeFehler(QStringLiteral("TNT Linearisierungskennlinie konnte nicht geladen "
                                       "werden !"));
            return false;
        }
    }
    for (auto& v : g_LetzteSpannung)
        v.store(0, std::memory_order_relaxed);
    try {
        g_Thread = std::make_unique<TTntThread>(liste);
        g_Thread->Starte();
    } catch (const std::exception& e) {
        // Without the reset TNT_ThreadLaeuft would report a thread that never started.
        g_Thread.reset();
        LogSystem(QStringLiteral("TNT-Thread nicht gestartet: ") +
                  QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

void TNT_BeendeThread(TDevList& liste)
{
    if (!HatTNT(liste) || !g_Thread)
        return;
    Geschuetzt("TNT_BeendeThread", [] {
        if (!g_Thread->Beende(StoppWarteMs))
            ZeigeFehler(QStringLiteral("Fehler bei TNT_BeendeThread aufgetreten !"));
    });
    g_Thread.reset();
}

bool TNT_ThreadLaeuft()
{
    return g_Thread != nullptr;
}

bool TNT_WarteAufVersand(const TDevList& liste, int ms)
{
    // True while a channel value still waits; the lock is held for one look only, so the sending
    // thread can get in between two looks.
    auto offen = [&] {
        std::lock_guard sperre(TNT_Sperre());
        for (int i = 0; i < liste.Count(); ++i) {
            const TDevice& d = *liste.GetDevice(i);
            if (!IstTNT(d))
                continue;
            for (int k = 1; k <= qMin(d.AnzahlKanaele, MaxKanaele); ++k)
                if (d.KanalNeu[k])
                    return true;
        }
        return false;
    };
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // The read-cycle thread sends nothing on a track it does not know to have supplies.
        if (!TimerData->TNTVorhanden)
            return !offen();
    }
    QElapsedTimer uhr;
    uhr.start();
    // The pending values are checked before the thread and the time, so values sent at the last
    // moment still count as success.
    while (offen()) {
        if (!USB_ReadZyklusThreadLaeuft() || uhr.elapsed() >= ms)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void InstalliereTanknetzteil()
{
    if (!RealTimeHelper)
        return;
    tRealTimeDienste& d = RealTimeHelper->Dienste;
    d.TNTStarte = [](TDevList& liste) { return TNT_Starte(liste); };
    // The helper stops this thread before the box read-cycle thread: the final voltages the
    // thread leaves behind go out before the boxes are let go.
    d.TNTBeende = [](TDevList& liste) {
        TNT_BeendeThread(liste);
        // When the read-cycle thread does not run, nobody could have sent the values, so that case
        // is not logged.
        if (!TNT_WarteAufVersand(liste, 1000) && USB_ReadZyklusThreadLaeuft())
            LogSystem(QStringLiteral("TNT: die letzten Kanalwerte wurden nicht mehr gesendet"));
    };
    d.TankSperre = &TNT_Sperre();
}
