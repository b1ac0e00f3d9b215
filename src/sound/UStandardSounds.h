// The program's own default sounds: the sound files the default audio items name
// ("LwRundensound.wav", "LwStartschuss.wav", ...), synthesised here from tones and noise, so a
// fresh data folder plays a lap, start-shot and start-light sound without any file brought in
// from elsewhere. Each sound differs from the others; all are short 16-bit mono WAV files.
//
// The install-data step writes them into the data folder's "Sounds" folder where a file of that
// name (in any letter case) is missing; a file the user put there is never replaced.
//
// Threading: pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sample rate of the generated files.
inline constexpr int StandardSoundRate = 44100;

// The file names, in the order of the audio events that use them.
QStringList StandardSoundDateien();

// The WAV file of one default sound (name compared without regard to letter case); empty for a
// name that is not a default sound. The same name always gives the same bytes.
QByteArray ErzeugeStandardSound(const QString& datei);

// Writes every default sound that `soundOrdner` lacks (creating the folder). The number written,
// or -1 with the reason in `fehler` when the folder or a file could not be written.
int LegeStandardSoundsAn(const QString& soundOrdner, QString* fehler = nullptr);
