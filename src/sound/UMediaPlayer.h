// The player of the running program: QMediaPlayer with a QAudioOutput (volume = level / 1000).
//
// Threading: the audio tools call a player from the window thread, the sequence threads and
// the add-on handler threads. The Qt objects live on the application's thread (they need its
// event loop for their state); every call from another thread is handed over as a queued call
// and returns at once. The state a caller asks for (playing, length, position) is kept in
// atomics that the Qt objects' signals update, plus a "requested" flag that Play sets at once,
// so a sound that is still being loaded already counts as playing.
#pragma once

#include "sound/UPlayer.h"

#include <memory>

class TMediaPlayerKern;

class TMediaPlayer final : public TPlayer
{
public:
    TMediaPlayer();
    ~TMediaPlayer() override;

    bool Open(const QString& datei) override;
    void Play() override;
    void Stop() override;
    void Close() override;
    void Rewind() override;
    void SetVolume(int volume) override;
    int GetVolume() const override;
    bool IsPlaying() const override;
    qint64 GetLength() const override;
    qint64 GetPosition() const override;

    struct TZustand;

private:
    std::shared_ptr<TZustand> m_Zustand;
    TMediaPlayerKern* m_Kern = nullptr; // on the application's thread; freed there
};
