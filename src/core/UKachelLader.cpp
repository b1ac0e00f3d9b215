/*
 * Queues tile requests for one worker thread and returns each image through a queued call to the
 * loader's thread. The list holds the order and the map the job of each waiting key; both change
 * together under the mutex. A round number taken with each job lets late tiles of a cleared queue
 * be discarded.
 */
#include "core/UKachelLader.h"

#include "core/UBilder.h"

#include <QList>

#include <vector>

TKachelLader::TKachelLader(QObject* parent) : QObject(parent) {}

TKachelLader::~TKachelLader()
{
    {
        std::lock_guard<std::mutex> sperre(m_Sperre);
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        m_Ende = true;
        m_Reihe.clear();
        m_Wartend.clear();
    }
    m_Signal.notify_all();
    // Joined before QObject's destructor removes the tiles posted meanwhile.
    if (m_Arbeiter.joinable())
        m_Arbeiter.join();
}

QImage TKachelLader::LeseKachel(const tKachelAuftrag& auftrag)
{
    // A helper of its own: it keeps no state, and the program-wide one may go at shutdown.
    const TGrafikHelper grafik;
    QList<QImage> eine;
    grafik.LadeBildInImageList(eine, auftrag.Breite, auftrag.Hoehe, auftrag.Datei,
                               auftrag.StandardBild, auftrag.Ampel, auftrag.Markiert);
    return eine.isEmpty() ? QImage() : eine.first();
}

void TKachelLader::Anfordern(quint64 schluessel, const tKachelAuftrag& auftrag)
{
    std::vector<quint64> verworfen;
    {
        std::lock_guard<std::mutex> sperre(m_Sperre);
        auto da = m_Wartend.find(schluessel);
        if (da != m_Wartend.end()) {
            // Splicing moves the node without invalidating the stored iterator; the job queued
            // first stays in place.
            m_Reihe.splice(m_Reihe.begin(), m_Reihe, da->second.Platz);
            return;
        }
        m_Reihe.push_front(schluessel);
        m_Wartend.emplace(schluessel, tWartend{m_Reihe.begin(), auftrag});
        // The new key is at the front, so request 257 pushes out the oldest one, not itself.
        while (int(m_Reihe.size()) > MaxWartend) {
            verworfen.push_back(m_Reihe.back());
            m_Wartend.erase(m_Reihe.back());
            m_Reihe.pop_back();
        }
        if (!m_Arbeiter.joinable())
            m_Arbeiter = std::thread([this] { Arbeite(); });
    }
    m_Signal.notify_one();
    // Emitted after the mutex is released: a directly connected slot may call Anfordern again,
    // which would otherwise deadlock.
    for (const quint64 s : verworfen)
        emit Verworfen(s);
}

void TKachelLader::Verwerfen()
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    m_Reihe.clear();
    m_Wartend.clear();
    ++m_Runde;
}

int TKachelLader::Wartend() const
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    return int(m_Reihe.size());
}

void TKachelLader::Arbeite()
{
    for (;;) {
        quint64 schluessel = 0;
        quint64 runde = 0;
        tKachelAuftrag auftrag;
        {
            std::unique_lock<std::mutex> sperre(m_Sperre);
            m_Signal.wait(sperre, [this] { return m_Ende || !m_Reihe.empty(); });
            if (m_Ende)
                return;
            schluessel = m_Reihe.front();
            m_Reihe.pop_front();
            auto it = m_Wartend.find(schluessel);
            auftrag = std::move(it->second.Auftrag);
            // From here the key no longer counts as waiting, so asking for it during the read
            // queues it again.
            m_Wartend.erase(it);
            runde = m_Runde;
        }
        const QImage kachel = LeseKachel(auftrag);
        QMetaObject::invokeMethod(
            this,
            [this, schluessel, runde, kachel] {
                {
                    std::lock_guard<std::mutex> sperre(m_Sperre);
                    // A job taken in round 3 and finished after Verwerfen raised it to 4 ends
                    // here.
                    if (runde != m_Runde)
                        return;
                }
                emit Geladen(schluessel, kachel);
            },
            Qt::QueuedConnection);
    }
}
