// Box protocol: the codec on byte tables, the commands against the box emulator.
#include "UsbTestUmgebung.h"
#include "devices/usb/LibUsbTransport.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UUSBNeustart.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

TEST(UsbCodec, TimerToMillisecondsAtItsEdges)
{
    struct Fall
    {
        const char* Name;
        uint64_t Timer;
        int64_t Ms;
    };
    const Fall faelle[] = {
        {"zero", 0, 0},
        {"one tick short of a second", 46874, 999},
        {"one second", 46875, 1000},
        // ticks x 1000 no longer fits in 32 bits from here on
        {"past the 32-bit product", 4294968, 91625},
        {"largest timer", 4294967295u, 91625968},
        {"a second past the timer's wrap", 4294967296u + 46875, 91626968},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(USB_TimerZuMs(f.Timer), f.Ms) << f.Name;
}

// The box timer extended across its wrap: every timer is read as a step of less than half the
// 32-bit range from the box's last time.
TEST(UsbCodec, TimerExtendedAcrossItsWrap)
{
    struct Fall
    {
        const char* Name;
        int64_t Start; // the box's last extended time, -1 = none since the ring reset
        std::vector<uint32_t> Timer;
        std::vector<uint64_t> Erweitert;
    };
    constexpr uint64_t W = uint64_t{1} << 32;
    const Fall faelle[] = {
        {"first timer after a reset as it is", -1, {0xFFFFFF00u}, {0xFFFFFF00u}},
        {"counts on across the wrap",
         -1,
         {0xFFFFFF00u, 0x10, 0x1000},
         {0xFFFFFF00u, W + 0x10, W + 0x1000}},
        {"second wrap", static_cast<int64_t>(2 * W - 0x10), {0x5}, {2 * W + 5}},
        {"idle record just before the wrap after an event past it",
         static_cast<int64_t>(W + 4),
         {0xFFFFFFFEu},
         {W - 2}},
        {"half the range forward in one step", 0, {0x7FFFFFFF}, {0x7FFFFFFF}},
        {"a sync back to zero in the first half", 3000000, {20}, {20}},
        {"a step back before zero starts afresh", 5, {0xFFFFFFF0u}, {0xFFFFFFF0u}},
    };
    for (const Fall& f : faelle) {
        int64_t letzte = f.Start;
        for (std::size_t i = 0; i < f.Timer.size(); ++i)
            EXPECT_EQ(USB_ErweitereTimer(letzte, f.Timer[i]), f.Erweitert[i])
                << f.Name << " #" << i;
        EXPECT_EQ(letzte, static_cast<int64_t>(f.Erweitert.back())) << f.Name;
    }
}

// Whole records after the first byte; what follows the last whole record is not looked at.
TEST(UsbCodec, RecordsInAnAnswer)
{
    const std::pair<int, int> faelle[] = {{0, 0},  {1, 0},  {8, 0},  {9, 1},
                                          {25, 3}, {32, 3}, {57, 7}, {64, 7}};
    for (const auto& [laenge, records] : faelle)
        EXPECT_EQ(USB_RecordAnzahl(laenge), records) << laenge << " bytes";
}

TEST(UsbCodec, TokenSequenceRules)
{
    struct Fall
    {
        const char* Name;
        int32_t Start; // LetzteTokenID before the first token
        std::vector<uint8_t> Tokens;
        std::vector<int32_t> Ergebnisse;
        int32_t Ende; // LetzteTokenID afterwards
    };
    const Fall faelle[] = {
        {"wraps 255 to 1", 253, {254, 255, 1, 2}, {0, 0, 0, 0}, 2},
        {"gap at the wrap", 253, {254, 255, 2}, {0, 0, USB_ERROR_ID}, 2},
        {"gap is taken as the new last token", 10, {13, 14}, {USB_ERROR_ID, 0}, 14},
        {"first token after a reset passes", -1, {77, 78}, {0, 0}, 78},
        {"idle records leave the sequence alone", 5, {0, 6, 0, 7}, {0, 0, 0, 0}, 7},
        {"idle record after a reset keeps it open", -1, {0, 200}, {0, 0}, 200},
        {"a repeated token breaks it", 9, {9}, {USB_ERROR_ID}, 9},
    };
    for (const Fall& f : faelle) {
        int32_t letzte = f.Start;
        for (std::size_t i = 0; i < f.Tokens.size(); ++i)
            EXPECT_EQ(USB_PruefeToken(letzte, f.Tokens[i]), f.Ergebnisse[i]) << f.Name << " #" << i;
        EXPECT_EQ(letzte, f.Ende) << f.Name;
    }
}

// A record's timer must lie within five minutes after or a second before the box's last time,
// across the wrap too; a garbled timer anywhere else cannot move the box's time.
TEST(UsbCodec, ImpossibleTimersAreRefused)
{
    constexpr int64_t W = int64_t{1} << 32;
    constexpr int64_t S = USB_TICKS_PRO_SEKUNDE;
    struct Fall
    {
        const char* Name;
        int64_t Letzte;
        uint32_t Timer;
        bool Plausibel;
    };
    const Fall faelle[] = {
        {"anything after a reset", -1, 0xDEADBEEFu, true},
        {"the same time", 1000, 1000, true},
        {"five minutes on", 1000, uint32_t(1000 + 300 * S), true},
        {"a moment more", 1000, uint32_t(1000 + 300 * S + 1), false},
        {"a second back", 10 * S, uint32_t(9 * S), true},
        {"more than a second back", 10 * S, uint32_t(9 * S - 1), false},
        {"across the wrap", W - 100, 50, true},
        {"half the range away", 1000, 1000 + 0x80000000u, false},
        {"an hour on", 3 * W + 5, uint32_t(5 + 3600 * S), false},
        {"a tick back after the third wrap", 3 * W + 5, 4, true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(USB_TimerPlausibel(f.Letzte, f.Timer), f.Plausibel) << f.Name;

    // The tokens lost between two records: 255 is followed by 1.
    const std::tuple<int32_t, uint8_t, int> luecken[] = {{4, 5, 0},   {4, 7, 2},  {255, 1, 0},
                                                         {254, 2, 2}, {-1, 9, 0}, {4, 0, 0}};
    for (const auto& [letzte, token, fehlend] : luecken)
        EXPECT_EQ(USB_FehlendeToken(letzte, token), fehlend) << letzte << " then " << int(token);

    // An answer that sets the box's time vouches for itself: records in time order, or the lone
    // idle record.
    uint8_t antwort[3 * USB_RECORD_LAENGE] = {};
    const auto setze = [&](int i, uint8_t token, uint32_t timer) {
        tUSBRecord r;
        r.TokenID = token;
        r.Timer = timer;
        USB_SchreibeRecord(r, antwort + i * USB_RECORD_LAENGE);
    };
    setze(0, 0, 5000);
    EXPECT_TRUE(USB_AntwortGlaubwuerdig(antwort, 1)) << "the idle record";
    setze(0, 17, 5000);
    EXPECT_FALSE(USB_AntwortGlaubwuerdig(antwort, 1)) << "a lone event";
    setze(1, 18, 5100);
    setze(2, 0, 5200);
    EXPECT_TRUE(USB_AntwortGlaubwuerdig(antwort, 3)) << "in time order";
    setze(1, 18, 0x9ABCDEF0u);
    EXPECT_FALSE(USB_AntwortGlaubwuerdig(antwort, 3)) << "one garbled timer";
}

// An idle record carries the box's time when it answered: it never lies before the last one nor
// before an event the box sent, while an event may lie before the last idle record (it was timed
// before it was queued).
TEST(UsbCodec, AnIdleRecordBeforeTheLastOneIsATimerThatRestarted)
{
    constexpr int64_t S = USB_TICKS_PRO_SEKUNDE;
    constexpr int64_t W = int64_t{1} << 32;
    struct Fall
    {
        const char* Name;
        int64_t Letzte, Leerlauf;
        uint8_t Token;
        uint32_t Timer;
        bool Folgt;
    };
    const Fall faelle[] = {
        {"idle record at the last idle time", 10 * S, 10 * S, 0, uint32_t(10 * S), true},
        {"idle record a tick before it", 10 * S, 10 * S, 0, uint32_t(10 * S - 1), false},
        {"event half a second before it", 10 * S, 10 * S, 5, uint32_t(10 * S - S / 2), true},
        {"idle record after an event that lies before the last idle", 10 * S - 5, 10 * S, 0,
         uint32_t(10 * S), true},
        {"no idle record yet", 10 * S, -1, 0, uint32_t(10 * S), true},
        {"idle record a tick before the last event", 10 * S, -1, 0, uint32_t(10 * S - 1), false},
        {"idle record across the wrap", W - 10, W - 10, 0, 3, true},
        {"idle record back to zero a second in", S, S, 0, 0, false},
    };
    for (const Fall& f : faelle) {
        tUSBRecord r;
        r.TokenID = f.Token;
        r.Timer = f.Timer;
        EXPECT_EQ(USB_RecordFolgt(f.Letzte, f.Leerlauf, r), f.Folgt) << f.Name;
    }
}

// The new timer's zero on the race's time line: within what every reading allows (the PC's
// clock before and after each exchange), never before the old timer's last record.
TEST(UsbCodec, RestartedTimerPlacedWithinItsReadings)
{
    constexpr int64_t S = USB_TICKS_PRO_SEKUNDE;
    struct Fall
    {
        const char* Name;
        tUSBLesung Bezug; // race ticks
        int64_t AltEnde;
        std::vector<tUSBLesung> Neu; // new timer's ticks
        int64_t Verschiebung, Unsicher;
    };
    // Last read at race second 100 (PC 50 s); the restart at race second 101.
    const tUSBLesung bezug{50'000'000, 50'000'000, 100 * S, true};
    const Fall faelle[] = {
        {"exact readings", bezug, 100 * S, {{52'000'000, 52'000'000, S, true}}, 101 * S, 0},
        {"an exchange of 2 ms: the middle",
         bezug,
         100 * S,
         {{51'999'000, 52'001'000, S, true}},
         101 * S,
         S / 1000 + 1},
        {"readings narrow each other",
         bezug,
         100 * S,
         {{51'990'000, 52'000'000, S, true}, {53'000'000, 53'010'000, 2 * S, true}},
         101 * S,
         0},
        {"an event bounds it from above only",
         bezug,
         100 * S,
         {{51'000'000, 53'000'000, S, false}, {52'000'000, 52'000'000, S, true}},
         101 * S,
         0},
        {"never before the old timer's last record",
         bezug,
         101 * S + 10,
         {{52'000'000, 52'000'000, S, true}},
         101 * S + 10,
         5},
        {"without a reading to measure from: right after the old timer",
         {0, 0, -1, true},
         100 * S,
         {{52'000'000, 52'000'000, S, true}},
         100 * S,
         -1},
        {"reference read in a long exchange",
         {49'000'000, 51'000'000, 100 * S, true},
         100 * S,
         {{52'000'000, 52'000'000, S, true}},
         101 * S,
         S},
    };
    for (const Fall& f : faelle) {
        const tUSBNeustartLage lage =
            USB_LegeNeustart(f.Bezug, f.AltEnde, f.Neu.data(), static_cast<int>(f.Neu.size()));
        EXPECT_EQ(lage.Verschiebung, f.Verschiebung) << f.Name;
        EXPECT_EQ(lage.Unsicher, f.Unsicher) << f.Name;
    }
}

TEST(UsbCodec, EventRecordIsLittleEndian)
{
    const uint8_t bytes[] = {7, 0x35, 0x81, 0x02, 0x78, 0x56, 0x34, 0x12};
    const tUSBRecord r = USB_LeseRecord(bytes);
    EXPECT_EQ(r.TokenID, 7);
    EXPECT_EQ(r.DigitalWert, 0x35);
    EXPECT_EQ(r.Port1, 0x81);
    EXPECT_EQ(r.Port2, 0x02);
    EXPECT_EQ(r.Timer, 0x12345678u);
    uint8_t zurueck[8] = {};
    USB_SchreibeRecord(r, zurueck);
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), zurueck));
    EXPECT_EQ(USB_TokenZeile(bytes),
              "Read Token ID=7 TimerValue : 305419896 PortStatus : 641 DigitalValue : 53 Kanal: 3 "
              "ID: 5");
}

using UsbBefehle = UsbTestUmgebung;

// Every command reaches the box with its byte and its time-outs, and a good answer passes.
TEST_F(UsbBefehle, EveryCommandWithItsTimeOut)
{
    Boxen({dtSensorModul});
    uint8_t u8 = 0;
    uint8_t bild[2] = {0x0F, 0};
    uint8_t ein[2] = {};
    uint8_t antwort[USB_MAX_ANTWORT];
    int records = 0;
    QString text;
    QStringList zeilen;
    struct Fall
    {
        const char* Name;
        uint8_t Byte;
        int Zeit;
        std::function<int32_t()> Befehl;
    };
    const std::vector<Fall> faelle = {
        {"B", 'B', 5000, [&] { return USB_GetIdentCode(0, u8); }},
        {"version", 0x00, 5000, [&] { return USB_GetUSBVersion(0, text); }},
        {"1", '1', 5000, [&] { return USB_SetzeAusgaenge(0, bild, 1); }},
        {"2", '2', 5000, [&] { return USB_LeseEingaenge(0, ein, 1); }},
        {"analog", 0x40, 5000, [&] { return USB_LeseAnalog(0, antwort, 8); }},
        {"?", '?', 5000, [&] { return USB_MeldeSensoren(0, 0x03); }},
        {"C", 'C', 5000, [&] { return USB_SetzeCodierung(0, 1); }},
        {";", ';', 5000, [&] { return USB_ZeigeDich(0); }},
        {"P", 'P', 5000, [&] { return USB_TNTInit(0); }},
        {"Q", 'Q', 5000, [&] { return USB_TNTSetChannel(0, 2, 99); }},
        {"S", 'S', 5000, [&] { return USB_Start(0, 1); }},
        {"=", '=', 5000, [&] { return USB_SetzeSyncMaster(0, true); }},
        {"<", '<', 5000, [&] { return USB_LeseSyncStatus(0, u8); }},
        {"7", '7', 5000, [&] { return USB_SyncReset(0); }},
        {"8", '8', 5000, [&] { return USB_SyncStart(0); }},
        {"9", '9', 1000, [&] { return USB_Sync(0); }},
        {":", ':', 5000, [&] { return USB_SyncErgebnis(0, u8); }},
        {">", '>', 5000, [&] { return USB_ReadZyklus(0, bild, 1, antwort, records); }},
        {"3", '3', 5000, [&] { return USB_TokenListe(0, zeilen); }},
        {"A", 'A', 5000, [&] { return USB_KanalZeiten(0, 8, zeilen); }},
        {"E", 'E', 5000, [&] { return USB_ReadEeprom(0, 0, u8); }},
        {"F", 'F', 1000, [&] { return USB_Bootloader(0); }},
        {"4", '4', 5000, [&] { return USB_VersionPaar(0, text); }},
    };
    for (const Fall& f : faelle) {
        const int vorher = Emu->Anfragen(0, f.Byte);
        EXPECT_EQ(f.Befehl(), USB_OK) << f.Name;
        EXPECT_EQ(Emu->Anfragen(0, f.Byte), vorher + 1) << f.Name;
        EXPECT_EQ(Emu->LetzteZeitueberschreitung(0, f.Byte), f.Zeit) << f.Name;
    }
    EXPECT_EQ(Emu->Kanaele(0)[1], 99); // "Q" carries channel - 1
    EXPECT_EQ(Emu->Ausgaenge(0)[0], 0x0F);
    EXPECT_TRUE(LogZeilen().isEmpty());
}

TEST_F(UsbBefehle, AnswersAreDecoded)
{
    Emu->NeueBox(dtRelaisModul12E4A, 42);
    Emu->SetzeVersion(0, 1, 3);
    ASSERT_EQ(USB_Enumeriere(), 1);

    uint8_t typ = 0;
    ASSERT_EQ(USB_GetIdentCode(0, typ), USB_OK);
    EXPECT_EQ(typ, dtRelaisModul12E4A);
    QString version;
    ASSERT_EQ(USB_GetUSBVersion(0, version), USB_OK);
    EXPECT_EQ(version, "1.3");
    ASSERT_EQ(USB_VersionPaar(0, version), USB_OK);
    EXPECT_EQ(version, "1 - 3");
    uint8_t nummer = 0;
    ASSERT_EQ(USB_ReadEeprom(0, 0, nummer), USB_OK);
    EXPECT_EQ(nummer, 42);

    Emu->Ereignis(0, 1000, 0x05, 0x08);
    uint8_t eingaenge[2] = {};
    ASSERT_EQ(USB_LeseEingaenge(0, eingaenge, 2), USB_OK);
    EXPECT_EQ(eingaenge[0], 0x05);
    EXPECT_EQ(eingaenge[1], 0x08);

    Emu->SetzeAnalog(0, 3, 200);
    QStringList zeilen;
    ASSERT_EQ(USB_KanalZeiten(0, 12, zeilen), USB_OK);
    EXPECT_EQ(zeilen, QStringList{"Kanal=3  TimeValue=800"});
}

// Wrong echo, short answer and time-out: each gives its code; only a failed transfer is
// logged, with the command's number.
TEST_F(UsbBefehle, FaultyAnswers)
{
    Boxen({dtSensorModul});
    uint8_t typ = 0;

    Emu->SetzeFehler(0, TBoxEmulator::efFalschesEcho, true);
    EXPECT_EQ(USB_GetIdentCode(0, typ), USB_ERROR_ANSWER);
    EXPECT_EQ(USB_TNTInit(0), USB_ERROR_ALLGEMEIN);
    EXPECT_TRUE(LogZeilen().isEmpty());
    Emu->SetzeFehler(0, TBoxEmulator::efFalschesEcho, false);

    Emu->SetzeFehler(0, TBoxEmulator::efKurzeAntwort, true);
    EXPECT_EQ(USB_GetIdentCode(0, typ), USB_ERROR_RECEIVELENGTH);
    Emu->SetzeFehler(0, TBoxEmulator::efKurzeAntwort, false);

    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    const int32_t zeitFehler = USB_GetIdentCode(0, typ);
    EXPECT_TRUE(USB_IstLibUsbFehler(zeitFehler));
    QString paar;
    EXPECT_EQ(USB_VersionPaar(0, paar), USB_ERROR_ALLGEMEIN);
    const QStringList log = LogZeilen();
    ASSERT_EQ(log.size(), 2); // "B" and the 0x10000002 above; "4" logs nothing
    EXPECT_TRUE(log[0].endsWith("USB-Error Instance: 0 Befehl: 66 USB_ERROR_RECEIVELENGTH"))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].contains("USB-Error Instance: 0 Befehl: 66 " + USB_FehlerText(zeitFehler)))
        << log[1].toStdString();
}

// The answers of ">" and "3" carry whole records after their first byte; bytes after the last
// whole record are ignored, and ">" tells when they are a record broken off. A ">" answer must
// begin with its echo ("3" is not checked). Three events and the idle record.
TEST_F(UsbBefehle, EventAnswersTakeTheirWholeRecords)
{
    Boxen({dtSensorModul});
    struct Fall
    {
        const char* Name;
        TBoxEmulator::tFehler Fehler;
        int Records; // of ">"
        int Idle;    // of them idle records
        int32_t Ergebnis = USB_OK;
        bool Abgeschnitten = false;
    };
    const Fall faelle[] = {
        {"padded to 64 bytes", TBoxEmulator::efAuffuellen, 7, 4},
        // Not a read-cycle answer: its records would be noise.
        {"wrong first byte", TBoxEmulator::efFalschesEcho, 0, 0, USB_ERROR_ANSWER},
        {"last record one byte short", TBoxEmulator::efKurzeAntwort, 3, 0, USB_OK, true},
    };
    const uint8_t bild[1] = {0};
    uint32_t zeit = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Emu->SetzeFehler(0, f.Fehler, true);
        const uint32_t t0 = zeit;
        for (int i = 0; i < 3; ++i)
            Emu->Ereignis(0, zeit += 10, 0x01, 0, 0x10);
        uint8_t antwort[USB_MAX_ANTWORT];
        int records = -1;
        bool abgeschnitten = !f.Abgeschnitten;
        ASSERT_EQ(USB_ReadZyklus(0, bild, 1, antwort, records, &abgeschnitten), f.Ergebnis);
        ASSERT_EQ(records, f.Records);
        EXPECT_EQ(abgeschnitten, f.Abgeschnitten);
        int idle = 0;
        for (int r = 0; r < records; ++r) {
            const tUSBRecord record = USB_LeseRecord(antwort + 1 + r * USB_RECORD_LAENGE);
            idle += record.IstLeerlauf() ? 1 : 0;
            EXPECT_EQ(record.Timer, t0 + 10u * static_cast<uint32_t>(std::min(r + 1, 3)))
                << "record " << r;
        }
        EXPECT_EQ(idle, f.Idle);

        QStringList zeilen;
        Emu->Ereignis(0, zeit += 10, 0x01, 0, 0x10);
        ASSERT_EQ(USB_TokenListe(0, zeilen), USB_OK);
        ASSERT_FALSE(zeilen.isEmpty());
        EXPECT_TRUE(zeilen[0].contains(QStringLiteral("TimerValue : %1 ").arg(zeit)))
            << zeilen[0].toStdString();
        Emu->SetzeFehler(0, f.Fehler, false);
        while (Emu->WartendeEreignisse(0) > 0)
            USB_ReadZyklus(0, bild, 1, antwort, records);
    }
    EXPECT_TRUE(LogZeilen().isEmpty());
}

// A box that cannot be opened takes no slot; a closed slot answers USB_ERROR_HANDLE.
TEST_F(UsbBefehle, SearchFillsSlotsInOrder)
{
    Emu->NeueBox(dtSensorModul);
    Emu->NeueBox(dtAmpelModul);
    Emu->NeueBox(dtTNTPlus);
    Emu->SetzeFehler(1, TBoxEmulator::efNichtOeffnen, true);
    ASSERT_EQ(USB_Enumeriere(), 2);
    uint8_t typ = 0;
    ASSERT_EQ(USB_GetIdentCode(1, typ), USB_OK);
    EXPECT_EQ(typ, dtTNTPlus);
    EXPECT_EQ(USB_GetIdentCode(2, typ), USB_ERROR_HANDLE);

    USB_Schliesse(0);
    EXPECT_EQ(USB_ZeigeDich(0), USB_ERROR_HANDLE);
    ASSERT_EQ(USB_OeffneErneut(0), USB_OK);
    EXPECT_EQ(USB_ZeigeDich(0), USB_OK);
}

// The libusb transport on a machine without boxes: the search finds none, opening a place
// where no box sits fails with a code of its own range (or the library is unusable), and the
// slot stays closed.
TEST(UsbLibUsb, NoBoxAtTheGivenPlace)
{
    TLibUsbTransport transport;
    std::vector<QString> pfade;
    const int32_t suche = transport.FindeBoxen(pfade);
    EXPECT_TRUE(suche == USB_OK || suche == USB_ERROR_BIBLIOTHEK);
    const int32_t ergebnis = transport.Oeffne(3, QStringLiteral("250-9.9.9"));
    EXPECT_TRUE(USB_IstLibUsbFehler(ergebnis) || ergebnis == USB_ERROR_BIBLIOTHEK) << ergebnis;
    EXPECT_FALSE(transport.IstOffen(3));
    const uint8_t anfrage[1] = {'B'};
    uint8_t antwort[USB_MAX_ANTWORT];
    int gelesen = -1;
    EXPECT_EQ(transport.Austausch(3, anfrage, 1, antwort, USB_MAX_ANTWORT, gelesen, 10, 10),
              USB_ERROR_HANDLE);
    EXPECT_EQ(gelesen, 0);
}
