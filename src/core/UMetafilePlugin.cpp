#include "core/UMetafilePlugin.h"

#include "core/UMetafile.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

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
    // The header is read without moving the device; a plain WMF needs its records for a size.
    QSize groesse;
    const qint64 laenge = device()->size() - device()->pos();
    if (laenge <= 0 || laenge > (qint64(1) << 30) ||
        !MetafileGroesse(device()->peek(laenge), groesse))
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
