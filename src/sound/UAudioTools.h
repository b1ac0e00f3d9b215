// The sound tools: play sound files of the data folder's "Sounds" folder at a volume, keep the
// sounds that play, serve the script functions' own sound calls and speak texts with
// placeholders.
//
// Threading: called from the window thread, the audio manager's sequence threads and add-on
// handler threads. Every operation on the sounds list runs under m_SoundSperre, every call
// into the speech output under m_SprachSperre; neither is held while the other is taken. The
// player factory and the speech output are set while nothing plays (start-up, tests).
#pragma once

#include "sound/UPlayer.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSprachAusgabe;
struct tSprachWerte;

class TAudioTools
{
public:
    using TPlayerFabrik = std::function<std::unique_ptr<TPlayer>()>;

    TAudioTools();
    ~TAudioTools();
    TAudioTools(const TAudioTools&) = delete;
    TAudioTools& operator=(const TAudioTools&) = delete;

    // The players to create (default: TMediaPlayer).
    void SetzePlayerFabrik(TPlayerFabrik fabrik);
    // The speech output (default, nullptr: the program's SpeakEngine).
    void SetzeSprachAusgabe(TSprachAusgabe* ausgabe);

    // The file of the "Sounds" folder (letter case ignored); empty when missing or when the
    // name leads outside the folder (an absolute name, a ".." part).
    static QString SoundPfad(const QString& datei);
    // A script's sound: the name as given, else in the add-on folder, else in "Sounds".
    static QString ScriptSoundPfad(const QString& addOnOrdner, const QString& datei);
    // Writes the line to the system log the first time this program run reports the file
    // (name or path, letter case ignored), so a missing or unreadable sound of a lap event is
    // not logged on every lap. Any thread.
    static void LogSoundFehler(const QString& datei, const QString& text);
    // Forgets the files reported so far (tests).
    static void VergissSoundFehler();

    // Plays the file of "Sounds" at the volume (0..1000); a missing file is logged and plays
    // nothing. Finished sounds are freed first.
    void PlaySound(const QString& datei, int volume);
    // The first sound of that name (letter case ignored) is playing.
    bool IsSoundPlaying(const QString& datei) const;
    void StopSound(const QString& datei);
    void StopAllSounds();
    void FreeFinishedSounds();
    // The volume a new player has for the file, 0 when the file is missing.
    int SoundVolumeOf(const QString& datei);
    // Number of sounds in the list (tests, diagnosis).
    int AnzahlSounds() const;

    // Script sounds: a handle > 0 from the tools' own counter, 0 when the file is missing.
    int PlaySound2(const QString& addOnOrdner, const QString& datei);
    void StopSound2(int handle);
    // The one add-on player: a new call replaces what it played.
    void PlayAddOnSound(const QString& addOnOrdner, const QString& datei);
    void StopAddOnSound();

    void SpeakText(const QString& text);
    void StopSpeech();
    bool IsSpeaking() const;
    void SetSprachVolume(int volume);

    // Slots 1..CountOfSlots with a driver id and a driver name.
    static int ActiveDriverCount();
    bool CanSpeakText(const QString& text) const;
    // Placeholders replaced with the current race values; empty: say nothing.
    QString ReplacePlaceholders(const QString& text, int slot, int nks) const;
    // The same with values copied earlier (sequence threads).
    void SpeakWithPlaceholders(const QString& text, int slot, int nks);
    void SpeakWithPlaceholders(const QString& text, int slot, int nks, const tSprachWerte& werte);

private:
    struct TSoundSet
    {
        QString Name; // file name, or the handle in decimal for script sounds
        std::unique_ptr<TPlayer> Player;
    };

    std::unique_ptr<TPlayer> NeuerPlayer();
    void FreeFinishedSoundsLocked();
    TSprachAusgabe* Sprache() const;

    mutable std::mutex m_SoundSperre; // guards m_Sounds, m_AddOnPlayer, m_Fabrik
    std::vector<TSoundSet> m_Sounds;
    std::unique_ptr<TPlayer> m_AddOnPlayer;
    TPlayerFabrik m_Fabrik;
    std::atomic<int> m_NaechsterHandle{1};

    mutable std::mutex m_SprachSperre; // every call into the speech output
    TSprachAusgabe* m_Sprache = nullptr;
};

// The program-wide sound tools; nullptr before ErzeugeAudioTools and after FreigebeAudioTools.
extern TAudioTools* AudioTools;
void ErzeugeAudioTools();
void FreigebeAudioTools();
