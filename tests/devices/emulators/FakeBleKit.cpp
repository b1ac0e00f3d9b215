/*
 * Plays a radio and one unit to the link: each request is taken or refused by its return value,
 * and what comes of it is reported later through Senke by a timer on the kit's context object.
 * Settings, counters and the log of writes sit in the shared TFakeBle behind its mutex, while the
 * connection state sits in the kit and belongs to the link thread. A write takes the longest way:
 * it is logged, reported, answered by the unit, passed through the line fault and then through the
 * queue that keeps notifications in order.
 */
#include "FakeBleKit.h"

#include "devices/cu/UCuCodec.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <deque>
#include <utility>

namespace {

class TFakeBleKit final : public TBleKit
{
public:
    explicit TFakeBleKit(std::shared_ptr<TFakeBle> ble) : m_Ble(std::move(ble))
    {
        // The callback captures this kit, so it may run only while the kit lives; Weg posts it to
        // m_Kontext, and a posted call dies with that object.
        m_Ble->MeldeKit(&m_Kontext, [this] { VomGeraetGetrennt(); });
    }
    // Runs before m_Kontext is destroyed, and under the same lock as Weg, so Weg cannot post to a
    // context that is gone.
    ~TFakeBleKit() override { m_Ble->VergissKit(&m_Kontext); }

    bool RadioVorhanden() override { return m_Ble->Einstellungen().RadioDa; }

    uint32_t StarteEntdeckung(int) override
    {
        // A copy: a Setze after this point does not change what this discovery finds.
        const tFakeBleEinstellungen e = m_Ble->Einstellungen();
        if (!e.RadioDa)
            return 1;
        if (e.EntdeckungStartFehler != 0)
            return e.EntdeckungStartFehler;
        if (e.EntdeckungEndetNicht)
            return 0;
        // Each unit is reported singly first, then the whole list once more with the completion.
        Spaeter([this, e] {
            for (const tBleGeraet& g : e.Geraete)
                Senke->GeraetGefunden(g);
            Senke->EntdeckungFertig(0, e.Geraete);
        });
        return 0;
    }

    uint32_t Verbinde(const QString&) override
    {
        const tFakeBleEinstellungen e = m_Ble->Einstellungen();
        m_Ble->NotiereVerbinden();
        if (e.VerbindenStartFehler != 0)
            return e.VerbindenStartFehler;
        // A new connect starts without the old subscription. m_Verbunden turns true only with the
        // report, so a Weg before that yields no "Disconnected".
        m_Abonniert = false;
        m_Verbunden = false;
        if (!e.KeinVerbundenEreignis && !e.AusserReichweite)
            Spaeter([this, e] {
                // Gone meanwhile: the connect never completes.
                if (m_Ble->Einstellungen().AusserReichweite)
                    return;
                m_Verbunden = e.VerbindenFehler == 0;
                Senke->Verbunden(e.VerbindenFehler);
            });
        return 0;
    }

    uint32_t LeseDienste() override
    {
        const tFakeBleEinstellungen e = m_Ble->Einstellungen();
        std::vector<tBleDienst> dienste;
        for (int i = 0; i < e.Dienste; ++i) {
            tBleDienst d;
            const bool lang = i == 2 && e.DritterDienstLang;
            d.IstKurz = !lang;
            // Short UUIDs count up from 1800: i = 1 gives "1801". With the default settings i = 2
            // gets the long one instead.
            d.UUID = lang ? QStringLiteral("{39df7777-b1b4-b90b-57f1-7144ae4e4a6a}")
                          : QStringLiteral("18%1").arg(i, 2, 10, QLatin1Char('0'));
            d.Handle = i + 1;
            dienste.push_back(d);
        }
        Spaeter([this, dienste] { Senke->DiensteGelesen(0, dienste); });
        return 0;
    }

    uint32_t LeseMerkmale(int) override
    {
        const tFakeBleEinstellungen e = m_Ble->Einstellungen();
        std::vector<tBleMerkmal> merkmale;
        for (int i = 0; i < e.Merkmale; ++i) {
            tBleMerkmal m;
            m.UUID = QStringLiteral("{39df8888-b1b4-b90b-57f1-7144ae4e4a6%1}").arg(i);
            // With the default false, i = 0 compares true with false and is the writable one, and
            // i = 1 compares false with false and notifies. With true it is the other way round.
            m.Benachrichtigend = (i == 0) == e.ErstesBenachrichtigend;
            m.OhneAntwort = !m.Benachrichtigend;
            merkmale.push_back(m);
        }
        m_Benachrichtigend = e.ErstesBenachrichtigend ? 0 : 1;
        Spaeter([this, merkmale] { Senke->MerkmaleGelesen(0, merkmale); });
        return 0;
    }

    uint32_t Abonniere(int, int merkmal) override
    {
        const uint32_t fehler = m_Ble->Einstellungen().AbonnierenFehler;
        // Subscribing to another characteristic still reports success, but no notification will
        // follow.
        m_Abonniert = fehler == 0 && merkmal == m_Benachrichtigend;
        Spaeter([this, fehler] { Senke->Abonniert(fehler); });
        return 0;
    }

    uint32_t Schreibe(int, int, const QByteArray& wert) override
    {
        const uint32_t fehler = m_Ble->Einstellungen().SchreibFehler;
        // Logged before the outcome is known, so Geschrieben() also lists writes that are reported
        // as failed.
        m_Ble->NotiereSchreiben(wert);
        Spaeter([this, fehler, wert] {
            Senke->Geschrieben(fehler);
            // Checked after the report, because its receiver may have called Trenne from within
            // it. A failed write never reaches the unit.
            if (fehler != 0 || !m_Abonniert)
                return;
            const auto antwort = m_Ble->Einheit().BleBefehl(wert);
            if (!antwort)
                return;
            const int ms = m_Ble->Einstellungen().AntwortMs;
            if (ms <= 0) {
                for (const QByteArray& n : m_Ble->Leitung(*antwort))
                    Benachrichtige(n);
                return;
            }
            // The unit has already carried out the command; only its answer waits. The
            // subscription is checked again because the link may have ended meanwhile.
            QTimer::singleShot(ms, Qt::PreciseTimer, &m_Kontext, [this, a = *antwort] {
                if (m_Abonniert)
                    for (const QByteArray& n : m_Ble->Leitung(a))
                        Benachrichtige(n);
            });
        });
        return 0;
    }

    void Trenne() override
    {
        m_Ble->NotiereTrennen();
        // Cleared at once and not with the report, so answers still waiting on a timer are
        // dropped.
        m_Abonniert = false;
        m_Verbunden = false;
        Spaeter([this] { Senke->Getrennt(0x13); });
    }

    // The link keeps the notifications' order: one held back (the unit's late pass) holds
    // back those behind it.
    void Benachrichtige(const QByteArray& n)
    {
        // With StauMs = 200, a pass waits 200 ms; an answer arriving 50 ms later has no delay of
        // its own but finds the queue occupied, joins it and goes out right behind the pass.
        const int stau = m_Ble->NimmStau(n);
        if (m_Stau.empty() && stau == 0) {
            Senke->WertGeaendert(m_Benachrichtigend, n);
            return;
        }
        m_Stau.push_back(n);
        if (stau == 0)
            return;
        QTimer::singleShot(stau, &m_Kontext, [this] {
            while (!m_Stau.empty()) {
                const QByteArray w = m_Stau.front();
                m_Stau.pop_front();
                // Checked for each entry, as a report may end the subscription; the rest is then
                // discarded, so the queue still ends up empty.
                if (m_Abonniert)
                    Senke->WertGeaendert(m_Benachrichtigend, w);
            }
        });
    }

    // On the link thread: the unit ended the link (supervision time-out).
    void VomGeraetGetrennt()
    {
        // Only a standing connection is reported as ended; after Trenne, or before "Connected",
        // the call stays silent.
        const bool war = m_Verbunden;
        m_Abonniert = false;
        m_Verbunden = false;
        if (war)
            Senke->Getrennt(0x08);
    }

private:
    template <typename F> void Spaeter(F&& f)
    {
        // Even a delay of 0 goes through the event loop, so a request has returned before its
        // report comes. With m_Kontext as context, timers still pending when the kit goes are
        // dropped and never touch a dead kit.
        QTimer::singleShot(m_Ble->Einstellungen().VerzoegerungMs, &m_Kontext, std::forward<F>(f));
    }

    std::shared_ptr<TFakeBle> m_Ble;
    QObject m_Kontext; // made on the link thread with the kit
    bool m_Abonniert = false;
    bool m_Verbunden = false;
    std::deque<QByteArray> m_Stau;
    int m_Benachrichtigend = 1;
};

} // namespace

tFakeBleEinstellungen TFakeBle::Einstellungen() const
{
    std::lock_guard lock(m_Sperre);
    return m_Einstellungen;
}

void TFakeBle::Setze(const tFakeBleEinstellungen& e)
{
    std::lock_guard lock(m_Sperre);
    m_Einstellungen = e;
}

std::vector<QByteArray> TFakeBle::Geschrieben() const
{
    std::lock_guard lock(m_Sperre);
    return m_Geschrieben;
}

int TFakeBle::Verbindungen() const
{
    std::lock_guard lock(m_Sperre);
    return m_Verbindungen;
}

int TFakeBle::Trennungen() const
{
    std::lock_guard lock(m_Sperre);
    return m_Trennungen;
}

void TFakeBle::NotiereSchreiben(const QByteArray& wert)
{
    std::lock_guard lock(m_Sperre);
    m_Geschrieben.push_back(wert);
}

void TFakeBle::NotiereVerbinden()
{
    std::lock_guard lock(m_Sperre);
    ++m_Verbindungen;
}

void TFakeBle::NotiereTrennen()
{
    std::lock_guard lock(m_Sperre);
    ++m_Trennungen;
}

void TFakeBle::Weg()
{
    std::lock_guard lock(m_Sperre);
    m_Einstellungen.AusserReichweite = true;
    // Queued, so the kit's state changes on its own thread and the callback does not run under
    // this lock. Without a kit only the flag is set.
    if (m_KitKontext)
        QMetaObject::invokeMethod(m_KitKontext, m_KitGetrennt, Qt::QueuedConnection);
}

void TFakeBle::Zurueck()
{
    std::lock_guard lock(m_Sperre);
    // Does not reconnect by itself; it only lets the next Verbinde complete.
    m_Einstellungen.AusserReichweite = false;
}

void TFakeBle::SetzeLeitung(tLeitung stoerung)
{
    std::lock_guard lock(m_Sperre);
    m_Leitung = std::move(stoerung);
}

std::vector<QByteArray> TFakeBle::Leitung(const QByteArray& wert) const
{
    // The fault is copied and run outside the lock, because it may call methods here that take the
    // same non-recursive mutex.
    tLeitung leitung;
    {
        std::lock_guard lock(m_Sperre);
        leitung = m_Leitung;
    }
    if (!leitung)
        return {wert};
    return leitung(wert);
}

int TFakeBle::NimmStau(const QByteArray& wert)
{
    std::lock_guard lock(m_Sperre);
    // A pass is told by its length alone; other notifications leave StauMs for the next one.
    if (wert.size() != CU_EREIGNIS_LAENGE)
        return 0;
    return std::exchange(m_Einstellungen.StauMs, 0);
}

void TFakeBle::MeldeKit(QObject* kontext, std::function<void()> getrennt)
{
    std::lock_guard lock(m_Sperre);
    m_KitKontext = kontext;
    m_KitGetrennt = std::move(getrennt);
}

void TFakeBle::VergissKit(QObject* kontext)
{
    std::lock_guard lock(m_Sperre);
    // A new kit may have registered before the old one is destroyed; the old one must not remove
    // its successor.
    if (m_KitKontext != kontext)
        return;
    m_KitKontext = nullptr;
    m_KitGetrennt = {};
}

tBleKitFabrik TFakeBle::Fabrik()
{
    // Needs a TFakeBle already owned by a shared_ptr, otherwise shared_from_this throws. The
    // factory and its kits keep it alive, but not the unit, which it holds by reference.
    std::shared_ptr<TFakeBle> selbst = shared_from_this();
    return [selbst] { return std::unique_ptr<TBleKit>(std::make_unique<TFakeBleKit>(selbst)); };
}
