/*
 * Makes scaled JPEG copies, thumbnails and image-list tiles from picture files and reads picture
 * sizes. Copy and thumbnail calls split on the file name: a PNG is checked, copied byte for byte
 * and then measured for the size warning, while another picture is read, drawn onto white and
 * encoded as JPEG. The functions that work out the target sizes are also handed to the reader, so
 * decoding can already happen near the needed size. Files are written through QSaveFile, which
 * keeps the old target until the new content is complete.
 */
#include "core/UBilder.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UKonvertierung.h"
#include "core/UMetafile.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QtPlugin>
#include <algorithm>
#include <cerrno>
#include <functional>

// Windows metafiles through Qt's image readers wherever a picture is loaded (UMetafilePlugin.h).
Q_IMPORT_PLUGIN(TMetafileLeserPlugin)

const QString BildGroessenWarnung =
    QStringLiteral("Diese Grafikdatei ist recht groß und kann Performanceprobleme "
                   "verursachen.\nVerkleinern Sie bitte das Bild entsprechend der notwendigen "
                   "Größe.");

TGrafikHelper* GrafikHelper = nullptr;

namespace {

bool IstPNGName(const QString& datei)
{
    return datei.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

// The error text is optional: ErzeugeKachel passes nullptr because a failed read there only leads
// to the next candidate picture.
void SetzeFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
}

// Reads a picture through the gate at the size groesseFuer gives for its own size where that
// is smaller: a metafile is then drawn only at the size it is needed and a JPEG decoded
// smaller, instead of first at its full size.
QImage LeseBild(const QString& datei, QString* fehler,
                const std::function<QSize(const QSize&)>& groesseFuer)
{
    // The result may already be reduced, so callers work out their target from the returned
    // picture's size, not from the file's.
    const TGelesenesBild e = LeseBildDateiBegrenzt(datei, QSize(), groesseFuer);
    if (e.Bild.isNull())
        SetzeFehler(fehler, BildFehlerText(datei, e));
    return e.Bild;
}

// For a PNG copied unchanged: refused (with the message) when the gate would refuse it as
// damaged or too large; a file of no picture format passes, as any reader refuses it.
bool PngKopierbar(const QString& datei, QString* fehler)
{
    QByteArray bytes;
    if (!LeseDateiBegrenztGrund(datei, GroessteBildDateiBytes, bytes).isEmpty())
        return PruefeBildDatei(datei, fehler); // says why in the gate's words
    const TGelesenesBild e = PruefeBildDaten(bytes);
    if (e.Fehler == TBildFehler::Keiner || e.Fehler == TBildFehler::Unlesbar)
        return true;
    SetzeFehler(fehler, BildFehlerText(datei, e));
    return false;
}

// Copies a file byte for byte, replacing the target only by a complete copy.
bool KopiereUnveraendert(const QString& quelle, const QString& ziel, QString* fehler)
{
    const QFileInfo q(quelle), z(ziel);
    if (!q.isFile()) {
        SetzeFehler(fehler, QStringLiteral("Bild %1 nicht gefunden").arg(quelle));
        return false;
    }
    // canonicalFilePath resolves symbolic links and "..", so two spellings of one file count as
    // the same, and the copy succeeds with nothing written.
    if (z.exists() && q.canonicalFilePath() == z.canonicalFilePath())
        return true;
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly)) {
        SetzeFehler(
            fehler,
            QStringLiteral("Bild %1 kann nicht gelesen werden: %2").arg(quelle, ein.errorString()));
        return false;
    }
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly)) {
        SetzeFehler(fehler, QStringLiteral("Bild %1 kann nicht geschrieben werden: %2")
                                .arg(ziel, aus.errorString()));
        return false;
    }
    QString grund;
    while (grund.isEmpty() && !ein.atEnd()) {
        // Blocks of 1 MiB keep memory use independent of the file's size; a file of 2.5 MiB takes
        // three passes.
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty() && ein.error() != QFileDevice::NoError) {
            grund = ein.errorString();
            break;
        }
        errno = 0;
        if (aus.write(block) != block.size())
            grund = SchreibFehlerGrund(aus);
    }
    // SchliesseSicher is reached only when no block failed, so a partial copy never takes the
    // place of ziel and an earlier reason is not overwritten.
    if (!grund.isEmpty() || !SchliesseSicher(aus, &grund)) {
        aus.cancelWriting();
        SetzeFehler(fehler, QStringLiteral("Bild %1 kann nicht nach %2 kopiert werden: %3")
                                .arg(quelle, ziel, grund));
        return false;
    }
    return true;
}

// The lower bound of 1 keeps very flat pictures drawable: 4000 x 1 scaled to width 100 gives a
// height of 0.025, which would round to 0 and make an image without pixels. The upper bound keeps
// the value within int.
int Gerundet(double wert)
{
    return int(std::clamp<qint64>(Runden(wert), 1, 1 << 30));
}

// Draws an icon over the square; a missing icon leaves the square black. An icon without
// alpha channel is transparent where its top-left pixel's colour is.
void ZeichneSymbol(QPainter& p, const QRect& ziel, const QImage& symbol)
{
    if (symbol.isNull()) {
        p.fillRect(ziel, Qt::black);
        return;
    }
    const QImage bild =
        symbol.hasAlphaChannel() ? symbol : MacheFarbeTransparent(symbol, symbol.pixelColor(0, 0));
    // The icon is stretched to the square, so a 16-pixel icon is shrunk when ziel is 12 x 12.
    p.drawImage(ziel, bild);
}

QImage StandardSymbol(int n, int groesse)
{
    // Both %2 markers take the size: n = 143 and groesse = 16 give ":/symbole/X143_16X16". A
    // missing resource returns a null image, which ZeichneSymbol turns into a black square.
    const QString name = QStringLiteral(":/symbole/X%1_%2X%2").arg(n).arg(groesse);
    if (!QFileInfo::exists(name))
        return {};
    return QIcon(name).pixmap(QSize(groesse, groesse)).toImage();
}

} // namespace

// Writes the picture as JPEG of quality 100; the old file is replaced only by a complete one.
bool SchreibeJPEG(const QImage& bild, const QString& ziel, QString* fehler)
{
    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly)) {
        SetzeFehler(fehler, QStringLiteral("Bild %1 kann nicht geschrieben werden: %2")
                                .arg(ziel, datei.errorString()));
        return false;
    }
    QString grund;
    // Cleared so that a value left by an earlier call is not taken for a write error of this save.
    errno = 0;
    // save only reports true or false, so the reason is worked out afterwards: a device error or a
    // set errno points to writing, otherwise the picture itself could not be encoded, as with a
    // null image.
    if (!bild.save(&datei, "JPEG", 100))
        grund = datei.error() != QFileDevice::NoError || errno != 0
                    ? SchreibFehlerGrund(datei)
                    : QStringLiteral("das Bild lässt sich nicht als JPEG schreiben");
    if (!grund.isEmpty() || !SchliesseSicher(datei, &grund)) {
        datei.cancelWriting();
        SetzeFehler(fehler,
                    QStringLiteral("Bild %1 kann nicht geschrieben werden: %2").arg(ziel, grund));
        return false;
    }
    return true;
}

QString BildArt(const QString& datei)
{
    // No dot is required and the file is not opened: "foto.jpeg" gives "PEG" and so an empty
    // result.
    const QString art = datei.right(3).toUpper();
    if (art == QLatin1String("BMP") || art == QLatin1String("JPG") || art == QLatin1String("PNG") ||
        art == QLatin1String("WMF") || art == QLatin1String("EMF"))
        return art;
    return {};
}

QString ThumbnailName(const QString& datei)
{
    QString pfad = datei;
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a folder trenner is -1, so left(0) is empty and mid(0) the whole name: "a.jpg"
    // becomes "tn_a.jpg". Backslashes come back as slashes.
    const int trenner = int(pfad.lastIndexOf(QLatin1Char('/')));
    return pfad.left(trenner + 1) + QStringLiteral("tn_") + pfad.mid(trenner + 1);
}

QSize SkalierteGroesse(const QSize& bild, int maxBreite, int maxHoehe)
{
    double w = bild.width(), h = bild.height();
    // The second step works on the result of the first. For 1000 x 800 within 500 x 300 the width
    // step gives 500 x 400, then the height step gives 375 x 300.
    if (w > maxBreite) {
        h = Gerundet(maxBreite / w * h);
        w = maxBreite;
    }
    if (h > maxHoehe) {
        w = Gerundet(maxHoehe / h * w);
        h = maxHoehe;
    }
    return QSize(int(w), int(h));
}

QSize ThumbnailGroesse(const QSize& bild, int n)
{
    const int w = bild.width(), h = bild.height();
    // With n = 200, 800 x 600 becomes 200 x 150 and 600 x 800 becomes 150 x 200. Square pictures
    // take the second branch, and one already small enough is returned as it is. The cast to
    // double is needed because n / w in integers would be 0.
    if (w > h && n < w)
        return QSize(n, Gerundet(double(n) / w * h));
    if (w <= h && h > n)
        return QSize(Gerundet(double(n) / h * w), n);
    return bild;
}

QImage MacheFarbeTransparent(const QImage& bild, const QColor& farbe)
{
    // ARGB32 holds one QRgb per pixel with colours not multiplied by alpha, so the comparison
    // below sees the plain colour. The conversion yields a separate image; bild stays unchanged.
    QImage ergebnis = bild.convertToFormat(QImage::Format_ARGB32);
    const QRgb schluessel = farbe.rgb() & 0x00ffffff;
    for (int y = 0; y < ergebnis.height(); ++y) {
        auto* zeile = reinterpret_cast<QRgb*>(ergebnis.scanLine(y));
        for (int x = 0; x < ergebnis.width(); ++x) {
            if ((zeile[x] & 0x00ffffff) == schluessel)
                zeile[x] = 0;
        }
    }
    return ergebnis;
}

// SymbolQuelle may be replaced or emptied later; ErzeugeKachel tests it before calling.
TGrafikHelper::TGrafikHelper() : SymbolQuelle(&StandardSymbol) {}

bool TGrafikHelper::KopiereBildSkaliert(const QString& quelle, const QString& ziel, int maxBreite,
                                        int maxHoehe, QString* fehler)
{
    if (!IstPNGName(quelle))
        return SkaliereJPEG(quelle, ziel, maxBreite, maxHoehe, fehler);
    // Copied unchanged: a picture the gate refuses is refused here, not by every reader.
    if (!PngKopierbar(quelle, fehler) || !KopiereUnveraendert(quelle, ziel, fehler))
        return false;
    // ziel is already complete when the warning appears, and the warning does not change the
    // result.
    PNGGroessenWarnung(ziel, maxBreite);
    return true;
}

bool TGrafikHelper::ErzeugeThumbnail(const QString& quelle, const QString& ziel, int groesse,
                                     QString* fehler)
{
    if (!IstPNGName(quelle))
        return ErzeugeJPEGThumbnail(quelle, ziel, groesse, fehler);
    if (!PngKopierbar(quelle, fehler) || !KopiereUnveraendert(quelle, ziel, fehler))
        return false;
    // The limit does not depend on groesse: a 400 x 300 PNG stays that size even for groesse 100,
    // without a warning.
    PNGGroessenWarnung(ziel, 500);
    return true;
}

bool TGrafikHelper::SkaliereJPEG(const QString& quelle, const QString& ziel, int maxBreite,
                                 int maxHoehe, QString* fehler)
{
    // A limit of zero or less would become a side of the target size and give an image without
    // pixels.
    if (maxBreite <= 0 || maxHoehe <= 0) {
        SetzeFehler(fehler,
                    QStringLiteral("Ungültige Bildgröße %1 x %2").arg(maxBreite).arg(maxHoehe));
        return false;
    }
    const QImage bild = LeseBild(quelle, fehler, [&](const QSize& eigene) {
        return SkalierteGroesse(eigene, maxBreite, maxHoehe);
    });
    if (bild.isNull())
        return false;
    // Worked out again because the reader may return the picture reduced or at full size; one
    // already at the target size keeps it.
    const QSize groesse = SkalierteGroesse(bild.size(), maxBreite, maxHoehe);
    // JPEG has no alpha channel, so transparent parts of the picture end up white.
    QImage neu(groesse, QImage::Format_RGB32);
    neu.fill(Qt::white);
    {
        // The block ends the painter before the image is handed on for writing.
        QPainter p(&neu);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(neu.rect(), bild);
    }
    return SchreibeJPEG(neu, ziel, fehler);
}

bool TGrafikHelper::ErzeugeJPEGThumbnail(const QString& quelle, const QString& ziel, int groesse,
                                         QString* fehler)
{
    if (groesse <= 0) {
        SetzeFehler(fehler, QStringLiteral("Ungültige Thumbnailgröße %1").arg(groesse));
        return false;
    }
    const QImage bild = LeseBild(
        quelle, fehler, [&](const QSize& eigene) { return ThumbnailGroesse(eigene, groesse); });
    if (bild.isNull())
        return false;
    const QSize tn = ThumbnailGroesse(bild.size(), groesse);
    QImage neu(tn, QImage::Format_RGB32);
    neu.fill(Qt::white);
    {
        QPainter p(&neu);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // BerechneZielRect takes the height before the width in both pairs; swapped arguments
        // would compile unnoticed.
        p.drawImage(BerechneZielRect(bild.height(), bild.width(), tn.height(), tn.width()), bild);
    }
    return SchreibeJPEG(neu, ziel, fehler);
}

QImage TGrafikHelper::ErzeugeKachel(int zellBreite, int zellHoehe, const QString& bild,
                                    const QString& standardBild, int ampel, bool markiert) const
{
    // At least one pixel each way, so the tile is a valid image and BerechneZielRect gets a real
    // box.
    const int cw = std::max(1, zellBreite), ch = std::max(1, zellHoehe);
    QImage weiss(cw, ch, QImage::Format_RGB32);
    weiss.fill(Qt::white);

    const QString datei = bild.isEmpty() ? standardBild : bild;
    // A bild that is named but missing ends here with the white tile; standardBild replaces it
    // only when the name is empty or when the file exists but cannot be read.
    if (BildArt(datei).isEmpty() || !QFileInfo(datei).isFile())
        return weiss;
    // The thumbnail first: large pictures are not decoded for small tiles.
    const auto zelle = [&](const QSize& eigene) {
        return BerechneZielRect(eigene.height(), eigene.width(), ch, cw).size();
    };
    QImage quelle = LeseBild(ThumbnailName(datei), nullptr, zelle);
    if (quelle.isNull())
        quelle = LeseBild(datei, nullptr, zelle);
    if (quelle.isNull() && !standardBild.isEmpty())
        quelle = LeseBild(standardBild, nullptr, zelle);
    if (quelle.isNull())
        return weiss;

    // The alpha format also serves as a mark: LadeBildInImageList tells a picture tile from the
    // white RGB32 tile by it.
    QImage kachel(cw, ch, QImage::Format_ARGB32);
    kachel.fill(KachelHintergrund);
    QPainter p(&kachel);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(BerechneZielRect(quelle.height(), quelle.width(), ch, cw), quelle);
    if (markiert)
        ZeichneSymbol(p, QRect(0, 0, 32, 32), SymbolQuelle ? SymbolQuelle(100, 32) : QImage());
    // Drawn last, so with markiert set this icon lies over the top-left corner of the larger one.
    if (ampel >= 1 && ampel <= 3)
        ZeichneSymbol(p, QRect(0, 0, 12, 12),
                      SymbolQuelle ? SymbolQuelle(142 + ampel, 16) : QImage());
    return kachel;
}

int TGrafikHelper::LadeBildInImageList(QList<QImage>& liste, int zellBreite, int zellHoehe,
                                       const QString& bild, const QString& standardBild, int ampel,
                                       bool markiert) const
{
    // Only exactly 254, 255, 255 becomes transparent: pure white in the picture stays opaque,
    // while a picture pixel of just that colour vanishes too.
    const QImage kachel = ErzeugeKachel(zellBreite, zellHoehe, bild, standardBild, ampel, markiert);
    // A white tile has no background to hide; a picture tile loses its background colour.
    liste << (kachel.hasAlphaChannel() ? MacheFarbeTransparent(kachel, KachelHintergrund) : kachel);
    return int(liste.size()) - 1;
}

QRect TGrafikHelper::BerechneZielRect(int bildHoehe, int bildBreite, int boxHoehe, int boxBreite)
{
    // Keeps the divisions below from a zero divisor.
    if (bildHoehe <= 0 || bildBreite <= 0 || boxHoehe <= 0 || boxBreite <= 0)
        return QRect(0, 0, bildBreite, bildHoehe);
    // Width over height picks the side to fill first. A 400 x 200 picture in a 100 x 100 box has r
    // = 2, so it is 100 wide and 50 high with oben = 25.
    const double r = double(bildBreite) / bildHoehe;
    int links = 0, oben = 0, breite = 0, hoehe = 0;
    if (r > 1) {
        // Landscape: full width, centred vertically; too tall for the box: full height.
        hoehe = int(Runden(boxBreite / r));
        oben = (boxHoehe - hoehe) / 2;
        breite = boxBreite;
        // A negative margin means the height overflows. For 300 x 200 in a box 200 wide and 100
        // high, hoehe is 133 and oben -16; fitting the height instead gives 150 x 100 with links =
        // 25.
        if (oben < 0) {
            breite = int(Runden(bildBreite / (double(bildHoehe) / boxHoehe)));
            links = (boxBreite - breite) / 2;
            oben = 0;
            hoehe = boxHoehe;
        }
    } else {
        breite = int(Runden(r * boxHoehe));
        links = (boxBreite - breite) / 2;
        // The same correction for square and upright pictures: 300 x 300 in a box 100 wide and 200
        // high first gets breite 200 and links -50, then becomes 100 x 100 with oben = 50.
        if (links < 0) {
            hoehe = int(Runden(bildHoehe / (double(bildBreite) / boxBreite)));
            links = 0;
            oben = (boxHoehe - hoehe) / 2;
            breite = boxBreite;
        } else {
            hoehe = boxHoehe;
        }
    }
    return QRect(links, oben, breite, hoehe);
}

void TGrafikHelper::HoleBildGroesse(const QString& datei, int& breite, int& hoehe)
{
    // Set first so that the early returns leave 0 x 0, which LeseBildGroesse reads as failure.
    breite = 0;
    hoehe = 0;
    if (BildArt(datei).isEmpty() || !QFileInfo(datei).isFile())
        return;
    const QSize groesse = LeseBildDateiGroesse(datei);
    if (groesse.isValid() && !groesse.isEmpty()) {
        breite = groesse.width();
        hoehe = groesse.height();
    }
}

void TGrafikHelper::PNGGroessenWarnung(const QString& datei, int grenze) const
{
    const QSize groesse = LeseBildDateiGroesse(datei);
    if (!groesse.isValid())
        return;
    // The limit itself is still allowed: with grenze 500 a side of 500 shows nothing, 501 warns.
    if (groesse.width() > grenze || groesse.height() > grenze)
        ZeigeWarnung(BildGroessenWarnung);
}

bool LeseBildGroesse(const QString& datei, int& breite, int& hoehe)
{
    TGrafikHelper::HoleBildGroesse(datei, breite, hoehe);
    return breite > 0 && hoehe > 0;
}

void ErzeugeGrafikHelper()
{
    // A second call replaces the instance, so pointers kept to the old one become invalid and a
    // SymbolQuelle set on it is lost.
    delete GrafikHelper;
    GrafikHelper = new TGrafikHelper;
}

void FreigebeGrafikHelper()
{
    delete GrafikHelper;
    // Lets a repeated call do nothing, since deleting nullptr has no effect.
    GrafikHelper = nullptr;
}
