/*
 * Keeps one serial and one Bluetooth LE transport and passes each operation to the one m_Modus
 * names. Only a successful open changes the mode, so a failed attempt leaves the earlier choice in
 * place, and operations fail until a first open has succeeded. Both transports write to the same
 * message object and watch the same cancel request. The free functions at the end create and
 * destroy the program-wide instance together with the pointers into it.
 */
#include "devices/cu/UControlUnit.h"

#include "core/ULogFileHelper.h"
#include "devices/cu/UQtBleKit.h"

TControlUnit* ControlUnit = nullptr;
TCUComPort* CUComPort = nullptr;
TCUBtle* CUBtle = nullptr;
std::atomic<bool> CUErsterRennstart{false};

TControlUnit::TControlUnit(tBleKitFabrik fabrik)
    : m_Seriell(m_Meldung), m_Btle(m_Meldung, std::move(fabrik), &m_Abbruch)
{
    m_Seriell.SetzeAbbruch(&m_Abbruch);
}

TCuTransport* TControlUnit::Transport()
{
    switch (m_Modus) {
    case tCuModus::Seriell:
        return &m_Seriell;
    case tCuModus::Btle:
        return &m_Btle;
    default:
        return nullptr;
    }
}

bool TControlUnit::OeffneSeriell(const QString& port, bool scan)
{
    bool ok = false;
    if (!scan)
        ok = m_Seriell.ProbeCU(port);
    else if (port.trimmed().isEmpty())
        ok = m_Seriell.ScanComPorts();
    else
        ok = m_Seriell.OeffneMitScan(port);
    if (ok)
        m_Modus = tCuModus::Seriell;
    return ok;
}

int TControlUnit::OpenBTLE()
{
    const int r = m_Btle.Open();
    if (r == 0) {
        m_Modus = tCuModus::Btle;
        // Makes the next OpenCU start with Bluetooth LE.
        CU_SchreibeCuComPort(CuBtleWert);
    }
    return r;
}

// A port name tries serial first, "BTLEAPP" Bluetooth LE first, and each goes on to the other
// transport only while CUErsterRennstart is set. A value under 4 characters counts as no name: it
// tries a serial scan, then Bluetooth LE, whatever the flag says.
bool TControlUnit::OpenCU()
{
    const QString wert = CU_LeseCuComPort();
    const bool kurz = wert.size() < 4;
    const bool btleZuerst = !kurz && CU_IstBtleWert(wert);
    const QString port = kurz ? QString() : wert;

    if (!btleZuerst && OeffneSeriell(port, true))
        return true;
    // A cancelled search tries nothing further.
    if (Abgebrochen())
        return false;
    if (btleZuerst || kurz) {
        const int r = OpenBTLE();
        LogCaRzCu(QStringLiteral("ControlUnit.OpenBTLE: Res: %1  ").arg(r) + LetzteMeldung());
        if (r == 0)
            return true;
        if (kurz)
            return false;
    }
    // Asked again because the request may have come during the Bluetooth LE attempt.
    if (!CUErsterRennstart.load() || Abgebrochen())
        return false;
    // The stored value is no port name here, so an empty one asks for a scan of all ports.
    if (btleZuerst)
        return OeffneSeriell(QString(), true);
    const int r = OpenBTLE();
    LogCaRzCu(QStringLiteral("ErsterStart ControlUnit.OpenBTLE: Res: %1  ").arg(r) +
              LetzteMeldung());
    return r == 0;
}

bool TControlUnit::OpenCUPort(const QString& port)
{
    const QString name = port.trimmed();
    if (name.size() < 4)
        return false;
    if (CU_IstBtleWert(name))
        return OpenBTLE() == 0;
    return OeffneSeriell(name, true);
}

void TControlUnit::Close()
{
    // m_Modus stays as it is, so Reopen still knows which transport to open.
    if (m_Modus == tCuModus::Btle)
        m_Btle.Disconnect();
}

bool TControlUnit::Reopen()
{
    if (m_Modus == tCuModus::Seriell) {
        if (m_Seriell.Reopen())
            return true;
        // The adaptor may be back on another port.
        const QString name = CU_LeseCuComPort();
        return m_Seriell.SucheAnderenPort(name, [this] { return IstDasGeraet(); });
    }
    if (m_Modus == tCuModus::Btle) {
        LogCaRzCu(QStringLiteral("Vor Reopen"));
        const int r = m_Btle.Open();
        LogCaRzCu(QStringLiteral("Nach Reopen: %1").arg(r));
        return r == 0;
    }
    return false;
}

bool TControlUnit::GetVersion(QString& version)
{
    // Drops the text of an earlier operation, so that what is there afterwards belongs to this
    // one.
    m_Meldung.Loesche();
    TCuTransport* t = Transport();
    if (!t || !t->GetVersion(version))
        return false;
    // Kept only on success: a failed query leaves the last known version, which LeseTimerzeit
    // needs to scale the fuel values.
    m_Version = CU_VersionsNummer(version);
    m_VersionText = version;
    return true;
}

bool TControlUnit::NeuVerbinden()
{
    if (m_Modus != tCuModus::Seriell)
        return false;
    return m_Seriell.NeuVerbinden([this] { return IstDasGeraet(); });
}

// Asks the serial transport directly, because GetVersion of this class would overwrite
// m_VersionText, the very text to compare with. While no version is known, any device that answers
// is accepted.
bool TControlUnit::IstDasGeraet()
{
    QString version;
    return m_Seriell.GetVersion(version) && (m_VersionText.isEmpty() || version == m_VersionText);
}

bool TControlUnit::LeseTimerzeit(tCuAbfrage& abfrage)
{
    // Starts from KeineAntwort, which also remains the result when the poll brought neither an
    // event, a status nor a broken frame.
    abfrage = tCuAbfrage{};
    m_Meldung.Loesche();
    TCuTransport* t = Transport();
    tCuPollAntwort roh;
    if (!t || !t->Poll(roh))
        return false;
    abfrage.Frueher = roh.Frueher;
    QString fehler;
    if (roh.Art == tCuPollAntwort::Ereignis) {
        if (CU_DekodiereZeitEreignis(roh.Zeichen, abfrage.Ereignis, fehler) == tCuDekodiert::Ok)
            abfrage.Art = tCuAbfrage::Zeitereignis;
        else
            abfrage.Art = tCuAbfrage::Verworfen;
    } else if (roh.Art == tCuPollAntwort::Status) {
        if (CU_DekodiereStatus(roh.Zeichen, m_Version, abfrage.StatusDaten, fehler) ==
            tCuDekodiert::Ok)
            abfrage.Art = tCuAbfrage::Status;
        else
            abfrage.Art = tCuAbfrage::Verworfen;
    } else if (roh.Art == tCuPollAntwort::Abgebrochen) {
        // The transport left the text of the broken frame.
        abfrage.Art = tCuAbfrage::Verworfen;
        // Returns early to keep that text; the code below would replace it with `fehler`, which no
        // decoder has filled here.
        return true;
    }
    // The decoders' texts end in the frame's bytes after ": "; the part before is the kind
    // the log folds by.
    if (abfrage.Art == tCuAbfrage::Verworfen)
        m_Meldung.Fehler(fehler, fehler.section(QStringLiteral(": "), 0, 0));
    else
        m_Meldung.FehlerEnde();
    return true;
}

bool TControlUnit::SendeDatenwort(int adresse, int befehl, int wert, int n)
{
    TCuTransport* t = Transport();
    return t && t->SendeDatenwort(adresse, befehl, wert, n);
}

bool TControlUnit::SetRennstart()
{
    TCuTransport* t = Transport();
    return t && t->SetRennstart();
}

bool TControlUnit::SetStarttaste()
{
    TCuTransport* t = Transport();
    // The argument selects the key: true is start, false escape.
    return t && t->SetTaste(true);
}

bool TControlUnit::SetEsctaste()
{
    TCuTransport* t = Transport();
    return t && t->SetTaste(false);
}

bool TControlUnit::LeseRzTimer(uint32_t& timer, int& detektor)
{
    // Cleared first, so a failed read never leaves old values with the caller.
    timer = 0;
    detektor = 0;
    m_Meldung.Loesche();
    if (m_Modus != tCuModus::Seriell || !m_Seriell.LeseRzTimer(timer, detektor))
        return false;
    // A successful read may still have left a message; only without one does the error count as
    // over.
    if (LetzteMeldung().isEmpty())
        m_Meldung.FehlerEnde();
    return true;
}

bool TControlUnit::SetzeRailAusgaenge(int bits)
{
    return m_Modus == tCuModus::Seriell && m_Seriell.SetzeRailAusgaenge(bits);
}

void TControlUnit::Purge()
{
    if (m_Modus == tCuModus::Seriell)
        m_Seriell.Purge();
}

void ErzeugeControlUnit(tBleKitFabrik fabrik)
{
    // Frees an existing link first, so a repeated call neither leaks it nor leaves two alive.
    FreigebeControlUnit();
    if (!fabrik)
        fabrik = [] { return std::unique_ptr<TBleKit>(std::make_unique<TQtBleKit>()); };
    ControlUnit = new TControlUnit(std::move(fabrik));
    // These two point into ControlUnit's members and must not be deleted on their own.
    CUComPort = &ControlUnit->Seriell();
    CUBtle = &ControlUnit->Btle();
    CUErsterRennstart = true;
}

void FreigebeControlUnit()
{
    // Cleared before the delete, since their targets die with ControlUnit.
    CUComPort = nullptr;
    CUBtle = nullptr;
    delete ControlUnit;
    ControlUnit = nullptr;
}
