// A server's answer packed by gzip that would unpack to four times what an answer may hold: the
// request keeps no more than an answer may hold, and memory does not grow by what it would
// unpack to.
#include "common/SpeicherAnstieg.h"
#include "online/UHttpAnfrage.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Packs a run of zero bytes without ever holding it: the same 1 MiB block is fed to deflate again
// and again, and what comes out is collected 256 KiB at a time.
QByteArray GzipNullen(qint64 bytes)
{
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own, as the server's Content-Encoding promises.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const QByteArray block(1024 * 1024, '\0');
    QByteArray aus;
    QByteArray puffer(256 * 1024, '\0');
    // A size of 2.5 MiB takes three passes: two full blocks, then 0.5 MiB with Z_FINISH. A size of
    // 0 still gets one pass, which closes the stream.
    for (qint64 rest = bytes; rest >= 0; rest -= block.size()) {
        const bool ende = rest <= block.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        z.avail_in = uInt(std::min<qint64>(rest, block.size()));
        // An output buffer filled to its end may mean that deflate has more to give, so it is
        // called again until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(puffer.data());
            z.avail_out = uInt(puffer.size());
            deflate(&z, ende ? Z_FINISH : Z_NO_FLUSH);
            aus.append(puffer.constData(), puffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
        if (ende)
            break;
    }
    deflateEnd(&z);
    return aus;
}

// Answers every request with the packed body, "Content-Encoding: gzip".
class TGzipServer : public QObject
{
public:
    explicit TGzipServer(QByteArray body) : m_Body(std::move(body))
    {
        m_Server.listen(QHostAddress::LocalHost);
        connect(&m_Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_Server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The header can arrive in pieces, so it is gathered until its blank line. The
                    // property on the socket keeps data that comes later from sending the answer
                    // twice.
                    m_Anfrage += s->readAll();
                    if (!m_Anfrage.contains("\r\n\r\n") || s->property("beantwortet").toBool())
                        return;
                    s->setProperty("beantwortet", true);
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                             "Content-Encoding: gzip\r\nContent-Length: " +
                             QByteArray::number(m_Body.size()) + "\r\nConnection: close\r\n\r\n" +
                             m_Body);
                });
            }
        });
    }
    QUrl Url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/antwort").arg(m_Server.serverPort()));
    }

private:
    QTcpServer m_Server;
    QByteArray m_Body;
    QByteArray m_Anfrage;
};

} // namespace

TEST(HttpGepackt, APackedAnswerNeverUnpacksPastTheLimit)
{
    const QByteArray bombe = GzipNullen(qint64(4) * HttpAntwortMax);
    // The packed body has to be small itself; otherwise a limit on the bytes received, and not on
    // the bytes unpacked, could end the request.
    ASSERT_LT(bombe.size(), 1024 * 1024);
    TGzipServer server(bombe);
    THttpErgebnis e;
    const qint64 anstieg =
        SpeicherAnstiegMb([&] { e = FuehreHttpAus(server.Url(), false, {}, {}, 120000); });
    EXPECT_LE(e.Dokument.size(), HttpAntwortMax);
    // The size of the document is checked in any case, the memory only with this flag set. 32 MB
    // lies between the 16 MB an answer may hold and the 64 MB it would unpack to.
    if (SpeicherAnstiegOhneWerkzeug) {
        EXPECT_LT(anstieg, 32) << "MB more memory at the peak for 64 MB packed in an answer";
    }
}
