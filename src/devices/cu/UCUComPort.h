// The Control Unit's serial transport: probe, scan and the exchanges of the character
// protocol over one TComPort at 19200 baud, 8N1. Also the lap counter's and the sensor rail's
// link, which only exist on a serial port.
//
// A successful probe stores the port as the setting "CuComPort" (unless the link is a lap
// counter's own, SetzeSpeichereCuComPort). The scan tries the ports of the port list
// (ListeComPorts unless a test gives its own) in order; it blocks for up to a second per
// silent port and never touches an event loop, so it belongs on a worker thread. A cancel
// request (SetzeAbbruch) ends it, and any waiting exchange, at once.
//
// Answers: the first character of an answer is awaited for the port's read time-out; once an
// answer has begun, the rest of its frame must follow without a pause of ZeichenAbstandMs.
// A frame that breaks off is reported as a broken answer, not as a lost line, so that the
// poll cadence goes on. An answer to a poll that came only after the wait for it ended has
// taken its event out of the device's queue: a timer event in it is delivered by the next
// Poll, a lap counter's detection by the next LeseRzTimer (the same frame twice, as a line
// that doubles an answer sends it, is delivered once, also where the twin comes as a later
// poll's answer or after a newer frame). Such an answer may come before the
// next command or after the next poll was sent (that poll reads it, and its own answer
// follows), so the line is read before each command and as the purge instead of flushed
// (events and detections kept, anything else dropped): bytes that come after that look are
// read with the command's answer, none goes with a flush.
//
// A poll answer cut on the line (its first bytes came, then a pause longer than
// ZeichenAbstandMs) is reported as broken and kept: the bytes that come next, before the next
// command or as the first of the answer after it, are its rest when they complete it as a
// frame (its length, its checksum, its closing "$"), and the joined frame is delivered as a late
// answer. Bytes that cannot be its rest stay for the answer they belong to; the cut frame is
// dropped and logged then, and when no rest came within TeilFristMs.
//
// The probe is sent again, with a short wait each, when the first one got no "#": a unit whose
// cable was pulled in the middle of a command still waits for that command's payload and takes
// the probe's characters as it, until the payload is full.
//
// A line that hung up (TComPort::Aufgelegt) is opened again by NeuVerbinden when the race's
// device asks for it ("ReconnectCOMPort"): under its name where the same device answers there
// (after a replug another device may have the name), or, while it does not, on another listed
// port where it does (an adaptor plugged back into another socket); the probe of a port that
// is already open opens it afresh when the open descriptor no longer answers.
//
// Threading: see UCuTransport.h.
#pragma once

#include "devices/cu/UComPort.h"
#include "devices/cu/UCuTransport.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

class TCuAbbruch;
class TCuMeldung;

class TCUComPort final : public TCuTransport
{
public:
    explicit TCUComPort(TCuMeldung& meldung);

    TComPort& Port() { return m_Port; }

    // Probes `name`: on an open port of that name only the probe character; otherwise opens
    // it with the link's settings first. "#" stores the name as "CuComPort"; anything else
    // closes the port again.
    bool ProbeCU(const QString& name);
    // Probes every listed port but `ausser` in order; the first that answers wins.
    bool ScanComPorts(const QString& ausser = QString());
    // Probes `name`, then scans the others.
    bool OeffneMitScan(const QString& name);
    // F10: closes the port and opens the stored "CuComPort" again with the link's settings,
    // without a probe. False for no serial setting or a port that does not open.
    bool Reopen();
    // The line of the open port hung up: the port is closed and opened again under the name
    // it had, with the link's settings, at most every NeuVerbindenAbstandMs, and kept when
    // the device there answers the probe and `istDasGeraet` accepts it (called on the probed
    // port; empty: any). Otherwise the other listed ports are probed (at once when a port
    // appeared since the last search, else every SucheAbstandMs), and the first one whose
    // device answers so is kept.
    // True when a port is open again. Only with SetzeAutoNeuVerbinden(true).
    bool NeuVerbinden(const std::function<bool()>& istDasGeraet = {});
    // Probes the listed ports but `name` and keeps the first whose device `istDasGeraet`
    // accepts; that port becomes "CuComPort" where the link stores it. False (and the port
    // closed) when none does.
    bool SucheAnderenPort(const QString& name, const std::function<bool()>& istDasGeraet = {});
    void SetzeAutoNeuVerbinden(bool an) { m_AutoNeuVerbinden = an; }
    // How long an answer is awaited: 0 (the default) the port's read time-out for the answer's
    // length; a caller whose device answers at once (an emulated one) may choose a shorter
    // wait, so that a silent line costs less time.
    void SetzeAntwortFrist(int ms) { m_AntwortFristMs = ms; }
    bool AutoNeuVerbinden() const { return m_AutoNeuVerbinden; }
    // The line of the port in use is gone (hung up, or the port was closed after that).
    bool LinieWeg() const
    {
        return m_Port.Aufgelegt() || (!m_Port.IstOffen() && !m_ZuletztName.isEmpty());
    }
    void SetzeSpeichereCuComPort(bool an) { m_SpeichereCuComPort = an; }
    void SetzeAbbruch(const TCuAbbruch* abbruch)
    {
        m_Abbruch = abbruch;
        m_Port.SetzeAbbruch(abbruch);
    }

    using tPortListe = std::function<QStringList()>;
    void SetzePortListe(tPortListe liste) { m_PortListe = std::move(liste); }

    bool GetVersion(QString& version) override;
    bool Poll(tCuPollAntwort& antwort) override;
    bool SendeDatenwort(int adresse, int befehl, int wert, int n) override;
    bool SetRennstart() override;
    bool SetTaste(bool starttaste) override;

    // Lap counter and sensor rail: one poll. False on a transport failure; otherwise true,
    // with detektor 0 when no car was detected or the detection was refused (a checksum, a
    // detector number or a frame garbled on the line: then the last message has its text).
    bool LeseRzTimer(uint32_t& timer, int& detektor);
    // The last poll's or LeseRzTimer's answer may be that of a poll given up on before it, come
    // late (see the header): an empty one tells nothing about the device's queue now.
    bool AntwortVielleichtFrueher() const { return m_Frueher; }
    // Sensor rail outputs 1..4 (bit 0 = output 1). False when the rail did not answer.
    bool SetzeRailAusgaenge(int bits);
    // Drops what waits on the line (a late poll answer's event is kept).
    void Purge();

    static constexpr int Baudrate = 19200;
    // Longest pause inside one answer frame (USB-serial adapters hand bytes over in packets
    // up to 16 ms apart).
    static constexpr int ZeichenAbstandMs = 30;
    static constexpr int NeuVerbindenAbstandMs = 500;
    // Each silent port of the search costs the probe's time-out.
    static constexpr int SucheAbstandMs = 2000;
    // Probes sent after the first one that got no "#", and the wait for each: a unit that took
    // a data word's command and lost its six payload characters has taken three probes as them
    // by the fourth. Together they keep a silent port's cost at about a second.
    static constexpr int ProbeNachfassen = 3;
    static constexpr int ProbeNachfassMs = 80;
    // How long a cut answer waits for its rest.
    static constexpr int TeilFristMs = 1500;

private:
    // The commands with a payload: the command character, one answer character, then the
    // payload and one acknowledgement that must be "$". Each failed step leaves its text.
    enum class tHandschlag { OhneAntwort, OhneQuittung, FalscheQuittung, Ok };
    struct tHandschlagTexte
    {
        QString OhneAntwort;
        QString OhneQuittung;
        QString FalscheQuittung;
    };
    tHandschlag Handschlag(char befehl, QByteArrayView payload, const tHandschlagTexte& texte);
    bool OeffneMitEinstellungen(const QString& name);
    bool Befehl(char befehl);
    // The probe, sent again up to `nachfassen` times while no "#" came.
    bool Probe(int nachfassen = ProbeNachfassen);
    // Reads up to n bytes: the start of an answer (the port's read time-out for the first
    // byte), or the rest of a frame that has begun (Fortsetzung). Bytes given back (m_Vorrat)
    // come first.
    QByteArray Lese(int n);
    QByteArray Fortsetzung(int n);
    QByteArray LeseBytes(int n, int ersteMs);
    int Wartend() const;
    int AntwortFrist(int n) const;
    // A poll answer broke off after `anfang` (echo first): kept for its rest.
    void BehalteTeil(const QByteArray& anfang);
    // The kept cut answer takes the bytes that come within `ersteMs` (0: those waiting) as its
    // rest. Ganz: `rahmen` is the joined answer, echo first; Offen: still waiting for more.
    enum class tTeil { Keiner, Offen, Ganz, Verworfen };
    tTeil SetzeTeilFort(int ersteMs, QByteArray& rahmen);
    // After a command: a kept cut answer takes what comes first as its rest. Geliefert:
    // `rahmen` (echo first) is an event or detection that came before the command's own
    // answer; Stumm: nothing came within the answer's wait; Abgebrochen: only part of the rest.
    enum class tRest { Keiner, Geliefert, Stumm, Abgebrochen };
    tRest RestVorAntwort(QByteArray& rahmen);
    // A whole poll answer read late (echo first): an event or detection is kept for delivery,
    // unless it doubles one delivered or kept.
    void NimmSpaetenRahmen(const QByteArray& rahmen);
    // An event or detection (kind character and the rest) that was delivered or is kept
    // already: the line sent it twice, and it is logged as dropped.
    bool VerwirfZwilling(const QByteArray& rahmen);
    void MerkeGeliefert(const QByteArray& rahmen);
    bool Abgebrochen() const;
    // Before a command, and as the purge: what waits on the line is read. A timer event or
    // detection in an answer to a poll given up on is kept for the next Poll or LeseRzTimer,
    // the rest dropped.
    void HoleSpaeteAntwort();
    // The oldest late event (Poll) or detection (LeseRzTimer, `rundenzaehler`) kept.
    bool NimmSpaeteAntwort(bool rundenzaehler, QByteArray& rahmen);
    // Reads and drops what waits on the line now, without waiting (and the bytes given back).
    void VerwirfWartende();
    // A poll got no answer at all.
    void AntwortAusstehend();
    // A poll is about to read its answer: whether it may be an earlier poll's.
    bool PruefeFrueher();
    // The lap counter's detection: detector character and the ten characters after it.
    bool NimmRzErkennung(char art, const QByteArray& daten, uint32_t& timer, int& detektor);

    TCuMeldung& m_Meldung;
    TComPort m_Port;
    tPortListe m_PortListe;
    const TCuAbbruch* m_Abbruch = nullptr;
    bool m_SpeichereCuComPort = true;
    std::atomic<bool> m_AutoNeuVerbinden{false}; // set by the window thread
    QString m_ZuletztName;                       // the port last opened, for NeuVerbinden
    std::atomic<int> m_AntwortFristMs{0};
    int64_t m_NeuVerbundenMs = 0;
    int64_t m_GesuchtMs = 0;
    QStringList m_ZuletztGesucht; // the ports of the last search
    bool m_SpaetRz = false;       // the polls are a lap counter's
    // A poll got no answer: the next answer read may be its (Offen). One was read after it,
    // which may have been that late answer, so the reading poll's own may still follow until
    // the look before the next command (Gelesen).
    enum class tAusstehend { Keine, Offen, Gelesen };
    tAusstehend m_Ausstehend = tAusstehend::Keine;
    bool m_Frueher = false; // the last poll's answer may be an earlier poll's
    // Late events or detections, oldest first: kind character and the rest.
    std::deque<QByteArray> m_SpaeteAntworten;
    // The last events or detections delivered, the same way, newest last: the twin of one may
    // come after a newer one. A pass's timer makes each frame unique.
    std::deque<QByteArray> m_Geliefert;
    static constexpr std::size_t GeliefertMerken = 8;
    QByteArray m_Vorrat;    // bytes read and given back: read before the port's
    QByteArray m_Teil;      // a cut poll answer, echo first, waiting for its rest
    int64_t m_TeilMs = 0;   // when it was cut
};

// The Linux form of "CuComPort": empty means scan, "BTLEAPP" means Bluetooth LE, anything
// else names a serial port (a device path or a name below /dev).
inline const QString CuBtleWert = QStringLiteral("BTLEAPP");
bool CU_IstBtleWert(const QString& wert);
QString CU_LeseCuComPort();
void CU_SchreibeCuComPort(const QString& wert);
