/*
 * Turns a PNG with 16 bits per channel into one with 8 bits without ever holding the decoded
 * picture. PngAufAchtBit checks the header, walks the chunks and hands the image data to
 * TPngUmschreiber, which inflates one row at a time, undoes its filter, rounds the values, filters
 * the row anew and deflates it. The rewriter needs the order Beginne, Lies for each IDAT chunk,
 * then Schliesse. Its buffers are shared between these calls, so rows may span chunks. A size
 * limit bounds both the row and the packed result, and the output is handed over only after full
 * success.
 */
#include "core/UPngAchtBit.h"

#include <QtEndian>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Packed data of 2500000 bytes, for example, is written as chunks of 1048576, 1048576 and 402848
// bytes.
constexpr qsizetype kIdatStueck = 1 << 20; // bytes of image data a written IDAT chunk holds

quint32 PngWort(const QByteArray& d, qsizetype pos)
{
    // PNG stores its numbers with the high byte first. There is no range check here, so the caller
    // must make sure that four bytes exist at pos.
    return qFromBigEndian<quint32>(d.constData() + pos);
}

bool IstArt(quint32 art, const char* name)
{
    // The name is read in the same byte order as PngWort reads the chunk type, so the two numbers
    // are equal exactly when the four letters are.
    return art == qFromBigEndian<quint32>(name);
}

void SchreibeStueck(QByteArray& png, const char* art, const char* daten, qsizetype laenge)
{
    char wort[4];
    qToBigEndian(quint32(laenge), wort);
    png.append(wort, 4);
    // The checksum covers type and data but not the length, so the start is noted after the
    // length. It is an offset and not a pointer because the appends may move the buffer.
    const qsizetype anfang = png.size();
    png.append(art, 4);
    png.append(daten, laenge);
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.constData() + anfang), uInt(4 + laenge));
    qToBigEndian(quint32(crc), wort);
    png.append(wort, 4);
}

// 16 bits to 8, rounded as Qt brings a 16-bit picture to 8 bits.
quint8 AufAchtBit(quint32 wert)
{
    // Divides by 257 with rounding: 128 gives 65535 >> 16 = 0, 129 gives 65790 >> 16 = 1, and
    // 65535 gives 255. The largest intermediate value still fits into 32 bits.
    return quint8((wert * 255u + 32895u) >> 16);
}

int PaethWert(int links, int oben, int obenLinks)
{
    // With left 10, above 20 and upper left 12, p is 18 and the distances are 8, 2 and 6, so 20 is
    // chosen. Ties go to left, then above, then upper left; PNG prescribes this order, and another
    // one would make decoders restore different bytes.
    const int p = links + oben - obenLinks;
    const int pa = std::abs(p - links), pb = std::abs(p - oben), pc = std::abs(p - obenLinks);
    if (pa <= pb && pa <= pc)
        return links;
    return pb <= pc ? oben : obenLinks;
}

// Undoes the row's filter in place; prev is the previous row of the same pass (zeros first).
bool Entfiltere(quint8 filter, quint8* z, const quint8* prev, qsizetype n, int bpp)
{
    // Filters work on bytes, not on 16-bit values, so bpp is the distance in bytes to the same
    // byte of the pixel on the left. Going from left to right, z[i - bpp] is already restored when
    // it is needed.
    switch (filter) {
    case 0:
        return true;
    case 1:
        // The first pixel has no left neighbour, which counts as zero, so its bytes stay as they
        // are.
        for (qsizetype i = bpp; i < n; ++i)
            z[i] = quint8(z[i] + z[i - bpp]);
        return true;
    case 2:
        for (qsizetype i = 0; i < n; ++i)
            z[i] = quint8(z[i] + prev[i]);
        return true;
    case 3:
        // The sum is formed as int before halving, so 200 and 100 average to 150 instead of
        // wrapping at 256.
        for (qsizetype i = 0; i < n; ++i)
            z[i] = quint8(z[i] + ((i >= bpp ? z[i - bpp] : 0) + prev[i]) / 2);
        return true;
    case 4:
        for (qsizetype i = 0; i < n; ++i)
            z[i] = quint8(
                z[i] + PaethWert(i >= bpp ? z[i - bpp] : 0, prev[i], i >= bpp ? prev[i - bpp] : 0));
        return true;
    default:
        // PNG defines only the filters 0 to 4; another value is reported by the caller as damaged
        // data.
        return false;
    }
}

// Size of one pass in pixels; a height of 0 marks a pass that is to be skipped.
struct tDurchgang
{
    qint64 Breite = 0, Hoehe = 0;
};

// The passes of the picture: one, or the seven of Adam7 (an empty pass has no rows at all).
std::array<tDurchgang, 7> Durchgaenge(qint64 breite, qint64 hoehe, bool zeilensprung, int& anzahl)
{
    std::array<tDurchgang, 7> d{};
    if (!zeilensprung) {
        anzahl = 1;
        d[0] = {breite, hoehe};
        return d;
    }
    // Start column and row and the steps of the seven Adam7 passes.
    static constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    anzahl = 7;
    for (int i = 0; i < 7; ++i) {
        // Counts the columns from x0 in steps of dx, rounded up: a width of 5 gives the second
        // pass (5 - 4 + 7) / 8 = 1 column, while a width of 4 gives it none.
        const qint64 b = breite > x0[i] ? (breite - x0[i] + dx[i] - 1) / dx[i] : 0;
        const qint64 h = hoehe > y0[i] ? (hoehe - y0[i] + dy[i] - 1) / dy[i] : 0;
        // A pass with rows but no columns, or the reverse, has no data in the stream, not even
        // filter bytes. Both sizes become 0, because NaechsterDurchgang looks only at the height.
        d[i] = b && h ? tDurchgang{b, h} : tDurchgang{};
    }
    return d;
}

// Inflates the old image data, brings each row to 8 bits and deflates it again.
class TPngUmschreiber
{
public:
    TPngUmschreiber(int kanaele, const std::array<tDurchgang, 7>& durchgaenge, int anzahl,
                    qint64 groessteBytes)
        : m_Kanaele(kanaele), m_Durchgaenge(durchgaenge), m_Anzahl(anzahl),
          m_GroessteBytes(groessteBytes)
    {
    }
    ~TPngUmschreiber()
    {
        // Each stream is released by its own flag, so a Beginne that opened only one of them still
        // cleans up correctly.
        if (m_EinOffen)
            inflateEnd(&m_Ein);
        if (m_AusOffen)
            deflateEnd(&m_Aus);
    }
    // The zlib streams own memory that the destructor frees, so a copy would free it twice.
    TPngUmschreiber(const TPngUmschreiber&) = delete;
    TPngUmschreiber& operator=(const TPngUmschreiber&) = delete;

    bool Beginne(QString& grund)
    {
        m_EinOffen = inflateInit(&m_Ein) == Z_OK;
        m_AusOffen = deflateInit(&m_Aus, 3) == Z_OK;
        if (!m_EinOffen || !m_AusOffen) {
            grund = QStringLiteral("zu wenig Speicher zum Entpacken");
            return false;
        }
        // Sets up the row buffers for the first pass that has rows; Lies relies on them.
        NaechsterDurchgang();
        return true;
    }

    // One IDAT chunk's bytes.
    TPngAchtBitFehler Lies(const char* daten, qsizetype laenge, QString& grund)
    {
        m_Ein.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(daten));
        m_Ein.avail_in = uInt(laenge);
        // inflate stops short of a row only when it has used up its input (or the stream
        // ended); a filled row may leave more output pending, so it is asked again.
        while (!Fertig() && !m_EndeDesStroms) {
            // Continues behind the bytes already there, so a row begun in one IDAT chunk is
            // completed by the next.
            m_Ein.next_out = reinterpret_cast<Bytef*>(m_Zeile.data() + m_Gefuellt);
            m_Ein.avail_out = uInt(m_Zeile.size() - m_Gefuellt);
            const int r = inflate(&m_Ein, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible without more input, so it is
            // not treated as damage.
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                grund = QStringLiteral("die PNG-Bilddaten lassen sich nicht entpacken");
                return TPngAchtBitFehler::Beschaedigt;
            }
            m_EndeDesStroms = r == Z_STREAM_END;
            m_Gefuellt = m_Zeile.size() - qsizetype(m_Ein.avail_out);
            // An incomplete row waits in m_Zeile for the next call; if none comes, Schliesse
            // reports the early end.
            if (m_Gefuellt < m_Zeile.size())
                break;
            if (const TPngAchtBitFehler f = Zeile(grund); f != TPngAchtBitFehler::Keiner)
                return f;
        }
        return TPngAchtBitFehler::Keiner;
    }

    bool Fertig() const { return m_Durchgang >= m_Anzahl; }

    TPngAchtBitFehler Schliesse(QByteArray& idat, QString& grund)
    {
        // Rows still missing mean that the image data stopped too soon; a shortened picture is
        // never passed on.
        if (!Fertig()) {
            grund = QStringLiteral("die PNG-Bilddaten enden vorzeitig");
            return TPngAchtBitFehler::Beschaedigt;
        }
        // Makes deflate give out what it still holds back and end its stream; the result is then
        // moved out, so the object is finished after this call.
        if (const TPngAchtBitFehler f = Packe(nullptr, 0, Z_FINISH, grund);
            f != TPngAchtBitFehler::Keiner)
            return f;
        idat = std::move(m_Gepackt);
        return TPngAchtBitFehler::Keiner;
    }

private:
    void NaechsterDurchgang()
    {
        while (m_Durchgang < m_Anzahl && m_Durchgaenge[size_t(m_Durchgang)].Hoehe == 0)
            ++m_Durchgang;
        if (Fertig())
            return;
        const qsizetype werte = qsizetype(m_Durchgaenge[size_t(m_Durchgang)].Breite) * m_Kanaele;
        // For a pass 10 pixels wide with 3 channels there are 30 values: 61 bytes for the inflated
        // row with its filter byte, 30 for the reduced row and 31 for the filtered output.
        m_Zeile = QByteArray(1 + 2 * werte, Qt::Uninitialized);
        // Each pass is filtered as a picture of its own, so the row above its first row counts as
        // zeros, for the old depth as well as the new one.
        m_Vorige16 = QByteArray(2 * werte, '\0');
        m_Acht = QByteArray(werte, Qt::Uninitialized);
        m_Vorige8 = QByteArray(werte, '\0');
        m_Aus8.resize(1 + werte);
        m_ZeileImDurchgang = 0;
        m_Gefuellt = 0;
    }

    TPngAchtBitFehler Zeile(QString& grund)
    {
        auto* z = reinterpret_cast<quint8*>(m_Zeile.data());
        auto* werte16 = z + 1;
        const qsizetype n16 = m_Zeile.size() - 1;
        // Filtering worked on 16-bit pixels here, so the pixel distance is two bytes per channel.
        if (!Entfiltere(z[0], werte16, reinterpret_cast<const quint8*>(m_Vorige16.constData()), n16,
                        2 * m_Kanaele)) {
            grund = QStringLiteral("die PNG-Bilddaten sind beschädigt (unbekannter Zeilenfilter)");
            return TPngAchtBitFehler::Beschaedigt;
        }
        // The next row needs this one unfiltered at full depth, as its filter refers to the
        // original bytes and not to the rounded ones.
        std::memcpy(m_Vorige16.data(), werte16, size_t(n16));
        auto* acht = reinterpret_cast<quint8*>(m_Acht.data());
        const auto* vorige = reinterpret_cast<const quint8*>(m_Vorige8.constData());
        auto* aus = reinterpret_cast<quint8*>(m_Aus8.data());
        const qsizetype n8 = m_Acht.size();
        for (qsizetype i = 0; i < n8; ++i)
            acht[i] = AufAchtBit(quint32(werte16[2 * i]) << 8 | werte16[2 * i + 1]);
        // Paeth keeps photos and drawings alike small.
        aus[0] = 4;
        const int bpp = m_Kanaele;
        // Prediction uses the unfiltered 8-bit values, which is why the result goes into a
        // separate buffer; filtering in place would destroy the left neighbours still needed.
        for (qsizetype i = 0; i < n8; ++i)
            aus[1 + i] = quint8(acht[i] - PaethWert(i >= bpp ? acht[i - bpp] : 0, vorige[i],
                                                    i >= bpp ? vorige[i - bpp] : 0));
        std::memcpy(m_Vorige8.data(), acht, size_t(n8));
        if (const TPngAchtBitFehler f = Packe(m_Aus8.constData(), m_Aus8.size(), Z_NO_FLUSH, grund);
            f != TPngAchtBitFehler::Keiner)
            return f;
        m_Gefuellt = 0;
        // After the last row of a pass the buffers are set up for the next pass with rows; after
        // the last pass Fertig becomes true and Lies stops.
        if (++m_ZeileImDurchgang == m_Durchgaenge[size_t(m_Durchgang)].Hoehe) {
            ++m_Durchgang;
            NaechsterDurchgang();
        }
        return TPngAchtBitFehler::Keiner;
    }

    TPngAchtBitFehler Packe(const char* daten, qsizetype laenge, int flush, QString& grund)
    {
        m_Aus.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(daten));
        m_Aus.avail_in = uInt(laenge);
        char puffer[64 * 1024];
        int r = Z_OK;
        do {
            m_Aus.next_out = reinterpret_cast<Bytef*>(puffer);
            m_Aus.avail_out = sizeof puffer;
            r = deflate(&m_Aus, flush);
            m_Gepackt.append(puffer, qsizetype(sizeof puffer - m_Aus.avail_out));
            // Checked after each piece, so the packed data exceeds the limit by at most one buffer
            // before the work stops.
            if (m_Gepackt.size() > m_GroessteBytes) {
                grund = QStringLiteral("die Bilddaten sind in 8 Bit zu groß");
                return TPngAchtBitFehler::ZuGross;
            }
        } while (m_Aus.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
        return TPngAchtBitFehler::Keiner;
    }

    const int m_Kanaele;
    const std::array<tDurchgang, 7> m_Durchgaenge;
    const int m_Anzahl;
    const qint64 m_GroessteBytes;
    // The zeroed fields make zlib use its default memory functions.
    z_stream m_Ein{};
    z_stream m_Aus{};
    bool m_EinOffen = false, m_AusOffen = false, m_EndeDesStroms = false;
    int m_Durchgang = 0;
    qint64 m_ZeileImDurchgang = 0;
    QByteArray m_Zeile; // filter byte and the row's 16-bit values as inflated so far
    // Number of bytes in m_Zeile that are filled; the row is processed when it reaches the
    // buffer's size.
    qsizetype m_Gefuellt = 0;
    // In turn: the previous row unfiltered at 16 bits, the present row at 8 bits, the previous one
    // at 8 bits, and the filter byte with the filtered row for deflate.
    QByteArray m_Vorige16, m_Acht, m_Vorige8, m_Aus8;
    QByteArray m_Gepackt;
};

} // namespace

TPngAchtBitFehler PngAufAchtBit(const QByteArray& png, qint64 groessteBytes, QByteArray& achtBit,
                                QString& grund)
{
    // Both results are emptied first: achtBit stays empty on every failure, and grund stays empty
    // on success.
    achtBit.clear();
    grund.clear();
    const auto beschaedigt = [&grund](const QString& text) {
        grund = text;
        return TPngAchtBitFehler::Beschaedigt;
    };
    const qsizetype n = png.size();
    // The signature takes 8 bytes and the header chunk 25: length, type, 13 data bytes and
    // checksum. The size is tested first because the other two conditions read from the buffer.
    if (n < 8 + 25 || !IstArt(PngWort(png, 12), "IHDR") || PngWort(png, 8) != 13)
        return beschaedigt(QStringLiteral("der PNG-Bildkopf fehlt"));
    QByteArray kopf = png.mid(16, 13);
    const int farbart = quint8(kopf[9]);
    // Grey has 1 channel, RGB 3, grey with alpha 2 and RGB with alpha 4. Other colour types give 0
    // and are refused below, among them palette pictures, which PNG does not allow at 16 bits.
    const int kanaele = farbart == 0   ? 1
                        : farbart == 2 ? 3
                        : farbart == 4 ? 2
                        : farbart == 6 ? 4
                                       : 0;
    if (quint8(kopf[8]) != 16 || kanaele == 0 || quint8(kopf[12]) > 1)
        return beschaedigt(QStringLiteral("der PNG-Bildkopf ist beschädigt"));
    // One row of 16-bit values is held; the picture's cost was bounded before, this bounds the
    // row when it was not.
    if (qint64(PngWort(png, 16)) * kanaele * 2 + 1 > groessteBytes) {
        grund = QStringLiteral("eine Bildzeile ist zu lang");
        return TPngAchtBitFehler::ZuGross;
    }
    int anzahl = 0;
    const auto durchgaenge =
        Durchgaenge(PngWort(png, 16), PngWort(png, 20), quint8(kopf[12]) == 1, anzahl);
    // Only the bit depth changes; size, colour type and interlacing stay, so the rewritten rows
    // fit the new header pass by pass.
    kopf[8] = 8;

    QByteArray aus("\x89PNG\r\n\x1a\n", 8);
    SchreibeStueck(aus, "IHDR", kopf.constData(), kopf.size());
    TPngUmschreiber umschreiber(kanaele, durchgaenge, anzahl, groessteBytes);
    if (!umschreiber.Beginne(grund))
        return TPngAchtBitFehler::ZuGross;
    for (qsizetype pos = 8 + 25; pos + 12 <= n;) {
        const qsizetype laenge = PngWort(png, pos);
        const quint32 art = PngWort(png, pos + 4);
        // The loop condition keeps n - pos - 12 from being negative. With n at 100 and pos at 33,
        // at most 55 data bytes fit, so that the checksum behind them can still be read.
        if (laenge > n - pos - 12)
            return beschaedigt(QStringLiteral("die PNG-Datei endet vorzeitig"));
        const char* daten = png.constData() + pos + 8;
        if (IstArt(art, "IEND"))
            break;
        // libpng checks every chunk's sum; inflate alone would not see damage in rows that
        // happen to unfilter (its own sum comes only at the end of the stream).
        const uLong summe =
            crc32(0, reinterpret_cast<const Bytef*>(png.constData() + pos + 4), uInt(4 + laenge));
        if (quint32(summe) != PngWort(png, pos + 8 + laenge))
            return beschaedigt(QStringLiteral("die Prüfsumme eines PNG-Abschnitts stimmt nicht"));
        if (IstArt(art, "IDAT")) {
            if (const TPngAchtBitFehler f = umschreiber.Lies(daten, laenge, grund);
                f != TPngAchtBitFehler::Keiner)
                return f;
        } else if (IstArt(art, "tRNS") && (farbart == 0 || farbart == 2) && laenge == 2 * kanaele) {
            // The transparent grey or colour, each value still in two bytes.
            QByteArray farbe(laenge, '\0');
            // The high bytes stay 0, so 65535 becomes the bytes 0 and 255. The same rounding as
            // for the pixels keeps the transparent colour matching them.
            for (int i = 0; i < kanaele; ++i)
                farbe[2 * i + 1] = char(AufAchtBit(qFromBigEndian<quint16>(daten + 2 * i)));
            SchreibeStueck(aus, "tRNS", farbe.constData(), farbe.size());
        } else if (IstArt(art, "gAMA") || IstArt(art, "cHRM") || IstArt(art, "sRGB") ||
                   IstArt(art, "pHYs")) {
            // The contents of these chunks do not depend on the bit depth and are copied as they
            // are; chunk types not handled here are dropped.
            SchreibeStueck(aus, png.constData() + pos + 4, daten, laenge);
        }
        pos += 12 + laenge;
    }
    QByteArray idat;
    if (const TPngAchtBitFehler f = umschreiber.Schliesse(idat, grund);
        f != TPngAchtBitFehler::Keiner)
        return f;
    // The image data is written only after the loop, so the chunks copied above stand before it,
    // as PNG requires of them.
    for (qsizetype i = 0; i < idat.size(); i += kIdatStueck)
        SchreibeStueck(aus, "IDAT", idat.constData() + i, std::min(kIdatStueck, idat.size() - i));
    SchreibeStueck(aus, "IEND", nullptr, 0);
    achtBit = std::move(aus);
    return TPngAchtBitFehler::Keiner;
}
