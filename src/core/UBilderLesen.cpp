#include "core/UBilderLesen.h"

#include "core/UBilderKopf.h"
#include "core/UDateiUtils.h"
#include "core/UMetafile.h"
#include "core/UPngAchtBit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QtEndian>

#include <algorithm>

namespace {

qint64 ZeilenBytes(qint64 breite, QImage::Format format)
{
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    return (breite * bits + 31) / 32 * 4; // QImage's lines are 32-bit aligned
}

// Bytes of a decoded picture of that size and format, with the row pointers of its decoder.
qint64 BildBytes(QSize groesse, QImage::Format format)
{
    return qint64(groesse.height()) * (ZeilenBytes(groesse.width(), format) + 8);
}

QString MegaByte(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

TGelesenesBild Abgelehnt(TGelesenesBild ergebnis, TBildFehler fehler, const QString& grund)
{
    ergebnis.Fehler = fehler;
    ergebnis.Grund = grund;
    ergebnis.Bild = QImage();
    return ergebnis;
}

QString ZuGrossText(QSize eigene)
{
    return QStringLiteral("das Bild ist mit %1 x %2 Bildpunkten zu groß")
        .arg(eigene.width())
        .arg(eigene.height());
}

// What was decided before decoding: the bytes the decoder gets, its format, the sizes.
struct tPlan
{
    TGelesenesBild Ergebnis;
    QByteArray Daten;
    QSize Ziel;           // the size to read at (own size when equal to Ergebnis.Eigene)
    bool AchtBit = false; // a 16-bit PNG, rewritten in 8 bits before it is decoded
};

bool IstMetafile(const QByteArray& format)
{
    return format == "wmf" || format == "emf";
}

QSize ZielGroesse(QSize eigene, bool metafile, QSize grenze, const TBildGroesseFuer& groesseFuer)
{
    if (groesseFuer) {
        // A side rounded to nothing is one pixel.
        const QSize gewuenscht = groesseFuer(eigene).expandedTo(QSize(1, 1));
        if (gewuenscht.width() <= eigene.width() && gewuenscht.height() <= eigene.height())
            return gewuenscht;
        grenze = QSize();
    }
    if (metafile)
        grenze = grenze.isEmpty() ? MetafileAnzeigeGrenze : grenze.boundedTo(MetafileAnzeigeGrenze);
    if (grenze.isEmpty() ||
        (eigene.width() <= grenze.width() && eigene.height() <= grenze.height()))
        return eigene;
    return eigene.scaled(grenze, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Reckons what decoding costs and refuses what costs more than the bounds.
bool PlaneBild(const QByteArray& daten, qint64 dateiBytes, QSize grenze,
               const TBildGroesseFuer& groesseFuer, tPlan& plan)
{
    TGelesenesBild& e = plan.Ergebnis;
    TBildKopf kopf = LeseBildKopf(daten);
    e.Format = kopf.Format;
    if (kopf.Format.isEmpty()) {
        e = Abgelehnt(e, TBildFehler::Unlesbar,
                      QStringLiteral("Bildformat wird nicht unterstützt"));
        return false;
    }
    if (!kopf.Beschaedigt.isEmpty()) {
        e = Abgelehnt(e, TBildFehler::Beschaedigt,
                      QStringLiteral("Bilddaten sind beschädigt: ") + kopf.Beschaedigt);
        return false;
    }
    plan.Daten = kopf.Entschlackt.isEmpty() ? daten : kopf.Entschlackt;

    // BMP and GIF: the header through Qt's reader (cheap, nothing decoded).
    QImage::Format format = QImage::Format_ARGB32;
    if (kopf.Format == "bmp" || kopf.Format == "gif") {
        QBuffer puffer;
        puffer.setData(daten);
        puffer.open(QIODevice::ReadOnly);
        QImageReader leser(&puffer, kopf.Format);
        kopf.Groesse = leser.size();
        if (!kopf.Groesse.isValid() || kopf.Groesse.isEmpty()) {
            e = Abgelehnt(e, TBildFehler::Beschaedigt,
                          QStringLiteral("Bilddaten sind beschädigt: der Bildkopf ist unlesbar"));
            return false;
        }
        if (leser.imageFormat() != QImage::Format_Invalid)
            format = leser.imageFormat();
        // Qt answers a GIF's first frame, but decodes into the whole logical screen.
        if (kopf.Format == "gif" && daten.size() >= 10)
            kopf.Groesse =
                kopf.Groesse.expandedTo(QSize(qFromLittleEndian<quint16>(daten.constData() + 6),
                                              qFromLittleEndian<quint16>(daten.constData() + 8)));
    }
    e.Eigene = kopf.Groesse;
    const bool metafile = IstMetafile(kopf.Format);
    plan.Ziel = ZielGroesse(kopf.Groesse, metafile, grenze, groesseFuer);
    const QSize& eigene = kopf.Groesse;
    const QSize& ziel = plan.Ziel;
    const bool skaliert = ziel != eigene;

    // What the decoder allocates for the pixels, and a scaled copy when it does not scale.
    qint64 pixel = 0;
    qint64 koeffizienten = 0;
    if (metafile) {
        pixel = BildBytes(ziel, QImage::Format_ARGB32);
    } else if (kopf.Format == "jpeg") {
        // Decoded at a half, quarter or eighth of its size where that is still no smaller than
        // the size asked for, then scaled.
        const int verhaeltnis =
            std::min(eigene.width() / ziel.width(), eigene.height() / ziel.height());
        const int teiler = verhaeltnis >= 8 ? 8 : verhaeltnis >= 4 ? 4 : verhaeltnis >= 2 ? 2 : 1;
        const QSize decodiert((eigene.width() + teiler - 1) / teiler,
                              (eigene.height() + teiler - 1) / teiler);
        const QImage::Format f = kopf.Grau ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
        pixel = BildBytes(decodiert, f) + (decodiert != ziel ? BildBytes(ziel, f) : 0);
        koeffizienten = kopf.KoeffizientenBytes;
        const qint64 arbeit =
            std::max(GroessteBlockArbeitBytes, JeDateiByteBlockArbeit * dateiBytes);
        if (koeffizienten >
                std::max(GroessteBildBytes, JeDateiByteKoeffizientenBytes * dateiBytes) ||
            kopf.BlockArbeitBytes > arbeit) {
            const qint64 mb = MegaByte(std::max(koeffizienten, kopf.BlockArbeitBytes)).toLongLong();
            e = Abgelehnt(
                e, TBildFehler::ZuGross,
                ZuGrossText(eigene) +
                    (kopf.MehrereDurchgaenge
                         ? QStringLiteral(" (progressives JPEG: %1 MB zum Entpacken)").arg(mb)
                         : QString()));
            return false;
        }
    } else if (kopf.Format == "png") {
        // Every pixel is inflated and unfiltered even when the decoder scales row by row, so
        // the whole picture counts.
        bool zeilenweise = false;
        const QImage::Format f = PngZielFormat(kopf, zeilenweise);
        if (kopf.PngTiefe == 16) {
            // Qt's reader would decode it whole at eight bytes a pixel: it is rewritten in
            // 8 bits first, row by row, and then read as that picture (scaled while decoding
            // unless interlaced). Inflating its 16-bit rows is the work that counts.
            plan.AchtBit = true;
            pixel = BildBytes(eigene, QImage::Format_RGBA64) +
                    (skaliert && kopf.PngZeilensprung ? BildBytes(ziel, QImage::Format_ARGB32) : 0);
        } else {
            pixel = BildBytes(eigene, f) + (skaliert && !zeilenweise ? BildBytes(ziel, f) : 0);
        }
    } else {
        // GIF: the picture and the frame behind it.
        pixel = BildBytes(eigene, format) * (kopf.Format == "gif" ? 2 : 1) +
                (skaliert ? BildBytes(ziel, QImage::Format_ARGB32) : 0);
    }
    if (pixel > std::max(GroessteBildBytes, JeDateiByteBildBytes * dateiBytes)) {
        e = Abgelehnt(e, TBildFehler::ZuGross, ZuGrossText(eigene));
        return false;
    }
    return true;
}

TGelesenesBild LeseGeplant(tPlan plan)
{
    TGelesenesBild& e = plan.Ergebnis;
    if (IstMetafile(e.Format)) {
        QString grund;
        bool zuAufwendig = false;
        e.Bild = ZeichneMetafile(plan.Daten, plan.Ziel, &grund, &zuAufwendig);
        if (e.Bild.isNull())
            return Abgelehnt(e, zuAufwendig ? TBildFehler::ZuGross : TBildFehler::Beschaedigt,
                             zuAufwendig ? QStringLiteral("das Bild ist zu groß: ") + grund
                                         : QStringLiteral("Bilddaten sind beschädigt: ") + grund);
        return e;
    }
    if (plan.AchtBit) {
        QByteArray achtBit;
        QString grund;
        // The bound of its pixels: the rewrite holds at most its 8-bit rows, half of those.
        const TPngAchtBitFehler f = PngAufAchtBit(
            plan.Daten, std::max(GroessteBildBytes, JeDateiByteBildBytes * plan.Daten.size()),
            achtBit, grund);
        if (f != TPngAchtBitFehler::Keiner)
            return Abgelehnt(
                e,
                f == TPngAchtBitFehler::ZuGross ? TBildFehler::ZuGross : TBildFehler::Beschaedigt,
                (f == TPngAchtBitFehler::ZuGross ? QStringLiteral("das Bild ist zu groß: ")
                                                 : QStringLiteral("Bilddaten sind beschädigt: ")) +
                    grund);
        plan.Daten = std::move(achtBit);
    }
    QBuffer puffer(&plan.Daten);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer, e.Format);
    leser.setDecideFormatFromContent(false);
    if (plan.Ziel != e.Eigene)
        leser.setScaledSize(plan.Ziel);
    e.Bild = leser.read();
    if (e.Bild.isNull())
        return Abgelehnt(e, TBildFehler::Beschaedigt, QStringLiteral("Bilddaten sind beschädigt"));
    // 16 bits a channel are kept by nothing that shows a picture.
    switch (e.Bild.format()) {
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        e.Bild = e.Bild.convertToFormat(QImage::Format_ARGB32);
        break;
    case QImage::Format_RGBX64:
        e.Bild = e.Bild.convertToFormat(QImage::Format_RGB32);
        break;
    case QImage::Format_Grayscale16:
        e.Bild = e.Bild.convertToFormat(QImage::Format_Grayscale8);
        break;
    default:
        break;
    }
    return e;
}

// The file's bytes, or the reason they cannot be had. A pipe or device has no size to check
// beforehand, so no more than the bound is ever read from any file.
bool LeseDateiBytes(const QString& datei, QByteArray& daten, TGelesenesBild& e)
{
    const QFileInfo info(datei);
    if (!info.exists() || info.isDir()) {
        e = Abgelehnt(e, TBildFehler::Unlesbar, QStringLiteral("Datei nicht gefunden"));
        return false;
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        e = Abgelehnt(e, TBildFehler::Unlesbar, QStringLiteral("Datei kann nicht gelesen werden"));
        return false;
    }
    switch (LeseBisGrenze(f, GroessteBildDateiBytes, daten)) {
    case TBegrenztGelesen::Gelesen:
        break;
    case TBegrenztGelesen::ZuGross:
        e = Abgelehnt(e, TBildFehler::ZuGross,
                      QStringLiteral("die Datei ist mit %1 MB zu groß")
                          .arg(MegaByte(f.isSequential() ? daten.size() : f.size())));
        return false;
    case TBegrenztGelesen::Lesefehler:
        e = Abgelehnt(e, TBildFehler::Unlesbar, QStringLiteral("Datei kann nicht gelesen werden"));
        return false;
    }
    return true;
}

} // namespace

TGelesenesBild LeseBildBegrenzt(const QByteArray& daten, QSize grenze,
                                const TBildGroesseFuer& groesseFuer)
{
    tPlan plan;
    if (!PlaneBild(daten, daten.size(), grenze, groesseFuer, plan))
        return plan.Ergebnis;
    return LeseGeplant(std::move(plan));
}

TGelesenesBild LeseBildDateiBegrenzt(const QString& datei, QSize grenze,
                                     const TBildGroesseFuer& groesseFuer)
{
    QByteArray daten;
    TGelesenesBild e;
    if (!LeseDateiBytes(datei, daten, e))
        return e;
    return LeseBildBegrenzt(daten, grenze, groesseFuer);
}

TGelesenesBild PruefeBildDaten(const QByteArray& daten)
{
    tPlan plan;
    PlaneBild(daten, daten.size(), QSize(), {}, plan);
    return plan.Ergebnis;
}

QString BildFehlerText(const QString& name, const TGelesenesBild& ergebnis)
{
    return QStringLiteral("Bild %1 kann nicht gelesen werden: %2").arg(name, ergebnis.Grund);
}

QImage LeseBildDatei(const QString& datei, QSize grenze, QString* fehler)
{
    const TGelesenesBild e = LeseBildDateiBegrenzt(datei, grenze);
    if (e.Bild.isNull() && fehler)
        *fehler = BildFehlerText(datei, e);
    return e.Bild;
}

QImage LeseBildDaten(const QByteArray& daten, const QByteArray& /*format*/, QSize grenze,
                     const QString& name, QString* fehler)
{
    const TGelesenesBild e = LeseBildBegrenzt(daten, grenze);
    if (e.Bild.isNull() && fehler)
        *fehler = BildFehlerText(name, e);
    return e.Bild;
}

QImage LeseBildAusMimeDaten(const QMimeData* daten, QSize grenze, QString* fehler)
{
    if (!daten)
        return {};
    QStringList formate;
    for (const char* bevorzugt : {"image/png", "image/bmp", "image/jpeg", "image/gif"})
        if (daten->hasFormat(QLatin1String(bevorzugt)))
            formate << QLatin1String(bevorzugt);
    for (const QString& format : daten->formats())
        if (format.startsWith(QLatin1String("image/")) && !formate.contains(format))
            formate << format;
    for (const QString& format : formate) {
        const QByteArray bytes = daten->data(format);
        if (!bytes.isEmpty())
            return LeseBildDaten(bytes, {}, grenze, QStringLiteral("aus der Zwischenablage"),
                                 fehler);
    }
    // Only a picture without picture-format bytes is this program's own: where another program
    // offers them (and they came empty), Qt's picture would be those bytes decoded unbounded.
    if (formate.isEmpty() && daten->hasImage())
        return qvariant_cast<QImage>(daten->imageData());
    return {};
}

bool PruefeBildDatei(const QString& datei, QString* fehler)
{
    return LeseBildDateiGroesse(datei, fehler).isValid();
}

QSize LeseBildDateiGroesse(const QString& datei, QString* fehler)
{
    QByteArray daten;
    TGelesenesBild e;
    if (LeseDateiBytes(datei, daten, e))
        e = PruefeBildDaten(daten);
    if (e.Fehler == TBildFehler::Keiner)
        return e.Eigene;
    if (fehler)
        *fehler = BildFehlerText(datei, e);
    return {};
}
