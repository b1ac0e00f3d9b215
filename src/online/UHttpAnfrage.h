// One blocking HTTP request as the online and update helpers make it: no proxy, no cached
// copies, no compressed answers, "Keep-Alive", redirections followed only where they stay as
// safe, a time limit and an optional stop flag looked at on a short tick.
//
// Threading: any thread; the caller's thread runs a local event loop until the answer is in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QIODevice;

#include <atomic>
#include <functional>

struct THttpErgebnis
{
    bool Ok = false; // answered without network error and with a status below 400
    int Status = 0;  // HTTP status; 0 when no answer came
    QString Grund;   // reason phrase
    QString Art;     // content type
    QByteArray Dokument;
    qint64 Bytes = 0; // downloads: the bytes written
    QString Fehler;   // why it ended early (German), empty otherwise
};

// https, or plain http to a loopback host.
bool IstErlaubteHttpUrl(const QUrl& url);

// A request's answer is kept in memory whole; one longer than this is cut off and the request
// fails (downloads go to a file and have limits of their own).
inline constexpr qint64 HttpAntwortMax = 16 * 1024 * 1024;

// POSTs `body` with the content type (or GETs when `post` is false) and returns the answer.
// `fortschritt` (may be empty) gets the bytes received so far and the total (-1 unknown).
THttpErgebnis FuehreHttpAus(const QUrl& url, bool post, const QByteArray& inhaltsArt,
                            const QByteArray& body, int zeitLimitMs,
                            const std::atomic<bool>* abbruch = nullptr,
                            const std::function<void(qint64, qint64)>& fortschritt = {});

// Downloads: the most the reply keeps unread, and the block written to the target at a time.
inline constexpr qint64 HttpLesePuffer = 256 * 1024;
inline constexpr qsizetype HttpSchreibBlock = 64 * 1024;

// GETs the address into `ziel` block by block as the data come, never holding the document
// (at most HttpLesePuffer of it waits in memory).
// Ends as failed when no data came for `stilleMs` (however long the whole transfer takes),
// when more than `maxBytes` came (0: no limit), or when `fortschritt` (bytes so far, total or
// -1) returns false.
THttpErgebnis LadeHttpHerunter(const QUrl& url, QIODevice& ziel, int stilleMs, qint64 maxBytes,
                               const std::function<bool(qint64, qint64)>& fortschritt = {});

// The reply lines of an answered request: the lines of a "text/" document; else
// "StatusCode = <status> (<reason>)" and "Content type is <type>" or "No document received.".
QStringList AntwortZeilen(const THttpErgebnis& ergebnis);
