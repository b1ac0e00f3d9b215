// The race clock of a cycle that times the race by a device's own timer (the Control Unit's or
// the lap counter's), and the record of its calls for replaying a race on the clock alone.
#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A record of a race clock's life, for replaying a race on the clock alone: every call a cycle
// makes into it with its arguments, and every value of the PC's counter the clock read within a
// call (or when it was made and restarted). Space for the calls is taken up front, so recording
// costs a cycle no allocation, lock or I/O; when it is full, later calls are left out (Voll).
class TCuUhrAufzeichnung
{
public:
    enum class tArt : char {
        Beginn = 'B',   // the clock was made; A: the PC's counter
        Neustart = 'N', // A: the PC's counter
        Pc = 'P',       // A: the PC's counter read within the call before
        Weiter = 'W',   // A: d
        Ereignis = 'E', // A: timer, B: car or detector, C: sensor group
        Nichts = 'L',   // NichtsAnstehend, A: gesendet
        LegeGehaltene = 'G',
    };
    struct tAufruf
    {
        tArt Art;
        int64_t A = 0;
        int64_t B = 0;
        int64_t C = 0;
    };

    explicit TCuUhrAufzeichnung(std::size_t platz = std::size_t(1) << 20);
    void Leere();
    void Trage(tArt art, int64_t a = 0, int64_t b = 0, int64_t c = 0)
    {
        if (m_Aufrufe.size() < m_Aufrufe.capacity())
            m_Aufrufe.push_back({art, a, b, c});
        else
            m_Voll = true;
    }
    const std::vector<tAufruf>& Aufrufe() const { return m_Aufrufe; }
    bool Voll() const { return m_Voll; }
    // One call a line: its letter and its numbers.
    std::string Text() const;

private:
    std::vector<tAufruf> m_Aufrufe;
    bool m_Voll = false;
};

// Where race clocks made from now on record their calls (none when empty). Set it only while no
// cycle runs, and read the record only after its thread ended.
extern std::atomic<TCuUhrAufzeichnung*> CU_UhrAufzeichnung;

// The race clock of a cycle that times the race by a device's own timer (the Control Unit's
// or the lap counter's). Each event is stamped on the device's timer, so that lap times are
// the device's own differences: a stamp line is an offset that, added to the timer, gives the
// stamp. The first event after the start lies 10 ms after the clock (unless it was read after a
// poll that found the queue empty and polls that told nothing: then its line is held as a
// restarted one, below, since it may have waited in the device); later events on the same
// line are the offset plus their own timer. A timer below the highest one of its line by
// UmordnungMs or more starts a new line (the device was switched off and on). A higher one is
// judged by where the readings put the line's timer 0 on the PC's counter: no event happened
// after it was read, and an event happened after the last poll that found the device's queue
// empty, unless its timer lies below the highest one read since that poll (a pass the device
// queued behind a later one comes in the same batch as that one, and may have waited up to
// UmordnungMs). An event whose readings miss its line's by more than the two clocks' drift is
// on a restarted timer: the device was switched off and on while its line was young, twice
// within a second, or while nobody drove. In a batch of queued events, where no reading lies
// between them, and for a pass read as it happens that joins such a batch, a car's pass less than
// two thirds of its fastest lap at that sensor on one timer, stamped or held (of two laps at
// least; with fewer, of its one lap or, where shorter, three quarters of the fastest lap of any
// car with two) after its last one there on the line is on a restarted timer too (restarts
// within a lap whose timers rose). Where the passes held between the car's
// two passes leave the restart open, it is laid, once the lines are laid, where the laps of all
// cars on both lines fit best: no lap too short, the most laps on one timer (a lap far below
// the car's stamped pace counts against a place); places that fit equally well name the cars
// between them approximate. Where nothing told a
// car's pace as its passes were read, the passes held after them tell it once the lines are laid:
// a car's lap on a held line under two thirds of its other laps (of two at least; with fewer, as
// above against the field) splits that line between the car's two passes, where the laps of both
// lines fit best. An event not read as it happens that fits its line, but whose timer is below
// the time since the line's last event, may as well lie on a timer restarted since: it is held
// until a pass read as it happens tells (below).
//
// The clock the kernel gets (its Jetzt) never goes back and never runs ahead of the PC's
// counter. Between events it runs on the PC's counter, kept where the stamps say the PC is:
// an event read at the PC's time p happened no later than p, so the largest "stamp minus
// reading" seen tells how the stamp line lies against the PC. So a late event (a queue after
// a silent line) keeps its older stamp for its lap while the clock holds, and the clock loses
// nothing to it.
//
// A timer far below its line's (the device was switched off and on) starts a new line whose
// place is not known yet: its events are held. Every reading bounds it (no event happened
// after it was read), an event read right after a poll that found the device's queue empty
// also from below (it happened after that poll), and the device was switched on after the
// previous line's last event. A second restart while events are held starts one more held
// line, and its switch-on bounds the line before from above. The held lines are laid when an
// event is read as it happens (right after an empty poll): the newest one between the two
// bounds of its readings. A held line that may continue the stamped one does where the
// readings of both allow one place for it: its passes keep the device's times. Else the time
// between the end of the stamped line and the newest held line, less the held lines' own spans, is
// what the device stayed on after each line's last pass before its restart: nothing read splits it
// where every line's passes waited in the queue. It is shared among those restarts first so that
// each car's lap across a restart comes to nine tenths of its fastest lap on one timer (and to
// the race's security time at least, also where nothing tells the car's pace), the rest
// evenly (no line laid later than its readings allow and none before the end of the line before
// it): every lap across a restart stays positive, and none comes out far below the car's own laps
// (and under a security time) because another restart took the device's time. Only when the device
// answered for HalteLeerHoechstensMs with an empty queue and no event, or when the thread stops,
// are they laid without that event: each as early as its readings allow, so none of their stamps
// lies ahead of its pass, yet no earlier after the line before than what its restart needs for
// each car's lap across it (as far as its readings allow), so none of those laps loses its pass
// to a security time. The next pass read as it happens on that line then brings the line to the
// clock: on to the empty poll before it, never to or before a stamp already given, and never
// back (where what its restart needed laid it later than the pass was read, the laps on that
// timer are the device's own); that lap is long by what the early placement missed, short by at
// most a poll period.
//
// Threads: belongs to the cycle that owns it.
class TCuRennUhr
{
public:
    // How an event was stamped.
    enum class tStempel { ErstesEreignis, FolgtTimer, TimerZurueck };
    // An event as the device reported it and as it was stamped.
    struct tEreignis
    {
        int32_t Stempel = 0;
        tStempel Art = tStempel::FolgtTimer;
        uint32_t Timer = 0;
        int Nummer = 0; // car or detector
        int Gruppe = 0; // sensor group (1 = start/finish)
    };
    // A device queues cars that cross together in any order of a few hundred ms at most; a
    // restart starts its timer near 0.
    static constexpr int64_t UmordnungMs = 1000;
    static constexpr int64_t HalteLeerHoechstensMs = 30000;
    // How far the device's timer and the PC's counter may drift apart, in millionths: the PC's
    // oscillator and the device's (often a ceramic resonator, not a crystal) may each be off by
    // some hundred ppm, and a counter handed in by the caller may be one that NTP slews (by up
    // to 500 ppm). Both counters count whole milliseconds, so two readings differ by up to
    // GangRundungMs more.
    static constexpr int64_t GangPpm = 1000;
    static constexpr int64_t GangRundungMs = 2;

    // `pcUhr`: the PC's millisecond counter (monotonic); empty = CU_RohMs.
    explicit TCuRennUhr(std::function<int64_t()> pcUhr = {});

    // The clock at 0, the PC's counter restarted, the next event is the first; held events
    // are dropped.
    void Neustart();
    // The race's security time (0: none): the kernel refuses a car's pass less than that after
    // its last one, so no lap across a restart whose place the readings leave open is laid
    // shorter, where they allow.
    void SetzeSicherheitszeit(int64_t ms) { m_Sicherheitszeit = std::max<int64_t>(0, ms); }
    // Milliseconds of the PC's counter since the clock started (a cycle reads it before its
    // pause and hands it to Weiter).
    int64_t MsZaehler() const;
    // A cycle after its poll: the clock runs on to `d` of the PC's counter; the previous
    // cycle's stamped events are forgotten; held lines are laid once the queue stayed empty
    // too long.
    void Weiter(int64_t d);
    // The cycle's poll brought an event of the device (after Weiter): stamped at once, or held
    // while its timer's line is not yet known, and held lines may be laid with it.
    void Ereignis(uint32_t timer, int nummer = 0, int gruppe = 1);
    // The cycle's poll found the device's queue empty (a status answer, no detection). `gesendet`
    // is the PC's counter when the poll was sent: the queue was empty at some moment after it,
    // while the moment the answer is handled may lie after passes the device queued meanwhile
    // (a thread held up between the answer and this call).
    void NichtsAnstehend(int64_t gesendet);
    // The thread stops after its last cycle: no pass read as it happens will place the held
    // lines any more, so they are laid now as a blind laying lays them, each as early as its
    // readings allow; the stamped events are theirs alone (the last cycle's are forgotten),
    // so no pass that was read is lost.
    void LegeGehaltene();

    // The events stamped in this cycle, in the order the device reported them: each is one
    // kernel cycle.
    int AnzahlGestempelt() const { return int(m_Gestempelt.size()); }
    const tEreignis& Gestempelt(int i) const { return m_Gestempelt[std::size_t(i)]; }
    // Events that wait for their line.
    int AnzahlGehalten() const { return int(m_Gehalten.size()); }
    // This cycle laid a line whose place the readings do not fix: passes queued on a timer
    // switched on while they waited, continued by a pass read as it happens, may as well lie on
    // a timer switched on before (a restart whose timer rose). The laps of these cars or
    // detectors into and out of that line are off by up to UngefaehrMs (0: none).
    int64_t UngefaehrMs() const { return m_UngefaehrMs; }
    const std::vector<int>& UngefaehrNummern() const { return m_UngefaehrNummern; }

    // The race clock (the kernel's Jetzt).
    int32_t Zeit() const { return m_Zeit; }
    // The stamp of this cycle's last stamped event; the clock when it had none.
    int32_t EreignisZeit() const;

private:
    struct tGehalten
    {
        uint32_t Timer;
        int Nummer;
        int Gruppe;
        std::size_t Linie;
        int64_t Pc;             // when it was read
        int64_t Unten;          // the lower bound it gave its line
        int64_t UntenAlsErstes; // the one it gives as a line's first pass
    };
    // A held line: bounds of its offset on the PC's counter (the stamp line's offset is this
    // plus m_Lage).
    struct tLinie
    {
        int64_t HoechsterTimer;
        int64_t Oben;  // no event happened after it was read
        int64_t Unten; // events read after an empty poll happened after that poll
        int64_t ErsterTimer;
        // Its first event fitted the stamped line as well: a restart was possible but not
        // certain. Laid where the line before lies when its readings allow that.
        bool VielleichtFortsetzung = false;
        // A pass read as it happens (this index into m_Gehalten) continued the line of queued
        // passes: those before it lie where it says, or on a timer switched on before, up to
        // the line's own lower bound earlier.
        std::size_t Angeschlossen = SIZE_MAX;
        int64_t UntenEigen = INT64_MIN;
        // It was started by a car's pass too soon after its last one on the line before (this
        // index into m_Gehalten is the pass after that one): the restart lies somewhere between.
        std::size_t TeilungAb = SIZE_MAX;
        // The held passes [GleichAb, GleichBis) lie on the line before, yet the restart fits as
        // well before any of them: nothing read tells on which of the two lines they lie.
        std::size_t GleichAb = SIZE_MAX;
        std::size_t GleichBis = SIZE_MAX;
    };
    // What the unit's and the PC's clocks may drift apart over a line `alterMs` old, and the
    // counters' rounding.
    static int64_t Gangspiel(int64_t alterMs);
    // A bound moved by `spiel`; an open bound stays open.
    static int64_t Plus(int64_t grenze, int64_t spiel);
    int64_t Uhr(int64_t pc) const;
    // Marks a public call as running for the record's readings of the PC's counter.
    struct tImAufruf
    {
        explicit tImAufruf(TCuRennUhr& uhr) : m_Uhr(uhr) { m_Uhr.m_ImAufruf = true; }
        ~tImAufruf() { m_Uhr.m_ImAufruf = false; }
        TCuRennUhr& m_Uhr;
    };
    // Places the held lines; `blind`: without a pass read as it happens.
    void Lege(bool blind = false);
    // How long the device must have stayed on after the last pass before each held line's
    // restart for every car's lap across it to be near its fastest and not under the security
    // time (into m_Bedarf).
    void BedarfJeNeustart(bool fortgesetzt);
    // A held line from its passes [von, bis); `neu`: the first one starts it.
    tLinie LinieAus(std::size_t von, std::size_t bis, bool neu) const;
    // The readings allow the held line one place with the stamped line.
    bool PasstZurLinie(const tLinie& l) const;
    // On the stamped line, a car's first pass among the oldest held line's passes before `bis`
    // would come too short a lap (ZuKurz) after its last stamp: they lie on a timer switched on
    // since.
    bool ZuKurzAlsFortsetzung(std::size_t bis) const;
    // A held line that may continue the stamped line, continued by a pass read as it happens
    // that does not fit the stamped line: its queued passes continue the stamped line where
    // they alone fit it and no car's lap to them comes far below its own (on a timer restarted
    // under them it would); the pass read as it happens starts a line of its own.
    void TrenneAngeschlossene();
    // After the lines were laid: the newest one, continued by a pass read as it happens, may
    // lie earlier by what its own readings allow (into m_UngefaehrMs and m_UngefaehrNummern).
    void MerkeUngefaehr();
    // After the lines were laid: passes that lie on one line as well as on the next (a restart
    // placed among equal choices), and a car's last stamped pass whose readings fit the oldest
    // held line as well as the stamped one: the car's laps into and out of it are off by up to
    // the two lines' distance.
    void MerkeZweiLagen(bool fortgesetzt);
    void NenneUngefaehr(int nummer, int64_t ms);
    // `linie`: the number of the stamp line the event lies on; `oben` and `unten`: where its
    // readings put its line's timer 0 on the PC's counter.
    void Stemple(int64_t stempel, tStempel art, uint32_t timer, int nummer, int gruppe,
                 int64_t linie, int64_t oben, int64_t unten);

    std::function<int64_t()> m_PcUhr;
    int64_t m_Sicherheitszeit = 0;
    TCuUhrAufzeichnung* m_Aufzeichnung = nullptr;
    bool m_ImAufruf = false;
    int64_t m_ZaehlerStart = 0;
    int32_t m_Zeit = 0;
    bool m_Erstes = true;
    // The stamp line: stamp = m_Versatz + timer; its highest timer; the highest stamp given.
    int64_t m_Versatz = 0;
    int64_t m_HoechsterTimer = 0;
    int64_t m_ErsterTimer = 0; // the timer where the line was last placed
    int64_t m_HoechsterStempel = INT64_MIN;
    // The highest timer read since the last poll that found the queue empty: only an event
    // below it may have waited in the device behind a later pass.
    int64_t m_HoechsterSeitLeer = INT64_MIN;
    // Where the stamp line's events say its timer's 0 lies on the PC's counter: no event
    // happened after it was read, none that cannot have waited before the last empty poll.
    int64_t m_LinieOben = INT64_MAX;
    int64_t m_LinieUnten = INT64_MIN;
    // The stamps against the PC's counter: the largest stamp minus its reading.
    int64_t m_Lage = 0;
    bool m_LeerDavor = false; // the previous cycle's poll found the queue empty, at m_LeerDavorPc
    int64_t m_LeerDavorPc = 0;
    bool m_LeerJetzt = false; // this cycle's did
    int64_t m_LeerJetztPc = 0;
    bool m_EreignisJetzt = false;       // this cycle's poll brought an event
    int64_t m_LetzteLeerPc = INT64_MIN; // the last poll that found the queue empty
    int64_t m_LeerSeit = -1; // PC's counter since when the queue stayed empty during a hold
    bool m_Unsicher = false; // the line was laid without a pass read as it happens
    std::vector<tLinie> m_Linien;
    std::vector<tGehalten> m_Gehalten;
    std::vector<int64_t> m_Versaetze; // Lege's scratch
    std::vector<int64_t> m_Bedarf;    // Lege's scratch
    // The stamp line's number: a new one each time a line is placed.
    int64_t m_LinieNr = 0;
    // Per car or detector: its last stamp, the line it lay on, its fastest lap on one line.
    struct tFahrt
    {
        int64_t Stempel = INT64_MIN;
        int64_t Linie = -1;
        int64_t Schnellste = INT64_MAX;
    };
    static constexpr std::size_t AnzahlNummern = 16;
    std::array<tFahrt, AnzahlNummern> m_Fahrten{};
    // Per car or detector and sensor group: its last timer and stamp line there, and its
    // fastest lap there on one timer.
    struct tRunde
    {
        int64_t Timer = 0;
        int64_t Linie = -1;
        int64_t Stempel = INT64_MIN;
        int64_t Schnellste = INT64_MAX;
        int Runden = 0; // its laps there on one timer
        // Where the last pass's readings put its line's timer 0 on the PC's counter.
        int64_t Oben = INT64_MAX;
        int64_t Unten = INT64_MIN;
    };
    static constexpr std::size_t AnzahlGruppen = 4;
    std::array<std::array<tRunde, AnzahlGruppen>, AnzahlNummern> m_Runden{};
    // Per car or detector and sensor group: its fastest lap on one held line, and how many.
    struct tSchnellste
    {
        int64_t Schnellste = INT64_MAX;
        int Runden = 0;
    };
    std::array<std::array<tSchnellste, AnzahlGruppen>, AnzahlNummern> m_GehalteneRunden{};
    // A lap on one timer of less than two thirds of the lap it is measured against (Bezug): no
    // car laps that much faster than its best (two cars that cross together pull a lap in by a
    // few hundred ms at most), while a restart within a lap whose timer rose leaves about half a
    // lap or less.
    static bool ZuKurz(int64_t runde, int64_t bezug)
    {
        return bezug != INT64_MAX && runde * 3 < bezug * 2;
    }
    // A lap on one timer of less than nine tenths of the lap it is measured against: a car
    // may lap that fast now and then, so the lap does not tell a restart, but it is no evidence
    // for one timer either where the passes' line is open.
    static bool Unplausibel(int64_t runde, int64_t bezug)
    {
        return bezug != INT64_MAX && runde * 10 < bezug * 9;
    }
    // The lap a car's lap at a sensor is measured against: its fastest there on one timer, stamped
    // or held (of two laps at least); INT64_MAX where nothing tells its pace.
    int64_t Bezug(int nummer, int gruppe) const;
    // The lap too short a lap is measured against: Bezug; where nothing tells the car's pace,
    // the security time's (no lap under it is one on one timer); INT64_MAX without one.
    int64_t KuerzesteBezug(int nummer, int gruppe) const;
    // The index of the car's last pass there on the newest held line; SIZE_MAX where none.
    std::size_t LetzterGehalten(int nummer, int gruppe) const;
    // Lines started by a car's too short lap: each restart moved to the pass between the car's
    // two passes where the laps of both lines fit best.
    void VerlegeTeilungen();
    // Per car or detector and sensor group: its laps on one timer, stamped (by their fastest)
    // and held as the held lines lie now: the two fastest and how many.
    struct tTempo
    {
        int64_t Erste = INT64_MAX;
        int64_t Zweite = INT64_MAX;
        int Runden = 0;
    };
    using tTempi = std::array<std::array<tTempo, AnzahlGruppen>, AnzahlNummern>;
    void MissTempi(tTempi& tempi) const;
    // The lap a car's lap `runde` on one held line is measured against: its fastest other lap
    // (of two at least; with fewer, as Bezug falls back on the field's).
    static int64_t BezugOhne(const tTempi& tempi, int nummer, int gruppe, int64_t runde);
    // A held line on which a car's lap comes out far below its other laps, which only passes held
    // after it told (no car had two laps on one timer when it was read): a restart whose timer
    // rose, or fell by less than UmordnungMs, lies between the car's two passes. The line is
    // split where the laps of both lines fit best, as long as some place fits.
    void TeileZuKurzeRunden();
    // Of the passes [ab, bis] of the held passes [erster, ende) of two neighbouring lines, the
    // first of the newer line where both lines keep every car's passes at a sensor in their
    // order, a lap apart, their timers without a fall, and the readings allow the newer line
    // after the older: the one that leaves the most laps on one timer, the latest where none
    // does better. SIZE_MAX where none fits. `gleich`: the first of those that fit as well.
    std::size_t BesteTeilung(std::size_t erster, std::size_t ab, std::size_t bis, std::size_t ende,
                             const tTempi* tempi, std::size_t& gleich) const;
    // The laps on one timer of the held passes [von, bis) split into two lines at `j`, of cars
    // whose pace is known (Bezug, or BezugOhne with `tempi`), less those far below the car's
    // pace (Unplausibel); INT_MIN where a line would hold a car's lap far too short, a car's
    // passes out of order or a fall of its timer.
    int PaareWennGeteilt(std::size_t von, std::size_t j, std::size_t bis,
                         const tTempi* tempi = nullptr) const;
    // The event lies on its line too short a lap (ZuKurz) after the car's last pass there on the
    // same line, or before it (`gehalten`: the newest held line).
    bool ZuKurzNachLetzter(uint32_t timer, int nummer, int gruppe, bool gehalten) const;
    // The newest held line holds the car's last pass and this one comes too soon after it: where
    // a timer fell in the passes held since, those passes start a new line (the newest), which
    // this one continues; false where none did or the lines' readings forbid it.
    bool TeileAmAbstieg(uint32_t timer, int nummer, int gruppe, int64_t pc);
    std::vector<tEreignis> m_Gestempelt;
    int64_t m_UngefaehrMs = 0;
    std::vector<int> m_UngefaehrNummern;
};

// The status line's and "LogSystem.txt"'s text for laps across a restart that are only
// approximate: the device, its cars (or the lap counter's lanes, `spuren`) and by how much.
QString CU_UngefaehrText(const QString& geraet, const TCuRennUhr& uhr, bool spuren);
// After a cycle's event: that text in "LogSystem.txt" and the status line where the cycle laid
// such a line.
void CU_MeldeUngefaehr(const QString& geraet, const TCuRennUhr& uhr, bool spuren);
