#include "core/UBilderKopf.h"

#include "core/UMetafile.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

quint16 Be16(const QByteArray& d, qsizetype i)
{
    return qFromBigEndian<quint16>(d.constData() + i);
}

quint32 Be32(const QByteArray& d, qsizetype i)
{
    return qFromBigEndian<quint32>(d.constData() + i);
}

bool Beginnt(const QByteArray& d, const char* zeichen, qsizetype n)
{
    return d.size() >= n && std::equal(zeichen, zeichen + n, d.constData());
}

// ---- JPEG ------------------------------------------------------------------------------------

struct tJpegKomponente
{
    int Id = 0, H = 1, V = 1;
};

// Frame types libjpeg decodes: baseline, extended, progressive; Huffman or arithmetic coded.
bool IstSof(quint8 m)
{
    return m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA;
}

// Frame types it does not decode (lossless, hierarchical).
bool IstFremderSof(quint8 m)
{
    return m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || m == 0xCB || (m >= 0xCD && m <= 0xCF);
}

qint64 AufVielfaches(qint64 wert, qint64 schritt)
{
    return (wert + schritt - 1) / schritt * schritt;
}

void LeseJpegKopf(const QByteArray& d, TBildKopf& kopf)
{
    const auto beschaedigt = [&](const QString& grund) { kopf.Beschaedigt = grund; };
    const qsizetype n = d.size();
    std::vector<tJpegKomponente> komponenten;
    int hMax = 1, vMax = 1;
    bool progressiv = false, ersterScan = true, ende = false;
    // Coefficient blocks of a component, rounded up as libjpeg's buffer is.
    std::vector<qint64> bloecke;
    qsizetype pos = 2;
    while (!ende) {
        // Next marker: 0xFF (any fill bytes) and its code.
        if (pos >= n || quint8(d[pos]) != 0xFF)
            return beschaedigt(QStringLiteral("ein JPEG-Abschnitt ist beschädigt"));
        while (pos < n && quint8(d[pos]) == 0xFF)
            ++pos;
        if (pos >= n)
            return beschaedigt(QStringLiteral("das JPEG endet vorzeitig"));
        const quint8 marke = quint8(d[pos++]);
        if (marke == 0xD9) {
            ende = true;
            break;
        }
        if (marke == 0x01 || (marke >= 0xD0 && marke <= 0xD8))
            continue; // markers without a length
        if (n - pos < 2)
            return beschaedigt(QStringLiteral("das JPEG endet vorzeitig"));
        const qsizetype laenge = Be16(d, pos);
        if (laenge < 2 || laenge > n - pos)
            return beschaedigt(QStringLiteral("das JPEG endet vorzeitig"));
        const qsizetype inhalt = pos + 2, weiter = pos + laenge;
        if (IstFremderSof(marke))
            return beschaedigt(QStringLiteral("diese JPEG-Art wird nicht unterstützt"));
        if (IstSof(marke)) {
            if (!komponenten.empty() || laenge < 8)
                return beschaedigt(QStringLiteral("der JPEG-Bildkopf ist beschädigt"));
            const int hoehe = Be16(d, inhalt + 1), breite = Be16(d, inhalt + 3);
            const int anzahl = quint8(d[inhalt + 5]);
            // libjpeg takes no height from a later DNL marker and at most 10 components.
            if (hoehe == 0 || breite == 0 || anzahl == 0 || anzahl > 10 || laenge != 8 + 3 * anzahl)
                return beschaedigt(QStringLiteral("der JPEG-Bildkopf ist beschädigt"));
            for (int i = 0; i < anzahl; ++i) {
                const quint8 hv = quint8(d[inhalt + 6 + 3 * i + 1]);
                tJpegKomponente k{quint8(d[inhalt + 6 + 3 * i]), hv >> 4, hv & 15};
                if (k.H < 1 || k.H > 4 || k.V < 1 || k.V > 4)
                    return beschaedigt(QStringLiteral("der JPEG-Bildkopf ist beschädigt"));
                hMax = std::max(hMax, k.H);
                vMax = std::max(vMax, k.V);
                komponenten.push_back(k);
            }
            progressiv = marke == 0xC2 || marke == 0xCA;
            kopf.Groesse = QSize(breite, hoehe);
            kopf.Grau = anzahl == 1;
            for (const tJpegKomponente& k : komponenten) {
                const qint64 b = (qint64(breite) * k.H + hMax - 1) / hMax;
                const qint64 h = (qint64(hoehe) * k.V + vMax - 1) / vMax;
                bloecke.push_back(AufVielfaches((b + 7) / 8, k.H) *
                                  AufVielfaches((h + 7) / 8, k.V));
            }
        } else if (marke == 0xDA) {
            if (komponenten.empty() || laenge < 6)
                return beschaedigt(QStringLiteral("ein JPEG-Scan steht vor dem Bildkopf"));
            const int anzahl = quint8(d[inhalt]);
            if (anzahl < 1 || anzahl > 4 || laenge != 6 + 2 * anzahl)
                return beschaedigt(QStringLiteral("ein JPEG-Scankopf ist beschädigt"));
            if (ersterScan) {
                kopf.MehrereDurchgaenge = progressiv || anzahl < int(komponenten.size());
                ersterScan = false;
            }
            for (int i = 0; i < anzahl; ++i) {
                const int id = quint8(d[inhalt + 1 + 2 * i]);
                const auto k = std::find_if(komponenten.begin(), komponenten.end(),
                                            [&](const tJpegKomponente& x) { return x.Id == id; });
                if (k == komponenten.end())
                    return beschaedigt(QStringLiteral("ein JPEG-Scankopf ist beschädigt"));
                kopf.BlockArbeitBytes += bloecke[size_t(k - komponenten.begin())] * 128;
            }
            // The entropy-coded data runs to the next marker that is neither a stuffed 0xFF
            // nor a restart marker.
            pos = weiter;
            for (;;) {
                const char* ff = static_cast<const char*>(
                    std::memchr(d.constData() + pos, 0xFF, size_t(n - pos)));
                if (!ff)
                    return beschaedigt(QStringLiteral("das JPEG endet vorzeitig"));
                pos = ff - d.constData();
                qsizetype folge = pos + 1;
                while (folge < n && quint8(d[folge]) == 0xFF)
                    ++folge;
                if (folge >= n)
                    return beschaedigt(QStringLiteral("das JPEG endet vorzeitig"));
                const quint8 m = quint8(d[folge]);
                if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
                    pos = folge + 1;
                    continue;
                }
                break;
            }
            continue;
        }
        pos = weiter;
    }
    if (komponenten.empty() || ersterScan)
        return beschaedigt(QStringLiteral("das JPEG enthält kein Bild"));
    if (kopf.MehrereDurchgaenge) {
        for (qint64 b : bloecke)
            kopf.KoeffizientenBytes += b * 128;
    }
}

// ---- PNG -------------------------------------------------------------------------------------

// The chunks the decoder uses for the pixels and their colours; every other one is left out.
bool PngStueckBleibt(quint32 art)
{
    static constexpr std::array<const char*, 10> bleiben = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS",
                                                            "gAMA", "cHRM", "sRGB", "sBIT", "pHYs"};
    return std::any_of(bleiben.begin(), bleiben.end(),
                       [&](const char* name) { return qFromBigEndian<quint32>(name) == art; });
}

void LesePngKopf(const QByteArray& d, TBildKopf& kopf)
{
    const auto beschaedigt = [&](const QString& grund) { kopf.Beschaedigt = grund; };
    const qsizetype n = d.size();
    qsizetype pos = 8;
    bool ihdr = false, iend = false, idat = false, weggelassen = false;
    QByteArray behalten;
    while (!iend) {
        if (n - pos < 12)
            return beschaedigt(QStringLiteral("die PNG-Datei endet vorzeitig"));
        const quint32 laenge = Be32(d, pos);
        const quint32 art = Be32(d, pos + 4);
        if (laenge > 0x7FFFFFFFu || qint64(laenge) > n - pos - 12)
            return beschaedigt(QStringLiteral("die PNG-Datei endet vorzeitig"));
        const qsizetype stueck = 12 + qsizetype(laenge);
        if (!ihdr) {
            if (art != qFromBigEndian<quint32>("IHDR") || laenge != 13)
                return beschaedigt(QStringLiteral("der PNG-Bildkopf fehlt"));
            const quint32 breite = Be32(d, pos + 8), hoehe = Be32(d, pos + 12);
            if (breite == 0 || hoehe == 0 || breite > 0x7FFFFFFFu || hoehe > 0x7FFFFFFFu)
                return beschaedigt(QStringLiteral("der PNG-Bildkopf ist beschädigt"));
            kopf.PngTiefe = quint8(d[pos + 16]);
            kopf.PngFarbart = quint8(d[pos + 17]);
            kopf.PngZeilensprung = quint8(d[pos + 20]) != 0;
            // QSize holds int; a side beyond that is refused by its cost anyway.
            kopf.Groesse = QSize(int(std::min<quint32>(breite, 0x7FFFFFFF)),
                                 int(std::min<quint32>(hoehe, 0x7FFFFFFF)));
            ihdr = true;
        }
        if (art == qFromBigEndian<quint32>("IDAT"))
            idat = true;
        if (art == qFromBigEndian<quint32>("PLTE"))
            kopf.PngPalette = laenge > 0 && laenge % 3 == 0 && laenge <= 768;
        if (art == qFromBigEndian<quint32>("IEND"))
            iend = true;
        if (PngStueckBleibt(art)) {
            if (weggelassen)
                behalten.append(d.constData() + pos, stueck);
        } else if (!weggelassen) {
            weggelassen = true;
            behalten.reserve(n);
            behalten.append(d.constData(), pos);
        }
        pos += stueck;
    }
    if (!idat)
        return beschaedigt(QStringLiteral("die PNG-Datei enthält keine Bilddaten"));
    if (weggelassen)
        kopf.Entschlackt = behalten;
}

} // namespace

TBildKopf LeseBildKopf(const QByteArray& daten)
{
    TBildKopf kopf;
    if (Beginnt(daten, "\xFF\xD8\xFF", 3)) {
        kopf.Format = "jpeg";
        LeseJpegKopf(daten, kopf);
    } else if (Beginnt(daten, "\x89PNG\r\n\x1a\n", 8)) {
        kopf.Format = "png";
        LesePngKopf(daten, kopf);
    } else if (Beginnt(daten, "BM", 2)) {
        kopf.Format = "bmp";
    } else if (Beginnt(daten, "GIF87a", 6) || Beginnt(daten, "GIF89a", 6)) {
        kopf.Format = "gif";
    } else if (const TMetafileArt art = MetafileArt(daten); art != TMetafileArt::Keine) {
        kopf.Format = art == TMetafileArt::Emf ? "emf" : "wmf";
        QString grund;
        if (!MetafileGroesse(daten, kopf.Groesse, &grund))
            kopf.Beschaedigt = grund;
    }
    return kopf;
}

QImage::Format PngZielFormat(const TBildKopf& kopf, bool& skaliertBeimLesen)
{
    skaliertBeimLesen = false;
    const int tiefe = kopf.PngTiefe, art = kopf.PngFarbart;
    if (art == 0)
        return tiefe == 1    ? QImage::Format_Mono
               : tiefe == 16 ? QImage::Format_RGBA64 // grey with transparency: the larger
                             : QImage::Format_Indexed8;
    if (art == 3 && kopf.PngPalette)
        return tiefe == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    if (tiefe == 16)
        return QImage::Format_RGBA64;
    skaliertBeimLesen = !kopf.PngZeilensprung;
    return QImage::Format_ARGB32;
}
