/*
 * Builds the requests to the update server, waits for the answers and turns them into a list of
 * items, a list of makers or a file on disk. The list and report methods put their values in the
 * four request fields, SendRequest sends these and leaves the result in Status, Antwort and
 * Dokument, and LeseItems fills Items from the document. Fields, reply and Items are shared, so a
 * caller must take what it needs before the next request. DownloadFile also sets Antwort and
 * Status but streams the body to disk and leaves Dokument as it was.
 */
#include "online/UUpdateServiceHelper.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UDateiUtils.h"
#include "core/URegHelper.h"
#include "core/USystemVersion.h"
#include "core/UXmlLeseFehler.h"
#include "online/UHttpAnfrage.h"
#include "online/UHttpHelper.h"
#include "online/UZipPaket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <pugixml.hpp>

TServiceHelper* ServiceHelper = nullptr;

TServiceHelper::TServiceHelper()
{
    // The build is fetched when a list of program updates is read, not here, so a test can replace
    // the function after construction. It counts as 0 if HoleProgrammVersion leaves it unset.
    ProgrammBuild = [] {
        int build = 0;
        QString text;
        HoleProgrammVersion(build, text);
        return build;
    };
}

TServiceHelper::~TServiceHelper() = default;

QUrl TServiceHelper::Server() const
{
    if (!m_Server.isEmpty())
        return m_Server;
    // Looked up anew for each address, so this object need not be told of a changed setting.
    const QString server = RegLeseString(RegKeyEinstellungen, QStringLiteral("UpdateServer"));
    return QUrl(server.isEmpty() ? QString::fromLatin1(StandardServer) : server);
}

QUrl TServiceHelper::Adresse(const QString& pfad) const
{
    QUrl url = Server();
    // setPath replaces a path that the setting may carry, so `pfad` counts from the server's root
    // and needs its leading slash. It is plain text: a "%" in it goes out as "%25", so it must not
    // be encoded beforehand.
    url.setPath(pfad); // QUrl sends a blank as "%20"
    return url;
}

QString TServiceHelper::PaketPfad(const QString& typ, const QString& name)
{
    // The name serves as folder and as file: "AddOn" and "Uhr" give
    // "/UpdateService/AddOn/Uhr/Uhr.zip".
    return QStringLiteral("/UpdateService/") + typ + QLatin1Char('/') + name + QLatin1Char('/') +
           name + QStringLiteral(".zip");
}

QString TServiceHelper::VorschauPfad(const QString& typ, const QString& name)
{
    return QStringLiteral("/UpdateService/") + typ + QLatin1Char('/') + name +
           QStringLiteral("/Vorschau.jpg");
}

QString TServiceHelper::VorschauHtml(const QString& bild)
{
    const QImage klein = LeseBildDatei(bild, QSize(50, 400));
    // The small picture is written over the download as JPEG, whatever the file's ending says.
    if (klein.isNull() || !SchreibeJPEG(klein, bild)) {
        QFile::remove(bild);
        return {};
    }
    return QStringLiteral("<IMG src=\"file://%1\" align=\"top\" width=\"50\">").arg(bild);
}

QByteArray TServiceHelper::BaueAnfrage(int id) const
{
    // Takes the request fields as they stand, so a caller must set or clear all four first, or a
    // value of the request before goes out again.
    return THttpHelper::BaueMultipart({{"id", QString::number(id)},
                                       {"uploadtyp", uploadtyp},
                                       {"searchstr", searchstr},
                                       {"entwickler", entwickler},
                                       {"rennbahntyp", rennbahntyp}},
                                      QString(), QByteArray());
}

bool TServiceHelper::SendRequest(int id)
{
    // Cleared first, so that after a failure no lines or document of an earlier request are taken
    // for this one's.
    Antwort.clear();
    Dokument.clear();
    const THttpErgebnis e =
        FuehreHttpAus(Adresse(QLatin1String(AnfragePfad)), true,
                      QByteArrayLiteral("multipart/form-data;boundary=") + THttpHelper::Boundary,
                      BaueAnfrage(id), ZeitLimitMs);
    Status = e.Status;
    if (!e.Ok) {
        Antwort << QStringLiteral("Failed !") << QStringLiteral("StatusCode   = %1").arg(Status);
        if (!e.Fehler.isEmpty())
            Antwort << e.Fehler;
        return false;
    }
    Antwort = AntwortZeilen(e);
    // An answer that is not text still counts as a success, with Dokument empty; the list methods
    // then fail in LeseItems, while a download report is content with it.
    Dokument = e.Art.startsWith(QLatin1String("text/")) ? e.Dokument : QByteArray();
    if (e.Dokument.isEmpty()) {
        Status = -1;
        return false;
    }
    return true;
}

bool TServiceHelper::LeseItems(const QByteArray& dokument, QString& fehler)
{
    // The lines after the first, joined, as the service wrote them (ISO-8859-1).
    const qsizetype ende = dokument.indexOf('\n');
    // An answer without a line break leaves just the declaration added below, which pugixml
    // rejects for want of a root element, so it ends as a read error and not as an empty list.
    QByteArray text = ende < 0 ? QByteArray() : dokument.mid(ende + 1);
    text.replace("\r", "").replace("\n", "");
    text.prepend("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    pugi::xml_document dok;
    const pugi::xml_parse_result r = dok.load_buffer(text.constData(), size_t(text.size()),
                                                     pugi::parse_default, pugi::encoding_latin1);
    if (!r) {
        fehler = QStringLiteral("Die Liste des Update-Service kann nicht gelesen werden:\n") +
                 XmlLeseFehlerText(r, text);
        return false;
    }
    // Emptied only once the document has parsed, so a broken answer keeps the old list. From here
    // on, pointers to the old items are invalid.
    Items.clear();
    const int programm =
        uploadtyp == QLatin1String("LwUpdate") && ProgrammBuild ? ProgrammBuild() : 0;
    for (pugi::xml_node n : dok.document_element().children("uploadService")) {
        auto item = std::make_unique<TUploadSet>();
        const std::pair<const char*, QString*> felder[] = {{"name", &item->name},
                                                           {"onlinedir", &item->onlinedir},
                                                           {"beschreibung", &item->beschreibung},
                                                           {"version", &item->version},
                                                           {"build", &item->build},
                                                           {"entwickler", &item->entwickler},
                                                           {"info", &item->info},
                                                           {"moreinfo", &item->moreinfo},
                                                           {"rennbahn", &item->rennbahn},
                                                           {"typ", &item->typ},
                                                           {"abbuild", &item->abbuild}};
        // pugixml hands out UTF-8 whatever the document's encoding was; a missing attribute gives
        // an empty text.
        for (const auto& [name, feld] : felder)
            *feld = QString::fromUtf8(n.attribute(name).value());
        if (item->typ == QLatin1String("LwUpdate")) {
            bool zahl = false;
            const int build = item->build.toInt(&zahl);
            // With program build 120, an item of build 125 and abbuild 110 stays; build 115 is too
            // old, abbuild 121 needs a newer program, and a build that is no number drops the
            // item. An empty abbuild counts as 0 and sets no lower limit.
            if (!zahl || build < programm || item->abbuild.toInt() > programm)
                continue;
        }
        bool doppelt = false;
        for (const auto& da : Items)
            doppelt = doppelt || (da->typ == item->typ && da->name == item->name);
        if (!doppelt)
            Items.push_back(std::move(item));
    }
    return true;
}

bool TServiceHelper::GetUploadList(const QString& typ, const QString& suche,
                                   const QString& hersteller, const QString& rennbahnTyp)
{
    uploadtyp = typ;
    searchstr = suche;
    entwickler = hersteller;
    rennbahntyp = rennbahnTyp;
    // A failed request shows no message; its reason is in Antwort, and Items still holds the
    // earlier list.
    if (!SendRequest(1))
        return false;
    QString fehler;
    if (!LeseItems(Dokument, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    return true;
}

bool TServiceHelper::GetEntwicklerList(QStringList& hersteller)
{
    // "Alle" is there even when the request fails, so the choice is not empty.
    hersteller = QStringList{QStringLiteral("Alle")};
    uploadtyp = QStringLiteral("AddOn");
    searchstr.clear();
    entwickler.clear();
    rennbahntyp.clear();
    if (!SendRequest(2))
        return false;
    QString fehler;
    if (!LeseItems(Dokument, fehler))
        return false;
    for (const auto& item : Items)
        hersteller << item->entwickler;
    // Items served as a work area here, so a list fetched before by GetUploadList is gone after
    // this call.
    Items.clear();
    return true;
}

bool TServiceHelper::ReportDownload(const QString& name)
{
    uploadtyp = QStringLiteral("AddOn");
    searchstr = name;
    entwickler.clear();
    rennbahntyp.clear();
    return SendRequest(3);
}

bool TServiceHelper::DownloadFile(const QString& pfad, QString& ziel)
{
    Antwort.clear();
    // The document goes to a temporary file beside the target as it comes, and takes the
    // target's place only when it is complete.
    QDir().mkpath(QFileInfo(ziel).path());
    // In the target's own folder, so that the rename below stays within one file system and can
    // replace the target in one step. A folder that mkpath could not create shows up as a failed
    // open.
    QTemporaryFile datei(QFileInfo(ziel).path() + QStringLiteral("/.download-XXXXXX"));
    if (!datei.open()) {
        Antwort << QStringLiteral("Error opening file: ") + datei.errorString();
        Status = -1;
        return false;
    }
    const qint64 max = TZipGrenzen::AusEinstellungen().MaxBytes + TZipGrenzen::MB;
    const THttpErgebnis e = LadeHttpHerunter(Adresse(pfad), datei, StilleLimitMs, max, Fortschritt);
    Status = e.Status;
    if (!e.Ok) {
        Antwort << QStringLiteral("Failed !") << QStringLiteral("StatusCode   = %1").arg(Status);
        if (!e.Fehler.isEmpty())
            Antwort << e.Fehler;
        return false;
    }
    THttpErgebnis kopf = e;
    if (e.Art.startsWith(QLatin1String("text/"))) {
        // An error page: its first lines are the reply lines.
        datei.seek(0);
        kopf.Dokument = datei.read(64 * 1024);
    } else if (e.Bytes > 0) {
        kopf.Dokument = QByteArrayLiteral("-");
    }
    Antwort = AntwortZeilen(kopf);
    if (e.Bytes == 0 || e.Art.startsWith(QLatin1String("text/")))
        return false;
    const std::pair<const char*, const char*> bilder[] = {
        {"image/gif", "gif"}, {"image/jpeg", "jpg"}, {"image/bmp", "bmp"}};
    for (const auto& [art, endung] : bilder)
        if (e.Art.startsWith(QLatin1String(art))) {
            const qsizetype punkt = ziel.lastIndexOf(QLatin1Char('.'));
            const qsizetype schraeg = ziel.lastIndexOf(QLatin1Char('/'));
            // "x/Vorschau.jpg" answered as image/gif becomes "x/Vorschau.gif". A dot before the
            // last slash belongs to a folder, so "a.b/bild" gets the ending appended. The caller
            // must go on with the changed `ziel`.
            ziel = (punkt > schraeg ? ziel.left(punkt) : ziel) + QLatin1Char('.') +
                   QLatin1String(endung);
        }
    // Cleared so that an error left by an earlier call is not taken for the cause. std::rename
    // replaces an existing target, which QFile::rename refuses to do.
    errno = 0;
    if (!datei.flush() || std::rename(QFile::encodeName(datei.fileName()).constData(),
                                      QFile::encodeName(ziel).constData()) != 0) {
        Antwort << QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                       .arg(ziel, SchreibFehlerGrund(datei));
        return false;
    }
    // Until here the temporary file deletes itself, so the failing returns above leave no partial
    // file and an older target as it was.
    datei.setAutoRemove(false);
    datei.close();
    // QTemporaryFile creates its file for the owner alone; a download is an ordinary file.
    QFile::setPermissions(ziel, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

void ErzeugeServiceHelper()
{
    // A second call replaces the helper, and pointers kept to the old one become invalid.
    delete ServiceHelper;
    ServiceHelper = new TServiceHelper;
}

void FreigebeServiceHelper()
{
    delete ServiceHelper;
    // Reset so that a second call deletes nothing.
    ServiceHelper = nullptr;
}
