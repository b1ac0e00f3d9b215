// The Control Unit's Bluetooth LE transport (the unit's AppConnect interface, announced as
// "Control_Unit"): the open sequence with its result codes and the command exchanges, one
// write and one notification each.
//
// Open result codes: 0 success; 2 no discovery completion (or no radio); 3 no "Control_Unit"
// found, or the remembered address is no longer listed; 5 connect refused; 6 no "Connected"
// in time; 16 "Connected" reported an error; 7 services not read; 8 the third of three
// services has no long UUID; 9 characteristics not read or no service selected; 10 not two
// characteristics; 11 subscription failed; 12 a write failed; 13 no notification in time.
//
// Pairing: from the open sequence until Disconnect (or a failed open) the link uses the
// framework's BlueZ agent (UBlueZAgent.h), waiting up to Fristen.KopplungMs for its
// registration before it connects; a registration that fails leaves the link as it was.
//
// Answers and their commands: the unit answers in order, one notification a command. An
// exchange that ran out of time leaves its answer to come: each notification goes to the
// oldest such exchange that its frame fits (an acknowledgement that names its command to one
// of that command, one that does not to any acknowledged command, any longer answer to a poll
// or version question), and only when none is open to the exchange that waits. So a late
// acknowledgement is never taken for the next command's; a pass in a late answer is kept for
// the next polls. A poll takes the answer of a poll given up on before it (no older than one
// poll). An exchange given up on is looked for until SpaetFaktor times its wait has passed
// since its write. SpaetMeldenAb late answers in a row are reported in the Control Unit log,
// and so is the first acknowledgement in time after them.
//
// A notification the link cut (the first bytes of a timer event, the rest in the next
// notification) is kept and joined with its rest; the next notification that cannot be its rest
// drops it (logged), and so does TeilFristMs without one.
//
// The framework and its link thread are made on first use. Threading: see UCuTransport.h;
// the diagnosis page calls KopplungBenutzen and KopplungFreigeben on the window thread while
// no other thread uses the transport.
#pragma once

#include "devices/cu/UBTFramework.h"
#include "devices/cu/UCuTransport.h"

#include <deque>

class TCuAbbruch;
class TCuMeldung;

// How long the open sequence and the exchanges wait for the unit's reports; a report that has
// not come by then counts as missing (the result codes above). The defaults are the program's.
struct tCuBtleFristen
{
    int VerbindenMs = 3000; // the "Connected" event
    int GattMs = 3000;      // services, characteristics, the subscription, a write
    int VersionMs = 3000;   // the answer to the open sequence's version question
    int AntwortMs = 1000;   // the answer to any other command
    int KopplungMs = 3000;  // the pairing agent's registration before the connect
};

class TCUBtle final : public TCuTransport
{
public:
    // A set cancel request (not owned, may be nullptr) ends the open sequence's waits.
    TCUBtle(TCuMeldung& meldung, tBleKitFabrik fabrik, const TCuAbbruch* abbruch = nullptr);
    ~TCUBtle() override;

    // The open sequence; 0 or a result code.
    int Open();
    void Disconnect();
    // Writes the command (a leading quotation mark removed) and waits up to Fristen.AntwortMs
    // (or warteMs) for the next notification: 0 with the answer, 12 when the write failed, 13
    // on time-out (last message "TCUBtle.SendString: Timeout"). Notifications that came unasked
    // before the write are answers to exchanges that gave up on them: a timer event among them
    // is a pass the unit no longer holds, kept for the next polls, which answer it without a
    // write; the others are dropped. Answers to exchanges given up on (see above) do not answer
    // this one: the wait goes on for its own.
    int SendString(const QByteArray& befehl, QByteArray& antwort);
    int SendString(const QByteArray& befehl, QByteArray& antwort, int warteMs);

    bool GetVersion(QString& version) override;
    bool Poll(tCuPollAntwort& antwort) override;
    bool SendeDatenwort(int adresse, int befehl, int wert, int n) override;
    bool SetRennstart() override;
    bool SetTaste(bool starttaste) override;

    // The framework, nullptr before the first open or pairing use.
    TBTFramework* Framework() { return m_Framework.get(); }
    // A page that offers Bluetooth (the diagnosis page) keeps the pairing agent registered
    // from the first call to the second; the framework is made when needed.
    void KopplungBenutzen();
    void KopplungFreigeben();
    // The pairing agent's bus, read when the framework is made (empty: the system bus).
    tDBusBus KopplungsBus;
    QString Adresse() const { return m_Adresse; }
    QString VerbindeErgebnis() const { return m_VerbindeErgebnis; }
    QByteArray LetzteAntwort() const { return m_LetzteAntwort; }

    // How long the search for the unit may take; a cancel ends it at once.
    int EntdeckenWarteMs = 20000;
    // The waits of the steps after it.
    tCuBtleFristen Fristen;
    // An exchange given up on is looked for until SpaetFaktor times its wait has passed; so
    // many late answers in a row are reported.
    static constexpr int SpaetFaktor = 4;
    static constexpr int SpaetMeldenAb = 3;
    static constexpr int TeilFristMs = 1500;

private:
    TBTFramework& Fw();
    // The link's own use of the pairing agent, held from the open sequence to Disconnect.
    void LinkKopplung(bool an);
    int Oeffne();
    int Finde();
    // Takes the notifications that came unasked, keeping the timer events among them.
    void NimmSpaete();
    // Places one notification (see the header): true when it answers the exchange of command
    // character `befehl` that waits ('\0': none waits).
    bool Ordne(const QByteArray& antwort, char befehl);
    // A notification that may be the first part of a poll answer is held (false); one that
    // completes a held part becomes the joined answer.
    bool SetzeZusammen(QByteArray& antwort);
    // A timer event among late answers, kept for the next polls (once, and bounded).
    void BehalteEreignis(const QByteArray& antwort);
    void MeldeSpaet(char befehl, const QByteArray& antwort, int64_t ms);
    void MeldeRechtzeitig();

    TCuMeldung& m_Meldung;
    tBleKitFabrik m_Fabrik;
    const TCuAbbruch* m_Abbruch = nullptr;
    std::unique_ptr<TBTFramework> m_Framework;
    QString m_Adresse;
    QString m_VerbindeErgebnis;
    QByteArray m_LetzteAntwort;
    bool m_LinkKopplung = false;
    // Late timer events, oldest first, and the last one a poll delivered (a notification the
    // link doubled is no second pass).
    std::deque<QByteArray> m_SpaeteEreignisse;
    QByteArray m_LetztesEreignis;
    QByteArray m_Teil; // the first part of a cut notification
    int64_t m_TeilMs = 0;
    // Exchanges given up on whose answers are still to come, oldest first.
    struct tOffen
    {
        char Befehl;
        int64_t GeschriebenMs;
        int64_t BisMs; // looked for until then
    };
    std::deque<tOffen> m_Offen;
    int m_SpaetInFolge = 0;
    bool m_LangsamGemeldet = false;
    bool m_AntwortFrueher = false; // the last exchange took a poll's answer given up on
};

inline const QString CuBtleName = QStringLiteral("Control_Unit");
