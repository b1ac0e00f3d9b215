// Fixtures of the sound tests: a recording player and speech output in place of QtMultimedia
// and QTextToSpeech, and the race records with a temporary "Sounds" folder, the audio levels,
// the sound tools and an audio manager over them.
#pragma once

#include "core/ULkData.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioManager.h"
#include "sound/UAudioTools.h"
#include "sound/UPlayer.h"
#include "sound/USprachAusgabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// What the recording players did, shared by all players of one test. Any thread.
struct TPlayerProtokoll
{
    mutable std::mutex Sperre;
    QStringList Geoeffnet; // file names (without folder), in order
    QStringList Gespielt;
    QStringList Gestoppt;
    int Lautstaerke = -1; // of the last player that played
    // While true, a player that plays counts as playing; false: sounds end at once.
    std::atomic<bool> SoundsLaufen{true};
    // How often a player was asked whether it still plays.
    std::atomic<int> Abfragen{0};

    QStringList GespieltKopie() const
    {
        std::lock_guard lock(Sperre);
        return Gespielt;
    }
};

class TProtokollPlayer final : public TPlayer
{
public:
    explicit TProtokollPlayer(TPlayerProtokoll& p) : m_P(p) {}

    bool Open(const QString& datei) override
    {
        std::lock_guard lock(m_P.Sperre);
        m_Datei = QFileInfo(datei).fileName();
        m_P.Geoeffnet << m_Datei;
        return true;
    }
    void Play() override
    {
        std::lock_guard lock(m_P.Sperre);
        m_P.Gespielt << m_Datei;
        m_P.Lautstaerke = m_Volume;
        m_Spielt = true;
    }
    void Stop() override
    {
        std::lock_guard lock(m_P.Sperre);
        m_P.Gestoppt << m_Datei;
        m_Spielt = false;
    }
    void Close() override { m_Spielt = false; }
    void Rewind() override {}
    void SetVolume(int volume) override { m_Volume = volume; }
    int GetVolume() const override { return m_Volume; }
    bool IsPlaying() const override
    {
        ++m_P.Abfragen;
        return m_Spielt && m_P.SoundsLaufen;
    }
    qint64 GetLength() const override { return 1000; }
    qint64 GetPosition() const override { return 0; }

private:
    TPlayerProtokoll& m_P;
    QString m_Datei;
    int m_Volume = 1000;
    std::atomic<bool> m_Spielt{false};
};

// A speech output that records the texts; a text counts as spoken at once unless
// `SprichtNoch` is set.
class TProtokollSprache final : public TSprachAusgabe
{
public:
    void SpeakText(const QString& text) override
    {
        std::lock_guard lock(m_Sperre);
        m_Texte << text;
    }
    void StopSpeech() override { ++Stopps; }
    bool IsSpeaking() const override { return SprichtNoch; }
    void SetVolume(int) override {}

    QStringList Texte() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Texte;
    }

    std::atomic<bool> SprichtNoch{false};
    std::atomic<int> Stopps{0};

private:
    mutable std::mutex m_Sperre;
    QStringList m_Texte;
};

// Race records, a data folder with "Sounds", the levels, recording sound tools and a manager.
class SoundUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLkData();
        GlobalData->DatenPfad = m_Ordner.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(SoundsOrdner()));
        ErzeugeAudioEventListen();
        Tools = std::make_unique<TAudioTools>();
        Tools->SetzePlayerFabrik([this] { return std::make_unique<TProtokollPlayer>(Player); });
        Tools->SetzeSprachAusgabe(&Sprache);
        Manager = std::make_unique<TAudioManager>(Tools.get());
        Manager->SetzeZufall([](int) { return 0; });
    }

    void TearDown() override
    {
        Manager.reset();
        Tools.reset();
        FreigebeAudioEventListen();
        FreigebeLkData();
    }

    QString SoundsOrdner() const { return m_Ordner.path() + QStringLiteral("/Sounds"); }

    void LegeSoundAn(const QString& name, const QByteArray& inhalt = "RIFF")
    {
        QFile f(SoundsOrdner() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    // Slots 1..n with drivers "Fahrer<s>" (speech name "Sprecher<s>").
    void Fahrer(int n)
    {
        TimerData->CountOfSlots = quint8(n);
        for (int s = 1; s <= n; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QStringLiteral("Fahrer%1").arg(s);
            FahrerData[s].FahrerNameSprechen = QStringLiteral("Sprecher%1").arg(s);
            FahrzeugData[s].FahrzeugName = QStringLiteral("Wagen%1").arg(s);
        }
    }

    // The event of the "Global" level without its default items.
    TAudioEventItem& LeeresEvent(int nummer)
    {
        TAudioEventItem* e = AudioEventItems->FindByNumber(nummer);
        EXPECT_NE(e, nullptr) << nummer;
        e->ClearItems();
        return *e;
    }

    static TAudioItem* Sprachitem(TAudioEventItem& e, const QString& text)
    {
        TAudioItem* i = e.NewItem();
        i->SprachText = text;
        return i;
    }
    static TAudioItem* Sounditem(TAudioEventItem& e, const QString& datei)
    {
        TAudioItem* i = e.NewItem();
        i->SoundFile = datei;
        return i;
    }

    QTemporaryDir m_Ordner;
    TPlayerProtokoll Player;
    TProtokollSprache Sprache;
    std::unique_ptr<TAudioTools> Tools;
    std::unique_ptr<TAudioManager> Manager;
};
