// The gate every sound file passes before Qt Multimedia decodes it: the player's files (sounds
// of "Sounds", of add-ons and scripts) and the files the user takes into "Sounds".
//
// A file is looked at, never decoded: its size against a bound, then the header of the formats
// the program plays (WAV, MP3, Ogg with Vorbis, Opus, FLAC or Speex), recognised by content, not
// by the name's extension. A WAV's chunks are walked (its "fmt " must describe a playable stream
// and its "data" must be in the file), an MP3 must show two consecutive frame headers (or one
// frame reaching the file's end) after its ID3 tag, an Ogg stream's first page must fit and name
// an audio codec. The header reads are a few small reads of the file (no more than 64 KB in all,
// plus one read per WAV chunk), so any thread may call the gate; not under the kernel's lock.
#pragma once

#include <QString>

class QIODevice;

// A sound file above this is not played or taken: twelve minutes of CD-quality WAV.
inline constexpr qint64 GroessteSoundDateiBytes = qint64(128) * 1024 * 1024;

enum class TSoundFehler { Keiner, Unlesbar, ZuGross, Beschaedigt, KeinSoundFormat };
enum class TSoundFormat { Unbekannt, Wav, Mp3, Ogg };

struct TSoundPruefung
{
    TSoundFehler Fehler = TSoundFehler::Keiner;
    TSoundFormat Format = TSoundFormat::Unbekannt;
    QString Grund; // German reason when refused ("sie ist beschädigt: ...")
    bool Ok() const { return Fehler == TSoundFehler::Keiner; }
};

// Checks a random-access device open for reading from its start (a QFile or a QBuffer).
TSoundPruefung PruefeSound(QIODevice& geraet);
// Checks the file; a missing, unreadable or non-regular file (a folder, a pipe) is Unlesbar.
TSoundPruefung PruefeSoundDatei(const QString& datei);
// A name the program takes for a sound file by its extension (".wav", ".mp3", ".ogg", ".oga",
// ".opus", any letter case): a package's files of these names are checked when it is unpacked.
bool IstSoundDateiName(const QString& name);
// "Der Sound <datei> wird nicht abgespielt: <Grund>"
QString SoundNichtAbgespieltText(const QString& datei, const TSoundPruefung& p);
