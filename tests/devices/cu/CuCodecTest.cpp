// The Control Unit character protocol on byte tables: words, timer events, status answers,
// version rules and the lap counter's answer, each against the characters the unit sends.
#include "devices/cu/UCuCodec.h"

#include <gtest/gtest.h>

TEST(CuCodec, DatenwortTable)
{
    struct tFall
    {
        const char* Name;
        int Adresse, Befehl, Wert, N;
        // A nibble travels as the character 0x30 plus its value, so 10 to 15 appear as ":" to "?".
        // The byte Adresse * 32 + Befehl goes out low nibble first, then Wert, N + 1, the checksum
        // and "$". For BrakeCar6Repeat9, 5 * 32 + 1 = 0xA1 gives "1:", the value "3", the repeat 9
        // + 1 = 10 ":", and (1+10+3+10) % 16 = 8.
        const char* Zeichen;
    };
    const tFall faelle[] = {
        // 7 * 32 + 17 = 241 = 0xF1: "1", "?"; value "0"; n = 1 -> "2"; (1+15+0+2) % 16 = 2.
        {"TowerHighNibble", 7, 17, 0, 1, "1?022$"},
        {"SpeedCar1", 0, CU_WORT_GESCHW, 15, 1, "00?21$"},
        {"BrakeCar6Repeat9", 5, CU_WORT_BREMS, 3, 9, "1:3:8$"},
        {"BlinkCar3", 2, CU_WORT_BLINKEN, CU_BLINKEN_WERT, 1, "44822$"},
        {"PositionCar2Place8", 1, CU_WORT_POSITION, 8, 1, "62822$"},
    };
    for (const tFall& f : faelle)
        EXPECT_EQ(CU_Datenwort(f.Adresse, f.Befehl, f.Wert, f.N), QByteArray(f.Zeichen)) << f.Name;
}

TEST(CuCodec, WordFieldsAndTowerNumbers)
{
    // The repeat count is held within 1 to 9: 0 is raised and 12 is cut.
    EXPECT_EQ(CU_Wiederholung(0), 1);
    EXPECT_EQ(CU_Wiederholung(5), 5);
    EXPECT_EQ(CU_Wiederholung(12), 9);
    // A number outside 0 to 250 becomes 251, on either side of the range.
    for (int zahl : {-1, 251, 1000})
        EXPECT_EQ(CU_TowerZahl(zahl), 251) << zahl;
    for (int zahl : {0, 17, 250})
        EXPECT_EQ(CU_TowerZahl(zahl), zahl) << zahl;
    // The serial form puts a quotation mark in front; the Bluetooth LE form drops a leading one
    // and leaves a command without it unchanged.
    EXPECT_EQ(CU_SeriellerBefehl('?'), QByteArray("\"?"));
    EXPECT_EQ(CU_BleBefehl("\"T22$"), QByteArray("T22$"));
    EXPECT_EQ(CU_BleBefehl("=101$"), QByteArray("=101$"));
}

TEST(CuCodec, TimerEventFromThePartsExample)
{
    tCuZeitEreignis e;
    QString fehler;
    // Car "3", eight timer characters, group "1", checksum and "$". Each timer byte comes low
    // nibble first, so "01" is 0x10. The checksum is 3+1+2+3+4+1 = 14, sent as ">".
    ASSERT_EQ(CU_DekodiereZeitEreignis("3010203041>$", e, fehler), tCuDekodiert::Ok)
        << fehler.toStdString();
    EXPECT_EQ(e, (tCuZeitEreignis{3, 0x10203040u, 1}));

    // The buffer already holds the car digit because CU_SchreibeTimer appends its eight characters
    // and must keep what stands before them.
    QByteArray zurueck(1, '3');
    CU_SchreibeTimer(0x10203040u, zurueck);
    EXPECT_EQ(zurueck, QByteArray("301020304"));
}

TEST(CuCodec, RefusedTimerEvents)
{
    struct tFall
    {
        const char* Name;
        const char* Zeichen;
        tCuDekodiert Erwartet;
        const char* Text;
    };
    const tFall faelle[] = {
        {"BadChecksum", "3010203041?$", tCuDekodiert::Pruefsumme, "Prüfsummenfehler aufgetreten"},
        {"TooShort", "3010203041", tCuDekodiert::ZuKurz,
         "Header<>10 aber nicht genug Daten dann angekommen"},
        // Checksums that match, but car 0, car 9, group 0 and group 4 are no events.
        {"Car0", "0010203041;$", tCuDekodiert::Ungueltig, "Zeitereignis"},
        {"Car9", "90102030414$", tCuDekodiert::Ungueltig, "Zeitereignis"},
        {"Group0", "3010203040=$", tCuDekodiert::Ungueltig, "Zeitereignis"},
        {"Group4", "30102030441$", tCuDekodiert::Ungueltig, "Zeitereignis"},
        // "C" has the low nibble of "3" and passes the checksum; it is still no nibble.
        {"LetterForDigit", "C010203041>$", tCuDekodiert::Ungueltig, "Zeitereignis"},
        // A byte gained on the line before the checksum's frame end: the end is no "$".
        {"EndMoved", "3010203041>>", tCuDekodiert::Ungueltig, "Zeitereignis"},
    };
    for (const tFall& f : faelle) {
        tCuZeitEreignis e;
        // A fresh text per case, so that a message from the case before cannot satisfy the check.
        QString fehler;
        EXPECT_EQ(CU_DekodiereZeitEreignis(f.Zeichen, e, fehler), f.Erwartet) << f.Name;
        EXPECT_TRUE(fehler.startsWith(QString::fromUtf8(f.Text)))
            << f.Name << " " << fehler.toStdString();
    }
}

TEST(CuCodec, StatusAnswers)
{
    struct tFall
    {
        const char* Name;
        const char* Zeichen; // after ":"
        int Version;
        // Entry i is decoded from character i of the answer.
        std::array<int, 8> Tank;
        bool Gueltig;
    };
    const tFall faelle[] = {
        // Fuel mode 4: no pit lane or fuel off, every car counts as full.
        {"FuelMode4", "012345670400000", 5335, {15, 15, 15, 15, 15, 15, 15, 15}, false},
        {"FuelMode5", "0123456705000?$", 5335, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        // Above 5335 a nibble is scaled by 15/14, rounded down: 14 -> 15, 12 -> 12, 13 -> 13.
        {"Version5336", "><=;:98705:1000", 5336, {15, 12, 13, 11, 10, 9, 8, 7}, true},
    };
    for (const tFall& f : faelle) {
        tCuStatus s;
        QString fehler;
        ASSERT_EQ(CU_DekodiereStatus(f.Zeichen, f.Version, s, fehler), tCuDekodiert::Ok) << f.Name;
        EXPECT_EQ(s.Tank, f.Tank) << f.Name;
        EXPECT_EQ(s.TankGueltig, f.Gueltig) << f.Name;
    }

    tCuStatus s;
    QString fehler;
    // Behind the eight fuel nibbles come the start light "3", the fuel mode "9" and the two pit
    // lane nibbles ";" and "2".
    ASSERT_EQ(CU_DekodiereStatus("0000000039;2???", 0, s, fehler), tCuDekodiert::Ok);
    EXPECT_EQ(s.Startampel, 3);
    EXPECT_EQ(s.TankModus, 9);
    EXPECT_EQ(s.PitBits1, 11);
    EXPECT_EQ(s.PitBits2, 2);
    // The first nibble covers cars 1 to 4 and the second cars 5 to 8, lowest bit first: 11 = 1011
    // binary gives cars 1, 2 and 4, and 2 = 0010 gives car 6.
    for (int car = 1; car <= 8; ++car)
        EXPECT_EQ(s.ImBoxengasse(car), car == 1 || car == 2 || car == 4 || car == 6) << car;
}

TEST(CuCodec, RefusedStatusAnswers)
{
    tCuStatus s;
    // A marker the refused text would overwrite: its start light character is "0", so a decoder
    // that stored fields before checking them all would leave 0 here.
    s.Startampel = 7;
    QString fehler;
    EXPECT_EQ(CU_DekodiereStatus("01A345670700000", 0, s, fehler), tCuDekodiert::Ungueltig);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Statusantwort mit ungültigem Zeichen")));
    EXPECT_EQ(s.Startampel, 7) << "a refused answer leaves the status as it was";
    // Eleven characters end after the first pit lane nibble, so the second is absent.
    EXPECT_EQ(CU_DekodiereStatus("01234567070", 0, s, fehler), tCuDekodiert::ZuKurz);
    EXPECT_EQ(fehler, QStringLiteral("Nicht genug Daten angekommen"));
}

TEST(CuCodec, VersionRules)
{
    EXPECT_EQ(CU_VersionsNummer(QStringLiteral("5336")), 5336);
    // One character that is no digit voids the whole number; the leading "53" is not kept.
    EXPECT_EQ(CU_VersionsNummer(QStringLiteral("53?6")), 0);
    struct tFall
    {
        int Version, Menge, Gesendet;
    };
    // Above 5335 an amount below 2 is sent as 2; up to 5335, and with the version unknown (0), it
    // goes out unchanged.
    const tFall faelle[] = {{5336, 0, 2}, {5336, 1, 2}, {5336, 2, 2}, {5336, 9, 9},
                            {5335, 0, 0}, {5335, 1, 1}, {0, 1, 1}};
    for (const tFall& f : faelle)
        EXPECT_EQ(CU_TankMengeZumSenden(f.Menge, f.Version), f.Gesendet)
            << f.Version << "/" << f.Menge;
    EXPECT_EQ(CU_TankNibble(14, 5336), 15);
    // 15 * 15 / 14 would round down to 16, so the result is capped at 15, the largest nibble.
    EXPECT_EQ(CU_TankNibble(15, 5336), 15);
    EXPECT_EQ(CU_TankNibble(14, 5335), 14);
}

TEST(CuCodec, LapCounterDetection)
{
    // Detector 2, timer 0x00000100: bytes 00 00 01 00 -> "00001000"; checksum 2+1 = 3.
    uint32_t timer = 0;
    // The detector number is not among the characters but counts in the checksum, so the caller
    // must pass the one it asked for.
    EXPECT_EQ(CU_DekodiereRzDaten(2, "000010003$", timer), tCuDekodiert::Ok);
    EXPECT_EQ(timer, 0x100u);
    EXPECT_EQ(CU_DekodiereRzDaten(2, "000010004$", timer), tCuDekodiert::Pruefsumme);
    // The eight timer characters alone are refused, since the checksum and "$" are absent.
    EXPECT_EQ(CU_DekodiereRzDaten(2, "00001000", timer), tCuDekodiert::ZuKurz);
    // The mask 0x0B is the second character, 0x30 + 11 = ";".
    EXPECT_EQ(CU_RailAusgaenge(0x0B), QByteArray("1;"));
}
