// A large update download from a fast local server: the document goes to disk as it comes, the
// process's memory grows by a bounded buffer, not by the document, and the window thread's
// loop keeps running (its longest stall is printed; timing is not asserted).
#include "OnlineUmgebung.h"

#include "online/UUpdateServiceHelper.h"
#include "online/UZipPaket.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// The body's bytes: a pattern that no block boundary can hide.
char MusterByte(qint64 i)
{
    return char((i * 131 + (i >> 20)) & 0xff);
}

// Serves one GET with a body of `groesse` pattern bytes as fast as the socket takes them. The
// body is made block by block, so the server holds 1 MiB whatever the size. Own thread, plain
// sockets: the Qt test server serves on the caller's loop, which would slow the download down.
class TSchnellerServer
{
public:
    explicit TSchnellerServer(qint64 groesse) : m_Groesse(groesse)
    {
        m_Lauscher = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t laenge = sizeof a;
        if (m_Lauscher < 0 || ::bind(m_Lauscher, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_Lauscher, 1) != 0 ||
            ::getsockname(m_Lauscher, reinterpret_cast<sockaddr*>(&a), &laenge) != 0)
            return;
        m_Port = ntohs(a.sin_port);
        m_Thread = std::thread([this] { Diene(); });
    }
    ~TSchnellerServer()
    {
        ::shutdown(m_Lauscher, SHUT_RDWR);
        ::close(m_Lauscher);
        if (m_Thread.joinable())
            m_Thread.join();
    }
    quint16 Port() const { return m_Port; }
    qint64 Gesendet() const { return m_Gesendet.load(); }

private:
    void Diene()
    {
        const int v = ::accept(m_Lauscher, nullptr, nullptr);
        if (v < 0)
            return;
        QByteArray kopf;
        char c[4096];
        while (!kopf.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(v, c, sizeof c, 0);
            if (n <= 0) {
                ::close(v);
                return;
            }
            kopf.append(c, n);
        }
        const QByteArray antwort = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
                                   "Content-Length: " +
                                   QByteArray::number(m_Groesse) + "\r\nConnection: close\r\n\r\n";
        bool ok = ::send(v, antwort.constData(), size_t(antwort.size()), MSG_NOSIGNAL) ==
                  ssize_t(antwort.size());
        std::vector<char> block(1024 * 1024);
        for (qint64 pos = 0; ok && pos < m_Groesse;) {
            const qint64 n = std::min<qint64>(qint64(block.size()), m_Groesse - pos);
            for (qint64 i = 0; i < n; ++i)
                block[size_t(i)] = MusterByte(pos + i);
            for (qint64 raus = 0; ok && raus < n;) {
                const ssize_t m = ::send(v, block.data() + raus, size_t(n - raus), MSG_NOSIGNAL);
                ok = m > 0;
                raus += ok ? m : 0;
            }
            pos += n;
            m_Gesendet = pos;
        }
        ::close(v);
    }

    qint64 m_Groesse = 0;
    int m_Lauscher = -1;
    quint16 m_Port = 0;
    std::atomic<qint64> m_Gesendet{0};
    std::thread m_Thread;
};

// One value of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when not there.
qint64 StatusKb(const char* feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(feld) + ':';
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(name))
            return zeile.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Sets the peak resident size back to the present one, so VmHWM tells this test's peak.
bool SetzeSpitzeZurueck()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

class GrosserDownload : public OnlineUmgebung
{
};

TEST_F(GrosserDownload, FastLargeDownloadStreamsToDiskWithBoundedMemoryAndAResponsiveLoop)
{
    constexpr qint64 groesse = 150 * TZipGrenzen::MB;
    TSchnellerServer server(groesse);
    ASSERT_NE(server.Port(), 0);
    TServiceHelper helper;
    helper.SetzeServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.Port())));
    qint64 fortschritte = 0;
    helper.Fortschritt = [&](qint64, qint64) {
        ++fortschritte;
        return true;
    };

    // The window thread's loop: a timer every 5 ms; the longest gap between two of its ticks
    // is the longest time nothing else could run. It also samples the resident size.
    QElapsedTimer uhr;
    qint64 letzter = -1;
    qint64 laengsteLuecke = 0;
    qint64 ticks = 0;
    qint64 rssSpitzeKb = 0;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.elapsed();
        if (letzter >= 0)
            laengsteLuecke = std::max(laengsteLuecke, jetzt - letzter);
        letzter = jetzt;
        ++ticks;
        if (ticks % 20 == 0)
            rssSpitzeKb = std::max(rssSpitzeKb, StatusKb("VmRSS"));
    });

    const bool spitzeZurueck = SetzeSpitzeZurueck();
    const qint64 vorherKb = StatusKb("VmRSS");
    ASSERT_GT(vorherKb, 0);
    QString ziel = Ordner.filePath(QStringLiteral("Downloads/Gross.zip"));
    uhr.start();
    wache.start(5);
    const bool ok =
        helper.DownloadFile(QStringLiteral("/UpdateService/AddOn/Gross/Gross.zip"), ziel);
    wache.stop();
    const qint64 dauerMs = uhr.elapsed();
    const qint64 spitzeKb =
        std::max(spitzeZurueck ? StatusKb("VmHWM") : 0, std::max(rssSpitzeKb, StatusKb("VmRSS")));
    ASSERT_TRUE(ok) << helper.Antwort.join('|').toStdString();

    // The file is the whole document, byte for byte.
    QFile datei(ziel);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.size(), groesse);
    QCryptographicHash gelesen(QCryptographicHash::Sha1);
    QCryptographicHash erwartet(QCryptographicHash::Sha1);
    QByteArray muster(int(TZipGrenzen::MB), Qt::Uninitialized);
    for (qint64 pos = 0; pos < groesse; pos += muster.size()) {
        for (qsizetype i = 0; i < muster.size(); ++i)
            muster[i] = MusterByte(pos + i);
        erwartet.addData(muster);
        gelesen.addData(datei.read(muster.size()));
    }
    EXPECT_EQ(gelesen.result(), erwartet.result());

    const qint64 anstiegMb = (spitzeKb - vorherKb) / 1024;
    std::printf("[ Messung ] 150 MB in %lld ms, Spitze des Speichers +%lld MB (%s), längste "
                "Pause der Ereignisschleife %lld ms bei %lld Ticks, %lld Fortschrittsmeldungen\n",
                static_cast<long long>(dauerMs), static_cast<long long>(anstiegMb),
                spitzeZurueck ? "VmHWM" : "VmRSS", static_cast<long long>(laengsteLuecke),
                static_cast<long long>(ticks), static_cast<long long>(fortschritte));
    RecordProperty("SpeicherAnstiegMB", int(anstiegMb));
    RecordProperty("LaengstePauseMs", int(laengsteLuecke));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in its quarantine (256 MB), so the peak tells nothing
    // about what the download holds; the plain build checks it.
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
    EXPECT_LT(anstiegMb, 32) << "the download is held in memory";
#endif
#else
    EXPECT_LT(anstiegMb, 32) << "the download is held in memory";
#endif
    // The loop ran while the data came, and the progress was told.
    EXPECT_GT(ticks, 3);
    EXPECT_GT(fortschritte, 0);
}
