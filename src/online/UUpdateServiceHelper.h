// The client of the update service: lists of add-ons, race screens, theme packages and
// program updates, the list of makers, download reports, and downloads of packages and
// previews.
//
// Requests are POSTs of a multipart/form-data body with the parts "id", "uploadtyp",
// "searchstr", "entwickler", "rennbahntyp" and the empty file part "temp.txt" to
// "/UpdateService/_system/request/lwrequester.php"; ids 1 item list, 2 makers, 3 download
// report. List answers are XML (the first line dropped, the rest joined, read as ISO-8859-1)
// whose root holds one "uploadService" element per item.
//
// The server is https; plain http is used only for a loopback host (a test or local server).
// Its address is the setting "UpdateServer" under the program's settings key.
//
// Threading: main thread only. Requests block in a local event loop.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One listed item of the update service.
struct TUploadSet
{
    QString name;
    QString onlinedir;
    QString beschreibung;
    QString version;
    QString build;
    QString entwickler;
    QString info;
    QString moreinfo;
    QString rennbahn;
    QString typ;
    QString abbuild; // program updates: the lowest program build they apply to
    // Set by the window from the item's state.
    QString Status;
    QColor Farbe = Qt::white;
    bool Installiert = false;
    bool Installierbar = false;
    QString Vorschau; // an HTML picture tag or empty
};

class TServiceHelper
{
public:
    static constexpr const char* AnfragePfad = "/UpdateService/_system/request/lwrequester.php";
    static constexpr const char* StandardServer = "https://update.lapwerk-zt.de";

    TServiceHelper();
    ~TServiceHelper();
    TServiceHelper(const TServiceHelper&) = delete;
    TServiceHelper& operator=(const TServiceHelper&) = delete;

    // The server's root ("https://host[:port]"): the one set here (tests point it at a loopback
    // server), else the setting, else StandardServer.
    void SetzeServer(const QUrl& server) { m_Server = server; }
    QUrl Server() const;
    // An address below the server's root; blanks go out as "%20".
    QUrl Adresse(const QString& pfad) const;
    // "/UpdateService/<typ>/<name>/<name>.zip" and ".../Vorschau.jpg".
    static QString PaketPfad(const QString& typ, const QString& name);
    static QString VorschauPfad(const QString& typ, const QString& name);
    // The list's rich text for a downloaded preview picture, shown 50 pixels wide. The file is
    // replaced by a copy read at the size it is shown (LeseBildDatei), so the text never
    // decodes the file as the server sent it; empty (and the file removed) when it cannot be
    // read or claims a picture too large to decode.
    static QString VorschauHtml(const QString& bild);

    // Request values.
    QString uploadtyp;
    QString searchstr;
    QString entwickler;
    QString rennbahntyp;

    QStringList Antwort;     // reply lines of the last request
    QByteArray Dokument;     // its text document as received (empty for other content)
    int Status = -1;         // HTTP status of the last request; -1 when it brought no document
    int ZeitLimitMs = 60000; // a list request in all
    // A download fails when no data came for this long, however long it takes in all.
    int StilleLimitMs = 30000;
    // Called for every received block of a download (bytes so far, total or -1); false
    // cancels the download.
    std::function<bool(qint64, qint64)> Fortschritt;
    // The program's build (HoleProgrammVersion); tests put their own in place.
    std::function<int()> ProgrammBuild;

    // The listed items, in answer order; the first of two with the same type and name kept.
    std::vector<std::unique_ptr<TUploadSet>> Items;

    bool SendRequest(int id);
    // Reads the item list; an XML error is shown. "LwUpdate" items are listed only when
    // abbuild <= program build <= build.
    bool GetUploadList(const QString& typ, const QString& suche, const QString& hersteller,
                       const QString& rennbahnTyp);
    // "Alle" followed by the makers of the answer.
    bool GetEntwicklerList(QStringList& hersteller);
    bool ReportDownload(const QString& name);
    // GET of the address into the file; false for a failed request, an answer without body or a
    // "text/" answer (an error page). The document is streamed to a temporary file beside the
    // target, which replaces the target only when complete; a download larger than the ZIP
    // limit (TZipGrenzen) is refused. The target's extension follows an image answer (gif, jpg,
    // bmp): `ziel` is updated.
    bool DownloadFile(const QString& pfad, QString& ziel);

    // Parses an item-list answer document; false with a German text of what is wrong, the
    // listed items left as they were.
    bool LeseItems(const QByteArray& dokument, QString& fehler);

private:
    QByteArray BaueAnfrage(int id) const;
    QUrl m_Server;
};

// The program-wide helper; created at start, freed at the end (main thread).
extern TServiceHelper* ServiceHelper;
void ErzeugeServiceHelper();
void FreigebeServiceHelper();
