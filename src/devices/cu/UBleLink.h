// The Bluetooth LE link: one kit (UBleKit.h) in a thread of its own with an event loop, and
// blocking calls with deadlines for the thread that drives the Control Unit. No call pumps
// the window's message loop; a call that runs out of time returns, and a report that comes
// later is dropped.
//
// Every kit report becomes an event line (address, event, param, value) handed to the event
// handler on the link thread: "Discovering started", "Device found", "Discovering completed"
// (or "No BLE Device found" first), "Connected" (param "Error"), "Disconnected" (param
// "Reason"), "ValueChanged" (param "Handle", then param "Value").
//
// Threading: the blocking calls may come from any one thread at a time (not from the link
// thread). Notifications are queued under the link's mutex.
#pragma once

#include "devices/cu/UBleKit.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class QObject;
class TCuAbbruch;
class QThread;

struct tBleEreignis
{
    QString Adresse;
    QString Ereignis;
    QString Param;
    QString Wert;
};

// The outcome of one blocking call.
struct tBleAntwort
{
    bool Gestartet = false; // the kit took the operation (else Code says why it did not)
    bool Fertig = false;    // the report came before the deadline
    uint32_t Code = 0;      // the kit's code, 0 for success
    bool Ok() const { return Gestartet && Fertig && Code == 0; }
};

class TBleLink final : private TBleKitSenke
{
public:
    using tEreignisse = std::function<void(const tBleEreignis&)>;
    // A set cancel request (not owned, may be nullptr) ends every wait within
    // AbbruchPruefMs, as a time-out.
    TBleLink(tBleKitFabrik fabrik, tEreignisse ereignisse = {},
             const TCuAbbruch* abbruch = nullptr);
    static constexpr int AbbruchPruefMs = 50;
    ~TBleLink() override;
    TBleLink(const TBleLink&) = delete;
    TBleLink& operator=(const TBleLink&) = delete;

    bool RadioVorhanden();
    tBleAntwort Entdecke(int dauerMs, int warteMs, std::vector<tBleGeraet>& geraete);
    tBleAntwort Verbinde(const QString& adresse, int warteMs);
    tBleAntwort LeseDienste(int warteMs, std::vector<tBleDienst>& dienste);
    tBleAntwort LeseMerkmale(int dienst, int warteMs, std::vector<tBleMerkmal>& merkmale);
    tBleAntwort Abonniere(int dienst, int merkmal, int warteMs);
    tBleAntwort Schreibe(int dienst, int merkmal, const QByteArray& wert, int warteMs);
    void Trenne();

    // Forgets the notifications that came so far (handing them to `unverlangt` when given,
    // oldest first): the next wait takes only later ones.
    void ErwarteBenachrichtigung(std::vector<QByteArray>* unverlangt = nullptr);
    // The next notification, or false after warteMs.
    bool WarteAufBenachrichtigung(int warteMs, QByteArray& wert);

private:
    enum class tOp { Keine, Entdecken, Verbinden, Dienste, Merkmale, Abonnieren, Schreiben };

    // Runs `start` on the link thread as operation `op` and waits for its report.
    tBleAntwort Fuehre(tOp op, int warteMs, std::function<uint32_t(TBleKit&)> start);
    void Melde(tOp op, uint32_t code);
    void Ereignis(const QString& ereignis, const QString& param, const QString& wert);
    // Runs f on the link thread and waits until it ran.
    void AufLinkThread(const std::function<void()>& f);
    // Waits on m_Bedingung until `bereit` holds, warteMs pass or the cancel request is set.
    template <typename F> bool WarteBis(std::unique_lock<std::mutex>& lock, int warteMs, F bereit);

    void GeraetGefunden(const tBleGeraet& geraet) override;
    void EntdeckungFertig(uint32_t code, const std::vector<tBleGeraet>& geraete) override;
    void Verbunden(uint32_t code) override;
    void Getrennt(uint32_t grund) override;
    void DiensteGelesen(uint32_t code, const std::vector<tBleDienst>& dienste) override;
    void MerkmaleGelesen(uint32_t code, const std::vector<tBleMerkmal>& merkmale) override;
    void Abonniert(uint32_t code) override;
    void Geschrieben(uint32_t code) override;
    void WertGeaendert(int merkmal, const QByteArray& wert) override;

    QThread* m_Thread = nullptr;
    QObject* m_Kontext = nullptr;   // lives on m_Thread; posted work runs through it
    std::unique_ptr<TBleKit> m_Kit; // used on the link thread only
    tEreignisse m_Ereignisse;
    const TCuAbbruch* m_Abbruch = nullptr;
    QString m_Adresse; // link thread: the address last connected to

    // Guarded by m_Sperre: the one open operation and its results, the notifications.
    std::mutex m_Sperre;
    std::condition_variable m_Bedingung;
    tOp m_Offen = tOp::Keine;
    bool m_Fertig = false;
    bool m_Gestartet = false;
    uint32_t m_Code = 0;
    std::vector<tBleGeraet> m_Geraete;
    std::vector<tBleDienst> m_Dienste;
    std::vector<tBleMerkmal> m_Merkmale;
    std::deque<QByteArray> m_Werte;
};

// The address as 12 hexadecimal digits, as the link reports it.
QString BLE_AdressText(uint64_t adresse);
// "0x" + 8 hexadecimal digits.
QString BLE_CodeText(uint32_t code);
