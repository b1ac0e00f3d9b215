/*
 * Decides from size and header bytes whether a file is a sound the program plays. PruefeSoundDatei
 * opens the file and hands it to PruefeSound, which checks the size, reads the first 12 bytes and
 * picks the WAV, Ogg or MP3 check by content. MP3 comes last because a file without a tag has no
 * signature and must be searched for frames. The checks read through LeseAn, which may return
 * fewer bytes than asked, so they compare sizes before indexing. The outcome travels as a
 * TSoundPruefung whose Grund completes a German sentence about the file.
 */
#include "sound/USoundPruefung.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// How far behind an ID3 tag (or from the start) the first MP3 frame is looked for.
constexpr qint64 Mp3SuchBytes = 64 * 1024;
// Chunks walked before a WAV's "data" must have come.
constexpr int WavHoechstensChunks = 256;

TSoundPruefung Ergebnis(TSoundFehler fehler, TSoundFormat format, const QString& grund)
{
    TSoundPruefung p;
    p.Fehler = fehler;
    p.Format = format;
    p.Grund = grund;
    return p;
}

TSoundPruefung Beschaedigt(TSoundFormat format, const QString& was)
{
    return Ergebnis(TSoundFehler::Beschaedigt, format,
                    QStringLiteral("sie ist beschädigt (%1)").arg(was));
}

// Returns an empty array for a negative or unreachable position and a short one at the file's end;
// callers take either as truncation.
QByteArray LeseAn(QIODevice& g, qint64 pos, qint64 n)
{
    if (pos < 0 || !g.seek(pos))
        return {};
    return g.read(n);
}

// Little-endian, so the bytes 10 00 00 00 (hex) give 16. The caller guarantees i + 3 is inside b;
// the quint8 casts stop bytes from 0x80 up being sign-extended over the higher ones.
quint32 Le32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 |
           quint32(quint8(b[i + 2])) << 16 | quint32(quint8(b[i + 3])) << 24;
}

quint16 Le16(const QByteArray& b, qsizetype i)
{
    return quint16(quint8(b[i]) | quint8(b[i + 1]) << 8);
}

// ---- WAV --------------------------------------------------------------------------------------

// The "fmt " chunk's first 16 bytes describe a stream a decoder can play.
bool WavFormatSpielbar(const QByteArray& f, QString& grund)
{
    // Needs 16 bytes in f, which PruefeWav ensures. grund is set only when the result is false.
    const quint16 kodierung = Le16(f, 0);
    const quint16 kanaele = Le16(f, 2);
    const quint32 rate = Le32(f, 4);
    const quint16 block = Le16(f, 12);
    const quint16 bits = Le16(f, 14);
    if (kanaele == 0 || kanaele > 32 || rate == 0 || rate > 768000 || block == 0) {
        grund = QStringLiteral("unmögliches Tonformat");
        return false;
    }
    // Bit depth is checked just for PCM and float, where it is the sample's own width; the
    // compressed encodings pass without that check.
    switch (kodierung) {
    case 0x0001: // PCM
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            grund = QStringLiteral("unmögliche Bittiefe %1").arg(bits);
            return false;
        }
        return true;
    case 0x0003: // IEEE float
        if (bits != 32 && bits != 64) {
            grund = QStringLiteral("unmögliche Bittiefe %1").arg(bits);
            return false;
        }
        return true;
    case 0x0002: // MS ADPCM
    case 0x0006: // A-law
    case 0x0007: // µ-law
    case 0x0011: // IMA ADPCM
    case 0x0055: // MP3 in WAV
    case 0xFFFE: // extensible: the sub-format follows; the decoder checks it
        return true;
    default:
        grund = QStringLiteral("unbekannte Kodierung %1").arg(kodierung);
        return false;
    }
}

// Walks the chunks from the first one behind the 12-byte RIFF header until "data" decides. The
// RIFF header's own length is not consulted; chunk lengths are measured against the real file
// size.
TSoundPruefung PruefeWav(QIODevice& g, qint64 groesse)
{
    constexpr auto F = TSoundFormat::Wav;
    bool fmtGesehen = false;
    qint64 pos = 12;
    // The bound ends the walk in a file made of many tiny chunks; even empty ones advance pos by
    // 8.
    for (int n = 0; n < WavHoechstensChunks; ++n) {
        const QByteArray kopf = LeseAn(g, pos, 8);
        // Fewer than 8 bytes means the file ended before "data"; the reason tells whether "fmt "
        // had been found by then.
        if (kopf.size() < 8)
            return Beschaedigt(F, fmtGesehen ? QStringLiteral("die Tondaten fehlen")
                                             : QStringLiteral("das Format fehlt"));
        const QByteArray id = kopf.left(4);
        const quint32 laenge = Le32(kopf, 4);
        const qint64 inhalt = pos + 8;
        const qint64 rest = groesse - inhalt;
        if (id == "fmt ") {
            // Longer format chunks are allowed, but their extra bytes are skipped unread.
            if (laenge < 16 || qint64(laenge) > rest)
                return Beschaedigt(F, QStringLiteral("das Format ist abgeschnitten"));
            const QByteArray fmt = LeseAn(g, inhalt, 16);
            if (fmt.size() < 16)
                return Beschaedigt(F, QStringLiteral("das Format ist abgeschnitten"));
            QString grund;
            if (!WavFormatSpielbar(fmt, grund))
                return Beschaedigt(F, grund);
            fmtGesehen = true;
        } else if (id == "data") {
            if (!fmtGesehen)
                return Beschaedigt(F, QStringLiteral("die Tondaten stehen vor dem Format"));
            // 0 and 0xFFFFFFFF: written by a recorder that streamed and never came back to set it
            if (laenge != 0 && laenge != 0xFFFFFFFFu && qint64(laenge) > rest)
                return Beschaedigt(F, QStringLiteral("die Tondaten sind abgeschnitten"));
            // Chunks behind the sound data are not looked at.
            return Ergebnis(TSoundFehler::Keiner, F, {});
        } else if (qint64(laenge) > rest) {
            return Beschaedigt(F, QStringLiteral("ein Abschnitt ist abgeschnitten"));
        }
        // Chunks are padded to an even length that the length field leaves out: 5 bytes at pos 12
        // start at 20 and put the next header at 26. The sum is 64-bit, so a length near 4 GB
        // cannot wrap.
        pos = inhalt + qint64(laenge) + (laenge & 1);
    }
    return Beschaedigt(F, QStringLiteral("zu viele Abschnitte vor den Tondaten"));
}

// ---- MP3 --------------------------------------------------------------------------------------

// The length of the MPEG audio frame whose header starts at b[i], 0 when there is none.
int Mp3FrameLaenge(const QByteArray& b, qsizetype i)
{
    if (i < 0 || i + 4 > b.size())
        return 0;
    const quint8 b0 = quint8(b[i]), b1 = quint8(b[i + 1]), b2 = quint8(b[i + 2]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0)
        return 0;
    const int version = (b1 >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int schicht = (b1 >> 1) & 3; // 1: III, 2: II, 3: I
    const int rateIndex = b2 >> 4;
    const int frequenzIndex = (b2 >> 2) & 3;
    const int fuellung = (b2 >> 1) & 1;
    // Besides rejecting headers that give no usable length, this keeps the table accesses below in
    // range: 15 bit rates, 3 frequencies, and no version 1, whose zero frequencies would divide by
    // zero.
    if (version == 1 || schicht == 0 || rateIndex == 0 || rateIndex == 15 || frequenzIndex == 3)
        return 0;
    static constexpr std::array<std::array<int, 15>, 5> raten = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2, II/III
    }};
    static constexpr std::array<std::array<int, 3>, 4> frequenzen = {
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    const bool mpeg1 = version == 3;
    // The layer bits count backwards (3 is layer I), hence 3 - schicht for MPEG 1. For MPEG 2 and
    // 2.5, layers II and III share the last row.
    const int tabelle = mpeg1 ? 3 - schicht : (schicht == 3 ? 3 : 4);
    const int rate = raten[size_t(tabelle)][size_t(rateIndex)] * 1000;
    const int frequenz = frequenzen[size_t(version)][size_t(frequenzIndex)];
    if (schicht == 3)
        return (12 * rate / frequenz + fuellung) * 4;
    // Layer III of MPEG 2 and 2.5 has half the samples per frame, so half the factor.
    if (schicht == 1 && !mpeg1)
        return 72 * rate / frequenz + fuellung;
    // The header bytes FF FB 90 mean MPEG 1, layer III, 128 kbit/s, 44100 Hz: 144 * 128000 / 44100
    // gives 417 bytes, or 418 with the padding bit set.
    return 144 * rate / frequenz + fuellung;
}

// Skips an ID3 tag, then tries each offset in a window as a frame start. Two set bytes can turn up
// by chance in other data, so a match counts only if a second header or the file's end follows
// where its length says.
TSoundPruefung PruefeMp3(QIODevice& g, qint64 groesse, const QByteArray& anfang)
{
    constexpr auto F = TSoundFormat::Mp3;
    qint64 start = 0;
    const bool id3 = anfang.startsWith("ID3");
    if (id3) {
        if (anfang.size() < 10)
            return Beschaedigt(F, QStringLiteral("das ID3-Tag ist abgeschnitten"));
        qint64 laenge = 0;
        for (int i = 6; i < 10; ++i) {
            if (quint8(anfang[i]) & 0x80)
                return Beschaedigt(F, QStringLiteral("das ID3-Tag hat eine falsche Länge"));
            // The tag length has 7 bits per byte, the top bit being zero: 00 00 02 01 gives 2 *
            // 128 + 1 = 257. With the 10-byte header the frames start at 267, or at 277 when the
            // flag 0x10 announces a footer.
            laenge = laenge << 7 | quint8(anfang[i]);
        }
        start = 10 + laenge + ((quint8(anfang[5]) & 0x10) ? 10 : 0);
        if (start >= groesse)
            return Beschaedigt(F, QStringLiteral("hinter dem ID3-Tag fehlen die Tondaten"));
    }
    // The 4 extra bytes let a header that starts at the last searched offset be read whole.
    const QByteArray fenster = LeseAn(g, start, Mp3SuchBytes + 4);
    for (qsizetype i = 0; i + 4 <= fenster.size(); ++i) {
        const int laenge = Mp3FrameLaenge(fenster, i);
        if (laenge == 0)
            continue;
        const qint64 naechster = start + i + laenge;
        if (naechster > groesse)
            continue; // a frame cut by the file's end, or a chance match
        const qint64 rest = groesse - naechster;
        // Fewer than 4 bytes cannot hold another header, so this was the last frame; exactly 128
        // bytes starting with "TAG" are an ID3v1 tag behind it.
        if (rest < 4 || (rest == 128 && LeseAn(g, naechster, 3) == "TAG"))
            return Ergebnis(TSoundFehler::Keiner, F, {});
        if (Mp3FrameLaenge(LeseAn(g, naechster, 4), 0) > 0)
            return Ergebnis(TSoundFehler::Keiner, F, {});
    }
    // A tag marks the file as MP3, so missing frames mean damage. Without one it may be anything,
    // and the empty reason is filled in by PruefeSound.
    if (id3)
        return Beschaedigt(F, QStringLiteral("hinter dem ID3-Tag stehen keine MP3-Tondaten"));
    return Ergebnis(TSoundFehler::KeinSoundFormat, TSoundFormat::Unbekannt, {});
}

// ---- Ogg --------------------------------------------------------------------------------------

quint32 OggPruefsumme(const QByteArray& seite)
{
    // Built once, on the first call; the language makes this initialisation thread-safe. Entry 1
    // is the polynomial 0x04C11DB7 itself.
    static const std::array<quint32, 256> tabelle = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    quint32 crc = 0;
    for (qsizetype i = 0; i < seite.size(); ++i) {
        const quint8 b = (i >= 22 && i < 26) ? 0 : quint8(seite[i]); // its own field counts as 0
        crc = (crc << 8) ^ tabelle[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// Checks the first page alone: header, segment table, length, checksum, then the codec name at the
// start of its payload. A stream that opens with another kind of packet is refused even if sound
// follows.
TSoundPruefung PruefeOgg(QIODevice& g, qint64 groesse)
{
    constexpr auto F = TSoundFormat::Ogg;
    const QByteArray kopf = LeseAn(g, 0, 27);
    if (kopf.size() < 27)
        return Beschaedigt(F, QStringLiteral("die erste Seite ist abgeschnitten"));
    // Version 0 and the flag for the beginning of a stream.
    if (kopf[4] != 0 || !(quint8(kopf[5]) & 0x02))
        return Beschaedigt(F, QStringLiteral("die erste Seite ist kein Stromanfang"));
    const int segmente = quint8(kopf[26]);
    const QByteArray tabelle = LeseAn(g, 27, segmente);
    if (tabelle.size() < segmente)
        return Beschaedigt(F, QStringLiteral("die erste Seite ist abgeschnitten"));
    // The segment table holds the payload's lengths: one segment of 30 bytes makes a page of 27 +
    // 1 + 30 = 58. The largest possible page is 27 + 255 + 255 * 255 = 65307 bytes, which bounds
    // the read below.
    qint64 laenge = 27 + segmente;
    for (char s : tabelle)
        laenge += quint8(s);
    if (laenge > groesse)
        return Beschaedigt(F, QStringLiteral("die erste Seite ist abgeschnitten"));
    const QByteArray seite = LeseAn(g, 0, laenge);
    if (seite.size() < laenge)
        return Beschaedigt(F, QStringLiteral("die erste Seite ist abgeschnitten"));
    if (OggPruefsumme(seite) != Le32(seite, 22))
        return Beschaedigt(F, QStringLiteral("falsche Prüfsumme der ersten Seite"));
    const QByteArray paket = seite.mid(27 + segmente);
    // The FLAC literal is split because F is a hex digit and would be read as part of the \x7f
    // escape.
    if (paket.startsWith("\x01vorbis") || paket.startsWith("OpusHead") ||
        paket.startsWith("\x7f"
                         "FLAC") ||
        paket.startsWith("Speex   "))
        return Ergebnis(TSoundFehler::Keiner, F, {});
    return Ergebnis(TSoundFehler::KeinSoundFormat, F,
                    QStringLiteral("der Ogg-Strom enthält keinen Ton, den das Programm spielt"));
}

} // namespace

TSoundPruefung PruefeSound(QIODevice& geraet)
{
    const qint64 groesse = geraet.size();
    // Checked before the first read; a file of exactly the limit passes.
    if (groesse > GroessteSoundDateiBytes)
        return Ergebnis(
            TSoundFehler::ZuGross, TSoundFormat::Unbekannt,
            QStringLiteral("sie ist größer als %1 MB").arg(GroessteSoundDateiBytes / 1024 / 1024));
    const QByteArray anfang = LeseAn(geraet, 0, 12);
    TSoundPruefung p;
    // A RIFF file of another kind falls through to the MP3 search, as does an empty file, which
    // ends as KeinSoundFormat.
    if (anfang.size() >= 12 && anfang.startsWith("RIFF") && anfang.mid(8, 4) == "WAVE")
        p = PruefeWav(geraet, groesse);
    else if (anfang.startsWith("OggS"))
        p = PruefeOgg(geraet, groesse);
    else
        p = PruefeMp3(geraet, groesse, anfang);
    if (p.Fehler == TSoundFehler::KeinSoundFormat && p.Grund.isEmpty())
        p.Grund = QStringLiteral("sie ist keine WAV-, MP3- oder Ogg-Sounddatei");
    return p;
}

TSoundPruefung PruefeSoundDatei(const QString& datei)
{
    const QFileInfo info(datei);
    QFile f(datei);
    // Tested before opening, since opening a named pipe for reading can block until a writer
    // appears.
    if (!info.isFile())
        return Ergebnis(TSoundFehler::Unlesbar, TSoundFormat::Unbekannt,
                        info.exists() ? QStringLiteral("sie ist keine Datei")
                                      : QStringLiteral("die Datei ist nicht vorhanden"));
    if (!f.open(QIODevice::ReadOnly))
        return Ergebnis(TSoundFehler::Unlesbar, TSoundFormat::Unbekannt, f.errorString());
    return PruefeSound(f);
}

bool IstSoundDateiName(const QString& name)
{
    static const QStringList endungen = {QStringLiteral(".wav"), QStringLiteral(".mp3"),
                                         QStringLiteral(".ogg"), QStringLiteral(".oga"),
                                         QStringLiteral(".opus")};
    // Looks at the name's end alone: "x.WAV" matches, "x.wav.bak" does not.
    return std::any_of(endungen.cbegin(), endungen.cend(), [&name](const QString& endung) {
        return name.endsWith(endung, Qt::CaseInsensitive);
    });
}

QString SoundNichtAbgespieltText(const QString& datei, const TSoundPruefung& p)
{
    // Both values go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return QStringLiteral("Der Sound %1 wird nicht abgespielt: %2").arg(datei, p.Grund);
}
