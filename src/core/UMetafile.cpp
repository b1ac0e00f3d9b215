#include "core/UMetafile.h"

#include <QImageReader>
#include <QtEndian>

namespace {

// Larger pictures are drawn smaller rather than allocated: at most 4000 x 4000 pixels of 4
// bytes (a picture of a driver or car needs far less).
constexpr int GroessteSeite = 4000;

} // namespace

TMetafileArt MetafileArt(const QByteArray& kopf)
{
    const auto u16 = [&](int i) { return qFromLittleEndian<quint16>(kopf.constData() + i); };
    const auto u32 = [&](int i) { return qFromLittleEndian<quint32>(kopf.constData() + i); };
    if (kopf.size() >= 4 && u32(0) == 0x9AC6CDD7u)
        return TMetafileArt::Wmf; // placeable header
    if (kopf.size() >= 44 && u32(0) == 1 && u32(40) == 0x464D4520u)
        return TMetafileArt::Emf; // EMR_HEADER with the signature " EMF"
    if (kopf.size() >= 6 && (u16(0) == 1 || u16(0) == 2) && u16(2) == 9 &&
        (u16(4) == 0x0300 || u16(4) == 0x0100))
        return TMetafileArt::Wmf; // plain META_HEADER
    return TMetafileArt::Keine;
}

bool MetafileGroesse(const QByteArray& daten, QSize& groesse, QString* fehler)
{
    QString grund;
    bool ok = false;
    switch (MetafileArt(daten)) {
    case TMetafileArt::Wmf:
        ok = WmfGroesse(daten, groesse, grund);
        break;
    case TMetafileArt::Emf:
        ok = EmfGroesse(daten, groesse, grund);
        break;
    case TMetafileArt::Keine:
        grund = QStringLiteral("keine Metadatei");
        break;
    }
    if (ok && (groesse.width() > GroessteSeite || groesse.height() > GroessteSeite)) {
        groesse.scale(GroessteSeite, GroessteSeite, Qt::KeepAspectRatio);
    }
    if (ok && groesse.isEmpty()) {
        ok = false;
        grund = QStringLiteral("die Metadatei hat keine Größe");
    }
    if (!ok && fehler)
        *fehler = grund;
    return ok;
}

QImage ZeichneMetafile(const QByteArray& daten, QSize groesse, QString* fehler)
{
    QSize eigene;
    if (!MetafileGroesse(daten, eigene, fehler))
        return {};
    if (groesse.isEmpty())
        groesse = eigene;
    groesse = groesse.boundedTo(QSize(GroessteSeite, GroessteSeite));
    QImage bild(groesse, QImage::Format_ARGB32_Premultiplied);
    if (bild.isNull()) {
        if (fehler)
            *fehler = QStringLiteral("zu wenig Speicher für das Bild");
        return {};
    }
    bild.fill(Qt::transparent);
    QString grund;
    const bool ok = MetafileArt(daten) == TMetafileArt::Emf ? ZeichneEmf(daten, bild, grund)
                                                            : ZeichneWmf(daten, bild, grund);
    if (!ok) {
        if (fehler)
            *fehler = grund;
        return {};
    }
    return bild;
}

void BegrenzeMetafile(QImageReader& leser, QSize grenze)
{
    const QByteArray format = leser.format().toLower();
    if (format != "wmf" && format != "emf")
        return;
    const QSize eigene = leser.size();
    if (eigene.isEmpty() || grenze.isEmpty() ||
        (eigene.width() <= grenze.width() && eigene.height() <= grenze.height()))
        return;
    leser.setScaledSize(eigene.scaled(grenze, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}
