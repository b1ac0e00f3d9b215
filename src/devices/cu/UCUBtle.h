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
    // write; the others are dropped.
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

private:
    TBTFramework& Fw();
    // The link's own use of the pairing agent, held from the open sequence to Disconnect.
    void LinkKopplung(bool an);
    int Oeffne();
    int Finde();
    // Takes the notifications that came unasked, keeping the timer events among them.
    void NimmSpaete();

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
};

inline const QString CuBtleName = QStringLiteral("Control_Unit");
