// Test fixture: an HTTP server on 127.0.0.1 (a free port) that keeps every request it gets,
// raw, and answers each with the next queued answer (or the default answer). It lives on the
// thread that created it and serves while that thread runs its event loop (a request made on
// the same thread serves it from the request's own local loop).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

struct TTestAntwort
{
    int Status = 200;
    QByteArray Art = "text/html";
    QByteArray Inhalt = "\r\nOK\r\n";
    bool Haengen = false; // read the request, never answer
    // > 0: the body goes in eight parts, one every TeilMs milliseconds.
    int TeilMs = 0;
    // >= 0: only this many bytes of the body are sent, then nothing more (the connection stays).
    qsizetype StockenNach = -1;
};

struct TTestAnfrage
{
    QByteArray Kopf; // request line and headers
    QByteArray Body;
    // The value of one form part ("id", "option" ...) or the file part's content ("files").
    QByteArray Part(const QByteArray& name) const;
    QByteArray DateiName() const;
};

class TLoopbackServer : public QObject
{
    Q_OBJECT
public:
    TLoopbackServer();
    // Connections still open (an answer that stalls) go first: their handlers use the members.
    ~TLoopbackServer() override;
    QUrl Url() const;
    quint16 Port() const { return m_Server.serverPort(); }

    void StelleAn(const TTestAntwort& antwort);
    TTestAntwort Standard;
    // When set, answers every request (after the queued answers are used up).
    std::function<TTestAntwort(const TTestAnfrage&)> Beantworter;

    QList<TTestAnfrage> Anfragen() const;
    int Anzahl() const;

private:
    void Neu();
    QTcpServer m_Server;
    mutable QMutex m_Sperre;
    QList<TTestAnfrage> m_Anfragen;
    QList<TTestAntwort> m_Warteschlange;
    QHash<QObject*, QByteArray> m_Puffer; // what each connection sent so far
};
