/*
 * Turns box commands into short byte requests, and the answers into values, lists or text. Each
 * request function gives its command byte and describes the exchange in a tBefehl. Sende passes
 * the request to USB_Transfer, logs a failure where a log number is set, and compares the first
 * answer byte with the command byte where asked to. SendeUndLiesByte and SendeMitBild wrap this
 * for single-value answers and for requests that carry an image.
 */
#include "devices/usb/UUSBBox.h"

#include "core/ULogFileHelper.h"
#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UUSBZugriff.h"

#include <algorithm>

namespace {

constexpr int32_t KeinEchoTest = 0;
constexpr int KeinLog = -1;

// The calls below fill this by position, so the order of the fields matters. {2, USB_ERROR_ANSWER,
// 66} means two bytes expected, echo checked, 66 in the log line and the standard time-out; fields
// left out keep their defaults.
struct tBefehl
{
    int Erwartet = 0;                  // expected answer length, 0 = any
    int32_t EchoFehler = KeinEchoTest; // result when the echo is wrong
    int LogNr = KeinLog;               // number after " Befehl: " in the log line
    int Zeit = USB_ZEIT_STANDARD;      // write and read time-out, ms
};

// One request: transfer, log a failed transfer, check the echo.
int32_t Sende(int index, const uint8_t* anfrage, int anfrageLaenge, const tBefehl& befehl,
              uint8_t* antwort, int& gelesen)
{
    // Goes in as the expected length and is used afterwards as the length received.
    gelesen = befehl.Erwartet;
    const int32_t ergebnis =
        USB_Transfer(index, anfrage, anfrageLaenge, antwort, gelesen, befehl.Zeit, befehl.Zeit);
    if (ergebnis != USB_OK) {
        if (befehl.LogNr != KeinLog)
            LogSystem(QStringLiteral("USB-Error Instance: %1 Befehl: %2 %3")
                          .arg(index)
                          .arg(befehl.LogNr)
                          .arg(USB_FehlerLogText(ergebnis)));
        return ergebnis;
    }
    // An empty answer counts as a wrong echo too.
    if (befehl.EchoFehler != KeinEchoTest && (gelesen < 1 || antwort[0] != anfrage[0]))
        return befehl.EchoFehler;
    return USB_OK;
}

int32_t Sende(int index, std::initializer_list<uint8_t> anfrage, const tBefehl& befehl,
              uint8_t* antwort, int& gelesen)
{
    // Nothing checks the length of the list against the buffer. The longest lists passed in here
    // have three bytes.
    uint8_t puffer[USB_MAX_ANFRAGE];
    std::copy(anfrage.begin(), anfrage.end(), puffer);
    return Sende(index, puffer, static_cast<int>(anfrage.size()), befehl, antwort, gelesen);
}

int32_t Sende(int index, std::initializer_list<uint8_t> anfrage, const tBefehl& befehl)
{
    // The answer is needed only for the echo check and is dropped afterwards.
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    return Sende(index, anfrage, befehl, antwort, gelesen);
}

// A request answered by its echo and one value byte; wert is set only on success.
int32_t SendeUndLiesByte(int index, std::initializer_list<uint8_t> anfrage, const tBefehl& befehl,
                         uint8_t& wert)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    const int32_t ergebnis = Sende(index, anfrage, befehl, antwort, gelesen);
    // The value byte exists only if two bytes arrived, which is why each caller gives 2 as the
    // expected length.
    if (ergebnis == USB_OK)
        wert = antwort[1];
    return ergebnis;
}

// Command byte followed by an image of `anzahl` bytes.
int32_t SendeMitBild(int index, uint8_t befehlsByte, const uint8_t* bild, int anzahl,
                     const tBefehl& befehl, uint8_t* antwort, int& gelesen)
{
    // The command byte takes one place in the buffer, so the image may have at most
    // USB_MAX_ANFRAGE - 1 bytes. With anzahl 0 a null image is accepted, and the request is the
    // command byte alone.
    if (anzahl < 0 || anzahl > USB_MAX_ANFRAGE - 1 || (anzahl > 0 && !bild))
        return USB_ERROR_ALLGEMEIN;
    uint8_t puffer[USB_MAX_ANFRAGE];
    puffer[0] = befehlsByte;
    std::copy(bild, bild + anzahl, puffer + 1);
    return Sende(index, puffer, anzahl + 1, befehl, antwort, gelesen);
}

} // namespace

int32_t USB_GetIdentCode(int index, uint8_t& deviceType)
{
    // The log number is the command byte in decimal: 'B' is 66. The same holds for the other
    // commands here that set one.
    return SendeUndLiesByte(index, {'B'}, {2, USB_ERROR_ANSWER, 66}, deviceType);
}

int32_t USB_GetUSBVersion(int index, QString& version)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    const int32_t ergebnis = Sende(index, {0x00}, {4, USB_ERROR_ANSWER, 0}, antwort, gelesen);
    // The last byte comes first in the text: an answer ending in 5, 2 gives "2.5".
    if (ergebnis == USB_OK)
        version = QStringLiteral("%1.%2").arg(antwort[3]).arg(antwort[2]);
    return ergebnis;
}

int32_t USB_SetzeAusgaenge(int index, const uint8_t* ausgaenge, int anzahl)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    return SendeMitBild(index, '1', ausgaenge, anzahl, {1, USB_ERROR_ANSWER, 49}, antwort, gelesen);
}

int32_t USB_LeseEingaenge(int index, uint8_t* eingaenge, int anzahl)
{
    // The echo comes before the inputs, so anzahl + 1 bytes must fit into the answer buffer. The
    // caller's array needs room for anzahl bytes.
    if (anzahl < 0 || anzahl >= USB_MAX_ANTWORT)
        return USB_ERROR_ALLGEMEIN;
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    const int32_t ergebnis =
        Sende(index, {'2'}, {1 + anzahl, USB_ERROR_ANSWER, 50}, antwort, gelesen);
    if (ergebnis == USB_OK)
        std::copy(antwort + 1, antwort + 1 + anzahl, eingaenge);
    return ergebnis;
}

int32_t USB_LeseAnalog(int index, uint8_t* analog, int anzahl)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    const int32_t ergebnis = Sende(index, {0x40}, {0, USB_ERROR_ANSWER}, antwort, gelesen);
    if (ergebnis != USB_OK)
        return ergebnis;
    // Value i is answer byte i + 1, and values beyond the answer become 0. With anzahl 8 and
    // gelesen 5, the first four values come from the answer and the last four are 0.
    for (int i = 0; i < anzahl; ++i)
        analog[i] = i + 1 < gelesen ? antwort[i + 1] : 0;
    return USB_OK;
}

int32_t USB_MeldeSensoren(int index, uint8_t maske)
{
    return Sende(index, {'?', maske}, {1, USB_ERROR_ANSWER, 63});
}

int32_t USB_IRDiagnose(int index, bool an)
{
    // The same command byte as in USB_MeldeSensoren, with all mask bits set or none. Here the echo
    // is not checked and a failed transfer is not logged.
    return Sende(index, {'?', static_cast<uint8_t>(an ? 0xFF : 0x00)}, {1});
}

int32_t USB_SetzeCodierung(int index, uint8_t wert)
{
    return Sende(index, {'C', wert}, {1});
}

int32_t USB_ZeigeDich(int index)
{
    return Sende(index, {';'}, {1, USB_ERROR_ANSWER, 59});
}

int32_t USB_TNTInit(int index)
{
    // Folds every failure into one code, so a caller cannot tell a failed transfer from a wrong
    // echo. USB_TNTSetChannel and USB_Start do the same.
    return Sende(index, {'P'}, {1, USB_ERROR_ALLGEMEIN}) == USB_OK ? USB_OK : USB_ERROR_ALLGEMEIN;
}

int32_t USB_TNTSetChannel(int index, int kanal, uint8_t wert)
{
    if (kanal < 1 || kanal > 8)
        return USB_ERROR_ALLGEMEIN;
    // Channels count from 1 for the caller but from 0 in the request: channel 8 goes out as 7.
    const int32_t ergebnis =
        Sende(index, {'Q', static_cast<uint8_t>(kanal - 1), wert}, {1, USB_ERROR_ALLGEMEIN});
    return ergebnis == USB_OK ? USB_OK : USB_ERROR_ALLGEMEIN;
}

int32_t USB_Start(int index, uint8_t wert)
{
    const int32_t ergebnis = Sende(index, {'S', wert, 0}, {1, USB_ERROR_ALLGEMEIN});
    return ergebnis == USB_OK ? USB_OK : USB_ERROR_ALLGEMEIN;
}

int32_t USB_SetzeSyncMaster(int index, bool master)
{
    return Sende(index, {'=', static_cast<uint8_t>(master ? 1 : 0)}, {1, USB_ERROR_ANSWER, 61});
}

int32_t USB_LeseSyncStatus(int index, uint8_t& status)
{
    return SendeUndLiesByte(index, {'<'}, {2, USB_ERROR_ANSWER, 60}, status);
}

int32_t USB_SyncReset(int index)
{
    return Sende(index, {'7'}, {1, USB_ERROR_ANSWER, 55});
}

int32_t USB_SyncStart(int index)
{
    return Sende(index, {'8'}, {1, USB_ERROR_ANSWER, 56});
}

int32_t USB_Sync(int index)
{
    // Accepts any answer length, checks no echo and logs nothing. The short time-out limits how
    // long the write and the read can hold up the caller.
    return Sende(index, {'9'}, {0, KeinEchoTest, KeinLog, USB_ZEIT_KURZ});
}

int32_t USB_SyncErgebnis(int index, uint8_t& ergebnis)
{
    return SendeUndLiesByte(index, {':'}, {2, USB_ERROR_ANSWER, 58}, ergebnis);
}

int32_t USB_ReadZyklus(int index, const uint8_t* ausgaenge, int anzahl, uint8_t* antwort,
                       int& anzahlRecords, bool* abgeschnitten, int zeitMs)
{
    // Set before anything can fail, so after an error the caller sees no records and no cut-off
    // answer.
    anzahlRecords = 0;
    if (abgeschnitten)
        *abgeschnitten = false;
    int gelesen = 0;
    // The length is not checked: boxes that pad their answers (to the 64 bytes of a USB packet)
    // send bytes after the last whole record, and those are not looked at. An answer that does
    // not begin with the echo is not a read-cycle answer: its records would be noise.
    tBefehl befehl;
    // The other fields keep their defaults, so Sende neither tests the echo nor logs a failure for
    // this request.
    befehl.Zeit = zeitMs;
    const int32_t ergebnis = SendeMitBild(index, '>', ausgaenge, anzahl, befehl, antwort, gelesen);
    if (ergebnis != USB_OK)
        return ergebnis;
    // An empty answer is not an error here; only one that begins with a different byte is.
    if (gelesen >= 1 && antwort[0] != '>')
        return USB_ERROR_ANSWER;
    // gelesen includes the echo, which is why the remainder test below takes one off. An answer
    // that is only the echo carries no record and does not count as cut off.
    anzahlRecords = USB_RecordAnzahl(gelesen);
    // A box sends whole records, or pads its answer to a full packet: anything else lost the
    // end of its last record on the way.
    if (abgeschnitten)
        *abgeschnitten =
            gelesen > 1 && gelesen < USB_MAX_ANTWORT && (gelesen - 1) % USB_RECORD_LAENGE != 0;
    return USB_OK;
}

QString USB_TokenZeile(const uint8_t* record)
{
    const tUSBRecord r = USB_LeseRecord(record);
    // Port2 supplies the bits above the lower eight: Port1 = 1 and Port2 = 2 give 1 | 512 = 513.
    // The digital value is split after its lower four bits, so 0x35 shows Kanal 3 and ID 5.
    return QStringLiteral("Read Token ID=%1 TimerValue : %2 PortStatus : %3 DigitalValue : %4 "
                          "Kanal: %5 ID: %6")
        .arg(r.TokenID)
        .arg(r.Timer)
        .arg(r.Port1 | r.Port2 << 8)
        .arg(r.DigitalWert)
        .arg(r.DigitalWert >> 4)
        .arg(r.DigitalWert & 0x0F);
}

int32_t USB_TokenListe(int index, QStringList& zeilen)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    // Read like a read-cycle answer: no echo check, bytes after the last whole record ignored.
    const int32_t ergebnis = Sende(index, {'3'}, {0, KeinEchoTest, 51}, antwort, gelesen);
    if (ergebnis != USB_OK)
        return ergebnis;
    const int records = USB_RecordAnzahl(gelesen);
    // Records follow the first answer byte without gaps, so record i starts at 1 + i *
    // USB_RECORD_LAENGE. The lines are added to what the caller's list already holds.
    for (int i = 0; i < records; ++i)
        zeilen << USB_TokenZeile(antwort + 1 + i * USB_RECORD_LAENGE);
    return USB_OK;
}

int32_t USB_KanalZeiten(int index, int anzahlEingaenge, QStringList& zeilen)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    const int32_t ergebnis = Sende(index, {'A'}, {0, USB_ERROR_ANSWER, 65}, antwort, gelesen);
    if (ergebnis != USB_OK)
        return ergebnis;
    // Index 0 is the echo, so byte i belongs to channel i. The loop stops at the end of the inputs
    // or of the answer, whichever comes first. Zero bytes are left out and the others are shown
    // times four: 25 appears as 100.
    for (int i = 1; i <= anzahlEingaenge && i < gelesen; ++i) {
        if (antwort[i] != 0)
            zeilen << QStringLiteral("Kanal=%1  TimeValue=%2").arg(i).arg(4 * antwort[i]);
    }
    return USB_OK;
}

int32_t USB_ReadEeprom(int index, uint8_t adresse, uint8_t& wert)
{
    // A failed read leaves wert unchanged and writes no log line, since no log number is given.
    return SendeUndLiesByte(index, {'E', adresse}, {2, USB_ERROR_ANSWER}, wert);
}

int32_t USB_Bootloader(int index)
{
    // A missing or different echo is not reported as an error, and a failed transfer is returned
    // but not logged.
    return Sende(index, {'F'}, {1, KeinEchoTest, KeinLog, USB_ZEIT_KURZ});
}

int32_t USB_VersionPaar(int index, QString& text)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = 0;
    // Expects the echo and two value bytes; on any failure text stays as it was. The second value
    // comes first, so values 1 and 2 give "2 - 1".
    if (Sende(index, {'4'}, {3, USB_ERROR_ALLGEMEIN}, antwort, gelesen) != USB_OK)
        return USB_ERROR_ALLGEMEIN;
    text = QStringLiteral("%1 - %2").arg(antwort[2]).arg(antwort[1]);
    return USB_OK;
}
