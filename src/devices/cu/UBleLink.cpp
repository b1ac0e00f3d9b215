/*
 * Blocking calls are turned into work on a private thread that owns the kit. Fuehre posts the
 * start of an operation there and sleeps on m_Bedingung until the kit's report reaches Melde, the
 * time runs out or a cancel request is seen. m_Offen names the one operation being waited for, so
 * callers must not run two at once. m_Sperre guards that state, the result lists and the queue of
 * notifications. Event lines go out directly from the link thread, without the lock.
 */
#include "devices/cu/UBleLink.h"

#include "devices/cu/UCuAbbruch.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <chrono>

QString BLE_AdressText(uint64_t adresse)
{
    // The mask keeps the low 48 bits, the size of a Bluetooth address, and zeros fill up to 12
    // digits: 0x1A2B becomes "000000001A2B".
    return QStringLiteral("%1")
        .arg(adresse & 0xFFFFFFFFFFFFull, 12, 16, QLatin1Char('0'))
        .toUpper();
}

QString BLE_CodeText(uint32_t code)
{
    // The prefix stays outside toUpper so that its x remains lower case: 255 becomes "0x000000FF".
    // Other code compares against this exact text to recognise success.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
}

TBleLink::TBleLink(tBleKitFabrik fabrik, tEreignisse ereignisse, const TCuAbbruch* abbruch)
    : m_Ereignisse(std::move(ereignisse)), m_Abbruch(abbruch)
{
    m_Thread = new QThread;
    m_Thread->setObjectName(QStringLiteral("BleLink"));
    m_Kontext = new QObject;
    // Calls invoked on this object run in the event loop of the thread it belongs to; it exists
    // only to direct them there.
    m_Kontext->moveToThread(m_Thread);
    m_Thread->start();
    // The kit is built on the link thread so that Qt objects it creates belong to that thread.
    // Capturing fabrik by reference works because the call blocks until the function has run.
    AufLinkThread([this, &fabrik] {
        m_Kit = fabrik ? fabrik() : nullptr;
        if (m_Kit)
            m_Kit->SetzeSenke(this);
    });
}

TBleLink::~TBleLink()
{
    // The kit has to be destroyed while the thread's event loop still runs, and on that thread.
    // Only after quit and wait can the context object be deleted from here, since its thread no
    // longer runs.
    AufLinkThread([this] { m_Kit.reset(); });
    m_Thread->quit();
    m_Thread->wait();
    delete m_Kontext;
    delete m_Thread;
}

template <typename F>
bool TBleLink::WarteBis(std::unique_lock<std::mutex>& lock, int warteMs, F bereit)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(warteMs);
    while (!bereit()) {
        if (m_Abbruch && m_Abbruch->Gesetzt())
            return false;
        const auto jetzt = std::chrono::steady_clock::now();
        if (jetzt >= ende)
            return false;
        // In slices, so that a cancel request ends the wait soon.
        const auto scheibe = m_Abbruch
                                 ? std::min<std::chrono::steady_clock::duration>(
                                       ende - jetzt, std::chrono::milliseconds(AbbruchPruefMs))
                                 : ende - jetzt;
        m_Bedingung.wait_for(lock, scheibe);
    }
    return true;
}

void TBleLink::AufLinkThread(const std::function<void()>& f)
{
    // A blocking call from the link thread to itself would deadlock. Neither a time limit nor a
    // cancel request applies here, so f should be short.
    Q_ASSERT(QThread::currentThread() != m_Thread);
    QMetaObject::invokeMethod(m_Kontext, f, Qt::BlockingQueuedConnection);
}

bool TBleLink::RadioVorhanden()
{
    bool da = false;
    AufLinkThread([this, &da] { da = m_Kit && m_Kit->RadioVorhanden(); });
    return da;
}

// Three outcomes are told apart: a report gives Fertig with the kit's code, a refused start clears
// Gestartet and sets Fertig with the start code, and a time-out or cancel leaves Gestartet true
// and Fertig false. Gestartet is therefore true from the outset and only withdrawn on refusal.
tBleAntwort TBleLink::Fuehre(tOp op, int warteMs, std::function<uint32_t(TBleKit&)> start)
{
    {
        std::lock_guard lock(m_Sperre);
        m_Offen = op;
        m_Fertig = false;
        m_Gestartet = true;
        m_Code = 0;
    }
    // Queued, not blocking, so that the time limit also covers a busy link thread. The function
    // may run after the caller has left, so start is moved into it and must own its data, as the
    // by-value captures of the operations do.
    QMetaObject::invokeMethod(
        m_Kontext,
        [this, op, start = std::move(start)] {
            {
                std::lock_guard lock(m_Sperre);
                if (m_Offen != op)
                    return; // the caller has given up already
            }
            // The kit is called without m_Sperre, because its sink methods take that mutex. A
            // factory that delivered no kit counts as a failed start with code 1.
            const uint32_t code = m_Kit ? start(*m_Kit) : 1u;
            if (code != 0) {
                {
                    std::lock_guard lock(m_Sperre);
                    // Checked again because the caller may have given up while start was running;
                    // its state must then stay untouched.
                    if (m_Offen == op) {
                        m_Gestartet = false;
                        m_Code = code;
                        m_Fertig = true;
                        m_Offen = tOp::Keine;
                    }
                }
                m_Bedingung.notify_all();
            } else if (op == tOp::Entdecken) {
                Ereignis(QStringLiteral("Discovering started"), QString(), QString());
            }
        },
        Qt::QueuedConnection);

    std::unique_lock lock(m_Sperre);
    WarteBis(lock, warteMs, [this] { return m_Fertig; });
    tBleAntwort a;
    a.Gestartet = m_Gestartet;
    a.Fertig = m_Fertig;
    a.Code = m_Code;
    // A report after this point belongs to no caller and is dropped.
    m_Offen = tOp::Keine;
    m_Fertig = false;
    return a;
}

// Completes the operation being waited for. If "connected" arrives after the caller's time ran
// out, m_Offen is Keine and the code is dropped, though the event line has already gone out.
// Clearing m_Offen also makes a second report of the same operation ineffective.
void TBleLink::Melde(tOp op, uint32_t code)
{
    {
        std::lock_guard lock(m_Sperre);
        if (m_Offen != op)
            return;
        m_Code = code;
        m_Fertig = true;
        m_Offen = tOp::Keine;
    }
    m_Bedingung.notify_all();
}

void TBleLink::Ereignis(const QString& ereignis, const QString& param, const QString& wert)
{
    // m_Adresse needs no lock: it is written in Verbinde's start function and read here, both on
    // the link thread. Before the first connect the address is empty. Do not hold m_Sperre here,
    // since the receiver is foreign code.
    if (m_Ereignisse)
        m_Ereignisse(tBleEreignis{m_Adresse, ereignis, param, wert});
}

tBleAntwort TBleLink::Entdecke(int dauerMs, int warteMs, std::vector<tBleGeraet>& geraete)
{
    const tBleAntwort a = Fuehre(tOp::Entdecken, warteMs,
                                 [dauerMs](TBleKit& kit) { return kit.StarteEntdeckung(dauerMs); });
    std::lock_guard lock(m_Sperre);
    // Fertig is tested rather than Ok, so a discovery that completed with an error code still
    // hands over the devices it reported. After a time-out the list is empty.
    geraete = a.Fertig ? m_Geraete : std::vector<tBleGeraet>{};
    return a;
}

tBleAntwort TBleLink::Verbinde(const QString& adresse, int warteMs)
{
    return Fuehre(tOp::Verbinden, warteMs, [this, adresse](TBleKit& kit) {
        // Set just before the kit starts, so that the event lines of this attempt already carry
        // the new address.
        m_Adresse = adresse;
        return kit.Verbinde(adresse);
    });
}

tBleAntwort TBleLink::LeseDienste(int warteMs, std::vector<tBleDienst>& dienste)
{
    const tBleAntwort a =
        Fuehre(tOp::Dienste, warteMs, [](TBleKit& kit) { return kit.LeseDienste(); });
    std::lock_guard lock(m_Sperre);
    dienste = a.Ok() ? m_Dienste : std::vector<tBleDienst>{};
    return a;
}

tBleAntwort TBleLink::LeseMerkmale(int dienst, int warteMs, std::vector<tBleMerkmal>& merkmale)
{
    const tBleAntwort a =
        Fuehre(tOp::Merkmale, warteMs, [dienst](TBleKit& kit) { return kit.LeseMerkmale(dienst); });
    std::lock_guard lock(m_Sperre);
    merkmale = a.Ok() ? m_Merkmale : std::vector<tBleMerkmal>{};
    return a;
}

tBleAntwort TBleLink::Abonniere(int dienst, int merkmal, int warteMs)
{
    return Fuehre(tOp::Abonnieren, warteMs,
                  [dienst, merkmal](TBleKit& kit) { return kit.Abonniere(dienst, merkmal); });
}

tBleAntwort TBleLink::Schreibe(int dienst, int merkmal, const QByteArray& wert, int warteMs)
{
    return Fuehre(tOp::Schreiben, warteMs, [dienst, merkmal, wert](TBleKit& kit) {
        return kit.Schreibe(dienst, merkmal, wert);
    });
}

void TBleLink::Trenne()
{
    AufLinkThread([this] {
        if (m_Kit)
            m_Kit->Trenne();
    });
}

// Call this before sending a command: whatever is queued now came earlier and must not be taken
// for the reply. The old values are appended to unverlangt in order of arrival, behind what it
// already holds.
void TBleLink::ErwarteBenachrichtigung(std::vector<QByteArray>* unverlangt)
{
    std::lock_guard lock(m_Sperre);
    if (unverlangt)
        unverlangt->insert(unverlangt->end(), m_Werte.begin(), m_Werte.end());
    m_Werte.clear();
}

bool TBleLink::WarteAufBenachrichtigung(int warteMs, QByteArray& wert)
{
    std::unique_lock lock(m_Sperre);
    if (!WarteBis(lock, warteMs, [this] { return !m_Werte.empty(); }))
        return false;
    // One value is taken per call, oldest first; the rest stay queued for the next wait.
    wert = m_Werte.front();
    m_Werte.pop_front();
    return true;
}

void TBleLink::GeraetGefunden(const tBleGeraet& geraet)
{
    if (m_Ereignisse)
        m_Ereignisse(
            tBleEreignis{geraet.Adresse, QStringLiteral("Device found"), QString(), geraet.Typ});
}

void TBleLink::EntdeckungFertig(uint32_t code, const std::vector<tBleGeraet>& geraete)
{
    if (geraete.empty())
        Ereignis(QStringLiteral("No BLE Device found"), QString(), QString());
    Ereignis(QStringLiteral("Discovering completed"), QStringLiteral("Error"), BLE_CodeText(code));
    {
        // The list is stored before Melde wakes the caller, who copies it straight away. A late
        // report finds m_Offen changed and leaves the list alone.
        std::lock_guard lock(m_Sperre);
        if (m_Offen == tOp::Entdecken)
            m_Geraete = geraete;
    }
    Melde(tOp::Entdecken, code);
}

void TBleLink::Verbunden(uint32_t code)
{
    // The event goes out first, so the receiver has handled it, including its connected flag,
    // before the waiting caller continues.
    Ereignis(QStringLiteral("Connected"), QStringLiteral("Error"), BLE_CodeText(code));
    Melde(tOp::Verbinden, code);
}

void TBleLink::Getrennt(uint32_t grund)
{
    // No Melde here: a disconnect completes no operation, so a wait in progress ends by its own
    // report, its time limit or a cancel.
    Ereignis(QStringLiteral("Disconnected"), QStringLiteral("Reason"), BLE_CodeText(grund));
}

void TBleLink::DiensteGelesen(uint32_t code, const std::vector<tBleDienst>& dienste)
{
    {
        std::lock_guard lock(m_Sperre);
        if (m_Offen == tOp::Dienste)
            m_Dienste = dienste;
    }
    Melde(tOp::Dienste, code);
}

void TBleLink::MerkmaleGelesen(uint32_t code, const std::vector<tBleMerkmal>& merkmale)
{
    {
        std::lock_guard lock(m_Sperre);
        if (m_Offen == tOp::Merkmale)
            m_Merkmale = merkmale;
    }
    Melde(tOp::Merkmale, code);
}

void TBleLink::Abonniert(uint32_t code)
{
    Melde(tOp::Abonnieren, code);
}

void TBleLink::Geschrieben(uint32_t code)
{
    Melde(tOp::Schreiben, code);
}

void TBleLink::WertGeaendert(int merkmal, const QByteArray& wert)
{
    // Bounded: nobody may be waiting while the unit keeps talking.
    constexpr std::size_t hoechstens = 64;
    {
        std::lock_guard lock(m_Sperre);
        // When 64 values are waiting, the oldest is dropped for the new one, so a late reader gets
        // the most recent 64.
        if (m_Werte.size() == hoechstens)
            m_Werte.pop_front();
        m_Werte.push_back(wert);
    }
    m_Bedingung.notify_all();
    Ereignis(QStringLiteral("ValueChanged"), QStringLiteral("Handle"),
             QStringLiteral("%1").arg(merkmal, 4, 16, QLatin1Char('0')).toUpper());
    QString hex;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. The bytes 01
    // and FF become "$01$FF".
    for (char c : wert)
        hex += QStringLiteral("$%1")
                   .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'))
                   .toUpper();
    Ereignis(QStringLiteral("ValueChanged"), QStringLiteral("Value"), hex);
}
