// The door through which another program lays a picture over an extra monitor's screen.
//
// One local socket per monitor window, "Lapwerk-FormMonitor<n>" in the user's runtime folder,
// open to the user only. A message is framed as
//
//   kind    uint32 little-endian   1 show the picture, 2 hide it, anything else: nothing
//   length  uint32 little-endian   number of picture bytes (at most MaxBildBytes)
//   bytes   the picture as a Windows bitmap file (BMP)
//
// and answered with the uint32 little-endian 2006 once the window has handled it. A message
// announcing more than MaxBildBytes is not read: the client is dropped. So is a client that
// sends nothing for StillstandMs while connected; a client may send several messages in turn.
//
// Threading: window thread (the server lives in the window's event loop).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

class TMonitorBildServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 MaxBildBytes = 16u * 1024u * 1024u;
    static constexpr int StillstandMs = 2000;
    static constexpr quint32 Antwort = 2006;

    // Called for each complete message with its kind and picture bytes.
    using THandler = std::function<void(quint32 art, const QByteArray& bild)>;

    explicit TMonitorBildServer(THandler handler, QObject* parent = nullptr);
    ~TMonitorBildServer() override;

    // Listens under the name in the runtime folder (a stale socket file is replaced); false
    // with a line in the system log when that fails.
    bool Starte(const QString& name);
    void Stoppe();
    // How long a connected client may stay silent (tests shorten it).
    void SetzeStillstandMs(int ms) { m_StillstandMs = ms; }
    // The socket's full path; empty while not listening.
    QString Pfad() const;
    // The socket path for a name: the runtime folder + "/" + name.
    static QString SocketPfad(const QString& name);

private:
    void NeueVerbindung();

    THandler m_Handler;
    int m_StillstandMs = StillstandMs;
    QLocalServer* m_Server = nullptr;
};
