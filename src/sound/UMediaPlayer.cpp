/*
 * Plays one sound file through Qt Multimedia for callers on different threads. TMediaPlayer checks
 * the file and sets the shared state on the caller's thread, then hands the Qt work as a task to
 * TMediaPlayerKern, which runs it on its own thread. Signals of the QMediaPlayer write back into
 * the same state, and the getters read only that. Tasks from one caller run in the order they were
 * given, so Open, SetVolume and Play take effect in that sequence.
 */
#include "sound/UMediaPlayer.h"

#include "core/ULogFileHelper.h"
#include "sound/UAudioTools.h"
#include "sound/USoundPruefung.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>

// Held by shared_ptr from the player, its kernel object and queued tasks, because the latter two
// can outlive the TMediaPlayer.
struct TMediaPlayer::TZustand
{
    std::atomic<bool> Angefordert{false}; // Play was called and the player has not taken it yet
    std::atomic<bool> Spielt{false};      // the player's state is "playing"
    std::atomic<qint64> Laenge{0};
    std::atomic<qint64> Position{0};
    std::atomic<int> Lautstaerke{1000};
};

// The Qt side of one player; lives on the application's thread and creates its QMediaPlayer
// there on first use.
class TMediaPlayerKern : public QObject
{
public:
    explicit TMediaPlayerKern(std::shared_ptr<TMediaPlayer::TZustand> zustand)
        : m_Zustand(std::move(zustand))
    {
    }

    // Runs `aufgabe` on this object's thread: at once when the caller is on it, else queued.
    void Fuehreaus(std::function<void(TMediaPlayerKern&)> aufgabe)
    {
        // Qt drops calls still queued for an object that is deleted, so the captured this is not
        // used after the destructor.
        QMetaObject::invokeMethod(
            this, [this, aufgabe = std::move(aufgabe)] { aufgabe(*this); }, Qt::AutoConnection);
    }

    // Call only from a task on this object's thread: the Qt objects are created here and belong to
    // the thread that creates them.
    QMediaPlayer& Player()
    {
        if (!m_Player) {
            m_Ausgabe = new QAudioOutput(this);
            m_Player = new QMediaPlayer(this);
            m_Player->setAudioOutput(m_Ausgabe);
            // Takes over a level set before the player existed; level 250 becomes 0.25.
            m_Ausgabe->setVolume(float(m_Zustand->Lautstaerke.load()) / 1000.0f);
            connect(m_Player, &QMediaPlayer::playbackStateChanged, this,
                    [this](QMediaPlayer::PlaybackState s) {
                        // Spielt is set before Angefordert is cleared. In the other order
                        // IsPlaying could see both false for a moment, and the sound tools would
                        // free a sound that has just begun.
                        m_Zustand->Spielt = s == QMediaPlayer::PlayingState;
                        if (s == QMediaPlayer::PlayingState)
                            m_Zustand->Angefordert = false;
                    });
            connect(m_Player, &QMediaPlayer::mediaStatusChanged, this,
                    [this](QMediaPlayer::MediaStatus s) {
                        // Media that ends or proves invalid may never report "playing"; without
                        // this the request would stay set and a sequence would wait on it.
                        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
                            m_Zustand->Angefordert = false;
                    });
            connect(m_Player, &QMediaPlayer::durationChanged, this,
                    [this](qint64 ms) { m_Zustand->Laenge = ms; });
            connect(m_Player, &QMediaPlayer::positionChanged, this,
                    [this](qint64 ms) { m_Zustand->Position = ms; });
            connect(m_Player, &QMediaPlayer::errorOccurred, this,
                    [this](QMediaPlayer::Error, const QString& text) {
                        m_Zustand->Angefordert = false;
                        m_Zustand->Spielt = false;
                        const QString pfad = m_Player->source().toLocalFile();
                        TAudioTools::LogSoundFehler(
                            pfad, QStringLiteral("Sound %1 kann nicht abgespielt werden: %2")
                                      .arg(pfad, text));
                    });
        }
        return *m_Player;
    }

    // Null until Player() has run once.
    QAudioOutput* Ausgabe() const { return m_Ausgabe; }

private:
    std::shared_ptr<TMediaPlayer::TZustand> m_Zustand;
    // Both objects are children of this one and are deleted with it.
    QMediaPlayer* m_Player = nullptr;
    QAudioOutput* m_Ausgabe = nullptr;
};

TMediaPlayer::TMediaPlayer()
    : m_Zustand(std::make_shared<TZustand>()), m_Kern(new TMediaPlayerKern(m_Zustand))
{
    // Moved while still without children and signals, since Player() creates these later. Without
    // an application object it stays on the creating thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_Kern->moveToThread(app->thread());
}

TMediaPlayer::~TMediaPlayer()
{
    // On the kernel's own thread it can be deleted directly; from another thread that would
    // destroy Qt objects while their thread may be using them.
    if (m_Kern->thread() == QThread::currentThread())
        delete m_Kern;
    else
        m_Kern->deleteLater(); // after the calls queued before it
}

bool TMediaPlayer::Open(const QString& datei)
{
    const QFileInfo info(datei);
    if (!info.isFile() || !info.isReadable())
        return false;
    // The back end decodes whatever it is given: a huge, cut or foreign file never reaches it.
    if (const TSoundPruefung p = PruefeSoundDatei(info.absoluteFilePath()); !p.Ok()) {
        TAudioTools::LogSoundFehler(datei, SoundNichtAbgespieltText(datei, p));
        return false;
    }
    // Reset at once rather than in the task, so the getters do not report the previous file while
    // the change is queued.
    m_Zustand->Angefordert = false;
    m_Zustand->Spielt = false;
    m_Zustand->Laenge = 0;
    m_Zustand->Position = 0;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    m_Kern->Fuehreaus([url](TMediaPlayerKern& k) {
        k.Player().stop();
        k.Player().setSource(url);
    });
    // True means that the file passed the checks above; a decoding error shows up later through
    // errorOccurred.
    return true;
}

void TMediaPlayer::Play()
{
    // Set before the task is handed over, so IsPlaying is true as soon as Play returns, even if
    // the application's thread is busy.
    m_Zustand->Angefordert = true;
    m_Kern->Fuehreaus([z = m_Zustand](TMediaPlayerKern& k) {
        if (!z->Angefordert)
            return; // stopped before the player got to it
        k.Player().play();
        // Until the player reports "playing" (or the end, or an error) the sound counts as
        // playing through the request.
        if (k.Player().playbackState() == QMediaPlayer::PlayingState) {
            z->Spielt = true;
            z->Angefordert = false;
        }
    });
}

void TMediaPlayer::Stop()
{
    // Clearing the request here also cancels a Play that is still queued, because its task tests
    // the flag before it starts the player.
    m_Zustand->Angefordert = false;
    m_Zustand->Spielt = false;
    m_Kern->Fuehreaus([](TMediaPlayerKern& k) { k.Player().stop(); });
}

void TMediaPlayer::Close()
{
    Stop();
    m_Kern->Fuehreaus([](TMediaPlayerKern& k) { k.Player().setSource(QUrl()); });
}

void TMediaPlayer::Rewind()
{
    m_Zustand->Position = 0;
    m_Kern->Fuehreaus([](TMediaPlayerKern& k) { k.Player().setPosition(0); });
}

void TMediaPlayer::SetVolume(int volume)
{
    m_Zustand->Lautstaerke = qBound(0, volume, 1000);
    m_Kern->Fuehreaus([z = m_Zustand](TMediaPlayerKern& k) {
        // Called for its side effect: it creates the output that Ausgabe() returns. The level is
        // read when the task runs, so of several queued changes the latest one counts.
        k.Player();
        k.Ausgabe()->setVolume(float(z->Lautstaerke.load()) / 1000.0f);
    });
}

int TMediaPlayer::GetVolume() const
{
    return m_Zustand->Lautstaerke;
}

bool TMediaPlayer::IsPlaying() const
{
    // Angefordert has to be read first: whoever hands over to "playing" sets Spielt before
    // clearing it, so a sound changing over is not missed.
    return m_Zustand->Angefordert || m_Zustand->Spielt;
}

qint64 TMediaPlayer::GetLength() const
{
    return m_Zustand->Laenge;
}

qint64 TMediaPlayer::GetPosition() const
{
    return m_Zustand->Position;
}
