// Fixture of the start-light tests: fresh race records, a data folder of the test's own, one
// device whose outputs 1..7 carry the start-light functions 0..6, a frame and services that
// record what the sequencer asks of them, and helpers that tick the sequencer.
#pragma once

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/UScriptEventRing.h"
#include "race/UStartampel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

// Records the frame's state as the sequencer leaves it.
class TAufnahmeAnsicht : public IStartampelAnsicht
{
public:
    // These fields are public and plain, so a test can read what the sequencer last asked for and
    // can also set what it will be told, such as Host and Rahmen.
    bool Sichtbar = false;
    QRect Rahmen;
    QSize Host{800, 600};
    tRahmenHintergrund Hintergrund;
    QRect Lampen[6];
    bool KnopfSichtbar = false;
    bool FruehstarterSichtbar = false;
    tFruehstarterAnzeige Fruehstarter;
    QStringList Bilder; // red, yellow, off, green of the last loadpic

    void ZeigeRahmen(bool s) override { Sichtbar = s; }
    QRect RahmenPosition() const override { return Rahmen; }
    QSize HostGroesse() const override { return Host; }
    void PlatziereRahmen(const QRect& r, const tRahmenHintergrund& h) override
    {
        Rahmen = r;
        Hintergrund = h;
    }
    // The lamp number is the index. A number outside 0..5 is clamped and so lands in the first or
    // last entry instead of writing past the array.
    void PlatziereLampe(int nr, const QRect& r) override { Lampen[qBound(0, nr, 5)] = r; }
    void LampeGeschaltet(int, quint8) override {}
    void LadeLampenBilder(const QString& rot, const QString& gelb, const QString& aus,
                          const QString& gruen) override
    {
        Bilder = {rot, gelb, aus, gruen};
    }
    void ZeigeFruehstarter(const tFruehstarterAnzeige& a) override
    {
        FruehstarterSichtbar = true;
        Fruehstarter = a;
    }
    // Only the flag changes; the last text and look stay in Fruehstarter and can still be checked
    // after hiding.
    void VersteckeFruehstarter() override { FruehstarterSichtbar = false; }
    void ZeigeFruehstartKnopf(bool s) override { KnopfSichtbar = s; }
};

// Records the services; the Control Unit's start-light state is set by the test.
class TAufnahmeUmgebung : public TStartampelUmgebung
{
public:
    struct Audio
    {
        int Event;
        int Slot;
        // The comparison lets a test hold the whole vector of sounds against an expected list.
        bool operator==(const Audio&) const = default;
    };
    std::vector<Audio> Audios;
    QStringList AudioNamen;
    // Sounds, speech and requests share this one list, so a test can check the order between
    // different kinds of call.
    QStringList Anforderungen;  // Control Unit requests and race-window calls, in order
    std::vector<int> Meldungen; // "CUStartampel" wParams
    int CUZustand = 0;
    bool QualiVorher = false;

    void AudioEventSofort(int event, int slot) override { Audios.push_back({event, slot}); }
    void AudioEventName(const QString& name) override { AudioNamen << name; }
    void SpieleSound(const QString& datei, int) override { Anforderungen << "Sound " + datei; }
    void SprichText(const QString& text) override { Anforderungen << "Sprich " + text; }
    int CUStartampel() override { return CUZustand; }
    // Writes go to the field that CUStartampel reads, so the sequencer sees its own change on the
    // next query unless the test sets another value in between.
    void SetzeCUStartampel(int wert) override { CUZustand = wert; }
    void SetCUStarttaste() override { Anforderungen << "Starttaste"; }
    void SetCUEsctaste() override { Anforderungen << "Esctaste"; }
    void AnfordernTankMenge() override { Anforderungen << "TankMenge"; }
    void AnfordernGeschwBremswerte() override { Anforderungen << "GeschwBremswerte"; }
    void AnfordernTankstoppsReset() override { Anforderungen << "TankstoppsReset"; }
    void MeldeRennfenster(int wParam) override { Meldungen.push_back(wParam); }
    void SchliesseRennleitung() override { Anforderungen << "RennleitungZu"; }
    void ZeigeBestrafungsdialog() override { Anforderungen << "Bestrafungsdialog"; }
    bool RennenNachQualifying() override { return QualiVorher; }
    void MonitorListeLeeren() override {}
    void MonitorHinzu(const QString&, const QString&, const QString&, const QString&,
                      const QString&) override
    {
    }
};

class StartampelTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so Ablauf goes before the view and services it
    // points to, even if TearDown has not reset it.
    QTemporaryDir Daten;
    TDevList Liste;
    TDevice* Dev = nullptr;
    TAufnahmeAnsicht Ansicht;
    TAufnahmeUmgebung Umgebung;
    std::unique_ptr<TStartampelAblauf> Ablauf;
    qint32 Jetzt = 0;

    void SetUp() override
    {
        ASSERT_TRUE(Daten.isValid());
        // GlobalData and TimerData are filled below, so the records must be created first.
        ErzeugeLkData();
        LoescheAufgezeichneteMeldungen();
        Ansicht = TAufnahmeAnsicht();
        Umgebung = TAufnahmeUmgebung();
        Jetzt = 0;
        // The separator at the end belongs to the path, because users of DatenPfad append a
        // relative name directly.
        GlobalData->DatenPfad = Daten.path() + QLatin1Char('/');
        TimerData->CountOfSlots = 4;
        for (int i = 1; i <= 4; ++i)
            TimerData->Spuren[i] = i;
        Dev = Liste.AddDevice(dtSensorModul16A, -1);
        // Function f is put on output f + 1: function 0 switches output 1 and function 6 switches
        // output 7. Ausgaenge relies on this when it calls bit f function f.
        for (int f = 0; f <= 6; ++f)
            Dev->Schaltregel[f + 1][0][f].Aktiv = true;
        // The tables are built only after the rules above are set, and before the list is handed
        // to the track.
        Liste.BaueSchaltTabellen();
        GlobalData->Rennbahn.DevList = &Liste;
        Ablauf = std::make_unique<TStartampelAblauf>(&Ansicht, &Umgebung);
        // Events left by an earlier test are drained here; otherwise the first call of Marken
        // would return them as this test's own.
        tScriptEvent e;
        while (HoleEvent(e)) {
        }
    }
    void TearDown() override
    {
        // The order matters: the sequencer goes first, while the records and devices it works on
        // still exist. The pointer in GlobalData is then cleared before the list is emptied and
        // before the records themselves are freed.
        Ablauf.reset();
        GlobalData->Rennbahn.DevList = nullptr;
        Liste.Clear();
        Dev = nullptr;
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }

    // Writes a sequence file below the data folder ("<relativ>") and returns its path.
    QString Datei(const QString& relativ, const QByteArray& inhalt)
    {
        const QString pfad = Daten.path() + QLatin1Char('/') + relativ;
        // Folders on the way to the file are created, and an existing file is replaced. If it
        // cannot be opened, the test is marked as failed but the path is still returned.
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }
    // A file whose root holds the given phases.
    QString Sequenz(const QString& relativ, const QByteArray& phasen)
    {
        // The header declares iso-8859-1, so umlauts in phasen must be passed as single Latin-1
        // bytes; UTF-8 bytes would be read as two characters each.
        return Datei(relativ, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>" +
                                  phasen + "</startampel>\n");
    }
    // Copies the shipped defaults into "RennBildschirm/Lw Defaults" of the data folder.
    void KopiereStandard()
    {
        const QString quelle =
            QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lw Defaults");
        const QString ziel = Daten.path() + QStringLiteral("/RennBildschirm/Lw Defaults");
        QDir().mkpath(ziel);
        for (const QString& n : QDir(quelle).entryList(QDir::Files)) {
            // QFile::copy does not overwrite, so a copy from an earlier call has to be removed
            // first.
            QFile::remove(ziel + QLatin1Char('/') + n);
            ASSERT_TRUE(QFile::copy(quelle + QLatin1Char('/') + n, ziel + QLatin1Char('/') + n));
        }
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Ablauf->Tick();
    }
    // The output step after 100 ms; bit f = output function f (outputs 1..7).
    int Ausgaenge()
    {
        // The lock is held to the end, so the time, the output step and the reading belong
        // together.
        std::lock_guard lock(*RealTimeCriticalSection);
        // Each call moves the clock on by 100 ms, even if the test only wants to look at the
        // outputs again. Ticks does not move this clock.
        Jetzt += 100;
        TimerData->Jetzt = Jetzt;
        AktualisiereAusgaenge(*Dev);
        const auto bild = RTLeseAusgaenge(*Dev);
        // Output 1 is bit 0, so outputs 1 and 3 switched on give 0x05. The mask keeps the seven
        // outputs that SetUp has given a function.
        return (bild[0] | (bild[1] << 8)) & 0x7F;
    }
    void Status(quint8 code)
    {
        // The status is set and read under the same lock as the output step.
        std::lock_guard lock(*RealTimeCriticalSection);
        SetzeRealTimeStatus(code);
    }
    quint8 Status()
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->RealTimeStatus;
    }
    void CUBahn(int version = 5000)
    {
        GlobalData->RunTime.CUBahn = true;
        GlobalData->Cu30352.CCU_Startampel = 1;
        GlobalData->Cu30352.CUVersion = version;
    }
    // The parameters of the script events "Startampel" raised since the last call.
    std::vector<int> Marken()
    {
        std::vector<int> r;
        tScriptEvent e;
        // The ring is emptied completely, and events of other kinds are dropped. A second call
        // therefore returns only what was raised after the first.
        while (HoleEvent(e))
            if (e.Event == seStartampel)
                r.push_back(e.Parameter);
        return r;
    }
    QStringList MeldungsTexte()
    {
        QStringList r;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            r << m.Meldung.Text;
        return r;
    }
};
