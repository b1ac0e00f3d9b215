// Picture tiles read off the window thread. A worker thread reads each requested picture
// through the picture gate (TGrafikHelper::LadeBildInImageList: thumbnail first, bounded, read
// at the tile's size) into a QImage and hands it to the thread the loader lives on through the
// signal Geladen; that thread makes it a pixmap and shows it.
//
// Requests wait newest first: the rows the user looks at now come before those scrolled past.
// At most MaxWartend wait; beyond that the oldest is dropped and reported by Verworfen (a view
// that shows its row again asks again). Asking again for a waiting key moves it to the front.
//
// Threading: Anfordern, Verwerfen and the destructor on the loader's own thread; the worker
// starts with the first request and is stopped and joined by the destructor (the tile it is
// reading is finished first, no other).
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>

// What one tile shows: the picture, or the standard picture where it is empty or unreadable,
// fitted into Breite x Hoehe on a transparent background, with the inactive mark and the
// service light (1, 2, 3) as TGrafikHelper::ErzeugeKachel draws them.
struct tKachelAuftrag
{
    QString Datei;
    QString StandardBild;
    int Breite = 100;
    int Hoehe = 100;
    int Ampel = 0;
    bool Markiert = false;
};

class TKachelLader : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxWartend = 256;

    explicit TKachelLader(QObject* parent = nullptr);
    ~TKachelLader() override;
    TKachelLader(const TKachelLader&) = delete;
    TKachelLader& operator=(const TKachelLader&) = delete;

    // Reads the tile for the key; Geladen follows once it is read (not for a dropped request).
    void Anfordern(quint64 schluessel, const tKachelAuftrag& auftrag);
    // Drops every request still waiting (a list filled anew), and the tiles read for them that
    // have not arrived yet: keys of the new list may name other rows than the old one's.
    void Verwerfen();
    // Requests waiting, the one being read not counted.
    int Wartend() const;

    // The tile as the worker reads it; any thread.
    static QImage LeseKachel(const tKachelAuftrag& auftrag);

signals:
    void Geladen(quint64 schluessel, const QImage& kachel);
    // A request dropped because too many waited (not those of Verwerfen).
    void Verworfen(quint64 schluessel);

private:
    void Arbeite();

    struct tWartend
    {
        std::list<quint64>::iterator Platz;
        tKachelAuftrag Auftrag;
    };
    mutable std::mutex m_Sperre;
    std::condition_variable m_Signal;
    std::list<quint64> m_Reihe; // newest first
    std::unordered_map<quint64, tWartend> m_Wartend;
    bool m_Ende = false;
    // Counts Verwerfen calls; a tile read for an older round is not delivered.
    quint64 m_Runde = 0;
    std::thread m_Arbeiter;
};
