// A player of one sound file. The audio tools keep one per playing sound; tests put a
// recording player in place of the real one (TAudioTools::SetzePlayerFabrik).
//
// Threading: a player is used by one thread at a time (the audio tools call it under their
// sounds lock); an implementation that needs a particular thread hands the work over itself.
#pragma once

#include <QString>
#include <QtGlobal>

class TPlayer
{
public:
    virtual ~TPlayer();

    // Opens the file, closing what was open. False when the file cannot be opened.
    virtual bool Open(const QString& datei) = 0;
    // Plays from the current position without waiting.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    // Back to the start.
    virtual void Rewind() = 0;
    // 0..1000 (values outside are clamped).
    virtual void SetVolume(int volume) = 0;
    virtual int GetVolume() const = 0;
    // True from Play until the sound ended, was stopped or failed. Taken from the player's
    // state, never from position and length (both are 0 until the file is loaded).
    virtual bool IsPlaying() const = 0;
    // Milliseconds; 0 while unknown.
    virtual qint64 GetLength() const = 0;
    virtual qint64 GetPosition() const = 0;
};
