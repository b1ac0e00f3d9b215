/*
 * Accepts TCP connections, cuts their byte streams into HTTP requests and answers them as the test
 * scripted. Bytes gather per connection until the head and the announced body are complete; the
 * request is then recorded and an answer chosen from the queue, the callback or the default, in
 * that order. The recorded requests and the queue share one mutex, so a test may fill and read
 * them from another thread.
 */
#include "common/LoopbackServer.h"

#include "online/UHttpHelper.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

// The closing quote belongs to the search text, so "id" does not match a part called "idx". The
// value starts after the part's blank line and ends before the CRLF that precedes the next
// boundary. An unknown name gives an empty array.
QByteArray TTestAnfrage::Part(const QByteArray& name) const
{
    const QByteArray marke = "name=\"" + name + "\"";
    const qsizetype pos = Body.indexOf(marke);
    if (pos < 0)
        return {};
    const qsizetype von = Body.indexOf("\r\n\r\n", pos) + 4;
    const qsizetype bis = Body.indexOf(QByteArray("\r\n--") + THttpHelper::Boundary, von);
    return Body.mid(von, bis - von);
}

QByteArray TTestAnfrage::DateiName() const
{
    const qsizetype pos = Body.indexOf("filename=\"") + 10;
    return Body.mid(pos, Body.indexOf('"', pos) - pos);
}

TLoopbackServer::TLoopbackServer()
{
    // Port 0 lets the system choose a free port, which Url reads back.
    m_Server.listen(QHostAddress::LocalHost, 0);
    connect(&m_Server, &QTcpServer::newConnection, this, &TLoopbackServer::Neu);
}

TLoopbackServer::~TLoopbackServer()
{
    m_Server.close();
    // Sockets left to QObject's own destructor would be deleted after m_Puffer is gone, and their
    // destroyed handler writes to it.
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) {
        disconnect(s, nullptr, this, nullptr);
        delete s;
    }
}

QUrl TLoopbackServer::Url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                    .arg(m_Server.serverPort())
                    .arg(QLatin1String(THttpHelper::AnfragePfad)));
}

void TLoopbackServer::StelleAn(const TTestAntwort& antwort)
{
    QMutexLocker l(&m_Sperre);
    m_Warteschlange << antwort;
}

QList<TTestAnfrage> TLoopbackServer::Anfragen() const
{
    QMutexLocker l(&m_Sperre);
    return m_Anfragen;
}

int TLoopbackServer::Anzahl() const
{
    QMutexLocker l(&m_Sperre);
    return int(m_Anfragen.size());
}

void TLoopbackServer::Neu()
{
    while (QTcpSocket* s = m_Server.nextPendingConnection()) {
        // A pending socket belongs to m_Server at first; the destructor's findChildren finds it
        // only as a child of this object.
        s->setParent(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            QByteArray& puffer = m_Puffer[s];
            puffer += s->readAll();
            const qsizetype kopfEnde = puffer.indexOf("\r\n\r\n");
            if (kopfEnde < 0)
                return;
            TTestAnfrage a;
            a.Kopf = puffer.left(kopfEnde);
            qsizetype laenge = 0;
            for (const QByteArray& z : a.Kopf.split('\n'))
                if (z.toLower().startsWith("content-length:"))
                    laenge = z.mid(15).trimmed().toLongLong();
            // A head of 100 bytes with Content-Length 42 needs 146 bytes; until then the buffer is
            // kept for the next readyRead.
            if (puffer.size() < kopfEnde + 4 + laenge)
                return;
            a.Body = puffer.mid(kopfEnde + 4, laenge);
            puffer.remove(0, kopfEnde + 4 + laenge);
            TTestAntwort antwort;
            {
                // Beantworter runs with the lock held, so it must not call StelleAn, Anfragen or
                // Anzahl.
                QMutexLocker l(&m_Sperre);
                m_Anfragen << a;
                antwort = !m_Warteschlange.isEmpty() ? m_Warteschlange.takeFirst()
                          : Beantworter              ? Beantworter(a)
                                                     : Standard;
            }
            if (antwort.Haengen)
                return;
            QByteArray text = "HTTP/1.1 " + QByteArray::number(antwort.Status) + " Status\r\n";
            if (!antwort.Art.isEmpty())
                text += "Content-Type: " + antwort.Art + "\r\n";
            // Announces the whole body even when StockenNach cuts it, so the client goes on
            // waiting for the rest.
            text += "Content-Length: " + QByteArray::number(antwort.Inhalt.size()) + "\r\n";
            text += "Connection: close\r\n\r\n";
            if (antwort.StockenNach >= 0) {
                s->write(text + antwort.Inhalt.left(antwort.StockenNach));
                return;
            }
            if (antwort.TeilMs > 0) {
                s->write(text);
                auto rest = std::make_shared<QByteArray>(antwort.Inhalt);
                // Rounded up: 20 bytes go as six parts of 3 and one of 2. The minimum of 1 covers
                // an empty body, which closes at the first tick.
                const qsizetype teil = std::max<qsizetype>(1, (rest->size() + 7) / 8);
                auto* uhr = new QTimer(s);
                connect(uhr, &QTimer::timeout, s, [s, uhr, rest, teil] {
                    s->write(rest->left(teil));
                    rest->remove(0, teil);
                    if (rest->isEmpty()) {
                        uhr->stop();
                        s->disconnectFromHost();
                    }
                });
                uhr->start(antwort.TeilMs);
                return;
            }
            s->write(text + antwort.Inhalt);
            s->disconnectFromHost();
        });
        // Without this, a later socket at the same address would inherit the old bytes.
        connect(s, &QObject::destroyed, this, [this, s] { m_Puffer.remove(s); });
    }
}
