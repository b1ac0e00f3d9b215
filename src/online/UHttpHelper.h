// The client of the online race server. Every exchange is one POST of a multipart/form-data
// body with the parts "sessionname", "id", "eventname", "private", "option" and "files" to the
// server's request script; the answer is lines of text whose second line is "OK" or "NOK".
// On top of that request the helper offers the operations of the online link (web folders,
// event, file and design upload, command lists, start and stop notices) and the scan of a
// design's pages for value placeholders.
//
// The request address is https to the host "http-" + the design's base link; plain http is
// used only for a loopback host (a test or local server) and refused for any other.
//
// Threading: used from the window thread (set-up page, notices) and from the online send
// thread. One request at a time: Sperre() is held from building a body to the end of reading
// the reply lines; a caller that reads the reply lines after an operation holds it across both.
// Requests block the calling thread in a local event loop (its own network manager per
// request). A thread may name a stop flag (SetzeAbbruchFlag): a request of that thread ends
// within a few milliseconds once the flag is set, as a failed request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <utility>

class THttpHelper
{
public:
    static constexpr const char* Boundary = "1234567890AaBbCcDdEeFfGgHhIiJjKkxxxxx";
    static constexpr const char* AnfragePfad = "/_system/request/lwrequester.php";
    // Total and per-file limits of a design upload, in bytes.
    static constexpr qint64 MaxGesamt = 500000;
    static constexpr qint64 MaxDatei = 50000;

    THttpHelper();
    ~THttpHelper();
    THttpHelper(const THttpHelper&) = delete;
    THttpHelper& operator=(const THttpHelper&) = delete;

    // Part values; every request sends all of them as last set.
    QString sessionname;
    QString eventname;
    int privat = 0;
    QString option;

    // The request address from a design's base link (host name, optional port, no scheme).
    void SetzeAnfrageAdresse(const QString& baseLink);
    // Sets the address directly (tests point it at a loopback server).
    void SetzeAnfrageUrl(const QUrl& url) { m_Url = url; }
    QUrl AnfrageUrl() const { return m_Url; }
    // The browser link of "baseLink/..." text: https, or http for a loopback host.
    static QString BrowserLink(const QString& text);
    static bool IstLoopback(const QString& host);

    // Milliseconds a request may take in all before it counts as failed.
    int ZeitLimitMs = 30000;
    // Milliseconds the start and stop notices may take.
    int MeldungZeitLimitMs = 3000;

    std::recursive_mutex& Sperre() { return m_Sperre; }
    // A copy of the reply lines of the last request (takes the lock).
    QStringList Antwort();
    // The HTTP status of the last request; 0 when no answer came (refused, timed out, stopped).
    int LetzterStatus() const { return m_Status.load(); }
    // Placeholder names of the design pages scanned so far, and their highest slot digit.
    QStringList Platzhalter;
    int HoechsteSlotZiffer = 0;

    // The request of the calling thread ends once *flag is true (nullptr: none).
    static void SetzeAbbruchFlag(const std::atomic<bool>* flag);

    // Builds and posts one request: `dateiName` names the file part ("temp.txt" when empty),
    // `liste` (may be null) its lines, `dateiPfad` (may be empty) the file whose bytes it
    // carries. True when the server answered without an HTTP error; the reply lines then hold
    // its document.
    bool SendeAnfrage(int id, const QString& dateiName, const QStringList* liste,
                      const QString& dateiPfad, int zeitLimitMs = -1);
    // A multipart body: the parts in this order (name, value; line breaks in values become
    // blanks), then the file part ("temp.txt" when dateiName is empty) with `inhalt`.
    static QByteArray BaueMultipart(const QList<std::pair<QByteArray, QString>>& parts,
                                    const QString& dateiName, const QByteArray& inhalt);
    // The request body, byte for byte, for these values.
    static QByteArray BaueAnfrage(const QString& sessionname, int id, const QString& eventname,
                                  int privat, const QString& option, const QString& dateiName,
                                  const QByteArray& inhalt);

    bool HoleWebVerzeichnisse(QString& oeffentlich, QString& privatOrdner);
    bool LegeWebVerzeichnisAn(QString& name, QString& zweiterWert);
    bool LegeEventAn(const QString& event, bool privatEvent, int tage);
    bool LadeDateiHoch(const QString& dateiPfad, const QString& dateiName);
    bool SendeBefehlsliste(const QStringList& liste, int zeitLimitMs = -1);
    void MeldeOnlineStart();
    void MeldeOnlineEnde();
    bool LadeDesignHoch(const QString& ordner);
    // Adds the placeholders of one page. False (with a German text) at an id that is no
    // placeholder: shorter than three characters or without a digit before its last one.
    bool SucheIds(const QString& datei, QString& fehler);

private:
    bool IstOK() const;

    std::recursive_mutex m_Sperre;
    QUrl m_Url;
    QStringList m_Antwort;
    std::atomic<int> m_Status{0};
};

// The program-wide helper; created at start, freed at the end (main thread).
extern THttpHelper* HttpHelper;
void ErzeugeHttpHelper();
void FreigebeHttpHelper();
