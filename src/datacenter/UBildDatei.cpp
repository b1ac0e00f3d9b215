/*
 * Takes pictures into a temporary folder, names them by their bytes, and later moves them into the
 * picture folder with a thumbnail. The two taking routines hand back a target name and a temporary
 * path; SpeichereBildDatei needs both, because a pasted picture does not lie under its target
 * name. Failing steps pass a German reason up in fehler, which may be null. Name and path are set
 * only after the last step succeeded, so a failed call leaves the caller's values as they were.
 */
#include "datacenter/UBildDatei.h"

#include "core/UBilder.h"
#include "core/UDateiUtils.h"
#include "core/UMetafile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

namespace {

// Returns false in every case, so a failing step can set the text and leave in one return
// statement.
bool BildFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

bool IstEndung(const QString& datei, const char* endung)
{
    return datei.endsWith(QLatin1String(endung), Qt::CaseInsensitive);
}

bool GleicheDatei(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a file that does not exist, so a missing target never counts
    // as the same file, nor do two missing ones.
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

// Copies the bytes; the target is replaced only by a complete copy.
bool KopiereBild(const QString& quelle, const QString& ziel, QString* fehler)
{
    QByteArray bytes;
    if (const QString grund = LeseDateiBegrenztGrund(quelle, GroessteBildDateiBytes, bytes);
        !grund.isEmpty())
        return BildFehler(
            fehler, QStringLiteral("Das Bild %1 kann nicht gelesen werden: %2").arg(quelle, grund));
    QString text;
    return SchreibeDateiSicher(ziel, bytes, text) || BildFehler(fehler, text);
}

} // namespace

QString BildMD5(const QString& datei, QString* fehler)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        BildFehler(fehler, QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(datei, f.errorString()));
        return {};
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&f)) {
        BildFehler(fehler, QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(datei));
        return {};
    }
    return QString::fromLatin1(md5.result().toHex().toUpper());
}

QString BildZielName(const QString& datei, QString* fehler)
{
    const QString md5 = BildMD5(datei, fehler);
    if (md5.isEmpty())
        return {};
    // The ending follows the file's name, not its content: "A.PNG" gives ".png", while "a.jpeg"
    // and "a.bmp" give ".jpg".
    return md5 + (IstEndung(datei, ".png") ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

bool UebernimmBildDatei(const QString& datei, const QString& tempOrdner, QString& zielName,
                        QString& tempPfad, QString* fehler)
{
    // Read through the gate to check it is a picture: a file copied unchanged is read at most
    // at the display bound; a bitmap, stored converted, at its own size.
    const bool bitmap = IstEndung(datei, ".bmp");
    const TGelesenesBild gelesen =
        LeseBildDateiBegrenzt(datei, bitmap ? QSize() : MetafileAnzeigeGrenze);
    const bool metafile = gelesen.Format == "wmf" || gelesen.Format == "emf";
    QImage bild = gelesen.Bild;
    if (bild.isNull())
        return BildFehler(fehler, QStringLiteral("Das Bild %1 kann nicht gelesen werden: %2")
                                      .arg(QDir::toNativeSeparators(datei), gelesen.Grund));
    // The digest is that of the chosen file even when a converted JPEG is stored under it, so the
    // name does not depend on the JPEG encoder.
    QString name = BildZielName(datei, fehler);
    if (name.isEmpty())
        return false;
    // left(32) keeps the digest alone. A metafile whose file name ends in ".png" would otherwise
    // keep that ending although JPEG is written.
    if (metafile)
        name = name.left(32) + QStringLiteral(".jpg");
    const QString ziel = tempOrdner + QLatin1Char('/') + name;
    // A bitmap, and a metafile (drawn on white at its own size, within MetafileAnzeigeGrenze),
    // are stored as JPEG: a stored
    // ".jpg" is always one that every reader takes by its name.
    if (bitmap || metafile) {
        // JPEG has no transparency, so the picture is laid on white first. The painter is a
        // temporary that ends with its statement, before weiss is assigned to bild.
        if (bild.hasAlphaChannel()) {
            QImage weiss(bild.size(), QImage::Format_RGB32);
            weiss.fill(Qt::white);
            QPainter(&weiss).drawImage(0, 0, bild);
            bild = weiss;
        }
        if (!SchreibeJPEG(bild, ziel, fehler))
            return false;
    } else if (!GleicheDatei(datei, ziel) && !KopiereBild(datei, ziel, fehler)) {
        return false;
    }
    zielName = name;
    tempPfad = ziel;
    return true;
}

bool UebernimmBild(const QImage& bild, const QString& tempOrdner, QString& zielName,
                   QString& tempPfad, QString* fehler)
{
    const QString ziel = tempOrdner + QStringLiteral("/Cliboard.jpg");
    if (bild.isNull())
        return BildFehler(
            fehler, QStringLiteral("Das Bild kann nicht nach %1 gespeichert werden").arg(ziel));
    if (!SchreibeJPEG(bild, ziel, fehler))
        return false;
    // The digest needs the encoded bytes, so the file must be written first. The next paste
    // overwrites the same file, so this picture has to be stored before that.
    const QString md5 = BildMD5(ziel, fehler);
    if (md5.isEmpty())
        return false;
    zielName = md5 + QStringLiteral(".jpg");
    tempPfad = ziel;
    return true;
}

const QString BildDialogFilter =
    QStringLiteral("Alle Bilder (*.jpg *.jpeg *.bmp *.png *.wmf *.emf)");

QString BildDialogOrdner(const QString& datenPfad)
{
    const QString bilder = datenPfad + QStringLiteral("Bilder");
    // With an empty datenPfad the path would be relative and lead to a "Bilder" in the working
    // directory.
    if (!datenPfad.isEmpty() && QFileInfo(bilder).isDir())
        return bilder;
    const QString eigene = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(eigene).isDir() ? eigene : QDir::homePath();
}

bool SpeichereBildDatei(const QString& aktuellerPfad, const QString& zielName,
                        const QString& bilderOrdner, QString* fehler)
{
    const QString ziel = bilderOrdner + QLatin1Char('/') + zielName;
    // Compared as canonical paths: a stored picture reached by another spelling of its path
    // must neither be copied onto itself nor deleted afterwards.
    if (GleicheDatei(aktuellerPfad, ziel))
        return true;
    if (!QFileInfo(aktuellerPfad).isFile())
        return BildFehler(fehler,
                          QStringLiteral("Das Bild %1 wurde nicht gefunden").arg(aktuellerPfad));
    if (!KopiereBild(aktuellerPfad, ziel, fehler))
        return false;
    TGrafikHelper eigener;
    TGrafikHelper& helfer = GrafikHelper ? *GrafikHelper : eigener;
    // Made before the source is deleted: when the thumbnail fails, the file at aktuellerPfad is
    // still there and the call can be repeated.
    if (!helfer.ErzeugeThumbnail(ziel, ThumbnailName(ziel), 300, fehler))
        return false;
    QFile::remove(aktuellerPfad);
    return true;
}
