#include "devices/cu/UCUComPort.h"

#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "devices/cu/UCuAbbruch.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuMeldung.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <algorithm>
#include <utility>

namespace {

const QString CuComPortName = QStringLiteral("CuComPort");

// The length of the poll answer that begins with `anfang` (echo first): 0 while its kind has not
// come, -1 when no answer begins so.
int CuAntwortLaenge(QByteArrayView anfang, bool rz)
{
    if (anfang.isEmpty() || anfang[0] != CU_BEFEHL_POLL)
        return -1;
    if (anfang.size() < CU_POLL_KOPF_LAENGE)
        return 0;
    const char art = anfang[1];
    if (rz) {
        if (art == CU_PROBE_ANTWORT)
            return CU_POLL_KOPF_LAENGE;
        return CU_IstNibble(art) && art != '0' ? CU_POLL_KOPF_LAENGE + CU_RZ_DATEN_LAENGE : -1;
    }
    if (art == CU_STATUS_ART)
        return CU_POLL_KOPF_LAENGE + CU_STATUS_LAENGE;
    return art >= '1' && art <= '8' ? CU_POLL_KOPF_LAENGE + CU_EREIGNIS_REST_LAENGE : -1;
}

// Whether the bytes so far of a cut answer and what followed it can still be one answer: a
// lap counter's detector 1..10, nibble characters where a detection or timer event has them,
// and a timer event's closing "$". The next answer's echo and kind taken as a rest fail here.
bool CuAntwortMoeglich(QByteArrayView a, bool rz)
{
    const int laenge = CuAntwortLaenge(a, rz);
    if (laenge < 0)
        return false;
    if (a.size() < CU_POLL_KOPF_LAENGE || laenge == CU_POLL_KOPF_LAENGE || a[1] == CU_STATUS_ART)
        return true;
    if (rz && a[1] > CU_NibbleZeichen(10))
        return false;
    // A detection's closing character is not checked; a timer event's is "$".
    for (qsizetype i = CU_POLL_KOPF_LAENGE; i < a.size() && i < laenge - 1; ++i)
        if (!CU_IstNibble(a[i]))
            return false;
    return rz || a.size() < laenge || a[laenge - 1] == CU_ENDE;
}

// Whether a whole poll answer, a cut one joined with the bytes after it, is one: bytes of the
// line's next answer taken as its rest fail the checksum or the closing "$".
bool CuAntwortStimmt(QByteArrayView a, bool rz)
{
    if (a.size() == CU_POLL_KOPF_LAENGE)
        return true;
    if (rz) {
        uint32_t timer = 0;
        return CU_DekodiereRzDaten(CU_NibbleWert(a[1]), a.sliced(CU_POLL_KOPF_LAENGE), timer) ==
               tCuDekodiert::Ok;
    }
    if (a[1] == CU_STATUS_ART)
        return a.back() == CU_ENDE;
    tCuZeitEreignis ereignis;
    QString fehler;
    return CU_DekodiereZeitEreignis(a.sliced(1), ereignis, fehler) == tCuDekodiert::Ok;
}

} // namespace

bool CU_IstBtleWert(const QString& wert)
{
    return wert.trimmed().compare(CuBtleWert, Qt::CaseInsensitive) == 0;
}

QString CU_LeseCuComPort()
{
    return RegLeseString(RegKeyEinstellungen, CuComPortName).trimmed();
}

void CU_SchreibeCuComPort(const QString& wert)
{
    RegSchreibeString(RegKeyEinstellungen, CuComPortName, wert);
}

TCUComPort::TCUComPort(TCuMeldung& meldung) : m_Meldung(meldung), m_PortListe(ListeComPorts) {}

bool TCUComPort::OeffneMitEinstellungen(const QString& name)
{
    if (!m_Port.Open(name))
        return false;
    m_ZuletztName = name;
    m_Port.SetParity(0);
    m_Port.SetBaudRate(Baudrate);
    m_Port.SetStopBits(1);
    m_Port.SetByteSize(8);
    m_Port.SetTimeouts(500);
    m_Port.ClearBuffer();
    m_Port.SetBufferSize(100);
    m_SpaeteAntworten.clear();
    m_Vorrat.clear();
    m_Teil.clear();
    m_Ausstehend = tAusstehend::Keine;
    m_Frueher = false;
    return true;
}

bool TCUComPort::Befehl(char befehl)
{
    HoleSpaeteAntwort();
    // What waited is read now: a flush could still take bytes of a late answer that come
    // meanwhile, which are read with this command's answer instead.
    return m_Port.WriteString(CU_SeriellerBefehl(befehl), false);
}

void TCUComPort::Purge()
{
    HoleSpaeteAntwort();
}

void TCUComPort::VerwirfWartende()
{
    m_Vorrat.clear();
    const int n = m_Port.WartendeBytes();
    if (n <= 0)
        return;
    QByteArray puffer(n, '\0');
    int gelesen = 0;
    m_Port.ReadBytes(puffer.data(), n, gelesen, 0);
}

void TCUComPort::HoleSpaeteAntwort()
{
    // Poll answers come one after another, each frame whole once it has begun unless the line
    // cut it: events and detections are kept, a status or an empty answer is passed over, a
    // frame that breaks off is kept for its rest, and anything else is garbled and dropped with
    // what follows it.
    constexpr std::size_t hoechstens = 8;
    bool gefunden = false;
    QByteArray rahmen;
    const tTeil teil = SetzeTeilFort(0, rahmen);
    if (teil == tTeil::Ganz) {
        NimmSpaetenRahmen(rahmen);
        gefunden = true;
    }
    // Dropped only after a garbled frame or a full queue: bytes that come after the look that
    // found the line empty are read with the next command's answer.
    bool verwerfen = false;
    while (m_Teil.isEmpty() && Wartend() > 0) {
        if (m_SpaeteAntworten.size() >= hoechstens) {
            verwerfen = true;
            break;
        }
        QByteArray a = Fortsetzung(CU_POLL_KOPF_LAENGE);
        const int laenge = CuAntwortLaenge(a, m_SpaetRz);
        if (laenge < 0) {
            verwerfen = true;
            break;
        }
        if (laenge > a.size())
            a += Fortsetzung(laenge - int(a.size()));
        if (laenge == 0 || a.size() < laenge) {
            BehalteTeil(a);
            break;
        }
        gefunden = true;
        NimmSpaetenRahmen(a);
    }
    // A kept cut answer read all that came: what comes now may be its rest.
    if (verwerfen && m_Teil.isEmpty())
        VerwirfWartende();
    // An answer given up on has come, or a poll that read one has had its own answer's time.
    if (gefunden || m_Ausstehend == tAusstehend::Gelesen)
        m_Ausstehend = tAusstehend::Keine;
}

void TCUComPort::NimmSpaetenRahmen(const QByteArray& a)
{
    if (a.size() <= CU_POLL_KOPF_LAENGE || a[1] == CU_STATUS_ART)
        return;
    const QByteArray rahmen = a.mid(1);
    if (VerwirfZwilling(rahmen))
        return;
    m_SpaeteAntworten.push_back(rahmen);
    LogCaRzCu(QStringLiteral("Verspätete Antwort gelesen: ") + CU_HexText(a));
}

bool TCUComPort::VerwirfZwilling(const QByteArray& rahmen)
{
    const auto gleich = [&rahmen](const QByteArray& r) { return r == rahmen; };
    if (std::none_of(m_Geliefert.begin(), m_Geliefert.end(), gleich) &&
        std::none_of(m_SpaeteAntworten.begin(), m_SpaeteAntworten.end(), gleich))
        return false;
    LogCaRzCu(QStringLiteral("Doppelte Antwort verworfen: ") + CU_HexText(CU_BEFEHL_POLL + rahmen));
    return true;
}

void TCUComPort::MerkeGeliefert(const QByteArray& rahmen)
{
    m_Geliefert.push_back(rahmen);
    if (m_Geliefert.size() > GeliefertMerken)
        m_Geliefert.pop_front();
}

TCUComPort::tRest TCUComPort::RestVorAntwort(QByteArray& rahmen)
{
    if (m_Teil.isEmpty())
        return tRest::Keiner;
    const qsizetype vorher = m_Teil.size();
    QByteArray ganz;
    switch (SetzeTeilFort(AntwortFrist(1), ganz)) {
    case tTeil::Ganz:
        if (ganz.size() <= CU_POLL_KOPF_LAENGE || ganz[1] == CU_STATUS_ART)
            return tRest::Keiner;
        if (VerwirfZwilling(ganz.mid(1)))
            return tRest::Keiner;
        rahmen = ganz;
        return tRest::Geliefert;
    case tTeil::Offen:
        return m_Teil.size() == vorher ? tRest::Stumm : tRest::Abgebrochen;
    default:
        return tRest::Keiner;
    }
}

void TCUComPort::BehalteTeil(const QByteArray& anfang)
{
    if (CuAntwortLaenge(anfang, m_SpaetRz) < 0)
        return;
    m_Teil = anfang;
    m_TeilMs = CU_SteadyMs();
}

TCUComPort::tTeil TCUComPort::SetzeTeilFort(int ersteMs, QByteArray& rahmen)
{
    if (m_Teil.isEmpty())
        return tTeil::Keiner;
    if (CU_SteadyMs() - m_TeilMs > TeilFristMs) {
        LogCaRzCu(QStringLiteral("Abgeschnittene Antwort ohne Rest verworfen: ") +
                  CU_HexText(m_Teil));
        m_Teil.clear();
        return tTeil::Verworfen;
    }
    if (ersteMs == 0 && Wartend() == 0)
        return tTeil::Offen;
    QByteArray neu;
    bool ganzMoeglich = false;
    for (;;) {
        if (!CuAntwortMoeglich(m_Teil + neu, m_SpaetRz))
            break;
        const int laenge = CuAntwortLaenge(m_Teil + neu, m_SpaetRz);
        const int fehlt =
            (laenge == 0 ? CU_POLL_KOPF_LAENGE : laenge) - int(m_Teil.size() + neu.size());
        if (laenge > 0 && fehlt <= 0) {
            ganzMoeglich = true;
            break;
        }
        const QByteArray stueck = LeseBytes(
            fehlt, neu.isEmpty() ? std::max(ersteMs, ZeichenAbstandMs) : ZeichenAbstandMs);
        if (stueck.isEmpty()) {
            // The rest has not all come yet: what came of it stays with the cut answer.
            m_Teil += neu;
            return tTeil::Offen;
        }
        neu += stueck;
    }
    QByteArray ganz = m_Teil + neu;
    // A lap counter's closing character is not checked: when the line lost it, the echo of the
    // next answer comes in its place, and goes back to that answer.
    const bool echoStattEnde = ganzMoeglich && m_SpaetRz && ganz.size() > CU_POLL_KOPF_LAENGE &&
                               !neu.isEmpty() && ganz.back() == CU_BEFEHL_POLL;
    if (echoStattEnde)
        ganz.back() = CU_ENDE;
    m_Teil.clear();
    if (ganzMoeglich && CuAntwortStimmt(ganz, m_SpaetRz)) {
        // The line's next answer taken for a lost rest begins with its echo, which may also be
        // a rest's nibble 15: such a rest must end where an answer ends, with the next answer's
        // echo or nothing after it (the next answer leaves its own end).
        QByteArray danach;
        if (echoStattEnde)
            danach = QByteArray(1, CU_BEFEHL_POLL);
        else if (neu.startsWith(CU_BEFEHL_POLL))
            danach = LeseBytes(1, ersteMs == 0 ? 0 : ZeichenAbstandMs);
        if (danach.isEmpty() || danach[0] == CU_BEFEHL_POLL) {
            LogCaRzCu(QStringLiteral("Abgeschnittene Antwort zusammengesetzt: ") +
                      CU_HexText(ganz));
            m_Vorrat.prepend(danach);
            rahmen = ganz;
            return tTeil::Ganz;
        }
        neu += danach;
    }
    // Not its rest: the bytes belong to the answer after it.
    LogCaRzCu(QStringLiteral("Abgeschnittene Antwort verworfen: ") +
              CU_HexText(ganz.first(ganz.size() - neu.size())));
    m_Vorrat.prepend(neu);
    return tTeil::Verworfen;
}

void TCUComPort::AntwortAusstehend()
{
    if (!m_Port.Aufgelegt() && !Abgebrochen())
        m_Ausstehend = tAusstehend::Offen;
}

bool TCUComPort::PruefeFrueher()
{
    if (m_Ausstehend != tAusstehend::Offen)
        return false;
    // Whatever is read now may be that answer; this poll's own would follow it.
    m_Ausstehend = tAusstehend::Gelesen;
    return true;
}

bool TCUComPort::NimmSpaeteAntwort(bool rundenzaehler, QByteArray& rahmen)
{
    if (m_SpaetRz != rundenzaehler) {
        m_SpaetRz = rundenzaehler;
        m_SpaeteAntworten.clear();
        m_Teil.clear();
    }
    HoleSpaeteAntwort();
    if (m_SpaeteAntworten.empty())
        return false;
    rahmen = m_SpaeteAntworten.front();
    m_SpaeteAntworten.pop_front();
    return true;
}

int TCUComPort::AntwortFrist(int n) const
{
    const int frist = m_AntwortFristMs;
    return frist > 0 ? frist : TComPort::LeseProByteMs * n + TComPort::LeseKonstanteMs;
}

int TCUComPort::Wartend() const
{
    return int(m_Vorrat.size()) + m_Port.WartendeBytes();
}

QByteArray TCUComPort::LeseBytes(int n, int ersteMs)
{
    QByteArray aus = m_Vorrat.left(n);
    m_Vorrat.remove(0, aus.size());
    const int fehlt = n - int(aus.size());
    if (fehlt <= 0)
        return aus;
    QByteArray puffer(fehlt, '\0');
    int gelesen = 0;
    m_Port.ReadBytes(puffer.data(), fehlt, gelesen, aus.isEmpty() ? ersteMs : ZeichenAbstandMs,
                     ZeichenAbstandMs);
    return aus + puffer.first(gelesen);
}

QByteArray TCUComPort::Lese(int n)
{
    return LeseBytes(n, AntwortFrist(n));
}

QByteArray TCUComPort::Fortsetzung(int n)
{
    return LeseBytes(n, ZeichenAbstandMs);
}

bool TCUComPort::Abgebrochen() const
{
    return m_Abbruch && m_Abbruch->Gesetzt();
}

bool TCUComPort::Probe(int nachfassen)
{
    if (!Befehl(CU_BEFEHL_PROBE))
        return false;
    const QByteArray a = Lese(1);
    if (a.size() == 1 && a[0] == CU_PROBE_ANTWORT)
        return true;
    for (int i = 0; i < nachfassen; ++i) {
        if (Abgebrochen() || m_Port.Aufgelegt())
            return false;
        // Not flushed: an answer to an earlier probe that comes now counts as well.
        if (!m_Port.WriteString(CU_SeriellerBefehl(CU_BEFEHL_PROBE), false))
            return false;
        QByteArray puffer(1, '\0');
        int gelesen = 0;
        m_Port.ReadBytes(puffer.data(), 1, gelesen, ProbeNachfassMs);
        if (gelesen == 1 && puffer[0] == CU_PROBE_ANTWORT) {
            // Answers to the probes after the one answered are not taken for the next
            // command's.
            QByteArray rest(i + 1, '\0');
            m_Port.ReadBytes(rest.data(), i + 1, gelesen, ProbeNachfassMs);
            return true;
        }
    }
    return false;
}

bool TCUComPort::ProbeCU(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (m_Port.IstOffen() && m_Port.Name() == name) {
        m_Port.ClearBuffer();
        m_Vorrat.clear();
        m_Teil.clear();
        // Probed again in full below, after the port was opened afresh.
        if (Probe(0))
            return true;
        if (Abgebrochen())
            return false;
        // The descriptor may be a stale one (the device went and came back under the same
        // path): the port is opened afresh below.
        m_Port.Close();
    }
    if (!OeffneMitEinstellungen(name)) {
        m_Meldung.Fehler(
            QStringLiteral("Die serielle Schnittstelle %1 lässt sich nicht öffnen").arg(name));
        return false;
    }
    if (Probe()) {
        if (m_SpeichereCuComPort)
            CU_SchreibeCuComPort(name);
        return true;
    }
    m_Port.Close();
    m_Meldung.Fehler(
        QStringLiteral("An der seriellen Schnittstelle %1 antwortet keine Control Unit").arg(name));
    return false;
}

bool TCUComPort::ScanComPorts(const QString& ausser)
{
    const QStringList ports = m_PortListe ? m_PortListe() : QStringList();
    for (const QString& port : ports) {
        if (Abgebrochen())
            return false;
        if (port == ausser || TComPort::GeraetePfad(port) == TComPort::GeraetePfad(ausser))
            continue;
        if (ProbeCU(port))
            return true;
    }
    m_Meldung.Fehler(
        QStringLiteral("An keiner seriellen Schnittstelle antwortet eine Control Unit"));
    return false;
}

bool TCUComPort::OeffneMitScan(const QString& name)
{
    return ProbeCU(name) || ScanComPorts(name);
}

bool TCUComPort::Reopen()
{
    m_Port.Close();
    const QString wert = CU_LeseCuComPort();
    if (wert.size() <= 3 || CU_IstBtleWert(wert))
        return false;
    return OeffneMitEinstellungen(wert);
}

bool TCUComPort::NeuVerbinden(const std::function<bool()>& istDasGeraet)
{
    if (!m_AutoNeuVerbinden || m_ZuletztName.isEmpty() || !LinieWeg() || Abgebrochen())
        return false;
    const int64_t jetzt = CU_SteadyMs();
    if (m_NeuVerbundenMs != 0 && jetzt - m_NeuVerbundenMs < NeuVerbindenAbstandMs)
        return false;
    m_NeuVerbundenMs = jetzt;
    const QString name = m_ZuletztName;
    m_Port.Close();
    m_ZuletztName = name;
    if (OeffneMitEinstellungen(name)) {
        // After a replug the name may belong to another device (a lap counter where the unit
        // was, a modem): the port is the unit's again only where it answers as before.
        if (Probe() && (!istDasGeraet || istDasGeraet()))
            return true;
        m_Port.Close();
        m_ZuletztName = name;
        if (Abgebrochen())
            return false;
        m_Meldung.Fehler(
            QStringLiteral("An der seriellen Schnittstelle %1 antwortet nicht das Gerät von "
                           "zuvor: weiter gesucht")
                .arg(name),
            QStringLiteral("An der seriellen Schnittstelle antwortet nicht das Gerät von zuvor"));
    }
    // Searched again once a port appeared (an adaptor plugged in), else every SucheAbstandMs.
    const QStringList ports = m_PortListe ? m_PortListe() : QStringList();
    const bool neuerPort = std::any_of(ports.begin(), ports.end(), [this](const QString& p) {
        return !m_ZuletztGesucht.contains(p);
    });
    if (!neuerPort && m_GesuchtMs != 0 && jetzt - m_GesuchtMs < SucheAbstandMs)
        return false;
    m_GesuchtMs = jetzt;
    m_ZuletztGesucht = ports;
    return SucheAnderenPort(name, istDasGeraet);
}

bool TCUComPort::SucheAnderenPort(const QString& name, const std::function<bool()>& istDasGeraet)
{
    if (!m_PortListe)
        return false;
    // A port of another device (a lap counter answers the probe too) is closed again, and the
    // name stays the one to look for until a port is taken.
    const bool speichern = m_SpeichereCuComPort;
    m_SpeichereCuComPort = false;
    bool gefunden = false;
    const QString pfad = TComPort::GeraetePfad(name);
    for (const QString& port : m_PortListe()) {
        if (Abgebrochen())
            break;
        if (port == name || TComPort::GeraetePfad(port) == pfad)
            continue;
        if (ProbeCU(port) && (!istDasGeraet || istDasGeraet())) {
            gefunden = true;
            break;
        }
        m_Port.Close();
    }
    m_SpeichereCuComPort = speichern;
    if (!gefunden) {
        m_ZuletztName = name;
        return false;
    }
    if (speichern)
        CU_SchreibeCuComPort(m_ZuletztName);
    return true;
}

bool TCUComPort::GetVersion(QString& version)
{
    Befehl(CU_BEFEHL_VERSION);
    if (QByteArray rahmen; RestVorAntwort(rahmen) == tRest::Geliefert)
        NimmSpaetenRahmen(rahmen);
    const QByteArray a = Lese(CU_VERSION_LAENGE);
    if (a.size() < CU_VERSION_LAENGE) {
        m_Meldung.Fehler(QStringLiteral("GetVersion lieferte keine 7 Bytes Ergebnis"));
        return false;
    }
    version = QString::fromLatin1(a.mid(1, 4));
    return true;
}

bool TCUComPort::Poll(tCuPollAntwort& antwort)
{
    antwort = tCuPollAntwort{};
    if (NimmSpaeteAntwort(false, antwort.Zeichen)) {
        antwort.Art = tCuPollAntwort::Ereignis;
        antwort.Frueher = m_Frueher = true;
        MerkeGeliefert(antwort.Zeichen);
        return true;
    }
    Befehl(CU_BEFEHL_POLL);
    antwort.Frueher = m_Frueher = PruefeFrueher();
    QByteArray kopf;
    switch (RestVorAntwort(kopf)) {
    case tRest::Geliefert:
        // This poll's own answer follows: read as a late one.
        m_Ausstehend = tAusstehend::Offen;
        antwort.Art = tCuPollAntwort::Ereignis;
        antwort.Zeichen = kopf.mid(1);
        MerkeGeliefert(antwort.Zeichen);
        antwort.Frueher = m_Frueher = true;
        return true;
    case tRest::Stumm:
        break;
    case tRest::Abgebrochen:
        m_Meldung.Fehler(QStringLiteral("Header<>10 aber nicht genug Daten dann angekommen"));
        antwort.Art = tCuPollAntwort::Abgebrochen;
        return true;
    case tRest::Keiner:
        kopf = Lese(CU_POLL_KOPF_LAENGE);
        break;
    }
    if (kopf.size() < CU_POLL_KOPF_LAENGE) {
        m_Meldung.Fehler(QStringLiteral("Keine 2 Bytes angekommen"));
        if (kopf.isEmpty())
            AntwortAusstehend();
        else
            BehalteTeil(kopf);
        return false;
    }
    // An answer that does not begin with the poll's echo lost or gained bytes on the line: its
    // characters lie out of place, and the rest of it is purged with the next command.
    if (kopf[0] != CU_BEFEHL_POLL) {
        m_Meldung.Fehler(QStringLiteral("Antwort ohne Echo verworfen: ") + CU_HexText(kopf),
                         QStringLiteral("Antwort ohne Echo verworfen"));
        antwort.Art = tCuPollAntwort::Abgebrochen;
        return true;
    }
    const char art = kopf[1];
    if (art == CU_STATUS_ART) {
        const QByteArray rest = Fortsetzung(CU_STATUS_LAENGE);
        if (rest.size() < CU_STATUS_LAENGE) {
            m_Meldung.Fehler(QStringLiteral("Nicht genug Daten angekommen"));
            BehalteTeil(kopf + rest);
            if (m_Port.Aufgelegt() || Abgebrochen())
                return false;
            antwort.Art = tCuPollAntwort::Abgebrochen;
            return true;
        }
        antwort.Art = tCuPollAntwort::Status;
        antwort.Zeichen = rest;
        return true;
    }
    if (art >= '1' && art <= '8') {
        const QByteArray rest = Fortsetzung(CU_EREIGNIS_REST_LAENGE);
        if (rest.size() < CU_EREIGNIS_REST_LAENGE) {
            m_Meldung.Fehler(QStringLiteral("Header<>10 aber nicht genug Daten dann angekommen"));
            BehalteTeil(kopf + rest);
            if (m_Port.Aufgelegt() || Abgebrochen())
                return false;
            antwort.Art = tCuPollAntwort::Abgebrochen;
            return true;
        }
        if (VerwirfZwilling(art + rest)) {
            // A twin sent ahead of this poll's own answer, which follows: read as a late one.
            m_Ausstehend = tAusstehend::Offen;
            antwort.Frueher = m_Frueher = true;
            return true;
        }
        antwort.Art = tCuPollAntwort::Ereignis;
        antwort.Zeichen = art + rest;
        MerkeGeliefert(antwort.Zeichen);
        return true;
    }
    return true;
}

TCUComPort::tHandschlag TCUComPort::Handschlag(char befehl, QByteArrayView payload,
                                               const tHandschlagTexte& texte)
{
    Befehl(befehl);
    QByteArray rahmen;
    const tRest rest = RestVorAntwort(rahmen);
    if (rest == tRest::Geliefert)
        NimmSpaetenRahmen(rahmen);
    if (rest == tRest::Stumm || Lese(1).size() != 1) {
        m_Meldung.Fehler(texte.OhneAntwort);
        return tHandschlag::OhneAntwort;
    }
    m_Port.WriteString(payload);
    const QByteArray q = Lese(1);
    if (q.isEmpty()) {
        m_Meldung.Fehler(texte.OhneQuittung);
        return tHandschlag::OhneQuittung;
    }
    if (q[0] != CU_ENDE) {
        m_Meldung.Fehler(texte.FalscheQuittung);
        return tHandschlag::FalscheQuittung;
    }
    return tHandschlag::Ok;
}

bool TCUComPort::SendeDatenwort(int adresse, int befehl, int wert, int n)
{
    static const tHandschlagTexte texte{
        QStringLiteral("Programmierdatenwort wurde nicht quittiert"),
        QStringLiteral("Programmierdatenwort wurde nicht quittiert"),
        QStringLiteral("Programmierdatenwort wurde nicht mit $ quittiert")};
    // Sent once the unit took the command character; a missing or wrong acknowledgement of
    // the word is only logged.
    return Handschlag(CU_BEFEHL_DATENWORT, CU_Datenwort(adresse, befehl, wert, n), texte) !=
           tHandschlag::OhneAntwort;
}

bool TCUComPort::SetRennstart()
{
    static const tHandschlagTexte texte{
        QStringLiteral("RennStart-Befehl wurde nicht mit 1 Byte geantwortet"),
        QStringLiteral("Rennstart wurde nicht quittiert"),
        QStringLiteral("RennStart wurde nicht mit $ quittiert")};
    return Handschlag(CU_BEFEHL_RENNSTART, CU_RENNSTART_DATEN, texte) == tHandschlag::Ok;
}

bool TCUComPort::SetTaste(bool starttaste)
{
    static const tHandschlagTexte texte{
        QStringLiteral("SetStart/Esc T-Kommando wurde nicht quittiert"),
        QStringLiteral("SetStart/Esc wurde nicht quittiert"),
        QStringLiteral("SetStart/Esc wurde nicht mit $ quittiert")};
    return Handschlag(CU_BEFEHL_TASTE, starttaste ? CU_STARTTASTE_DATEN : CU_ESCTASTE_DATEN,
                      texte) == tHandschlag::Ok;
}

bool TCUComPort::LeseRzTimer(uint32_t& timer, int& detektor)
{
    timer = 0;
    detektor = 0;
    if (QByteArray rahmen; NimmSpaeteAntwort(true, rahmen)) {
        m_Frueher = true;
        return NimmRzErkennung(rahmen[0], rahmen.mid(1), timer, detektor);
    }
    Befehl(CU_BEFEHL_POLL);
    m_Frueher = PruefeFrueher();
    QByteArray echo;
    switch (RestVorAntwort(echo)) {
    case tRest::Geliefert:
        // This poll's own answer follows: read as a late one.
        m_Ausstehend = tAusstehend::Offen;
        m_Frueher = true;
        return NimmRzErkennung(echo[1], echo.mid(CU_POLL_KOPF_LAENGE), timer, detektor);
    case tRest::Stumm:
        break;
    case tRest::Abgebrochen:
        m_Meldung.Fehler(QStringLiteral("Keine 10 Bytes gelesen"));
        return true;
    case tRest::Keiner:
        echo = Lese(1);
        break;
    }
    if (echo.size() != 1) {
        m_Meldung.Fehler(QStringLiteral("Senden: ?   Empfangen: %1 Bytes").arg(echo.size()),
                         QStringLiteral("Senden: ?   Empfangen"));
        AntwortAusstehend();
        return false;
    }
    if (echo[0] != CU_BEFEHL_POLL) {
        m_Meldung.Fehler(QStringLiteral("Senden: ?   Zeichen-Empfangen: %1")
                             .arg(static_cast<unsigned char>(echo[0])),
                         QStringLiteral("Senden: ?   Zeichen-Empfangen"));
        return false;
    }
    const QByteArray art = Fortsetzung(1);
    if (art.size() != 1) {
        m_Meldung.Fehler(QStringLiteral("Senden: ?   Empfangen: 1 Bytes"));
        BehalteTeil(echo);
        return false;
    }
    if (art[0] == CU_PROBE_ANTWORT)
        return true;
    if (!CU_IstNibble(art[0]) || art[0] == '0') {
        // Garbled on the line: no detector has this number, and the rest of the frame goes
        // with the next command's purge.
        m_Meldung.Fehler(QStringLiteral("Erkennung mit ungültiger Detektornummer verworfen: ") +
                             CU_HexText(art),
                         QStringLiteral("Erkennung mit ungültiger Detektornummer verworfen"));
        return true;
    }
    const QByteArray daten = Fortsetzung(CU_RZ_DATEN_LAENGE);
    if (daten.size() < CU_RZ_DATEN_LAENGE) {
        m_Meldung.Fehler(QStringLiteral("Keine 10 Bytes gelesen  ByteRead=%1 Daten: %2 FzID: %3")
                             .arg(daten.size())
                             .arg(CU_HexText(daten))
                             .arg(CU_NibbleWert(art[0])),
                         QStringLiteral("Keine 10 Bytes gelesen"));
        BehalteTeil(echo + art + daten);
        // A detection that broke off waits for its rest; only a lost line is a transport
        // failure.
        return !m_Port.Aufgelegt() && !Abgebrochen();
    }
    if (VerwirfZwilling(art + daten)) {
        // A twin sent ahead of this poll's own answer, which follows: read as a late one.
        m_Ausstehend = tAusstehend::Offen;
        m_Frueher = true;
        return true;
    }
    return NimmRzErkennung(art[0], daten, timer, detektor);
}

bool TCUComPort::NimmRzErkennung(char art, const QByteArray& daten, uint32_t& timer, int& detektor)
{
    const int nummer = CU_NibbleWert(art);
    uint32_t t = 0;
    if (CU_DekodiereRzDaten(nummer, daten, t) != tCuDekodiert::Ok) {
        m_Meldung.Fehler(QStringLiteral("Prüfsummenfehler aufgetreten"));
        return true;
    }
    MerkeGeliefert(art + daten);
    timer = t;
    detektor = nummer;
    return true;
}

bool TCUComPort::SetzeRailAusgaenge(int bits)
{
    static const tHandschlagTexte texte{
        QStringLiteral("FKAnalog Ausgängesetzen wurde nicht quittiert"),
        QStringLiteral("FKAnalog Ausgängesetzen wurde nicht quittiert"),
        QStringLiteral("FKAnalog Ausgängesetzen wurde nicht mit $ quittiert")};
    return Handschlag(CU_BEFEHL_DATENWORT, CU_RailAusgaenge(bits), texte) == tHandschlag::Ok;
}
