// Registers the Windows metafile formats "wmf" and "emf" with Qt's image readers, so QImage,
// QImageReader and QPixmap read them wherever the program loads a picture, by name and by
// content (core/UMetafile.h draws them). The plugin is linked statically and imported by
// core/UBilder.cpp, which every picture path uses.
//
// The reader answers QImageIOHandler::Size (the picture's size at 96 dpi) and draws at
// ScaledSize when one is asked for, so a thumbnail is drawn sharp at its own size.
#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

class TMetafileLeserPlugin : public QImageIOPlugin
{
    Q_OBJECT
    // The interface name spelled out: moc runs here without the system headers that define it.
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE
                          "UMetafilePlugin.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};

class TMetafileHandler : public QImageIOHandler
{
public:
    bool canRead() const override;
    bool read(QImage* bild) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& wert) override;

    // True when the device's next bytes start a WMF or EMF; the device is not moved.
    static bool KannLesen(QIODevice* device);

private:
    QSize m_Groesse;
};
