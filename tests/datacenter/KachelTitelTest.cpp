// The data centre's tiles ("Miniatur Ansicht") show each record's name under its picture:
// cars with and without a picture, drivers beside them, tiles of different kinds side by side
// (a portrait picture among icons and missing pictures) and the list right after a mass import.
#include "DataCenterTestDaten.h"
#include "common/Lesbarkeit.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/ui/FoMassenAktionen.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace DataCenterTestDaten;

TEST(DataCenterKacheln, EveryTileShowsItsName)
{
    TProgrammUmgebung u(true);
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    QDir().mkpath(bilder);
    QImage bild(160, 90, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    ASSERT_TRUE(bild.save(bilder + QStringLiteral("wagen.jpg")));
    Kategorie(7, QStringLiteral("Autos"), 1, -2, QStringLiteral("5"));
    Fahrzeug(QStringLiteral("Flitzer"), QStringLiteral("|7|"), 0, 0, 0,
             QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Alter Kaefer"), QStringLiteral("|7|"), 0, 0, 0);
    Fahrzeug(QStringLiteral("BMW M1 Procar Gruppe 4 Rennversion"), QStringLiteral("|7|"), 0, 1, 2,
             QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Audi"), QStringLiteral("|7|"), 1, 1, 3, QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Zonda"), QStringLiteral("|7|"), 2, 0, 0, QStringLiteral("fehlt.jpg"));
    TFrameControlCenter c(nullptr);
    c.resize(900, 520);
    c.LadeEinstellungen(0);
    ASSERT_EQ(c.ViewStyle(), 1) << "the tiles are the first view";
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ZeigeDataCenter();
    c.tv->expandAll();
    QTreeWidgetItem* knoten = c.FindeNodeID(7);
    ASSERT_NE(knoten, nullptr);
    c.tv->scrollToItem(knoten);
    QTest::mouseClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.tv->visualItemRect(knoten).center());
    auto* ansicht = qobject_cast<QListView*>(c.Ansichten->currentWidget());
    ASSERT_NE(ansicht, nullptr);
    ASSERT_EQ(ansicht->model()->rowCount(), 5);
    const int zeile = ansicht->fontMetrics().height();
    const auto tinte = [&](const QImage& foto, const QRect& feld) {
        int n = 0;
        for (int y = feld.top(); y <= feld.bottom(); ++y)
            for (int x = feld.left(); x <= feld.right(); ++x)
                n += foto.rect().contains(x, y) && qGray(foto.pixel(x, y)) < 100;
        return n;
    };
    // The tiles as they first open, and reached again from the other views and sizes.
    const struct
    {
        const char* Weg;
        std::vector<QAction*> Eintraege;
    } wege[] = {{"first view", {}},
                {"small icons", {c.miKleinSym}},
                {"large icons", {c.miGrossSym}},
                {"from the details", {c.mnDetails, c.mnMiniAnsicht}},
                {"from the list", {c.mnListe, c.mnMiniAnsicht}}};
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        for (QAction* a : weg.Eintraege)
            a->trigger();
        ASSERT_EQ(c.Ansichten->currentWidget(), ansicht);
        // Each tile's cell holds the 100-pixel picture and, below it, its caption in ink.
        for (int r = 0; r < ansicht->model()->rowCount(); ++r) {
            const QModelIndex i = ansicht->model()->index(r, 0);
            const QString name = i.data().toString();
            const QRect zelle = ansicht->visualRect(i);
            EXPECT_GE(zelle.height(), 100 + zeile) << qPrintable(name);
            const QRect unterschrift(zelle.left(), zelle.top() + 100, zelle.width(),
                                     zelle.height() - 100);
            // The list lays out and paints from the event loop.
            EXPECT_TRUE(WarteBis([&] {
                return tinte(ansicht->viewport()->grab().toImage(), unterschrift) > 15;
            })) << "no caption under "
                << qPrintable(name);
        }
    }
}

namespace {

const QColor PortraitFarbe(200, 30, 30);

// The lines a caption takes when the view wraps it to `breite` pixels (as the style wraps an
// icon view's text: at word boundaries, or anywhere within a word too long for a line), and
// the widest of them.
std::pair<int, int> UmbrochenerTitel(const QString& text, const QFont& schrift, int breite)
{
    QTextLayout layout(text, schrift);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int zeilen = 0;
    qreal breiteste = 0;
    for (QTextLine z = layout.createLine(); z.isValid(); z = layout.createLine()) {
        z.setLineWidth(breite);
        breiteste = std::max(breiteste, z.naturalTextWidth());
        ++zeilen;
    }
    layout.endLayout();
    return {zeilen, int(breiteste)};
}

// What one tile shows in the grabbed viewport: the rows of the portrait picture's colour,
// and below the picture box the caption's ink as lines (runs of rows with ink) and width.
struct tKachelBild
{
    int PortraitZeilen = 0;
    int TitelZeilen = 0;
    int TitelBreite = 0;
};

tKachelBild MissKachel(const QImage& foto, const QRect& zelle, int bildHoehe)
{
    tKachelBild k;
    const QRect feld = zelle.intersected(foto.rect());
    const QColor fuellung = Lesbarkeit::Fuellung(foto.copy(feld));
    for (int y = feld.top(); y <= feld.bottom(); ++y) {
        bool portrait = false;
        for (int x = feld.left(); x <= feld.right(); ++x)
            portrait = portrait || QColor(foto.pixel(x, y)) == PortraitFarbe;
        k.PortraitZeilen += portrait;
    }
    int links = feld.right(), rechts = feld.left();
    bool inZeile = false;
    for (int y = feld.top() + bildHoehe + 1; y <= feld.bottom(); ++y) {
        bool tinte = false;
        for (int x = feld.left(); x <= feld.right(); ++x)
            if (Lesbarkeit::Kontrast(fuellung, QColor(foto.pixel(x, y))) > 2.0) {
                tinte = true;
                links = std::min(links, x);
                rechts = std::max(rechts, x);
            }
        if (tinte && !inZeile)
            ++k.TitelZeilen;
        inZeile = tinte;
    }
    k.TitelBreite = std::max(0, rechts - links + 1);
    return k;
}

// Every tile of the view shows its whole picture box and, below it, its whole caption: as
// many lines as the text takes at the cell's width, each about as wide as the text's own
// (an elided "E…" is a stub of it). The portrait picture shows its full height.
void PruefeKacheln(QListView* ansicht, const QString& wo)
{
    SCOPED_TRACE(wo.toStdString());
    const int bildHoehe = 100;
    const int zellBreite = ansicht->gridSize().width();
    ASSERT_GE(zellBreite, bildHoehe);
    QApplication::processEvents(); // the view lays out from the event loop
    // The pictures are read off the window thread once their tiles are shown.
    ASSERT_TRUE(WarteBis([&] { return TListenBildModell::SichtbareKachelnDa(*ansicht); }));
    const QImage foto = ansicht->viewport()->grab().toImage();
    const qreal dpr = foto.devicePixelRatio();
    ASSERT_EQ(dpr, 1.0);
    for (int r = 0; r < ansicht->model()->rowCount(); ++r) {
        const QModelIndex i = ansicht->model()->index(r, 0);
        const QString name = i.data().toString();
        SCOPED_TRACE(name.toStdString());
        const QRect rechteck = ansicht->visualRect(i);
        ASSERT_TRUE(ansicht->viewport()->rect().contains(rechteck)) << "tile out of sight";
        // The tile's cell of the grid, centred on the tile.
        const QRect zelle(rechteck.center().x() - zellBreite / 2, rechteck.top(), zellBreite,
                          ansicht->gridSize().height());
        const tKachelBild k = MissKachel(foto, zelle, bildHoehe);
        const auto [zeilen, breite] = UmbrochenerTitel(name, ansicht->font(), zellBreite - 6);
        EXPECT_EQ(k.TitelZeilen, zeilen) << "caption lines";
        EXPECT_GE(k.TitelBreite, breite * 8 / 10) << "caption width";
        if (name.startsWith(QLatin1String("Bea"))) {
            EXPECT_GE(k.PortraitZeilen, bildHoehe - 2) << "the portrait's height";
        }
    }
}

// Writes a mass-import file of drivers, the pictures beside it.
void SchreibeImport(const QString& datei, const QList<std::pair<QString, QString>>& fahrer)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<items><item>"
                                 "<version>2</version></item>");
    for (const auto& [name, bild] : fahrer)
        xml += QStringLiteral("<item><type>driver</type><Driver>%1</Driver><Activ>1</Activ>"
                              "<Picture>%2</Picture></item>")
                   .arg(name, bild);
    xml += QStringLiteral("</items>\n");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
}

} // namespace

// Tiles of every kind in one row: a portrait picture among drivers without picture (the kind's
// icon) and one whose picture file is missing (an empty box), short names and long ones; then
// the same list right after a mass import added drivers. Under every skin the program ships.
TEST(DataCenterKacheln, MixedTilesShowTheirWholePictureAndCaption)
{
    TProgrammUmgebung u(true);
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    QDir().mkpath(bilder);
    QImage hoch(60, 100, QImage::Format_RGB32);
    hoch.fill(PortraitFarbe);
    ASSERT_TRUE(hoch.save(bilder + QStringLiteral("hoch.png")));
    Fahrer(QStringLiteral("Al"), QStringLiteral("|-1|"), 1, QStringLiteral("fehlt.png"));
    Fahrer(QStringLiteral("Bea Hochformat"), QStringLiteral("|-1|"), 1, QStringLiteral("hoch.png"));
    Fahrer(QStringLiteral("Cem"), QStringLiteral("|-1|"));
    Fahrer(QStringLiteral("Dorothea Maximiliane Oberhuber"), QStringLiteral("|-1|"));

    QTemporaryDir importOrdner;
    ASSERT_TRUE(importOrdner.isValid());
    ASSERT_TRUE(hoch.save(importOrdner.filePath(QStringLiteral("hoch2.png"))));
    const QString importDatei = importOrdner.filePath(QStringLiteral("fahrer.xml"));
    SchreibeImport(importDatei, {{QStringLiteral("Ab"), QString()},
                                 {QStringLiteral("Emil Kurz"), QString()},
                                 {QStringLiteral("Bea Zweitbild"), QStringLiteral("hoch2.png")},
                                 {QStringLiteral("Friedrich-Wilhelm Zacharias"), QString()}});
    const auto waehle = TFormMassenAktionen::WaehleDatei;

    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [skin, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        SCOPED_TRACE(skin.toStdString());
        qApp->setStyleSheet(sheet);
        DataModul2->ExecStamm(QStringLiteral("delete from DriverItems where Driver in ('Ab', "
                                             "'Emil Kurz', 'Bea Zweitbild', "
                                             "'Friedrich-Wilhelm Zacharias')"),
                              {});
        TFrameControlCenter c(nullptr);
        c.resize(1000, 600);
        c.LadeEinstellungen(0);
        c.mnMiniAnsicht->trigger();
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        c.ZeigeDataCenter();
        auto* ansicht = qobject_cast<QListView*>(c.Ansichten->currentWidget());
        ASSERT_NE(ansicht, nullptr);
        ASSERT_EQ(ansicht->model()->rowCount(), 4);
        PruefeKacheln(ansicht, QStringLiteral("mixed tiles"));
        if (skin == QStringLiteral("Nacht") && !qEnvironmentVariableIsEmpty("LW_SCREENSHOT_DIR"))
            c.grab().save(qEnvironmentVariable("LW_SCREENSHOT_DIR") +
                          QStringLiteral("/datacenter-kacheln-gemischt-Nacht.png"));

        // The mass import through its window; closing it tells the data centre to refresh.
        {
            TFormMassenAktionen::WaehleDatei = [&](QWidget*, bool) { return importDatei; };
            TFormMassenAktionen f;
            f.btnFahrerClick();
            f.btnImportClick();
            f.btnSaveClick();
            TFormMassenAktionen::WaehleDatei = waehle;
        }
        c.ZeigeDataCenter();
        ASSERT_EQ(ansicht->model()->rowCount(), 8);
        PruefeKacheln(ansicht, QStringLiteral("after the mass import"));
        c.mnListe->trigger();
        c.miKleinSym->trigger();
        c.mnMiniAnsicht->trigger();
        PruefeKacheln(ansicht, QStringLiteral("back from the list with small icons"));
        if (skin == QStringLiteral("Nacht") && !qEnvironmentVariableIsEmpty("LW_SCREENSHOT_DIR"))
            c.grab().save(qEnvironmentVariable("LW_SCREENSHOT_DIR") +
                          QStringLiteral("/datacenter-kacheln-nach-import-Nacht.png"));
    }
}
