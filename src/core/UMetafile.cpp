#include "core/UMetafile.h"

#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace {

// Larger pictures are drawn smaller rather than allocated: at most 4000 x 4000 pixels of 4
// bytes (a picture of a driver or car needs far less).
constexpr int GroessteSeite = 4000;

// An ARGB32 image, transparent (all bits zero). Taken zeroed from the system rather than
// filled: a large block comes as untouched zero pages, so a picture costs time and memory only
// where it is drawn, not for its whole area up front.
QImage TransparentesBild(QSize groesse)
{
    const qsizetype zeile = qsizetype(groesse.width()) * 4;
    void* speicher = std::calloc(size_t(zeile) * size_t(groesse.height()), 1);
    if (!speicher)
        return {};
    return QImage(
        static_cast<uchar*>(speicher), groesse.width(), groesse.height(), zeile,
        QImage::Format_ARGB32_Premultiplied, [](void* p) { std::free(p); }, speicher);
}

} // namespace

const QString MetafileZuAufwendig = QStringLiteral("die Zeichnung der Metadatei ist zu aufwendig");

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

QImage ZeichneMetafile(const QByteArray& daten, QSize groesse, QString* fehler, bool* zuAufwendig)
{
    if (zuAufwendig)
        *zuAufwendig = false;
    QSize eigene;
    if (!MetafileGroesse(daten, eigene, fehler))
        return {};
    // A file whose records do not reach its end record whole is damaged and drawn not at all:
    // known before a pixel is allocated or drawn.
    const bool emf = MetafileArt(daten) == TMetafileArt::Emf;
    QString grund;
    if (!(emf ? EmfSaetzeGanz(daten, grund) : WmfSaetzeGanz(daten, grund))) {
        if (fehler)
            *fehler = grund;
        return {};
    }
    if (groesse.isEmpty())
        groesse = eigene;
    groesse = groesse.boundedTo(QSize(GroessteSeite, GroessteSeite));
    QImage bild = TransparentesBild(groesse);
    if (bild.isNull()) {
        if (fehler)
            *fehler = QStringLiteral("zu wenig Speicher für das Bild");
        return {};
    }
    const bool ok = emf ? ZeichneEmf(daten, bild, grund) : ZeichneWmf(daten, bild, grund);
    if (!ok) {
        if (zuAufwendig)
            *zuAufwendig = grund == MetafileZuAufwendig;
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
