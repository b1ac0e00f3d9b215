/*
 * Accepts pictures from other local programs over a QLocalServer socket and hands each complete
 * message to the handler given at construction. Starte opens the socket; NeueVerbindung then gives
 * each client its own buffer and silence timer, and Lese assembles messages from whatever pieces
 * arrive, calls the handler and writes the answer. Qt makes accepted sockets children of the
 * server, so when Stoppe deletes the server the connections end with it.
 */
#include "screens/UMonitorBildServer.h"

#include "core/ULogFileHelper.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr int KopfBytes = 8;

// The state of one connection, kept as the socket's child.
struct TVerbindung : QObject
{
    using QObject::QObject;
    // Holds the header and picture bytes of the message in progress between two calls of Lese; it
    // is emptied after each complete message.
    QByteArray Puffer;
    QTimer Stillstand;
};

void Lese(QLocalSocket* client, TVerbindung& v, const TMonitorBildServer::THandler& handler)
{
    // Each call restarts the silence timer, so a large picture may take longer than the interval
    // as long as pieces keep arriving.
    v.Stillstand.start();
    for (;;) {
        // Never more than one message's worth in the buffer.
        if (v.Puffer.size() < KopfBytes) {
            v.Puffer += client->read(KopfBytes - v.Puffer.size());
            if (v.Puffer.size() < KopfBytes)
                return;
        }
        const auto* kopf = reinterpret_cast<const uchar*>(v.Puffer.constData());
        const quint32 art = qFromLittleEndian<quint32>(kopf);
        const quint32 laenge = qFromLittleEndian<quint32>(kopf + 4);
        if (laenge > TMonitorBildServer::MaxBildBytes) {
            LogSystem(QStringLiteral("Monitorfenster: Bild mit %1 Bytes abgewiesen").arg(laenge));
            v.Stillstand.stop();
            client->abort();
            return;
        }
        // With a length of 100 and only the header buffered, 8 + 100 - 8 = 100 bytes are missing.
        // With length 0 nothing is missing and the handler gets an empty picture.
        const qint64 fehlt = qint64(KopfBytes) + laenge - v.Puffer.size();
        if (fehlt > 0) {
            v.Puffer += client->read(fehlt);
            if (v.Puffer.size() < qint64(KopfBytes) + laenge)
                return;
        }
        const QByteArray bild = v.Puffer.mid(KopfBytes);
        v.Puffer.clear();
        if (handler)
            handler(art, bild);
        uchar antwort[4];
        qToLittleEndian<quint32>(TMonitorBildServer::Antwort, antwort);
        client->write(reinterpret_cast<const char*>(antwort), sizeof antwort);
        client->flush();
        // Bytes of a following message may already be waiting without another readyRead to
        // announce them, so the loop goes on until the socket is empty.
        if (client->bytesAvailable() <= 0)
            return;
    }
}

} // namespace

TMonitorBildServer::TMonitorBildServer(THandler handler, QObject* parent)
    : QObject(parent), m_Handler(std::move(handler))
{
}

TMonitorBildServer::~TMonitorBildServer()
{
    Stoppe();
}

QString TMonitorBildServer::SocketPfad(const QString& name)
{
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (ordner.isEmpty())
        ordner = QDir::tempPath();
    return ordner + QLatin1Char('/') + name;
}

bool TMonitorBildServer::Starte(const QString& name)
{
    Stoppe();
    const QString pfad = SocketPfad(name);
    m_Server = new QLocalServer(this);
    m_Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_Server, &QLocalServer::newConnection, this, &TMonitorBildServer::NeueVerbindung);
    if (!m_Server->listen(pfad)) {
        // A socket file left by a program that ended without closing it.
        QLocalServer::removeServer(pfad);
        if (!m_Server->listen(pfad)) {
            LogSystem(QStringLiteral("Monitorfenster: Bildempfang %1 nicht möglich: %2")
                          .arg(pfad, m_Server->errorString()));
            delete m_Server;
            m_Server = nullptr;
            return false;
        }
    }
    return true;
}

void TMonitorBildServer::Stoppe()
{
    if (!m_Server)
        return;
    m_Server->close();
    delete m_Server;
    m_Server = nullptr;
}

QString TMonitorBildServer::Pfad() const
{
    return m_Server ? m_Server->fullServerName() : QString();
}

void TMonitorBildServer::NeueVerbindung()
{
    while (QLocalSocket* client = m_Server->nextPendingConnection()) {
        auto* v = new TVerbindung(client);
        v->Stillstand.setSingleShot(true);
        v->Stillstand.setInterval(m_StillstandMs);
        connect(&v->Stillstand, &QTimer::timeout, client, [client] {
            LogSystem(QStringLiteral("Monitorfenster: Bildsender ohne Daten getrennt"));
            client->abort();
        });
        connect(client, &QLocalSocket::readyRead, this,
                [this, client, v] { Lese(client, *v, m_Handler); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        v->Stillstand.start();
        // Data that arrived before readyRead was connected would otherwise wait for the client to
        // send more.
        if (client->bytesAvailable() > 0)
            Lese(client, *v, m_Handler);
    }
}
