// The program's own default sounds: every file the default audio items name is made, each a
// short, audible WAV of its own; the install-data step puts them into a fresh data folder
// without replacing the user's files; and a race on the emulated box plays the lap sound from
// such a folder into the PulseAudio null sink, where it is recorded, with nothing in the system
// log about sounds. A missing sound is logged once, not on every lap.
#include "SoundRennenTest.h"
#include "common/LogUmleitung.h"
#include "common/PulseNullSink.h"
#include "sound/UMediaPlayer.h"
#include "sound/UStandardSounds.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMediaDevices>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

// The sound files the default items of the "Global" level name.
QSet<QString> DefaultSoundNamen()
{
    QSet<QString> namen;
    const TAudioEventItems global(QStringLiteral("Global"));
    for (const auto& event : global.Events())
        for (const auto& item : event->Items())
            if (!item->SoundFile.isEmpty())
                namen.insert(item->SoundFile);
    return namen;
}

struct TWavDaten
{
    bool Gueltig = false;
    int Rate = 0;
    QList<qint16> Werte;
};

// A 16-bit mono PCM file as the generator writes it.
TWavDaten LiesWav(const QByteArray& bytes)
{
    TWavDaten w;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    char kennung[4];
    quint32 groesse = 0, fmtLaenge = 0, rate = 0, byteRate = 0, datenLaenge = 0;
    quint16 format = 0, kanaele = 0, block = 0, bits = 0;
    in.readRawData(kennung, 4);
    if (QByteArray(kennung, 4) != "RIFF")
        return w;
    in >> groesse;
    char welle[8];
    in.readRawData(welle, 8);
    in >> fmtLaenge >> format >> kanaele >> rate >> byteRate >> block >> bits;
    char daten[4];
    in.readRawData(daten, 4);
    in >> datenLaenge;
    if (QByteArray(welle, 8) != "WAVEfmt " || QByteArray(daten, 4) != "data" || format != 1 ||
        kanaele != 1 || bits != 16 || groesse != 36 + datenLaenge ||
        qsizetype(datenLaenge) != bytes.size() - 44)
        return w;
    w.Rate = int(rate);
    for (quint32 i = 0; i < datenLaenge / 2; ++i) {
        qint16 x = 0;
        in >> x;
        w.Werte << x;
    }
    w.Gueltig = true;
    return w;
}

int Spitze(const QList<qint16>& werte)
{
    int spitze = 0;
    for (qint16 x : werte)
        spitze = std::max(spitze, std::abs(int(x)));
    return spitze;
}

} // namespace

TEST(StandardSounds, EveryDefaultItemsSoundIsMadeShortAudibleAndDistinct)
{
    const QSet<QString> benannt = DefaultSoundNamen();
    ASSERT_EQ(benannt.size(), 11);
    const QStringList erzeugt = StandardSoundDateien();
    EXPECT_EQ(QSet<QString>(erzeugt.begin(), erzeugt.end()), benannt);

    QSet<QByteArray> inhalte;
    for (const QString& name : benannt) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = ErzeugeStandardSound(name);
        EXPECT_EQ(ErzeugeStandardSound(name.toUpper()), bytes) << "same bytes, any letter case";
        const TWavDaten w = LiesWav(bytes);
        ASSERT_TRUE(w.Gueltig);
        EXPECT_EQ(w.Rate, StandardSoundRate);
        const double sekunden = double(w.Werte.size()) / w.Rate;
        EXPECT_GE(sekunden, 0.1);
        EXPECT_LE(sekunden, 1.5);
        EXPECT_GT(Spitze(w.Werte), 20000) << "clearly audible";
        EXPECT_LT(Spitze(w.Werte), 32767) << "not clipped";
        // No click: the first and last samples are near silence.
        EXPECT_LT(std::abs(int(w.Werte.first())), 2000);
        EXPECT_LT(std::abs(int(w.Werte.last())), 2000);
        inhalte.insert(bytes);
    }
    EXPECT_EQ(inhalte.size(), benannt.size()) << "each event sounds different";
    EXPECT_TRUE(ErzeugeStandardSound(QStringLiteral("Unbekannt.wav")).isEmpty());
}

TEST(StandardSounds, WritingIntoAFolderKeepsTheUsersFiles)
{
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    const QString ordner = daten.path() + QStringLiteral("/Sounds");
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile eigene(ordner + QStringLiteral("/lwrundensound.WAV")); // the user's, other spelling
    ASSERT_TRUE(eigene.open(QIODevice::WriteOnly));
    eigene.write("mein Ton");
    eigene.close();

    QString fehler;
    EXPECT_EQ(LegeStandardSoundsAn(ordner, &fehler), 10) << fehler.toStdString();
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 11);
    ASSERT_TRUE(eigene.open(QIODevice::ReadOnly));
    EXPECT_EQ(eigene.readAll(), QByteArray("mein Ton"));
    EXPECT_EQ(LegeStandardSoundsAn(ordner, &fehler), 0) << "nothing twice";

    // A folder that cannot be made is an error with its reason.
    QFile datei(daten.path() + QStringLiteral("/Datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    fehler.clear();
    EXPECT_EQ(LegeStandardSoundsAn(datei.fileName() + QStringLiteral("/Sounds"), &fehler), -1);
    EXPECT_FALSE(fehler.isEmpty());
}

// The tool of `make install-data` on a fresh data folder, when it was built beside the tests.
TEST(StandardSounds, InstallDataPutsEveryDefaultSoundIntoAFreshDataFolder)
{
    const QString werkzeug =
        QCoreApplication::applicationDirPath() + QStringLiteral("/lapwerk-install-data");
    if (!QFileInfo(werkzeug).isExecutable())
        GTEST_SKIP() << "lapwerk-install-data not built in this tree";
    QTemporaryDir programm, daten;
    ASSERT_TRUE(programm.isValid() && daten.isValid());
    QFile konfig(programm.path() + QStringLiteral("/ExtendedKonfig.xml"));
    ASSERT_TRUE(konfig.open(QIODevice::WriteOnly));
    konfig.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items><AppDataPath>" +
                 daten.path().toUtf8() + "/Lapwerk</AppDataPath><database>sqlite</database>"
                 "</items>\n");
    konfig.close();

    QProcess p;
    p.start(werkzeug, {QStringLiteral("--programm-pfad"), programm.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("11 Standard-Sounds angelegt"));
    const QDir sounds(daten.path() + QStringLiteral("/Lapwerk/Sounds"));
    for (const QString& name : DefaultSoundNamen()) {
        QFile f(sounds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), ErzeugeStandardSound(name)) << name.toStdString();
    }
}

namespace {

// The real player, noting which files were opened. Any thread.
struct TGeoeffnet
{
    std::mutex Sperre;
    QStringList Dateien;

    QStringList Kopie()
    {
        std::lock_guard lock(Sperre);
        return Dateien;
    }
};

class TNotierenderPlayer final : public TPlayer
{
public:
    explicit TNotierenderPlayer(TGeoeffnet& g) : m_G(g) {}
    bool Open(const QString& datei) override
    {
        {
            std::lock_guard lock(m_G.Sperre);
            m_G.Dateien << QFileInfo(datei).fileName();
        }
        return m_Echt.Open(datei);
    }
    void Play() override { m_Echt.Play(); }
    void Stop() override { m_Echt.Stop(); }
    void Close() override { m_Echt.Close(); }
    void Rewind() override { m_Echt.Rewind(); }
    void SetVolume(int volume) override { m_Echt.SetVolume(volume); }
    int GetVolume() const override { return m_Echt.GetVolume(); }
    bool IsPlaying() const override { return m_Echt.IsPlaying(); }
    qint64 GetLength() const override { return m_Echt.GetLength(); }
    qint64 GetPosition() const override { return m_Echt.GetPosition(); }

private:
    TGeoeffnet& m_G;
    TMediaPlayer m_Echt;
};

// Records the null sink's monitor as 16-bit mono samples.
class TMitschnitt
{
public:
    bool Starte()
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty())
            return false;
        m_P.start(parec, {QStringLiteral("--device=lw_null.monitor"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                          QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                          QStringLiteral("--latency-msec=20")});
        // Recording once the first (silent) samples have come.
        return m_P.waitForStarted(5000) && WarteBis([this] { return Lies() > 0; }, 10000);
    }
    ~TMitschnitt()
    {
        m_P.kill();
        m_P.waitForFinished(5000);
    }
    // Takes what came and returns the number of samples so far.
    qsizetype Lies()
    {
        m_Bytes += m_P.readAllStandardOutput();
        return m_Bytes.size() / 2;
    }
    // The loudest sample from sample `ab` on.
    int SpitzeAb(qsizetype ab)
    {
        Lies();
        int spitze = 0;
        const auto* werte = reinterpret_cast<const qint16*>(m_Bytes.constData());
        for (qsizetype i = ab; i < m_Bytes.size() / 2; ++i)
            spitze = std::max(spitze, std::abs(int(werte[i])));
        return spitze;
    }

private:
    QProcess m_P;
    QByteArray m_Bytes;
};

class StandardSoundRennen : public SoundRennenTest
{
protected:
    static void SetUpTestSuite() { ProgrammSenke(); }
};

} // namespace

TEST_F(StandardSoundRennen, LapSoundFromAFreshDataFolderReachesTheSink)
{
    if (!ProgrammSenke().Bereit() || QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "PulseAudio null sink or media back end not available";
    TMitschnitt mitschnitt;
    if (!mitschnitt.Starte())
        GTEST_SKIP() << "parec cannot record the null sink";
    TLogUmleitung log(Ordner.DatenPfad());
    TAudioTools::VergissSoundFehler();
    Bahn();
    // The data folder's sounds as the install-data step leaves them; the default items.
    ASSERT_EQ(LegeStandardSoundsAn(Ordner.DatenPfad() + QStringLiteral("Sounds")), 11);
    TGeoeffnet geoeffnet;
    AudioTools->SetzePlayerFabrik(
        [&geoeffnet] { return std::make_unique<TNotierenderPlayer>(geoeffnet); });
    // The first lap is also the track's first record: its sound would play together with the
    // lap sound, so the record events stay silent here.
    for (int event : {10, 11})
        AudioEventItems->FindByNumber(event)->ClearItems();

    StarteRennen();
    if (HasFatalFailure())
        return;
    // The start lights' sounds have ended before the lap, in the recording too: their samples
    // come through the sink and the recorder after the players end, and a late tail of theirs
    // must not pass for the lap's sound. Half a second of silence recorded after the end.
    ASSERT_TRUE(WarteBis([] {
        AudioTools->FreeFinishedSounds();
        return AudioTools->AnzahlSounds() == 0;
    }));
    const qsizetype nachDenSounds = mitschnitt.Lies();
    constexpr qsizetype Stille = 22050;
    ASSERT_TRUE(WarteBis([&] {
        const qsizetype n = mitschnitt.Lies();
        return n >= nachDenSounds + Stille && mitschnitt.SpitzeAb(n - Stille) < 500;
    })) << "the recording did not go quiet after the start lights' sounds";
    const qsizetype vorDerRunde = mitschnitt.Lies();
    const int stilleVorher = mitschnitt.SpitzeAb(vorDerRunde - Stille);
    const qsizetype geoeffnetVorher = geoeffnet.Kopie().size();

    FahreErsteRundeSpur1();
    // The lap is handled when its sound is opened; the files opened since are read after that.
    ASSERT_TRUE(WarteBis([&] { return geoeffnet.Kopie().size() > geoeffnetVorher; }))
        << "no sound was opened for the lap";
    EXPECT_TRUE(WarteBis([&] { return mitschnitt.SpitzeAb(vorDerRunde) > 8000; }, 20000))
        << "loudest recorded sample " << mitschnitt.SpitzeAb(vorDerRunde) << ", before the lap "
        << stilleVorher;
    std::printf("[ INFO     ] loudest recorded sample after the lap %d, before it %d\n",
                mitschnitt.SpitzeAb(vorDerRunde), stilleVorher);
    // The lap sound, once for each pass of the line (the first one starts the count).
    const QStringList seitDerRunde = geoeffnet.Kopie().mid(geoeffnetVorher);
    EXPECT_FALSE(seitDerRunde.isEmpty());
    EXPECT_EQ(seitDerRunde.count(QStringLiteral("LwRundensound.wav")), seitDerRunde.size())
        << seitDerRunde.join(QLatin1Char(' ')).toStdString();
    SchliesseRennen();

    const QByteArray systemLog = log.SystemLog();
    EXPECT_FALSE(systemLog.contains("Sound")) << systemLog.toStdString();
}

// A sound an item names but the folder lacks: one line in the system log, not one per lap.
TEST_F(StandardSoundRennen, MissingSoundIsLoggedOncePerFile)
{
    TLogUmleitung log(Ordner.DatenPfad());
    TAudioTools::VergissSoundFehler();
    Bahn();
    // Every lap plays the missing sound and says a text, which shows the lap was handled.
    TAudioEventItem& runde = *AudioEventItems->FindByNumber(1);
    runde.ClearItems();
    runde.rbZufall = false;
    runde.rbReihenfolge = true;
    runde.NewItem()->SoundFile = QStringLiteral("LwRundensound.wav");
    runde.NewItem()->SprachText = QStringLiteral("Runde gezählt");
    StarteRennen();
    if (HasFatalFailure())
        return;
    for (const uint32_t ms : {1000u, 5000u, 9000u, 13000u}) {
        Emu->Ereignis(0, Ticks(ms), 0x01);
        Emu->Ereignis(0, Ticks(ms + 100), 0x00);
    }
    Emu->SetzeZeit(0, Ticks(14000));
    Emu->SetzeTakt(0, Ticks(2));
    EXPECT_TRUE(WarteBis([this] {
        return Sprache.Texte().count(QStringLiteral("Runde gezählt")) >= 3;
    })) << Sprache.Texte().join(QStringLiteral(" | ")).toStdString();
    SchliesseRennen();
    const QByteArray systemLog = log.SystemLog();
    EXPECT_EQ(systemLog.count("LwRundensound.wav"), 1) << systemLog.toStdString();
}
