// The operations both Control Unit transports offer the driver: the serial link
// (UCUComPort) and Bluetooth LE (UCUBtle). Each frames the commands of UCuCodec for its own
// medium and leaves the German text of a failure in the Control Unit's last message.
//
// Threading: not thread-safe. One thread at a time: during a race the Control Unit thread,
// outside it the pre-start thread or the diagnosis page.
#pragma once

#include <QByteArray>
#include <QString>

// One poll answer as the link delivered it, before decoding.
struct tCuPollAntwort
{
    enum tArt {
        Keine,       // the unit answered with a kind the protocol does not decode
        Ereignis,    // Zeichen: the twelve characters of a timer event
        Status,      // Zeichen: the status characters after ":"
        Abgebrochen, // the answer began but its frame broke off (text in the last message)
    };
    tArt Art = Keine;
    QByteArray Zeichen;
    // The answer may be that of a poll given up on before this one, come late: a status then
    // tells nothing about the unit's queue at this poll.
    bool Frueher = false;
};

class TCuTransport
{
public:
    virtual ~TCuTransport() = default;
    // The four version characters.
    virtual bool GetVersion(QString& version) = 0;
    virtual bool Poll(tCuPollAntwort& antwort) = 0;
    // A programming data word (UCuCodec: CU_Datenwort).
    virtual bool SendeDatenwort(int adresse, int befehl, int wert, int n) = 0;
    virtual bool SetRennstart() = 0;
    // The unit's start key (true) or escape key (false).
    virtual bool SetTaste(bool starttaste) = 0;
};
