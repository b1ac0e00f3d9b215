// The start-light sequencer: runs the commands a sequence file holds for a phase (training,
// qualifying, race, the race window's initialisation) and an event (start, pause, ...) on a
// 100 ms tick. It switches the five lamps and with them the start-light output functions 0 to 6,
// waits fixed, random or Control Unit driven times, sets the race state, plays audio events,
// raises the script event "Startampel", hands requests to the Control Unit thread, and takes a
// pending false start on every tick by running the race phase's "fruehstart" event.
//
// The owner (the race window's start-light frame, or the screen designer) calls Tick() every
// 100 ms for as long as the frame exists, also while no sequence runs: the tick steps the lamps'
// blinking too. Nothing here waits; every pause in a sequence is a number of ticks.
//
// Threading: main thread only. Kernel calls (SetzeRealTimeStatus, SchalteAusgangsFunktion,
// AddScriptEvent) and every read or write of TimerData are made under RealTimeCriticalSection,
// one short hold each; the frame and the services (IStartampelAnsicht, TStartampelUmgebung) are
// called without it.
#pragma once

#include "race/UStartampelLampe.h"
#include "race/UStartampelUmgebung.h"
#include "race/UStartampelXml.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// A whole number from `von` to `bis`, both included (von <= bis).
using TStartampelZufall = std::function<int(int von, int bis)>;

// Phase numbers of StarteAmpelAblauf.
enum : int {
    apTraining = 0,
    apQualifying = 1,
    apRennen = 2,
};

class TStartampelAblauf
{
public:
    // Neither pointer is owned; nullptr = no frame / the default services.
    explicit TStartampelAblauf(IStartampelAnsicht* ansicht = nullptr,
                               TStartampelUmgebung* umgebung = nullptr);
    ~TStartampelAblauf();
    TStartampelAblauf(const TStartampelAblauf&) = delete;
    TStartampelAblauf& operator=(const TStartampelAblauf&) = delete;

    void SetzeAnsicht(IStartampelAnsicht* ansicht);
    void SetzeUmgebung(TStartampelUmgebung* umgebung);
    // The random source of the random waits; the default draws from the system generator.
    void SetzeZufall(TStartampelZufall zufall);

    // Starts a sequence and replaces a running one. `datei` is the race screen's sequence file;
    // `phase` apTraining / apQualifying / apRennen; `dateiExplizit`: the file must exist as
    // given (screen designer), otherwise the Control Unit variant ".ccu" and the defaults in
    // "RennBildschirm/Lw Defaults" of the data folder are used; `ohneFruehstartKnopf` hides
    // the button "Frühstart"; `event` "init", "start", "schnellstart", "weiter",
    // "sofortweiter", "pause", "abbruch", "ende", "yellowphase", "fruehstart" or any other name
    // of the file. Problems are shown as German messages; an empty file name does nothing.
    void StarteAmpelAblauf(const QString& datei, int phase, bool dateiExplizit,
                           bool ohneFruehstartKnopf, const QString& event);

    // One 100 ms step: the lamps' blinking, then, while a sequence runs, the false-start check,
    // the running wait and the commands up to the next wait.
    void Tick();

    // The button "Frühstart": a false start by the race director, taken on the next tick.
    // Ignored while no sequence runs.
    void FruehstartKnopf();

    // Stops the sequence (the lamps keep their state). The race window's close.
    void Stoppe();

    // While the race window initialises, "sound" commands are dropped.
    void SetzeFensterInitialisierung(bool initialisiert) { m_FensterInit = initialisiert; }

    // --- state, for the frame and for tests ---
    bool Laeuft() const { return m_Laeuft; }
    const TAmpelLampe& Lampe(int nr) const { return m_Lampen[size_t(qBound(1, nr, 5) - 1)]; }
    QString AudioVersion() const { return m_AudioVersion; }
    QString PhaseText() const { return m_PhaseText; }
    QString Event() const { return m_Event; }
    int PhaseNummer() const { return m_PhaseNummer; }
    // The sequence file in use (after the Control Unit variant and the defaults) and its folder.
    QString Datei() const { return m_Datei; }
    QString Ordner() const { return m_Ordner; }
    const TAmpelItems& Befehle() const { return m_Items; }
    int Index() const { return m_Index; }
    qint32 WarteLaenge() const { return m_WarteLaenge; }
    qint32 WarteZaehler() const { return m_WarteZaehler; }
    int WarteCUStartampel() const { return m_WarteCU; }
    int FruehstarterSlot() const { return m_FruehstarterSlot; }
    QString FruehstarterName() const { return m_FruehstarterName; }
    bool FruehstartKnopfSichtbar() const { return m_KnopfSichtbar; }
    // Set by every lamp change; the frame's mirror timer copies the frame to the extra
    // monitors and clears it.
    bool SpiegelFlag() const { return m_Spiegeln; }
    void LoescheSpiegelFlag() { m_Spiegeln = false; }

private:
    struct TDateiWahl
    {
        QString Datei;
        QString Fehler;
    };
    TDateiWahl WaehleDatei(const QString& datei, bool dateiExplizit) const;
    // The shipped sequence of the data folder ("RennBildschirm/Lw Defaults"), with ".ccu" when
    // the Control Unit runs the start light; empty when missing.
    QString StandardDatei() const;
    bool CUAmpel() const;
    bool CUBahn() const;
    void SpieleEventAudio();
    // A damaged sequence file is read again at every start, but its message is shown only the
    // first time in this window; a changed text (another file or fault) is shown again.
    void MeldeDateiFehler(const QString& text);
    void BaueListe(const TStartampelDatei& datei, bool neuePhase, QStringList& fehler);
    void FuehreBaubefehlAus(const TAmpelItem& item);
    bool PruefeFruehstart(); // true when the tick ends here
    bool PruefeWarten();     // true when the wait is over
    void FuehreBefehleAus();
    enum class TWeiter { Naechster, Ende };
    TWeiter FuehreAus(const TAmpelItem& item, quint8& letztePhase);
    void SetzeWarten(const TAmpelItem& item);
    bool SetzeTankmenge(); // true when the command is done
    void Rahmen(const TAmpelItem& item);
    void LampeGeschaltet(TAmpelLampe& lampe);
    TStartampelUmgebung& Umgebung();

    IStartampelAnsicht* m_Ansicht = nullptr;
    TStartampelUmgebung* m_Umgebung = nullptr;
    TStartampelUmgebung m_StandardUmgebung;
    TStartampelZufall m_Zufall;

    std::array<TAmpelLampe, 5> m_Lampen;
    TAmpelItems m_Items;
    QString m_AufrufDatei; // as given to StarteAmpelAblauf (for the false-start sequence)
    bool m_AufrufExplizit = false;
    QString m_Datei;
    QString m_Ordner;
    int m_Index = 0;
    qint32 m_WarteLaenge = 0;
    qint32 m_WarteZaehler = 0;
    int m_WarteCU = 0;
    bool m_TankmengeEscGesendet = false;
    QString m_PhaseText;
    QString m_LetztePhaseText;
    int m_PhaseNummer = 0;
    QString m_Event;
    QString m_AudioVersion = QStringLiteral("0");
    int m_FruehstarterSlot = 0;
    QString m_FruehstarterName;
    bool m_FruehstartManuell = false;
    bool m_OhneKnopf = false;
    bool m_KnopfSichtbar = false;
    QString m_LetzteFarbe = QStringLiteral("XX");
    QString m_LetztesBild = QStringLiteral("XX");
    bool m_Spiegeln = false;
    bool m_Laeuft = false;
    bool m_FensterInit = false;
    int m_Tiefe = 0;            // > 0 while a start or a tick runs (no nested tick)
    quint32 m_Ablaufnummer = 0; // counts StarteAmpelAblauf, to notice a replaced sequence
    QStringList m_GemeldeteDateiFehler;
};
