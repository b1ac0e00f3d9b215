#include "screens/LwScreenTest.h"

#include "screens/UGrafWebBrowser.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "screens/ui/ULwWebAnsicht.h"

#include <QElapsedTimer>
#include <QWidget>
#include <list>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside QtWebEngine (not built for the sanitizer) deletes some of its objects with a
// mismatched size when a page closes; only that check is off, and only in this test program.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

// A view that records what the screen asks of it.
struct TAnsichtProtokoll
{
    QString Name;
    QString Adresse;
    bool ScrollbarsVerbergen = false;
    QPoint Scroll;
    QRect Rechteck;
    bool Sichtbar = false;
    bool Frei = false; // the element freed its view
};

class TProtokollAnsicht : public TWebAnsicht
{
public:
    explicit TProtokollAnsicht(TAnsichtProtokoll& p) : m_P(p) {}
    ~TProtokollAnsicht() override { m_P.Frei = true; }
    void Lade(const QString& adresse, bool verbergen, int x, int y) override
    {
        m_P.Adresse = adresse;
        m_P.ScrollbarsVerbergen = verbergen;
        m_P.Scroll = QPoint(x, y);
    }
    void Platziere(const QRect& rechteck, bool sichtbar) override
    {
        m_P.Rechteck = rechteck;
        m_P.Sichtbar = sichtbar;
    }

private:
    TAnsichtProtokoll& m_P;
};

class WebElement : public LwScreenRuntime
{
protected:
    // Every view made, in order (a list: records stay where they are).
    std::list<TAnsichtProtokoll> m_Ansichten;

    void Installiere(TLwScreen& screen)
    {
        screen.SetzeWebAnsichtFabrik([this](const QString& name) {
            m_Ansichten.push_back({});
            m_Ansichten.back().Name = name;
            return std::make_unique<TProtokollAnsicht>(m_Ansichten.back());
        });
    }

    // The view whose page address ends so.
    const TAnsichtProtokoll& Ansicht(const char* adressEnde)
    {
        for (const TAnsichtProtokoll& p : m_Ansichten)
            if (p.Adresse.endsWith(QLatin1String(adressEnde)))
                return p;
        ADD_FAILURE() << "no view of " << adressEnde;
        static const TAnsichtProtokoll keine;
        return keine;
    }

    static QString Web(const QString& attribute)
    {
        return QStringLiteral("<variablen><position/><webbrowser %1/></variablen>").arg(attribute);
    }
};

TEST_F(WebElement, ViewsFollowTheirScreensSubScreensAndOverlays)
{
    Datei(QStringLiteral("sub.xml"),
          Screen(100, 100,
                 Web(QStringLiteral("xpos=\"5\" ypos=\"6\" breite=\"50\" hoehe=\"40\" "
                                    "httplink=\"www.example.org/sub\""))));
    Datei(QStringLiteral("sieger.xml"), Screen(200, 100, QString()));
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    Installiere(screen);
    screen.LadeScreen(
        Datei(QStringLiteral("haupt.xml"),
              Screen(800, 600,
                     Web(QStringLiteral("xpos=\"10\" ypos=\"20\" breite=\"300\" hoehe=\"200\" "
                                        "httplink=\"https://example.org/live\" "
                                        "hidescrollbars=\"1\" scrollx=\"7\" scrolly=\"9\"")) +
                         QStringLiteral("<subscreen><load name=\"sub.xml\" interval=\"0\" "
                                        "mode=\"\" x=\"400\" y=\"300\"/></subscreen>"))),
        RbBahnAnalog);

    ASSERT_EQ(m_Ansichten.size(), 2u);
    const TAnsichtProtokoll& haupt = Ansicht("/live");
    // The element is the second child of its section.
    EXPECT_EQ(haupt.Name, QStringLiteral("MyWebBrowser1"));
    EXPECT_EQ(haupt.Adresse, QStringLiteral("https://example.org/live"));
    EXPECT_TRUE(haupt.ScrollbarsVerbergen);
    EXPECT_EQ(haupt.Scroll, QPoint(7, 9));
    EXPECT_EQ(haupt.Rechteck, QRect(10, 20, 300, 200));
    EXPECT_TRUE(haupt.Sichtbar);
    // Nothing drawn under a view: the screen's black background stays.
    screen.Zeichne();
    EXPECT_EQ(QColor(screen.Puffer().pixel(100, 100)), QColor(Qt::black));

    const TAnsichtProtokoll& sub = Ansicht("/sub");
    EXPECT_FALSE(sub.Sichtbar) << "the sub-screen is hidden until its first refresh";
    screen.Aktualisiere();
    EXPECT_TRUE(sub.Sichtbar);
    EXPECT_EQ(sub.Rechteck, QRect(405, 306, 50, 40)) << "in window coordinates";

    // An overlay lies over the screen and its sub-screens: their views give way.
    ASSERT_TRUE(screen.ZeigeOverlay(m_Dir.filePath(QStringLiteral("sieger.xml"))));
    EXPECT_FALSE(haupt.Sichtbar);
    EXPECT_FALSE(sub.Sichtbar);
    screen.SchliesseOverlay();
    EXPECT_TRUE(haupt.Sichtbar);
    EXPECT_TRUE(sub.Sichtbar);

    // Loading another file frees the views; the designer makes none and draws its yellow box.
    screen.LadeScreen(m_Dir.filePath(QStringLiteral("sieger.xml")), RbBahnAnalog);
    for (const TAnsichtProtokoll& p : m_Ansichten)
        EXPECT_TRUE(p.Frei) << qPrintable(p.Adresse);
    m_Ansichten.clear();
    TLwScreen designer;
    Installiere(designer);
    designer.SetzeDesignerModus(true);
    designer.LadeScreen(m_Dir.filePath(QStringLiteral("sub.xml")), RbBahnAlle);
    EXPECT_TRUE(m_Ansichten.empty());
    designer.Zeichne();
    EXPECT_EQ(QColor(designer.Puffer().pixel(30, 25)), QColor(Qt::yellow));
}

// Opaque red below, for the page's pixels to be told from the screen's black background.
QString RoteSeite(const QString& ordner)
{
    const QString pfad = ordner + QStringLiteral("/seite.html");
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly))
        f.write("<!DOCTYPE html><html><body style=\"margin:0;background:#ff0000\">"
                "<div style=\"height:3000px\"></div></body></html>");
    return pfad;
}

TEST_F(WebElement, LocalPageIsDrawnInTheWindow)
{
    if (!WebAnsichtVerfuegbar())
        GTEST_SKIP() << "built without QtWebEngine: the element shows its placeholder";
    // Chromium refuses to run as root inside its sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    TLwScreenAnzeige anzeige;
    anzeige.resize(400, 300);
    anzeige.Screen()->SetzeDaten(&m_Daten);
    anzeige.Screen()->LadeScreen(
        Datei(QStringLiteral("w.xml"),
              Screen(400, 300,
                     Web(QStringLiteral("xpos=\"50\" ypos=\"40\" breite=\"200\" hoehe=\"150\" "
                                        "httplink=\"%1\" hidescrollbars=\"1\"")
                             .arg(RoteSeite(m_Dir.path()))))),
        RbBahnAnalog);
    anzeige.show();

    auto* view = anzeige.findChild<QWidget*>(QStringLiteral("MyWebBrowser1"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), QRect(50, 40, 200, 150));

    // The page is drawn when the window's picture shows red inside the element's box and the
    // screen's black outside it.
    QImage bild;
    QElapsedTimer uhr;
    uhr.start();
    const auto rot = [&bild](int x, int y) { return QColor(bild.pixel(x, y)) == QColor(Qt::red); };
    while (uhr.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        bild = anzeige.grab().toImage();
        if (rot(150, 115) && rot(245, 185))
            break;
    }
    EXPECT_EQ(QColor(bild.pixel(150, 115)), QColor(Qt::red)) << "page not drawn within 30 s";
    EXPECT_EQ(QColor(bild.pixel(245, 185)), QColor(Qt::red)) << "no scroll bar: hidden";
    EXPECT_EQ(QColor(bild.pixel(20, 20)), QColor(Qt::black));
}

} // namespace
