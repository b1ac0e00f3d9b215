/*
 * Runs HTTP requests on the calling thread with a local event loop that ends when Qt reports the
 * reply finished. FuehreHttpAus keeps the answer in memory and limits the whole duration;
 * LadeHttpHerunter streams to a device and limits only the silence between data. Both check the
 * address first and stop early by aborting the reply, which ends the loop through the same
 * finished signal. Success is judged after the loop, from the status, the network error and the
 * reason noted on the way.
 */
#include "online/UHttpAnfrage.h"

#include "online/UHttpHelper.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

bool IstErlaubteHttpUrl(const QUrl& url)
{
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") ||
            (url.scheme() == QLatin1String("http") && THttpHelper::IstLoopback(url.host())));
}

namespace {

// Status, reason and content type of the answer.
void UebernimmKopf(const QNetworkReply& antwort, THttpErgebnis& ergebnis)
{
    // Without an answer the attribute is invalid and toInt gives 0, which the callers' test for a
    // status above 0 rejects.
    ergebnis.Status = antwort.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ergebnis.Grund = antwort.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    ergebnis.Art = antwort.header(QNetworkRequest::ContentTypeHeader).toString();
}

void RichteAnfrageEin(QNetworkRequest& anfrage)
{
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    anfrage.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    anfrage.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    anfrage.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    // Set by hand, this header also turns off Qt's own unpacking, so the bytes counted and stored
    // are the body as the server sent it.
    anfrage.setRawHeader("Accept-Encoding", "identity");
    anfrage.setRawHeader("Cache-Control", "no-cache");
    anfrage.setRawHeader("Pragma", "no-cache");
    anfrage.setRawHeader("Connection", "Keep-Alive");
}

} // namespace

THttpErgebnis FuehreHttpAus(const QUrl& url, bool post, const QByteArray& inhaltsArt,
                            const QByteArray& body, int zeitLimitMs,
                            const std::atomic<bool>* abbruch,
                            const std::function<void(qint64, qint64)>& fortschritt)
{
    THttpErgebnis ergebnis;
    // A refused address returns the empty result: Ok false, Status 0 and no text in Fehler.
    if (!IstErlaubteHttpUrl(url))
        return ergebnis;
    QNetworkAccessManager netz;
    netz.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest anfrage(url);
    RichteAnfrageEin(anfrage);
    if (post)
        anfrage.setHeader(QNetworkRequest::ContentTypeHeader, inhaltsArt);

    QEventLoop schleife;
    QNetworkReply* antwort = post ? netz.post(anfrage, body) : netz.get(anfrage);
    QObject::connect(antwort, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    bool zuGross = false;
    QObject::connect(antwort, &QNetworkReply::downloadProgress, &schleife,
                     [&](qint64 empfangen, qint64 gesamt) {
                         // gesamt is -1 while the length is unknown, so the received count is
                         // tested too. A declared length of 20 MB stops at the first progress
                         // signal that reports it; exactly 16 MB still passes.
                         if (empfangen > HttpAntwortMax || gesamt > HttpAntwortMax) {
                             // Lets the code after the loop tell this end from a time-out or a
                             // stop, which leave Fehler empty.
                             zuGross = true;
                             antwort->abort();
                         } else if (fortschritt) {
                             fortschritt(empfangen, gesamt);
                         }
                     });
    QElapsedTimer uhr;
    uhr.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &schleife, [&] {
        // The limit runs from the start of the request, and arriving data do not extend it. The
        // stop flag is looked at on the same 10 ms tick.
        if (uhr.elapsed() > zeitLimitMs || (abbruch && abbruch->load()))
            antwort->abort();
    });
    tick.start(10);
    // A reply that is finished already has sent its quit before exec; the loop would then wait
    // with no finished signal left to end it.
    if (!antwort->isFinished())
        schleife.exec();
    tick.stop();
    UebernimmKopf(*antwort, ergebnis);
    ergebnis.Ok = !zuGross && antwort->error() == QNetworkReply::NoError && ergebnis.Status > 0 &&
                  ergebnis.Status < 400;
    if (ergebnis.Ok)
        ergebnis.Dokument = antwort->readAll();
    else if (zuGross)
        ergebnis.Fehler = QStringLiteral("Die Antwort des Servers ist größer als erlaubt (%1 MB).")
                              .arg(HttpAntwortMax / (1024 * 1024));
    delete antwort;
    return ergebnis;
}

THttpErgebnis LadeHttpHerunter(const QUrl& url, QIODevice& ziel, int stilleMs, qint64 maxBytes,
                               const std::function<bool(qint64, qint64)>& fortschritt)
{
    THttpErgebnis ergebnis;
    if (!IstErlaubteHttpUrl(url)) {
        ergebnis.Fehler = QStringLiteral("Die Adresse ist nicht erlaubt.");
        return ergebnis;
    }
    QNetworkAccessManager netz;
    netz.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest anfrage(url);
    RichteAnfrageEin(anfrage);
    QEventLoop schleife;
    QNetworkReply* antwort = netz.get(anfrage);
    QElapsedTimer still;
    still.start();
    // Keeps the first reason: abort can set off further handlers, and what they report must not
    // cover the cause. The text also stops the write loop below.
    const auto ende = [&](const QString& grund) {
        if (ergebnis.Fehler.isEmpty())
            ergebnis.Fehler = grund;
        antwort->abort();
    };
    // The reply holds at most this much: on a fast link the network thread waits for the
    // window thread instead of piling the document up in memory, and each block below is
    // written as it comes, so the window's loop never waits long for one handler.
    antwort->setReadBufferSize(HttpLesePuffer);
    QByteArray block(HttpSchreibBlock, Qt::Uninitialized);
    const auto schreibeVorhandenes = [&] {
        while (ergebnis.Fehler.isEmpty() && antwort->bytesAvailable() > 0) {
            const qint64 n = antwort->read(block.data(), block.size());
            if (n <= 0)
                break;
            ergebnis.Bytes += n;
            // The block that crosses the limit is counted but not written. With a limit of 1 MB,
            // sixteen full blocks of 64 KB pass and one more byte fails.
            if (maxBytes > 0 && ergebnis.Bytes > maxBytes)
                ende(QStringLiteral("Der Download ist größer als erlaubt (%1 MB).")
                         .arg(maxBytes / (1024 * 1024)));
            else if (ziel.write(block.constData(), n) != n)
                ende(QStringLiteral("Der Download kann nicht gespeichert werden: ") +
                     ziel.errorString());
        }
    };
    QObject::connect(antwort, &QNetworkReply::readyRead, &schleife, [&] {
        still.restart();
        schreibeVorhandenes();
    });
    QObject::connect(antwort, &QNetworkReply::downloadProgress, &schleife,
                     [&](qint64 empfangen, qint64 gesamt) {
                         if (fortschritt && !fortschritt(empfangen, gesamt))
                             ende(QStringLiteral("Der Download wurde abgebrochen."));
                     });
    QObject::connect(antwort, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &schleife, [&] {
        if (still.elapsed() > stilleMs)
            ende(QStringLiteral("Der Server hat %1 s lang keine Daten geschickt.")
                     .arg(stilleMs / 1000.0));
    });
    tick.start(50);
    if (!antwort->isFinished())
        schleife.exec();
    tick.stop();
    // Data may still wait in the reply when finished comes. They are written before Ok is decided,
    // so that a failed last write counts. After a failure ziel can hold earlier blocks, which the
    // caller must not take for the whole document.
    if (antwort->error() == QNetworkReply::NoError)
        schreibeVorhandenes(); // what came with the end
    UebernimmKopf(*antwort, ergebnis);
    ergebnis.Ok = ergebnis.Fehler.isEmpty() && antwort->error() == QNetworkReply::NoError &&
                  ergebnis.Status > 0 && ergebnis.Status < 400;
    delete antwort;
    return ergebnis;
}

QStringList AntwortZeilen(const THttpErgebnis& ergebnis)
{
    if (!ergebnis.Dokument.isEmpty() && ergebnis.Art.startsWith(QLatin1String("text/"))) {
        QString text = QString::fromUtf8(ergebnis.Dokument);
        // The pair goes first; otherwise CR LF would become two line ends and put an empty line
        // between the lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList zeilen = text.split(QLatin1Char('\n'));
        // Drops only the empty piece behind the closing line end: "OK" plus a line end gives one
        // line, while a blank line before it stays.
        if (!zeilen.isEmpty() && zeilen.last().isEmpty())
            zeilen.removeLast();
        return zeilen;
    }
    // Both branches below end with exactly two lines, so code that reads the second line finds
    // one.
    QStringList zeilen{
        QStringLiteral("StatusCode = %1 (%2)").arg(ergebnis.Status).arg(ergebnis.Grund)};
    if (ergebnis.Dokument.isEmpty())
        zeilen << QStringLiteral("No document received.");
    else
        zeilen << QStringLiteral("Content type is ") + ergebnis.Art;
    return zeilen;
}
