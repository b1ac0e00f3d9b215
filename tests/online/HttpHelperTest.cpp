// The online request: the body byte for byte, the answer lines, the operations against a
// loopback server, the design upload's checks and the placeholder scan.
#include "OnlineUmgebung.h"

#include "common/LogUmleitung.h"
#include "online/UHttpAnfrage.h"
#include "online/UHttpHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a helper pointed at its own loopback server, and log files in a folder of its
// own.
class HttpHelper : public ::testing::Test
{
protected:
    void SetUp() override { Helper.SetzeAnfrageUrl(Server.Url()); }

    QTemporaryDir Ordner;
    // Declared after the folder because it takes the folder's path. Members are destroyed in
    // reverse order, so it is gone before the folder is removed.
    TLogUmleitung Log{Ordner.path()};
    TLoopbackServer Server;
    THttpHelper Helper;

    QByteArray OnlineLog() const
    {
        return LiesLogDatei(Ordner.filePath(QStringLiteral("LogOnline.txt")));
    }
};

} // namespace

TEST(HttpAnfrage, BodyByteForByte)
{
    const QByteArray b = "1234567890AaBbCcDdEeFfGgHhIiJjKkxxxxx";
    // The expected body is spelled out in full because its oddities count: two line breaks before
    // the first boundary, a part for each value even when it is empty, and no line break after the
    // closing dashes.
    const QByteArray erwartet =
        "\r\n\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"sessionname\"\r\n\r\nXvyd34\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"id\"\r\n\r\n5\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"eventname\"\r\n\r\n\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"private\"\r\n\r\n0\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"option\"\r\n\r\n\r\n--" + b + "\r\n" +
        "Content-Disposition: form-data; name=\"files\"; filename=\"temp.txt\"\r\n" +
        "Content-Type: text/plain\r\n\r\n" + "\r\n--" + b + "--";
    // An empty file name is replaced by temp.txt, so the files part exists even when there is
    // nothing to upload.
    EXPECT_EQ(THttpHelper::BaueAnfrage(QStringLiteral("Xvyd34"), 5, QString(), 0, QString(),
                                       QString(), QByteArray()),
              erwartet);
    // A line break in a value would end its part early: it goes as a blank.
    EXPECT_TRUE(THttpHelper::BaueAnfrage(QStringLiteral("a"), 6, QStringLiteral("Cup\r\n--x"), 1,
                                         QStringLiteral("10"), QString(), QByteArray())
                    .contains("name=\"eventname\"\r\n\r\nCup  --x\r\n"));
}

TEST(HttpAnfrage, AddressIsHttpsExceptOnLoopback)
{
    THttpHelper h;
    // A public host gets https and the prefix "http-". The loopback address below keeps its port,
    // stays on plain http and gets no prefix, which is what lets these tests talk to a local
    // server.
    h.SetzeAnfrageAdresse(QStringLiteral("rennen.example.org"));
    EXPECT_EQ(h.AnfrageUrl().toString(),
              QStringLiteral("https://http-rennen.example.org/_system/request/lwrequester.php"));
    h.SetzeAnfrageAdresse(QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(h.AnfrageUrl().toString(),
              QStringLiteral("http://127.0.0.1:8080/_system/request/lwrequester.php"));
    // The link for the browser gets https too, but not the "http-" prefix of the request address.
    EXPECT_EQ(THttpHelper::BrowserLink(QStringLiteral("rennen.example.org/abc")),
              QStringLiteral("https://rennen.example.org/abc"));
}

TEST_F(HttpHelper, RequestWithoutFileCarriesAnEmptyTempTxtAndTheValues)
{
    Helper.sessionname = QStringLiteral("Xvyd34");
    QString pub, priv;
    // The second line of the answer is the status; the two names follow it in lines three and
    // four. The first line is not judged.
    Server.StelleAn({200, "text/html", "Kopf\r\nOK\r\nmeinrennen\r\nmeinrennen_p\r\n"});
    ASSERT_TRUE(Helper.HoleWebVerzeichnisse(pub, priv));
    EXPECT_EQ(pub, QStringLiteral("meinrennen"));
    EXPECT_EQ(priv, QStringLiteral("meinrennen_p"));
    // value(0) yields an empty entry when nothing arrived, so the checks below fail instead of
    // reading past the list.
    const TTestAnfrage a = Server.Anfragen().value(0);
    EXPECT_TRUE(a.Kopf.startsWith("POST /_system/request/lwrequester.php HTTP/1.1"));
    EXPECT_TRUE(a.Kopf.contains("multipart/form-data;boundary=1234567890AaBbCcDdEeFfGgHhIiJjKkx"
                                "xxxx"));
    // The request asks for an answer that is not packed. The header is lowered first because the
    // case of header names carries no meaning.
    EXPECT_TRUE(a.Kopf.toLower().contains("accept-encoding: identity"));
    EXPECT_EQ(a.Body, THttpHelper::BaueAnfrage(QStringLiteral("Xvyd34"), 5, QString(), 0, QString(),
                                               QString(), QByteArray()));
    EXPECT_EQ(a.DateiName(), QByteArray("temp.txt"));
    EXPECT_EQ(a.Part("files"), QByteArray());
}

TEST_F(HttpHelper, AnswersDecideEachOperation)
{
    // Each answer is given to two operations that read it differently. NOK in the second line is a
    // success without names for the folder request, but a failure for the event request. The
    // status must match exactly, so "OK " with its blank fails both, while bare line feeds are
    // accepted as line ends.
    const struct
    {
        const char* name;
        TTestAntwort antwort;
        bool ordner;       // result of the folder-name request
        bool event;        // result of the event request
        const char* zeile; // a reply line there must be
    } faelle[] = {
        {"folder names refused: no folder yet",
         {200, "text/plain", "x\r\nNOK\r\n"},
         true,
         false,
         "NOK"},
        {"first line OK, second NOK", {200, "text/html", "OK\r\nNOK\r\n"}, true, false, "NOK"},
        {"status with a trailing blank", {200, "text/html", "x\r\nOK \r\n"}, false, false, "OK "},
        {"one line only", {200, "text/html", "OK"}, false, false, "OK"},
        {"plain OK", {200, "text/html", "x\nOK\n"}, true, true, "OK"},
        {"HTTP error", {404, "text/html", "fehlt"}, false, false, "StatusCode   = 404"},
        {"not a text", {200, "image/png", "PNG"}, false, false, "Content type is image/png"},
        {"no document", {200, "text/html", ""}, false, false, "No document received."},
    };
    for (const auto& f : faelle) {
        // Both names start with an old value to prove that the call empties them, also when it
        // fails.
        QString pub = QStringLiteral("alt"), priv = QStringLiteral("alt");
        Server.StelleAn(f.antwort);
        EXPECT_EQ(Helper.HoleWebVerzeichnisse(pub, priv), f.ordner) << f.name;
        EXPECT_TRUE(pub.isEmpty() && priv.isEmpty()) << f.name;
        // A queued answer serves one request, so it is queued again for the second operation.
        Server.StelleAn(f.antwort);
        EXPECT_EQ(Helper.LegeEventAn(QStringLiteral("Cup"), true, 20), f.event) << f.name;
        // The reply lines belong to the latest request, here the event request.
        EXPECT_TRUE(Helper.Antwort().contains(QLatin1String(f.zeile)))
            << f.name << ": " << Helper.Antwort().join(QLatin1Char('|')).toStdString();
    }
    // The failed request is logged whether or not online logging is on.
    EXPECT_TRUE(OnlineLog().contains("ID=5  StatusCode=404  Filename: temp.txt"));
    // The last request is the event request of the last case: true went out as "1" and 20 as the
    // option.
    const TTestAnfrage event = Server.Anfragen().last();
    EXPECT_EQ(event.Part("id"), QByteArray("6"));
    EXPECT_EQ(event.Part("eventname"), QByteArray("Cup"));
    EXPECT_EQ(event.Part("private"), QByteArray("1"));
    EXPECT_EQ(event.Part("option"), QByteArray("20"));
}

TEST_F(HttpHelper, OperationsSendTheirIdsValuesAndFiles)
{
    // The name goes both ways: the wish is sent as the session name, and the third and fourth
    // lines of the answer give the names back.
    QString name = QStringLiteral("gewuenscht"), zweiter;
    Server.StelleAn({200, "text/html", "x\r\nOK\r\ngewuenscht\r\nzweit\r\n"});
    ASSERT_TRUE(Helper.LegeWebVerzeichnisAn(name, zweiter));
    EXPECT_EQ(zweiter, QStringLiteral("zweit"));
    // No answer is queued from here on, so the server's default answer has to count as success.
    ASSERT_TRUE(Helper.SendeBefehlsliste({QStringLiteral("%DELETE%"), QStringLiteral("b")}));
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("Bild.JPG")), "JPEGDATEN");
    ASSERT_TRUE(Helper.LadeDateiHoch(Ordner.filePath(QStringLiteral("Bild.JPG")),
                                     QStringLiteral("fahrerbild(1).jpg")));
    Helper.MeldeOnlineStart();
    Helper.MeldeOnlineEnde();
    const QList<TTestAnfrage> a = Server.Anfragen();
    ASSERT_EQ(a.size(), 5);
    // The id tells the server what is asked: 4 creates the folder, 3 carries commands, 1 carries a
    // file, and 7 reports the start with option 1 and the end with option 2.
    EXPECT_EQ(a[0].Part("sessionname") + "/" + a[0].Part("id"), QByteArray("gewuenscht/4"));
    // Each command is closed by a line break, the last one too.
    EXPECT_EQ(a[1].Part("id") + "/" + a[1].Part("files"), QByteArray("3/%DELETE%\r\nb\r\n"));
    // The file travels under the name passed in the call, not under its own name Bild.JPG.
    EXPECT_EQ(a[2].Part("id") + "/" + a[2].DateiName() + "/" + a[2].Part("files"),
              QByteArray("1/fahrerbild(1).jpg/JPEGDATEN"));
    EXPECT_EQ(a[3].Part("id") + "/" + a[3].Part("option"), QByteArray("7/1"));
    EXPECT_EQ(a[4].Part("id") + "/" + a[4].Part("option"), QByteArray("7/2"));
}

TEST_F(HttpHelper, PlainHttpToAnotherHostIsNeverSent)
{
    // The host is not loopback and the scheme is plain http, so the call fails with status 0,
    // which no HTTP answer would carry.
    Helper.SetzeAnfrageUrl(QUrl(QStringLiteral("http://rennen.example.org/x.php")));
    EXPECT_FALSE(Helper.SendeBefehlsliste({QStringLiteral("a")}));
    EXPECT_EQ(Helper.Antwort(),
              QStringList({QStringLiteral("Failed !"), QStringLiteral("StatusCode   = 0")}));
}

TEST_F(HttpHelper, DesignUploadChecksNamesTypesAndSizes)
{
    const QString d = Ordner.filePath(QStringLiteral("Design"));
    QDir().mkpath(d + QStringLiteral("/Unterordner"));
    SchreibeTestDatei(d + QStringLiteral("/Vorschau.jpg"), "v");
    SchreibeTestDatei(d + QStringLiteral("/onlinedef.xml"), "<a/>");
    SchreibeTestDatei(d + QStringLiteral("/Thumbs.db"), "t");
    SchreibeTestDatei(d + QStringLiteral("/Logo.PNG"), "p");
    // The ids are laid out to show what the scan takes: two on the first line, slot 0 on the
    // second, a repeated name on the third and one whose quote is never closed.
    SchreibeTestDatei(d + QStringLiteral("/Index.html"),
                      "<span id=\"fahrer(3)\"></span><span id=\"runde(5)\"></span>\n"
                      "<b id=\"rennzeit(0)\"></b>\n<i id=\"fahrer(2)\"></i> <i id=\"ohne\n");
    // Exactly 50000 bytes is the largest size a single file may have; zu.gross.gif below has one
    // byte more.
    SchreibeTestDatei(d + QStringLiteral("/genau.css"), QByteArray(50000, 'c'));
    EXPECT_FALSE(Helper.LadeDesignHoch(d));
    // The upper-case ending is what is refused here: the total limit test below sends .png files
    // without trouble. The message shows the name in lower case, as it would be sent.
    EXPECT_EQ(Helper.Antwort(),
              QStringList({QStringLiteral("logo.png dieser Dateityp ist nicht erlaubt")}));
    // One id is taken per line, so runde(5), second on its line, is missing here. The second
    // fahrer adds no new entry.
    EXPECT_EQ(Helper.Platzhalter,
              QStringList({QStringLiteral("fahrer"), QStringLiteral("rennzeit")}));
    // The highest slot comes from fahrer(3); the 5 of runde(5) does not count because that id was
    // not taken.
    EXPECT_EQ(Helper.HoechsteSlotZiffer, 3);
    QStringList gesendet;
    for (const TTestAnfrage& a : Server.Anfragen())
        gesendet << QString::fromUtf8(a.DateiName());
    // Files go in order of name with case ignored, under lower-case names. The two before logo.png
    // had already been sent when it ended the run.
    EXPECT_EQ(gesendet, QStringList({QStringLiteral("genau.css"), QStringLiteral("index.html")}));

    // Without this file the run gets past onlinedef.xml, Thumbs.db and Vorschau.jpg, none of which
    // ends it, and reaches the oversized one.
    QFile::remove(d + QStringLiteral("/Logo.PNG"));
    SchreibeTestDatei(d + QStringLiteral("/zu.gross.gif"), QByteArray(50001, 'g'));
    EXPECT_FALSE(Helper.LadeDesignHoch(d));
    EXPECT_EQ(Helper.Antwort(),
              QStringList({QStringLiteral("zu.gross.gif: mehr als 50 KB Dateigröße ist nicht "
                                          "erlaubt")}));

    // The refusal meets the first file sent, genau.css, and ends the run there; the oversized file
    // still in the folder is not reached.
    Server.StelleAn({200, "text/html", "x\r\nNOK\r\n"});
    EXPECT_FALSE(Helper.LadeDesignHoch(d));
    EXPECT_EQ(Helper.Antwort(), QStringList({QStringLiteral("genau.css: UploadError")}));
}

TEST_F(HttpHelper, DesignUploadTotalLimit)
{
    // Ten files of 50000 bytes make exactly 500000: the next file may go. One byte more
    // before them and the next is refused.
    for (const bool einByteMehr : {false, true}) {
        QTemporaryDir d;
        for (int i = 0; i < 10; ++i)
            SchreibeTestDatei(d.filePath(QStringLiteral("b%1.png").arg(i)), QByteArray(50000, 'x'));
        SchreibeTestDatei(d.filePath(QStringLiteral("z.png")), "z");
        if (einByteMehr)
            SchreibeTestDatei(d.filePath(QStringLiteral("a.css")), "a");
        // The server keeps its requests over both passes, so the second pass counts from here.
        const int vorher = Server.Anzahl();
        EXPECT_EQ(Helper.LadeDesignHoch(d.path()), !einByteMehr);
        // Both passes send eleven files. Without a.css these are the ten and z.png, as 500000 is
        // not over the limit. With it they are a.css and the ten, and at 500001 bytes z.png is
        // refused before it is sent.
        EXPECT_EQ(Server.Anzahl() - vorher, 11);
        if (einByteMehr) {
            EXPECT_EQ(Helper.Antwort(),
                      QStringList(
                          {QStringLiteral("Mehr als insgesamt 500 KB Upload ist nicht erlaubt")}));
        }
    }
}

TEST_F(HttpHelper, PlaceholderScanRefusesIdsThatAreNone)
{
    // An id needs a number in brackets to be a placeholder; a plain name makes the scan fail.
    const struct
    {
        const char* zeile;
        bool gut;
    } faelle[] = {{"<p id=\"kopf\">", false}, {"<p id=\"ab\">", false}, {"<p id=\"x(7)\">", true}};
    for (const auto& f : faelle) {
        SchreibeTestDatei(Ordner.filePath(QStringLiteral("s.html")), f.zeile);
        QString fehler;
        EXPECT_EQ(Helper.SucheIds(Ordner.filePath(QStringLiteral("s.html")), fehler), f.gut)
            << f.zeile;
        // The error text is filled exactly when the scan fails, so callers can show it without a
        // further check.
        EXPECT_EQ(fehler.isEmpty(), f.gut) << f.zeile;
    }
}

// An answer is kept in memory whole: one past the limit ends the request with its reason
// instead of growing without bound, however good its first lines look.
TEST_F(HttpHelper, AnswerPastTheLimitFailsWithItsReason)
{
    QByteArray gross = "Kopf\r\nOK\r\nmeinrennen\r\nmeinrennen_p\r\n";
    // Filled up to one byte past the limit. The first four lines alone would make a valid answer,
    // so nothing but the length can fail it.
    gross += QByteArray(HttpAntwortMax + 1 - gross.size(), 'x');
    Server.StelleAn({200, "text/html", gross});
    QString pub, priv;
    EXPECT_FALSE(Helper.HoleWebVerzeichnisse(pub, priv));
    // The name from the good first lines must not come through when the request failed.
    EXPECT_TRUE(pub.isEmpty());
    EXPECT_TRUE(Helper.Antwort().contains(
        QStringLiteral("Die Antwort des Servers ist größer als erlaubt (16 MB).")))
        << Helper.Antwort().join(QLatin1Char('|')).toStdString();

    // At the limit the answer is read.
    gross.chop(1);
    // The same answer, one byte shorter, is exactly as long as allowed, which pins the limit as
    // inclusive.
    Server.StelleAn({200, "text/html", gross});
    EXPECT_TRUE(Helper.HoleWebVerzeichnisse(pub, priv));
    EXPECT_EQ(pub, QStringLiteral("meinrennen"));
}
