#include "core/UMetafilePlugin.h"

#include "core/UMetafile.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <QtEndian>

#include <algorithm>

namespace {

// The bytes read for a picture's size: its header, or a plain WMF's first records.
constexpr qint64 GroesseLesen = 64 * 1024;

} // namespace

bool TMetafileHandler::KannLesen(QIODevice* device)
{
    return device && MetafileArt(device->peek(44)) != TMetafileArt::Keine;
}

bool TMetafileHandler::canRead() const
{
    if (!KannLesen(device()))
        return false;
    setFormat(MetafileArt(device()->peek(44)) == TMetafileArt::Emf ? "emf" : "wmf");
    return true;
}

bool TMetafileHandler::read(QImage* bild)
{
    if (!bild || !device())
        return false;
    const QImage gezeichnet = ZeichneMetafile(device()->readAll(), m_Groesse);
    if (gezeichnet.isNull())
        return false;
    *bild = gezeichnet;
    return true;
}

bool TMetafileHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize;
}

QVariant TMetafileHandler::option(ImageOption option) const
{
    if (option == ScaledSize)
        return m_Groesse;
    if (option != Size || !device() || device()->isSequential())
        return {};
    // Only the header is read, without moving the device: an EMF's header record, a placeable
    // WMF's header; a plain WMF's window extent is looked for in its first records.
    const qint64 laenge = device()->size() - device()->pos();
    if (laenge <= 0)
        return {};
    QByteArray kopf = device()->peek(std::min(laenge, GroesseLesen));
    if (MetafileArt(kopf) == TMetafileArt::Emf) {
        const qint64 kopfLaenge = qFromLittleEndian<quint32>(kopf.constData() + 4);
        if (kopfLaenge > kopf.size() && kopfLaenge <= laenge)
            kopf = device()->peek(kopfLaenge);
    }
    QSize groesse;
    if (!MetafileGroesse(kopf, groesse))
        return {};
    return groesse;
}

void TMetafileHandler::setOption(ImageOption option, const QVariant& wert)
{
    if (option == ScaledSize)
        m_Groesse = wert.toSize();
}

QImageIOPlugin::Capabilities TMetafileLeserPlugin::capabilities(QIODevice* device,
                                                                const QByteArray& format) const
{
    if (format == "wmf" || format == "emf")
        return CanRead;
    if (!format.isEmpty())
        return {};
    return TMetafileHandler::KannLesen(device) ? CanRead : Capabilities();
}

QImageIOHandler* TMetafileLeserPlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new TMetafileHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}

// Compiled here with this file's own definition: the plugin is part of the engine library,
// not a shared object Qt would load.
#include "moc_UMetafilePlugin.cpp"
