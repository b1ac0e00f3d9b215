#include "online/UHttpAnfrage.h"

#include "online/UHttpHelper.h"

#include <QElapsedTimer>
#include <QEventLoop>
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

THttpErgebnis FuehreHttpAus(const QUrl& url, bool post, const QByteArray& inhaltsArt,
                            const QByteArray& body, int zeitLimitMs,
                            const std::atomic<bool>* abbruch,
                            const std::function<void(qint64, qint64)>& fortschritt)
{
    THttpErgebnis ergebnis;
    if (!IstErlaubteHttpUrl(url))
        return ergebnis;
    QNetworkAccessManager netz;
    netz.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest anfrage(url);
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    anfrage.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    anfrage.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    anfrage.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    anfrage.setRawHeader("Accept-Encoding", "identity");
    anfrage.setRawHeader("Cache-Control", "no-cache");
    anfrage.setRawHeader("Pragma", "no-cache");
    anfrage.setRawHeader("Connection", "Keep-Alive");
    if (post)
        anfrage.setHeader(QNetworkRequest::ContentTypeHeader, inhaltsArt);

    QEventLoop schleife;
    QNetworkReply* antwort = post ? netz.post(anfrage, body) : netz.get(anfrage);
    QObject::connect(antwort, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    if (fortschritt)
        QObject::connect(antwort, &QNetworkReply::downloadProgress, &schleife,
                         [&](qint64 empfangen, qint64 gesamt) { fortschritt(empfangen, gesamt); });
    QElapsedTimer uhr;
    uhr.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &schleife, [&] {
        if (uhr.elapsed() > zeitLimitMs || (abbruch && abbruch->load()))
            antwort->abort();
    });
    tick.start(10);
    if (!antwort->isFinished())
        schleife.exec();
    tick.stop();
    ergebnis.Status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ergebnis.Grund = antwort->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    ergebnis.Art = antwort->header(QNetworkRequest::ContentTypeHeader).toString();
    ergebnis.Ok =
        antwort->error() == QNetworkReply::NoError && ergebnis.Status > 0 && ergebnis.Status < 400;
    if (ergebnis.Ok)
        ergebnis.Dokument = antwort->readAll();
    delete antwort;
    return ergebnis;
}

QStringList AntwortZeilen(const THttpErgebnis& ergebnis)
{
    if (!ergebnis.Dokument.isEmpty() && ergebnis.Art.startsWith(QLatin1String("text/"))) {
        QString text = QString::fromUtf8(ergebnis.Dokument);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList zeilen = text.split(QLatin1Char('\n'));
        if (!zeilen.isEmpty() && zeilen.last().isEmpty())
            zeilen.removeLast();
        return zeilen;
    }
    QStringList zeilen{
        QStringLiteral("StatusCode = %1 (%2)").arg(ergebnis.Status).arg(ergebnis.Grund)};
    if (ergebnis.Dokument.isEmpty())
        zeilen << QStringLiteral("No document received.");
    else
        zeilen << QStringLiteral("Content type is ") + ergebnis.Art;
    return zeilen;
}
