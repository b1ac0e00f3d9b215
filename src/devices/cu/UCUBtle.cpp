/*
 * Carries commands to the Control Unit over Bluetooth LE and finds out which exchange each
 * incoming notification answers. An exchange in SendString first takes what already waits, then
 * writes, then passes each arrival through SetzeZusammen, which joins cut ones, and Ordne, which
 * decides whose answer it is, until one fits or the time is up. An exchange that timed out stays
 * in m_Offen so that its late answer is recognised. Passes found in late answers queue in
 * m_SpaeteEreignisse, which Poll empties before it asks the unit again.
 */
#include "devices/cu/UCUBtle.h"

#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuMeldung.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <algorithm>

namespace {

const QString BTLEAddressName = QStringLiteral("BTLEAddress");

// The commands the unit answers with their own character alone.
bool BLE_IstQuittungsBefehl(char c)
{
    return c == CU_BEFEHL_DATENWORT || c == CU_BEFEHL_RENNSTART || c == CU_BEFEHL_TASTE;
}

// The length of the timer event that a notification begins, -1 for none: a car 1..8, nibble
// characters up to the checksum, then "$". (A cut status carries no pass and is not joined.)
int BLE_EreignisLaenge(QByteArrayView a)
{
    if (a.isEmpty() || a[0] < '1' || a[0] > '8')
        return -1;
    for (qsizetype i = 1; i < a.size() && i < CU_EREIGNIS_LAENGE - 1; ++i)
        if (!CU_IstNibble(a[i]))
            return -1;
    // A text too short to be checked to its end still returns the full length, so the caller sees
    // how much is missing: a lone "3" is a possible beginning.
    return a.size() < CU_EREIGNIS_LAENGE || a[CU_EREIGNIS_LAENGE - 1] == CU_ENDE
               ? CU_EREIGNIS_LAENGE
               : -1;
}

} // namespace

TCUBtle::TCUBtle(TCuMeldung& meldung, tBleKitFabrik fabrik, const TCuAbbruch* abbruch)
    : m_Meldung(meldung), m_Fabrik(std::move(fabrik)), m_Abbruch(abbruch)
{
}

TCUBtle::~TCUBtle() = default;

TBTFramework& TCUBtle::Fw()
{
    if (!m_Framework)
        m_Framework = std::make_unique<TBTFramework>(m_Fabrik, m_Meldung, m_Abbruch, KopplungsBus);
    return *m_Framework;
}

void TCUBtle::KopplungBenutzen()
{
    Fw().Kopplung().Benutze();
}

void TCUBtle::KopplungFreigeben()
{
    if (m_Framework)
        m_Framework->Kopplung().Freigeben();
}

void TCUBtle::LinkKopplung(bool an)
{
    // Keeps Benutze and Freigeben in pairs: a second release, as when Disconnect follows a failed
    // Open, stops here.
    if (an == m_LinkKopplung || !m_Framework)
        return;
    m_LinkKopplung = an;
    if (an)
        m_Framework->Kopplung().Benutze();
    else
        m_Framework->Kopplung().Freigeben();
}

int TCUBtle::Finde()
{
    // The framework must exist already; Oeffne makes it through Fw() before it calls this.
    TBTFramework& f = *m_Framework;
    if (f.DeviceBekannt) {
        // A known device is looked up in the list the framework already holds, without a new
        // discovery. Clearing the flag on a miss makes the next open discover again.
        const int i = f.FindDevice(RegLeseString(RegKeyEinstellungen, BTLEAddressName).trimmed());
        if (i < 0) {
            f.DeviceBekannt = false;
            return 3;
        }
        f.SelectDevice(i);
        return 0;
    }
    if (!f.GetRadio())
        return 2;
    const tBleAntwort a = f.Discover(EntdeckenWarteMs);
    if (!a.Gestartet || !a.Fertig)
        return 2;
    int gefunden = -1;
    // The loop does not stop at the first match: of several devices with this name the last one
    // listed is taken.
    for (std::size_t i = 0; i < f.Devices().size(); ++i)
        if (f.Devices()[i].Name == CuBtleName)
            gefunden = static_cast<int>(i);
    if (gefunden < 0)
        return 3;
    f.SelectDevice(gefunden);
    RegSchreibeString(RegKeyEinstellungen, BTLEAddressName,
                      f.Devices()[static_cast<std::size_t>(gefunden)].Adresse);
    f.DeviceBekannt = true;
    return 0;
}

int TCUBtle::Oeffne()
{
    TBTFramework& f = Fw();

    if (const int r = Finde(); r != 0)
        return r;
    m_Adresse = f.Devices()[static_cast<std::size_t>(f.SelectedDevice())].Adresse;

    // The unit may ask for pairing as soon as it is connected: the agent should be there
    // first. Without BlueZ it is not, and the connect goes ahead all the same.
    LinkKopplung(true);
    f.Kopplung().WarteAufAnmeldung(Fristen.KopplungMs);

    const tBleAntwort verbunden = f.Connect(Fristen.VerbindenMs);
    if (!verbunden.Gestartet)
        return 5;
    if (!verbunden.Fertig)
        return 6;
    // Kept before the check so that VerbindeErgebnis also has the text when the result is 16.
    m_VerbindeErgebnis = BLE_CodeText(verbunden.Code);
    if (verbunden.Code != 0)
        return 16;

    if (!f.ReadServices(Fristen.GattMs))
        return 7;
    // Copies: a disconnect empties the framework's tables meanwhile.
    const std::vector<tBleDienst> dienste = f.Services();
    // Only a list of exactly three services selects one here; with any other count
    // ReadCharacteristics runs with the selection the framework has.
    if (dienste.size() == 3) {
        if (!dienste[2].UUID.startsWith(QLatin1Char('{')))
            return 8;
        f.SelectService(2);
    }
    if (!f.ReadCharacteristics(Fristen.GattMs))
        return 9;
    const std::vector<tBleMerkmal> merkmale = f.Characteristics();
    if (merkmale.size() != 2)
        return 10;

    // If the first of the two characteristics does not notify, the second is taken for the
    // notifying one. The subscription needs it selected; after that 1 - index (0 gives 1, 1 gives
    // 0) selects the other one for the writes.
    const int benachrichtigend = merkmale[0].Benachrichtigend ? 0 : 1;
    f.SelectCharacteristic(benachrichtigend);
    if (!f.Subscribe(Fristen.GattMs))
        return 11;
    f.SelectCharacteristic(1 - benachrichtigend);

    // What the unit answers is not looked at: that an answer comes at all shows that writes and
    // notifications both work.
    QByteArray antwort;
    if (const int r = SendString(QByteArray(1, CU_BEFEHL_VERSION), antwort, Fristen.VersionMs);
        r != 0)
        return r;
    return 0;
}

int TCUBtle::Open()
{
    m_Meldung.Loesche();
    // A new link owes no answers of the last one.
    m_Offen.clear();
    // Codes 2, 3, 5 and 6 come from steps before "Connected" was reported; 16, a connect reported
    // with an error, is disconnected like the later failures.
    const int r = Oeffne();
    // Nothing stays half open: a sequence that got past the connect and failed disconnects.
    if (r != 0 && r != 2 && r != 3 && r != 5 && r != 6 && m_Framework)
        m_Framework->Disconnect();
    if (r != 0)
        LinkKopplung(false);
    return r;
}

void TCUBtle::Disconnect()
{
    if (m_Framework)
        m_Framework->Disconnect();
    LinkKopplung(false);
    m_SpaeteEreignisse.clear();
    // Forgotten with the link, so the first event after the next open is delivered even if its
    // characters equal the last one before it.
    m_LetztesEreignis.clear();
    m_Teil.clear();
    m_Offen.clear();
}

void TCUBtle::NimmSpaete()
{
    if (!m_Framework)
        return;
    std::vector<QByteArray> spaete;
    m_Framework->WaitForNotification(&spaete);
    // With '\0' no exchange waits, so Ordne claims nothing here: it closes the open exchange that
    // the notification fits and keeps a timer event.
    for (QByteArray& n : spaete)
        if (SetzeZusammen(n))
            Ordne(n, '\0');
}

bool TCUBtle::SetzeZusammen(QByteArray& antwort)
{
    const int64_t jetzt = CU_SteadyMs();
    if (!m_Teil.isEmpty()) {
        const QByteArray ganz = m_Teil + antwort;
        const int laenge = BLE_EreignisLaenge(ganz);
        // A whole event that follows a part of 4 characters would make the joined text 4 too long:
        // the part is then dropped and the event judged by itself below.
        if (jetzt - m_TeilMs <= TeilFristMs && laenge > 0 && ganz.size() <= laenge) {
            m_Teil.clear();
            if (ganz.size() < laenge) {
                // m_TeilMs stays at the time of the first piece, so an event cut into three must
                // also be complete within TeilFristMs.
                m_Teil = ganz;
                return false;
            }
            LogCaRzCu(QStringLiteral("TCUBtle: geteilte Antwort zusammengesetzt: ") +
                      QString::fromLatin1(ganz));
            antwort = ganz;
            return true;
        }
        LogCaRzCu(QStringLiteral("TCUBtle: abgeschnittene Antwort verworfen: ") +
                  QString::fromLatin1(m_Teil));
        m_Teil.clear();
    }
    const int laenge = BLE_EreignisLaenge(antwort);
    if (laenge > 0 && antwort.size() < laenge) {
        m_Teil = antwort;
        m_TeilMs = jetzt;
        return false;
    }
    return true;
}

void TCUBtle::BehalteEreignis(const QByteArray& antwort)
{
    // Bounded: a unit that answers every exchange late keeps no endless backlog.
    constexpr std::size_t hoechstens = 64;
    // Anything that is not exactly as long as an event ends here, such as a one-character
    // acknowledgement.
    if (antwort.size() != CU_EREIGNIS_LAENGE || antwort == m_LetztesEreignis ||
        (!m_SpaeteEreignisse.empty() && antwort == m_SpaeteEreignisse.back()))
        return;
    if (m_SpaeteEreignisse.size() == hoechstens)
        m_SpaeteEreignisse.pop_front();
    m_SpaeteEreignisse.push_back(antwort);
}

bool TCUBtle::Ordne(const QByteArray& antwort, char befehl)
{
    const int64_t jetzt = CU_SteadyMs();
    // Expired entries go before the search, or they would claim answers of later exchanges. With a
    // wait of 1000 ms and SpaetFaktor 4, an exchange written at 0 can still take an answer at 3999
    // ms but not at 4000.
    std::erase_if(m_Offen, [jetzt](const tOffen& o) { return o.BisMs <= jetzt; });
    const bool quittung = antwort.size() == 1;
    const bool benannt = quittung && BLE_IstQuittungsBefehl(antwort[0]);
    // Entries are appended at the back, so the first match is the oldest exchange that the answer
    // fits.
    const auto offen = std::find_if(m_Offen.begin(), m_Offen.end(), [&](const tOffen& o) {
        if (!quittung)
            return !BLE_IstQuittungsBefehl(o.Befehl);
        return benannt ? o.Befehl == antwort[0] : BLE_IstQuittungsBefehl(o.Befehl);
    });
    if (offen != m_Offen.end()) {
        const tOffen o = *offen;
        m_Offen.erase(offen);
        MeldeSpaet(o.Befehl, antwort, jetzt - o.GeschriebenMs);
        // A waiting poll accepts the answer of an earlier one and ends, and m_AntwortFrueher lets
        // Poll mark it as old. The waiting poll's own answer then comes without an entry in
        // m_Offen; if it holds a pass, NimmSpaete keeps that.
        if (befehl == CU_BEFEHL_POLL && o.Befehl == CU_BEFEHL_POLL) {
            m_AntwortFrueher = true;
            return true;
        }
        // The answer belonged to another exchange: only a pass in it is of use, and the caller
        // goes on waiting for its own.
        BehalteEreignis(antwort);
        return false;
    }
    if (befehl == '\0') {
        BehalteEreignis(antwort);
        return false;
    }
    if (BLE_IstQuittungsBefehl(befehl)) {
        // A refusal names no command: it is this one's.
        if (quittung && (!benannt || antwort[0] == befehl)) {
            // Only an acknowledgement in time ends a run of late answers; the answer to a poll
            // leaves the count as it is.
            MeldeRechtzeitig();
            return true;
        }
    } else if (!quittung) {
        // Any longer answer serves a waiting poll or version question; the two are not told apart
        // here.
        return true;
    }
    // A pass that comes while an acknowledgement is awaited is still kept for the next polls, and
    // the exchange goes on waiting.
    BehalteEreignis(antwort);
    m_Meldung.Fehler(QStringLiteral("TCUBtle: Antwort ohne Anfrage verworfen: ") +
                         QString::fromLatin1(antwort),
                     QStringLiteral("TCUBtle: Antwort ohne Anfrage verworfen"));
    return false;
}

void TCUBtle::MeldeSpaet(char befehl, const QByteArray& antwort, int64_t ms)
{
    m_Meldung.Fehler(QStringLiteral("TCUBtle: Antwort auf \"%1\" kam erst nach %2 ms: %3")
                         .arg(QLatin1Char(befehl))
                         .arg(ms)
                         .arg(QString::fromLatin1(antwort)),
                     QStringLiteral("TCUBtle: Antwort kam zu spät"));
    // Late answers 1 and 2 return here and the third is logged. m_LangsamGemeldet then keeps
    // further ones quiet until MeldeRechtzeitig resets it.
    if (++m_SpaetInFolge < SpaetMeldenAb || m_LangsamGemeldet)
        return;
    m_LangsamGemeldet = true;
    LogCaRzCu(QStringLiteral("Die Control Unit antwortet zu langsam: %1 Antworten in Folge kamen "
                             "erst nach der Wartezeit von %2 ms, die letzte nach %3 ms")
                  .arg(m_SpaetInFolge)
                  .arg(Fristen.AntwortMs)
                  .arg(ms));
}

void TCUBtle::MeldeRechtzeitig()
{
    m_SpaetInFolge = 0;
    if (!m_LangsamGemeldet)
        return;
    m_LangsamGemeldet = false;
    LogCaRzCu(QStringLiteral("Die Control Unit antwortet wieder rechtzeitig"));
}

int TCUBtle::SendString(const QByteArray& befehl, QByteArray& antwort)
{
    return SendString(befehl, antwort, Fristen.AntwortMs);
}

int TCUBtle::SendString(const QByteArray& befehl, QByteArray& antwort, int warteMs)
{
    antwort.clear();
    if (!m_Framework) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.SendString: Select characteristic"));
        return 12;
    }
    // Must come before the write: what waits now cannot be the answer to this command, but would
    // be taken for it in the loop below.
    NimmSpaete();
    m_AntwortFrueher = false;
    const QByteArray text = CU_BleBefehl(befehl);
    const char art = text.isEmpty() ? '\0' : text[0];
    // Taken before the write, as the start of the reported delay and of the late-answer period.
    // The wait itself starts after the write, so a slow write does not shorten it.
    const int64_t geschrieben = CU_SteadyMs();
    if (!m_Framework->SendString(text, Fristen.GattMs))
        return 12;
    const int64_t ende = CU_SteadyMs() + warteMs;
    QByteArray a;
    for (;;) {
        // Computed anew for each notification, so that answers to other exchanges do not prolong
        // the wait: one that comes after 700 of 1000 ms leaves 300.
        const int64_t rest = ende - CU_SteadyMs();
        if (rest <= 0 || !m_Framework->Wait(int(rest), a)) {
            // Its answer may still come: it must not answer a later exchange.
            constexpr std::size_t hoechstens = 16;
            if (art != '\0') {
                // Bounded like the event queue: the oldest of 16 open exchanges gives way.
                if (m_Offen.size() == hoechstens)
                    m_Offen.pop_front();
                m_Offen.push_back(
                    tOffen{art, geschrieben, geschrieben + int64_t(SpaetFaktor) * warteMs});
            }
            m_Meldung.Fehler(QStringLiteral("TCUBtle.SendString: Timeout"));
            return 13;
        }
        // Joining comes first because Ordne judges by the length, and a cut event would be judged
        // as a whole answer. A held part also keeps the loop waiting.
        if (SetzeZusammen(a) && Ordne(a, art))
            break;
    }
    antwort = a;
    m_LetzteAntwort = antwort;
    return 0;
}

bool TCUBtle::GetVersion(QString& version)
{
    QByteArray a;
    if (SendString(QByteArray(1, CU_BEFEHL_VERSION), a) != 0)
        return false;
    if (a.size() < 4) {
        m_Meldung.Fehler(QStringLiteral("GetVersion lieferte keine 4 Zeichen Ergebnis"));
        return false;
    }
    version = QString::fromLatin1(a.first(4));
    return true;
}

bool TCUBtle::Poll(tCuPollAntwort& antwort)
{
    antwort = tCuPollAntwort{};
    QByteArray a;
    NimmSpaete();
    // With a pass in the queue nothing is written: this poll is answered from the queue.
    if (m_SpaeteEreignisse.empty()) {
        const int r = SendString(QByteArray(1, CU_BEFEHL_POLL), a);
        // Late passes that came before the write are older than its answer, which waits
        // behind them.
        if (!m_SpaeteEreignisse.empty()) {
            // If A waits in the queue and this poll's answer is B, A is delivered now and B by the
            // next poll. An exchange that failed still counts as a successful poll when a late
            // pass came with it.
            if (r == 0 && a.size() == CU_EREIGNIS_LAENGE && a != m_SpaeteEreignisse.back())
                m_SpaeteEreignisse.push_back(a);
        } else if (r != 0) {
            return false;
        }
    }
    antwort.Frueher = m_AntwortFrueher;
    if (!m_SpaeteEreignisse.empty()) {
        antwort.Frueher = true;
        a = m_SpaeteEreignisse.front();
        m_SpaeteEreignisse.pop_front();
        m_Meldung.Fehler(QStringLiteral("TCUBtle.Poll: verspätete Antwort: ") +
                             QString::fromLatin1(a),
                         QStringLiteral("TCUBtle.Poll: verspätete Antwort"));
    }
    if (a.size() == CU_EREIGNIS_LAENGE) {
        // The same characters twice are one pass the link doubled: an answer without a pass.
        if (a == m_LetztesEreignis)
            return true;
        m_LetztesEreignis = a;
        antwort.Art = tCuPollAntwort::Ereignis;
        antwort.Zeichen = a;
        return true;
    }
    // The kind character is removed so that Zeichen holds only the data, as the serial transport
    // delivers it.
    if (a.startsWith(CU_STATUS_ART))
        a.remove(0, 1);
    antwort.Art = tCuPollAntwort::Status;
    antwort.Zeichen = a;
    return true;
}

bool TCUBtle::SendeDatenwort(int adresse, int befehl, int wert, int n)
{
    QByteArray a;
    // Command character and data word go out in one write; the serial transport waits for an
    // answer to the character before it sends the word.
    const int r = SendString(CU_BEFEHL_DATENWORT + CU_Datenwort(adresse, befehl, wert, n), a);
    if (r != 0)
        return false;
    // Ordne also hands over a one-character refusal, which names no command: it arrives with
    // result 0 and fails only at this comparison.
    if (a != QByteArray(1, CU_BEFEHL_DATENWORT)) {
        m_Meldung.Fehler(QStringLiteral("Programmierdatenwort wurde nicht quittiert"));
        return false;
    }
    return true;
}

bool TCUBtle::SetRennstart()
{
    QByteArray a;
    const int r = SendString(CU_BEFEHL_RENNSTART + QByteArray(CU_RENNSTART_DATEN), a);
    // A failed write, a time-out and a refusal all end in the same message.
    if (r != 0 || a != QByteArray(1, CU_BEFEHL_RENNSTART)) {
        m_Meldung.Fehler(QStringLiteral("SetRennstart wurde nicht quittiert"));
        return false;
    }
    return true;
}

bool TCUBtle::SetTaste(bool starttaste)
{
    QByteArray a;
    const int r = SendString(
        CU_BEFEHL_TASTE + QByteArray(starttaste ? CU_STARTTASTE_DATEN : CU_ESCTASTE_DATEN), a);
    // 12 means the command could not be written, so it has its own message; a time-out or a
    // refusal is reported below as a missing acknowledgement.
    if (r == 12) {
        m_Meldung.Fehler(QStringLiteral("SetStartatse/ESCTaste SendString Error"));
        return false;
    }
    if (r != 0 || a != QByteArray(1, CU_BEFEHL_TASTE)) {
        m_Meldung.Fehler(QStringLiteral("SetStartatse/ESCTaste wurde nicht quittiert"));
        return false;
    }
    return true;
}
