/*
 * Converts between the Control Unit's character frames and plain values, with no I/O and no state
 * of its own. Numbers travel as nibbles, one per character. The encoders force arguments into
 * range instead of refusing them. The decoders check the length first, then the checksum where
 * they have one, then the characters, and write their result only when everything fits, so a
 * rejected frame leaves the caller's data untouched.
 */
#include "devices/cu/UCuCodec.h"

#include <algorithm>

// Adds the low nibbles and keeps the sum modulo 16 as a character from 0x30 to 0x3F: a sum of 17
// gives '1'.
char CU_Pruefsumme(QByteArrayView zeichen)
{
    int summe = 0;
    for (char c : zeichen)
        summe += static_cast<unsigned char>(c) & 0x0F;
    return static_cast<char>(0x30 | (summe & 0x0F));
}

QByteArray CU_Datenwort(int adresse, int befehl, int wert, int n)
{
    // Address in bits 5 to 7, command in bits 0 to 4. Address 2 with command 5 is 69 = 0x45, sent
    // as nibble 5, then 4. The masks wrap: address 8 becomes 0.
    const int w = (adresse & 0x07) * 32 + (befehl & 0x1F);
    QByteArray wort;
    wort.reserve(6);
    wort.append(CU_NibbleZeichen(w));
    wort.append(CU_NibbleZeichen(w >> 4));
    wort.append(CU_NibbleZeichen(std::clamp(wert, 0, 15)));
    // 0 to 14 become 0x31 to 0x3F; the clamp keeps the sum from leaving that range.
    wort.append(static_cast<char>(0x31 + std::clamp(n, 0, 14)));
    // Covers the four characters appended so far, so it has to come before the end character.
    wort.append(CU_Pruefsumme(wort));
    wort.append(CU_ENDE);
    return wort;
}

int CU_Wiederholung(int sendNewValue)
{
    return std::clamp(sendNewValue, 1, 9);
}

int CU_TowerZahl(int zahl)
{
    // Everything outside 0 to 250 becomes the one value 251, -1 as well as 300.
    return (zahl < 0 || zahl > 250) ? 251 : zahl;
}

QByteArray CU_SeriellerBefehl(char befehl)
{
    return QByteArray{} + CU_ANFUEHRUNG + befehl;
}

QByteArray CU_BleBefehl(QByteArrayView text)
{
    if (text.startsWith(CU_ANFUEHRUNG))
        text = text.sliced(1);
    return text.toByteArray();
}

int CU_VersionsNummer(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int CU_TankNibble(int nibble, int version)
{
    // Stretches 0 to 14 onto 0 to 15 in whole numbers: 7 stays 7, 14 becomes 15. A 15 would give
    // 16 and is capped.
    if (version > CU_VERSION_TANKSKALA)
        return std::min(15, nibble * 15 / 14);
    return nibble;
}

int CU_TankMengeZumSenden(int menge, int version)
{
    if (version > CU_VERSION_TANKSKALA && (menge == 0 || menge == 1))
        return 2;
    return menge;
}

// Bytes come most significant first, but within each byte the low nibble leads: "21436587" reads
// as 0x12345678. Needs at least eight characters.
uint32_t CU_LeseTimer(QByteArrayView acht)
{
    uint32_t timer = 0;
    for (int b = 0; b < 4; ++b) {
        const uint32_t byte = static_cast<uint32_t>(CU_NibbleWert(acht[2 * b]) & 0x0F) |
                              static_cast<uint32_t>(CU_NibbleWert(acht[2 * b + 1]) & 0x0F) << 4;
        timer = timer << 8 | byte;
    }
    return timer;
}

// The inverse of CU_LeseTimer; appends to `ziel` and keeps what it already holds.
void CU_SchreibeTimer(uint32_t timer, QByteArray& ziel)
{
    for (int b = 3; b >= 0; --b) {
        const int byte = static_cast<int>(timer >> (8 * b) & 0xFF);
        ziel.append(CU_NibbleZeichen(byte));
        ziel.append(CU_NibbleZeichen(byte >> 4));
    }
}

namespace {

bool AlleNibbles(QByteArrayView zeichen)
{
    return std::all_of(zeichen.begin(), zeichen.end(), CU_IstNibble);
}

} // namespace

tCuDekodiert CU_DekodiereZeitEreignis(QByteArrayView zeichen, tCuZeitEreignis& ereignis,
                                      QString& fehler)
{
    // One character less than a full frame is enough: the end character may be missing, the
    // checksum at index 10 may not.
    if (zeichen.size() < CU_EREIGNIS_LAENGE - 1) {
        fehler = QStringLiteral("Header<>10 aber nicht genug Daten dann angekommen");
        return tCuDekodiert::ZuKurz;
    }
    if (CU_Pruefsumme(zeichen.first(10)) != zeichen[10]) {
        fehler = QStringLiteral("Prüfsummenfehler aufgetreten");
        return tCuDekodiert::Pruefsumme;
    }
    // Index 0 is the car, 1 to 8 the timer, 9 the group.
    const int fahrzeug = CU_NibbleWert(zeichen[0]);
    const int gruppe = CU_NibbleWert(zeichen[9]);
    // The checksum only sees low nibbles, so "A" passes for "1": check the characters too, and
    // the frame's end, which a byte gained or lost on the line moves.
    const bool endeFalsch = zeichen.size() >= CU_EREIGNIS_LAENGE && zeichen[11] != CU_ENDE;
    if (!AlleNibbles(zeichen.first(10)) || endeFalsch || fahrzeug < 1 || fahrzeug > 8 ||
        gruppe < 1 || gruppe > 3) {
        fehler =
            QStringLiteral("Zeitereignis mit ungültigem Inhalt verworfen: ") + CU_HexText(zeichen);
        return tCuDekodiert::Ungueltig;
    }
    ereignis.Fahrzeug = fahrzeug;
    ereignis.Timer = CU_LeseTimer(zeichen.sliced(1, 8));
    ereignis.Gruppe = gruppe;
    return tCuDekodiert::Ok;
}

bool tCuStatus::ImBoxengasse(int fahrzeug) const
{
    // Car 3 is bit 2 of PitBits1, car 6 bit 1 of PitBits2; other numbers are never in the pit
    // lane.
    if (fahrzeug >= 1 && fahrzeug <= 4)
        return (PitBits1 >> (fahrzeug - 1) & 1) != 0;
    if (fahrzeug == 5 || fahrzeug == 6)
        return (PitBits2 >> (fahrzeug - 5) & 1) != 0;
    return false;
}

tCuDekodiert CU_DekodiereStatus(QByteArrayView zeichen, int version, tCuStatus& status,
                                QString& fehler)
{
    // Longer frames pass too; the characters behind these 12 are neither checked nor decoded.
    constexpr int ausgewertet = 12;
    if (zeichen.size() < ausgewertet) {
        fehler = QStringLiteral("Nicht genug Daten angekommen");
        return tCuDekodiert::ZuKurz;
    }
    if (!AlleNibbles(zeichen.first(ausgewertet))) {
        // The whole frame, also the characters that are not evaluated: it shows what the
        // line did to the answer.
        fehler = QStringLiteral("Statusantwort mit ungültigem Zeichen verworfen: ") +
                 CU_HexText(zeichen);
        return tCuDekodiert::Ungueltig;
    }
    tCuStatus s;
    s.Startampel = CU_NibbleWert(zeichen[8]);
    s.TankModus = CU_NibbleWert(zeichen[9]);
    s.PitBits1 = CU_NibbleWert(zeichen[10]);
    s.PitBits2 = CU_NibbleWert(zeichen[11]);
    // Fuel counts only in modes above 4. Otherwise Tank reports 15 for each car, while TankRoh
    // still holds the nibbles received.
    s.TankGueltig = s.TankModus > 4;
    for (int i = 0; i < 8; ++i) {
        s.TankRoh[static_cast<std::size_t>(i)] = CU_NibbleWert(zeichen[i]);
        s.Tank[static_cast<std::size_t>(i)] =
            s.TankGueltig ? CU_TankNibble(CU_NibbleWert(zeichen[i]), version) : 15;
    }
    status = s;
    return tCuDekodiert::Ok;
}

tCuDekodiert CU_DekodiereRzDaten(int detektor, QByteArrayView zeichen, uint32_t& timer)
{
    if (zeichen.size() < CU_RZ_DATEN_LAENGE)
        return tCuDekodiert::ZuKurz;
    const QByteArrayView acht = zeichen.first(8);
    // The checksum also covers the detector, which is not part of `zeichen`, so its character is
    // put back in front.
    QByteArray gedeckt;
    gedeckt.append(CU_NibbleZeichen(detektor));
    gedeckt.append(acht.data(), acht.size());
    if (CU_Pruefsumme(gedeckt) != zeichen[8])
        return tCuDekodiert::Pruefsumme;
    if (!AlleNibbles(acht))
        return tCuDekodiert::Ungueltig;
    timer = CU_LeseTimer(acht);
    return tCuDekodiert::Ok;
}

QString CU_HexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QByteArray CU_RailAusgaenge(int bits)
{
    // Starting from an empty QByteArray makes + append; '1' plus a char alone would be integer
    // addition.
    return QByteArray{} + '1' + CU_NibbleZeichen(bits);
}
