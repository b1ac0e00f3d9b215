/*
 * Plays sounds through players kept in a list and passes texts to the speech output. A play call
 * resolves the name to a path, opens a new player, starts it and stores it under the name by which
 * later queries and stops find it. Script sounds share that list under their handle, while the
 * add-on player stands apart from it. Finished players stay listed until a later call removes
 * them. The mutexes are not recursive, so a method holding one must not call another that locks
 * it.
 */
#include "sound/UAudioTools.h"

#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "sound/UMediaPlayer.h"
#include "sound/USpeakEngine.h"
#include "sound/USprachPlatzhalter.h"
#include "sound/USprachWerte.h"

#include <QSet>

TAudioTools* AudioTools = nullptr;

void ErzeugeAudioTools()
{
    // Deleting nullptr does nothing, so the first call needs no check; a repeated call ends the
    // old instance and its sounds first.
    delete AudioTools;
    AudioTools = new TAudioTools();
}

void FreigebeAudioTools()
{
    delete AudioTools;
    AudioTools = nullptr;
}

TAudioTools::TAudioTools() = default;

TAudioTools::~TAudioTools()
{
    // StopAllSounds locks m_SoundSperre itself, so it has to run before the lock below; the other
    // order would deadlock.
    StopAllSounds();
    std::lock_guard lock(m_SoundSperre);
    m_AddOnPlayer.reset();
}

void TAudioTools::SetzePlayerFabrik(TPlayerFabrik fabrik)
{
    std::lock_guard lock(m_SoundSperre);
    m_Fabrik = std::move(fabrik);
}

void TAudioTools::SetzeSprachAusgabe(TSprachAusgabe* ausgabe)
{
    std::lock_guard lock(m_SprachSperre);
    m_Sprache = ausgabe;
}

// Reads m_Fabrik, so callers hold m_SoundSperre. An installed factory can return null, which is
// why they test the pointer.
std::unique_ptr<TPlayer> TAudioTools::NeuerPlayer()
{
    if (m_Fabrik)
        return m_Fabrik();
    return std::make_unique<TMediaPlayer>();
}

QString TAudioTools::SoundPfad(const QString& datei)
{
    // Without GlobalData there is no data folder to search; the empty path then counts as "not
    // found" for the callers.
    if (!GlobalData || datei.trimmed().isEmpty())
        return QString();
    return FindeDateiImOrdner(GlobalData->DatenPfad + QStringLiteral("Sounds"), datei);
}

QString TAudioTools::ScriptSoundPfad(const QString& addOnOrdner, const QString& datei)
{
    if (datei.trimmed().isEmpty())
        return QString();
    const QString alsGegeben = FindeDateiOhneGrossKlein(datei);
    if (!alsGegeben.isEmpty())
        return alsGegeben;
    // An add-on folder that is not given or does not exist is skipped, so the search still reaches
    // "Sounds".
    if (!addOnOrdner.isEmpty() && OrdnerExistiert(addOnOrdner)) {
        const QString imAddOn = FindeDateiOhneGrossKlein(addOnOrdner, datei);
        if (!imAddOn.isEmpty())
            return imAddOn;
    }
    return SoundPfad(datei);
}

namespace {

// Guards the set below, which belongs to no TAudioTools instance because the functions using it
// are static.
std::mutex SoundFehlerSperre;
QSet<QString>& GemeldeteSoundFehler()
{
    static QSet<QString> gemeldet;
    return gemeldet;
}

} // namespace

void TAudioTools::LogSoundFehler(const QString& datei, const QString& text)
{
    {
        std::lock_guard lock(SoundFehlerSperre);
        const QString schluessel = datei.toCaseFolded();
        if (GemeldeteSoundFehler().contains(schluessel))
            return;
        GemeldeteSoundFehler().insert(schluessel);
    }
    // Written after the lock is released, so other threads can check their files while the log is
    // being written.
    LogSystem(text);
}

void TAudioTools::VergissSoundFehler()
{
    std::lock_guard lock(SoundFehlerSperre);
    GemeldeteSoundFehler().clear();
}

void TAudioTools::PlaySound(const QString& datei, int volume)
{
    std::lock_guard lock(m_SoundSperre);
    FreeFinishedSoundsLocked();
    const QString pfad = SoundPfad(datei);
    if (pfad.isEmpty()) {
        LogSoundFehler(datei, QStringLiteral("Sound %1 nicht gefunden").arg(datei));
        return;
    }
    TSoundSet set{datei, NeuerPlayer()};
    if (!set.Player || !set.Player->Open(pfad)) {
        // TMediaPlayer::Open may already have reported this path with the exact reason; the equal
        // key then drops this more general line.
        LogSoundFehler(pfad, QStringLiteral("Sound %1 kann nicht geöffnet werden").arg(pfad));
        return;
    }
    // The volume is set before Play so that the sound does not start at the player's default
    // level.
    set.Player->SetVolume(volume);
    set.Player->Play();
    // Only a started player enters the list; on the early returns above, the local set frees it.
    m_Sounds.push_back(std::move(set));
}

bool TAudioTools::IsSoundPlaying(const QString& datei) const
{
    std::lock_guard lock(m_SoundSperre);
    for (const TSoundSet& s : m_Sounds)
        if (s.Name.compare(datei, Qt::CaseInsensitive) == 0)
            return s.Player->IsPlaying();
    return false;
}

void TAudioTools::StopSound(const QString& datei)
{
    std::lock_guard lock(m_SoundSperre);
    for (auto it = m_Sounds.begin(); it != m_Sounds.end(); ++it) {
        if (it->Name.compare(datei, Qt::CaseInsensitive) == 0) {
            it->Player->Stop();
            // erase invalidates the iterator, so the loop has to end here. Other entries of the
            // same name play on.
            m_Sounds.erase(it);
            return;
        }
    }
}

void TAudioTools::StopAllSounds()
{
    std::lock_guard lock(m_SoundSperre);
    for (TSoundSet& s : m_Sounds)
        s.Player->Stop();
    m_Sounds.clear();
}

void TAudioTools::FreeFinishedSounds()
{
    std::lock_guard lock(m_SoundSperre);
    FreeFinishedSoundsLocked();
}

// The caller holds m_SoundSperre. Going backwards keeps the untested indices valid: with 1 and 2
// of entries 0..3 finished, 2 goes first, then 1, and only the already tested entry 3 moves down.
void TAudioTools::FreeFinishedSoundsLocked()
{
    for (auto i = m_Sounds.size(); i-- > 0;)
        if (!m_Sounds[i].Player->IsPlaying())
            m_Sounds.erase(m_Sounds.begin() + qsizetype(i));
}

// Asks a temporary player that is neither started nor listed, so the sounds in the list are
// unaffected.
int TAudioTools::SoundVolumeOf(const QString& datei)
{
    const QString pfad = SoundPfad(datei);
    if (pfad.isEmpty())
        return 0;
    std::lock_guard lock(m_SoundSperre);
    std::unique_ptr<TPlayer> player = NeuerPlayer();
    if (!player || !player->Open(pfad))
        return 0;
    return player->GetVolume();
}

int TAudioTools::AnzahlSounds() const
{
    std::lock_guard lock(m_SoundSperre);
    return int(m_Sounds.size());
}

int TAudioTools::PlaySound2(const QString& addOnOrdner, const QString& datei)
{
    std::lock_guard lock(m_SoundSperre);
    FreeFinishedSoundsLocked();
    const QString pfad = ScriptSoundPfad(addOnOrdner, datei);
    if (pfad.isEmpty())
        return 0;
    std::unique_ptr<TPlayer> player = NeuerPlayer();
    if (!player || !player->Open(pfad))
        return 0;
    int handle = m_NaechsterHandle++;
    // Past the largest int the atomic counter wraps to a negative value. This call then hands out
    // 1 and the counter goes on at 2, so handles stay positive and 0 remains the failure value.
    if (handle <= 0) { // after two thousand million sounds
        m_NaechsterHandle = 2;
        handle = 1;
    }
    player->Play();
    // The handle in decimal serves as the name, so handle 17 is found as "17" when StopSound2 goes
    // through StopSound.
    m_Sounds.push_back({QString::number(handle), std::move(player)});
    return handle;
}

void TAudioTools::StopSound2(int handle)
{
    if (handle > 0)
        StopSound(QString::number(handle));
}

void TAudioTools::PlayAddOnSound(const QString& addOnOrdner, const QString& datei)
{
    const QString pfad = ScriptSoundPfad(addOnOrdner, datei);
    if (pfad.isEmpty())
        return;
    std::lock_guard lock(m_SoundSperre);
    // Created on first use and then kept; the next Open replaces the source in this same player.
    if (!m_AddOnPlayer)
        m_AddOnPlayer = NeuerPlayer();
    if (m_AddOnPlayer && m_AddOnPlayer->Open(pfad))
        m_AddOnPlayer->Play();
}

void TAudioTools::StopAddOnSound()
{
    std::lock_guard lock(m_SoundSperre);
    if (m_AddOnPlayer)
        m_AddOnPlayer->Stop();
}

// Callers hold m_SprachSperre and must test the result, since SpeakEngine can be null too.
TSprachAusgabe* TAudioTools::Sprache() const
{
    return m_Sprache ? m_Sprache : SpeakEngine;
}

void TAudioTools::SpeakText(const QString& text)
{
    std::lock_guard lock(m_SprachSperre);
    if (TSprachAusgabe* s = Sprache())
        s->SpeakText(text);
}

void TAudioTools::StopSpeech()
{
    std::lock_guard lock(m_SprachSperre);
    if (TSprachAusgabe* s = Sprache())
        s->StopSpeech();
}

bool TAudioTools::IsSpeaking() const
{
    std::lock_guard lock(m_SprachSperre);
    const TSprachAusgabe* s = Sprache();
    return s && s->IsSpeaking();
}

void TAudioTools::SetSprachVolume(int volume)
{
    std::lock_guard lock(m_SprachSperre);
    if (TSprachAusgabe* s = Sprache())
        s->SetVolume(volume);
}

int TAudioTools::ActiveDriverCount()
{
    tSprachWerte werte;
    ErfasseSprachWerte(werte);
    return werte.AktiveFahrer;
}

bool TAudioTools::CanSpeakText(const QString& text) const
{
    return KannTextSprechen(text, ActiveDriverCount());
}

QString TAudioTools::ReplacePlaceholders(const QString& text, int slot, int nks) const
{
    tSprachWerte werte;
    ErfasseSprachWerte(werte);
    return ErsetzePlatzhalter(text, slot, nks, werte);
}

// Takes the race values at the moment of the call; a sequence passes its own copy to the overload
// below, so its later items still speak the values of its event.
void TAudioTools::SpeakWithPlaceholders(const QString& text, int slot, int nks)
{
    tSprachWerte werte;
    ErfasseSprachWerte(werte);
    SpeakWithPlaceholders(text, slot, nks, werte);
}

void TAudioTools::SpeakWithPlaceholders(const QString& text, int slot, int nks,
                                        const tSprachWerte& werte)
{
    // Done without m_SprachSperre, which SpeakText takes itself for the call into the speech
    // output.
    const QString gesagt = ErsetzePlatzhalter(text, slot, nks, werte);
    if (!gesagt.isEmpty())
        SpeakText(gesagt);
}
