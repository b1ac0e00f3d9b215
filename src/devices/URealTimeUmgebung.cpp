/*
 * Supplies the kernel's default environment, its seeded random numbers and its log-line queue.
 * Kernel calls go through the reference from KernelUmgebung, which is either the installed object
 * or a built-in default that forwards to the audio queue and the Control Unit driver where these
 * exist and otherwise does nothing or answers yes. Log lines travel separately: KernelLogZeile
 * formats and queues them under a short lock, and RTSchreibeLogZeilen later takes them out in
 * order and writes them.
 */
#include "devices/URealTimeUmgebung.h"

#include "core/ULkTimerData.h"
#include "core/ULogFileHelper.h"
#include "devices/cu/UCarreraCu.h"

#include <QDate>

#include <cstdarg>
#include <cstdio>
#include <cstring>

TKernelUmgebung::~TKernelUmgebung() = default;

void TKernelUmgebung::AudioEvent(int event, int slot)
{
    // Without TimerData the event is dropped silently. Both numbers are narrowed to a byte; the
    // last argument tells a start (0) from a stop (1).
    if (TimerData)
        TimerData->AudioQueue.Schreibe(quint8(event), quint8(slot), 0);
}

void TKernelUmgebung::AudioStopEvent(int event, int slot)
{
    if (TimerData)
        TimerData->AudioQueue.Schreibe(quint8(event), quint8(slot), 1);
}

void TKernelUmgebung::AudioEventSofort(int event, int slot)
{
    // The call is virtual, so an environment that overrides only AudioEvent receives these events
    // too.
    AudioEvent(event, slot);
}

bool TKernelUmgebung::AudioEventHatItems(int, int)
{
    return true;
}

void TKernelUmgebung::SchalteSymbole(int, int) {}
// The driver's requests are single atomics: safe under the kernel's lock.
void TKernelUmgebung::CUSetzeSpeedLimit(int slot, bool an)
{
    if (CarreraCu)
        CarreraCu->SetzeSpeedLimit(slot, an);
}

void TKernelUmgebung::CUStartZielPassiert(int fahrzeug)
{
    if (CarreraCu)
        CarreraCu->StartZielPassiert(fahrzeug);
}

void TKernelUmgebung::CUResetAnforderungen()
{
    if (CarreraCu)
        CarreraCu->ResetAnforderungen();
}

void TKernelUmgebung::TankenAnmelden(int, int) {}
void TKernelUmgebung::TankenAbmelden(int) {}
bool TKernelUmgebung::DarfTanken(int)
{
    // The defaults above keep no queue, so a refusal here would never be lifted by another car
    // leaving.
    return true;
}
void TKernelUmgebung::TankenLeeren() {}
void TKernelUmgebung::RundeAbgeschlossen(int) {}

QString TKernelUmgebung::HeuteText()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

TKernelUmgebung g_StandardUmgebung;
std::atomic<TKernelUmgebung*> g_Umgebung{nullptr};

// splitmix64: small, fast, and the same sequence on every platform for a given seed.
uint64_t g_Zufall = 0x4C61707765726BULL;

struct TLogEintrag
{
    uint8_t Ziel = 0;
    char Text[KernelLogZeilenLaenge]{};
};

// Written by any thread (mostly the kernel inside RealTimeCriticalSection), read by
// RTSchreibeLogZeilen. m_Sperre is held only to copy one line in or out.
struct TLogQueue
{
    std::mutex Sperre;
    TLogEintrag Eintraege[KernelLogPlaetze];
    // Lese is the oldest line and Anzahl the number waiting. Keeping a count instead of a write
    // index tells an empty ring from a full one.
    int Lese = 0;
    int Anzahl = 0;
    uint32_t Verworfen = 0;
};

TLogQueue& LogQueue()
{
    static TLogQueue queue;
    return queue;
}

} // namespace

void InstalliereKernelUmgebung(TKernelUmgebung* umgebung)
{
    // Release here pairs with acquire in KernelUmgebung: a thread that sees the pointer also sees
    // the finished object. Passing null returns to the default environment.
    g_Umgebung.store(umgebung, std::memory_order_release);
}

TKernelUmgebung& KernelUmgebung()
{
    TKernelUmgebung* u = g_Umgebung.load(std::memory_order_acquire);
    return u ? *u : g_StandardUmgebung;
}

void SetzeKernelZufallsSaat(uint64_t saat)
{
    g_Zufall = saat;
}

int32_t KernelZufall(int32_t bereich)
{
    // Returns before the state advances, so an empty range uses up no number of the sequence; a
    // range of 1 does, although its result is always 0.
    if (bereich < 1)
        return 0;
    uint64_t z = (g_Zufall += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return int32_t(z % uint64_t(bereich));
}

bool KernelLogAktiv(TKernelLogZiel ziel)
{
    if (!LogFileHelper)
        return false;
    switch (ziel) {
    case klEvents:
        return LogFileHelper->EventsAn();
    case klTNT:
        return LogFileHelper->TNTAn();
    case klSystem:
        return true;
    }
    return false;
}

void KernelLogZeile(TKernelLogZiel ziel, const char* format, ...)
{
    char text[KernelLogZeilenLaenge];
    va_list args;
    va_start(args, format);
    // Formatted on the caller's stack before locking, so other threads wait only for the copy.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    TLogQueue& q = LogQueue();
    std::lock_guard lock(q.Sperre);
    // When full, the new line is lost and the older ones stay.
    if (q.Anzahl >= KernelLogPlaetze) {
        ++q.Verworfen;
        return;
    }
    // First free place behind the waiting lines: with Lese 250 and Anzahl 10 it is 260 % 256 = 4.
    TLogEintrag& e = q.Eintraege[(q.Lese + q.Anzahl) % KernelLogPlaetze];
    e.Ziel = ziel;
    std::memcpy(e.Text, text, sizeof text);
    ++q.Anzahl;
}

bool KernelImBereich(const char* funktion, const char* was, int wert, int von, int bis)
{
    if (wert >= von && wert <= bis)
        return true;
    KernelLogZeile(klSystem, "%s: %s %d außerhalb %d..%d, übersprungen", funktion, was, wert, von,
                   bis);
    return false;
}

int RTSchreibeLogZeilen()
{
    TLogQueue& q = LogQueue();
    int geschrieben = 0;
    for (;;) {
        TLogEintrag e;
        {
            // The lock ends with this block, before the slow file write, so the kernel can go on
            // queueing. Lines added meanwhile are written by this same loop.
            std::lock_guard lock(q.Sperre);
            if (q.Anzahl == 0)
                break;
            e = q.Eintraege[q.Lese];
            q.Lese = (q.Lese + 1) % KernelLogPlaetze;
            --q.Anzahl;
        }
        ++geschrieben;
        const QString text = QString::fromUtf8(e.Text);
        switch (e.Ziel) {
        case klEvents:
            LogEvents(text);
            break;
        case klTNT:
            LogTNT(text);
            break;
        default:
            LogSystem(text);
            break;
        }
    }
    return geschrieben;
}

uint32_t KernelLogVerworfen()
{
    TLogQueue& q = LogQueue();
    std::lock_guard lock(q.Sperre);
    return q.Verworfen;
}
