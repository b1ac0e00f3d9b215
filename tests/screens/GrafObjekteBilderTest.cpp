// Pictures, on/off symbols, the web placeholder, the lap grid and making objects from
// elements.
#include "common/BildGrenzFaelle.h"
#include "common/TestMetafile.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "screens/GrafObjekteHilfe.h"
#include "screens/UGrafBar.h"
#include "screens/UGrafDatagrid.h"
#include "screens/UGrafObjekte.h"
#include "screens/UGrafPic.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/UGrafik.h"
#include "screens/ULwWerte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Draws picture, symbol, graphic and web objects into a white 200 x 150 offscreen image and probes
// single pixels, boxes and return values. The contexts point at the fixture's own race data and
// buffer, so a test edits m_Renn and the next refresh sees the change. A bound picture goes
// through Vorbereiten, Binde and Zeichne in that order; after that Aktualisiere tells by its
// result whether it redrew. Picture files are written into a temporary folder that disappears with
// the fixture. The lap grid and the object factory are tested without the fixture, since they need
// neither buffer nor files.
class GrafObjekteBilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes pictures
        // into a folder that was not created.
        ASSERT_TRUE(m_Ordner.isValid());
        m_Puffer = QImage(200, 150, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Without the fill, the checks for untouched white
        // background would depend on chance.
        m_Puffer.fill(Weiss);
        m_Werte.Renn = &m_Renn;
        m_Kontext.Puffer = &m_Puffer;
        m_Kontext.Werte = &m_Werte;
        // QTemporaryDir::path() has no separator at its end, so it is added here to make the path
        // a folder prefix.
        m_Kontext.DatenPfad = m_Ordner.path() + QLatin1Char('/');
        // QImage::save creates no folders, so "Bilder" has to exist before a test saves
        // "Bilder/logo.png".
        QDir(m_Ordner.path()).mkdir(QStringLiteral("Bilder"));
    }

    // A plain picture file of one colour.
    QString Bild(const char* name, int breite, int hoehe, QRgb farbe, const char* format = "PNG")
    {
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(farbe);
        const QString datei = m_Ordner.filePath(QString::fromLatin1(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so fits only void
        // functions. A failed save is reported, and the test goes on.
        EXPECT_TRUE(bild.save(datei, format)) << name;
        return datei;
    }

    // Gives a picture element whose box covers x and y from 10 to 109, so (60, 60) is its middle
    // and the usual probe point. The number must belong to a known variable, since the lookup
    // result is dereferenced at once.
    static TRbElement BildElement(int nummer)
    {
        TRbElement e;
        e.Art = TRbArt::Bild;
        e.Nummer = nummer;
        e.ElementName = VariableMitNummer(nummer)->Name;
        e.Left = 10;
        e.Top = 10;
        e.Width = 100;
        e.Height = 100;
        e.Nr = 1;
        return e;
    }

    // Members are destroyed in reverse order: m_Kontext and m_Werte go before the buffer and race
    // data they point to, and the folder goes last.
    QTemporaryDir m_Ordner;
    QImage m_Puffer;
    tRennDatenKopie m_Renn;
    TLwWertKontext m_Werte;
    TGrafKontext m_Kontext;
};

TEST_F(GrafObjekteBilder, PictureIsFittedIntoItsBoxAndRedrawnOnlyWhenItsFileChanges)
{
    // The object gets the file through driver entry 1, not directly. Changing this string later is
    // what a refresh has to notice.
    m_Renn.Fahrer[1].Bild = Bild("anna.png", 40, 20, Rot);
    TGrafPic pic(BildElement(vnBildfahrer));
    pic.Vorbereiten(m_Kontext);
    pic.Binde(1, 1, true);
    pic.Zeichne(m_Kontext);
    // 40 x 20 into 100 x 100: 100 x 50, centred from y = 35.
    EXPECT_EQ(pic.ZielRect(), QRect(10, 35, 100, 50));
    // The scale is the smaller of 100 / 40 = 2.5 and 100 / 20 = 5, so the picture covers y = 35 to
    // 84. The probes at y = 30 and y = 90 lie inside the element's box but outside the picture,
    // and have to stay background.
    EXPECT_EQ(m_Puffer.pixel(60, 60), Rot);
    EXPECT_EQ(m_Puffer.pixel(60, 30), Weiss);
    EXPECT_EQ(m_Puffer.pixel(60, 90), Weiss);

    m_Kontext.AnzahlGezeichnet = 0;
    // A foreign pixel in the middle of the picture: any redraw would paint over it, so its
    // survival proves that the refresh left the buffer alone.
    m_Puffer.setPixel(60, 60, qRgb(1, 2, 3));
    EXPECT_FALSE(pic.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(60, 60), qRgb(1, 2, 3));

    // A new file with its thumbnail: the thumbnail is shown.
    m_Renn.Fahrer[1].Bild = Bild("bernd.png", 20, 20, Rot);
    // The thumbnail has the same name with "tn_" in front and lies in the same folder. It is blue
    // and the full picture red, so the colour at the probe tells which of the two was loaded.
    Bild("tn_bernd.png", 10, 10, Blau);
    EXPECT_TRUE(pic.Aktualisiere(m_Kontext));
    EXPECT_EQ(pic.ZielRect(), QRect(10, 10, 100, 100));
    EXPECT_EQ(m_Puffer.pixel(60, 60), Blau);

    // A file that cannot be read keeps the picture and is not tried on every refresh.
    QFile kaputt(m_Ordner.filePath(QStringLiteral("kaputt.png")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    // Closing flushes the text to disk. The object then meets a file that exists and has a
    // picture's name but cannot be decoded.
    kaputt.close();
    m_Renn.Fahrer[1].Bild = kaputt.fileName();
    EXPECT_FALSE(pic.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(60, 60), Blau);
    // The name reported is that of the picture asked for, although the pixels came from its
    // thumbnail. It still names the last file that could be read.
    EXPECT_EQ(pic.GeladeneDatei(), m_Ordner.filePath(QStringLiteral("bernd.png")));

    // No file: the background comes back, once.
    m_Renn.Fahrer[1].Bild.clear();
    EXPECT_TRUE(pic.Aktualisiere(m_Kontext));
    // All 30000 pixels are white again, so the background under the picture was kept and put back
    // whole. The next refresh finds nothing left to remove and returns false.
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Weiss), 200 * 150);
    EXPECT_FALSE(pic.Aktualisiere(m_Kontext));

    // A slot not in use shows nothing, but the track record's holder is shown anyway.
    m_Renn.Fahrer[1].Bild = m_Ordner.filePath(QStringLiteral("anna.png"));
    // The file is readable again, so only the last argument, slot not in use, keeps it from being
    // shown. The box is already empty, hence no redraw either.
    pic.Binde(1, 1, false);
    EXPECT_FALSE(pic.Aktualisiere(m_Kontext));
    // The file on disk is "anna.png". On a case-sensitive file system it is found only if the
    // lookup ignores case.
    m_Renn.Timer.BahnrekordFahrerBild = m_Ordner.filePath(QStringLiteral("ANNA.PNG"));
    TGrafPic rekord(BildElement(vnBildbahnrekordfahrer));
    rekord.Vorbereiten(m_Kontext);
    rekord.Binde(0, 0, false);
    rekord.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(60, 60), Rot) << "found without regard to case";
}

TEST_F(GrafObjekteBilder, ScriptPictureDesignerPlaceholderAndLaneChangeDriver)
{
    // "bildueberaddon": the file named by a script text variable, else in "Bilder".
    Bild("Bilder/logo.png", 10, 10, Gruen);
    // Stands in for the script engine and answers exactly one package and variable. Any other
    // request returns false, so a wrongly built package name leaves the box white and the test
    // fails.
    struct TQuellen : TLwWertQuellen
    {
        bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ,
                            QString& text, qint64&, double&) const override
        {
            if (paket != QLatin1String("GlobalPackageXXX2") || name != QLatin1String("bild"))
                return false;
            // The type tells the caller which of the output values counts. Here it is the text,
            // and the two number outputs are left as they were.
            typ = TLwSkriptTyp::Text;
            text = QStringLiteral("logo.png");
            return true;
        }
    } quellen;
    m_Werte.Quellen = &quellen;
    TRbElement e = BildElement(vnBildueberaddon);
    e.AddonVariablenName = QStringLiteral("bild");
    // The 2 has to agree with the package name the stub accepts, "GlobalPackageXXX2".
    e.Nr = 2;
    TGrafPic addon(e);
    addon.Vorbereiten(m_Kontext);
    addon.Binde(2, 2, true);
    addon.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(60, 60), Gruen);

    // Designer: the placeholder of the picture variable from "Bilder".
    m_Puffer.fill(Weiss);
    Bild("Bilder/designer.car.png", 10, 10, Blau);
    TGrafPic platzhalter(BildElement(vnBildfahrzeug));
    // Set before Vorbereiten and without any Binde: in the designer the picture comes from the
    // variable's placeholder file, with no slot or driver behind it.
    platzhalter.DesignerModus = true;
    platzhalter.Vorbereiten(m_Kontext);
    platzhalter.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(60, 60), Blau);

    // A lane-change screen shows the driver of the list entry at the element number.
    m_Puffer.fill(Weiss);
    const QString carla = Bild("carla.png", 10, 10, Rot);
    // The list is counted from 1 by the element number: number 2 means liste[1], which is Carla.
    // Picking Anna would yield an empty path from the lookup below, and the box would stay white.
    const std::vector<TLwSpurwechselEintrag> liste = {{QStringLiteral("Anna"), 3, 0},
                                                      {QStringLiteral("Carla"), 2, 0}};
    m_Werte.Spurwechsel = &liste;
    // Captures carla by reference, so the string has to outlive the draw below. Driver entry 2 has
    // no picture of its own, so red can come only from this lookup by name.
    m_Kontext.FahrerBildVonName = [&](const QString& name) {
        return name == QLatin1String("Carla") ? carla : QString();
    };
    TRbElement f = BildElement(vnBildfahrer);
    f.Nr = 2;
    TGrafPic spurwechsel(f);
    spurwechsel.Vorbereiten(m_Kontext);
    spurwechsel.Binde(2, 2, true);
    spurwechsel.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(60, 60), Rot);
}

TEST_F(GrafObjekteBilder, SymbolFollowsItsStateWithItsTransparentColour)
{
    // A BMP symbol: its "transcolor" (white) lets the background through.
    QImage symbol(20, 20, QImage::Format_RGB32);
    symbol.fill(Weiss);
    // The red square covers 5 to 14 of 20 pixels. Drawn into the 100 x 100 box it grows fivefold
    // to 35 to 84 on the screen, so (60, 60) is red while (20, 20) lies in the white border.
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            symbol.setPixel(x, y, Rot);
    ASSERT_TRUE(symbol.save(m_Ordner.filePath(QStringLiteral("Bilder/flagge.bmp")), "BMP"));

    TRbElement e;
    e.Art = TRbArt::Symbol;
    e.ElementName = QStringLiteral("symbole_einaus");
    e.SymbolName = QStringLiteral("flagge.bmp");
    e.Left = 10;
    e.Top = 10;
    e.Width = 100;
    e.Height = 100;
    e.Nr = 0;
    // The object reacts to two events: 28 switches it on and 86 switches it off. Both are sent
    // further down with the number 0, the same as Nr.
    e.AudioIdEin = 28;
    e.AudioIdAus = 86;
    e.TransColor = clWhite;
    // Not in the screen's folder: found in the data folder's "Bilder".
    auto objekt =
        ErzeugeGrafObjekt(e, m_Ordner.filePath(QStringLiteral("screen")), m_Kontext.DatenPfad);
    // The factory returns the base class, and LadeSymbol belongs to TGrafPic. pic only borrows the
    // object; objekt keeps owning it.
    auto* pic = dynamic_cast<TGrafPic*>(objekt.get());
    ASSERT_NE(pic, nullptr);
    // The "screen" folder was never created, so a file name here proves that the search went on to
    // the data folder.
    ASSERT_FALSE(pic->SymbolDatei.isEmpty());

    m_Puffer.fill(Blau);
    TSymboleEinAus liste;
    // Bound as a slot not in use, yet the symbol appears later: unlike a driver's picture it
    // depends on its on/off state alone.
    pic->Binde(0, 0, false);
    // Has to come before the first draw, as it links the object to the list that SchalteEvent
    // changes. Later refreshes pick up the state without another call.
    pic->LadeSymbol(liste);
    pic->Vorbereiten(m_Kontext);
    pic->Zeichne(m_Kontext);
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Blau), 200 * 150) << "off";

    liste.SchalteEvent(28, 0);
    EXPECT_TRUE(pic->Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(60, 60), Rot);
    EXPECT_EQ(m_Puffer.pixel(20, 20), Blau) << "transparent colour";
    EXPECT_FALSE(pic->Aktualisiere(m_Kontext));

    liste.SchalteEvent(86, 0);
    EXPECT_TRUE(pic->Aktualisiere(m_Kontext));
    // Switching off restores the saved background, so no red remains and the whole buffer is blue
    // as before the first event.
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Blau), 200 * 150) << "off again";
    // liste is declared after objekt and so is destroyed first. Clearing the pointer now keeps the
    // object from holding a state that is already gone.
    pic->SymbolStatus = nullptr;
}

TEST_F(GrafObjekteBilder, BitmapGraphicKeepsItsColoursUnlessATransparentColourIsSet)
{
    Bild("punkt.bmp", 10, 10, Weiss, "BMP");
    // The same white file on a blue buffer in both cases: it stays white without a transparent
    // colour and vanishes into the blue when white is the transparent one.
    const struct
    {
        const char* name;
        TColor tc;
        QRgb erwartet;
    } faelle[] = {{"tc missing: opaque", RbKeineFarbe, Weiss}, {"tc white", clWhite, Blau}};
    for (const auto& f : faelle) {
        m_Puffer.fill(Blau);
        TRbElement e;
        e.Art = TRbArt::Grafik;
        e.Form = rfBitmap;
        // Upper case on purpose; the file was saved as "punkt.bmp". No width or height is set, so
        // the box takes the picture's 10 x 10 pixels and (25, 25) is inside it.
        e.Datei = QStringLiteral("PUNKT.BMP");
        e.TransparentFarbe = f.tc;
        e.Left = 20;
        e.Top = 20;
        auto objekt = ErzeugeGrafObjekt(e, m_Ordner.path(), QString());
        objekt->Zeichne(m_Kontext);
        EXPECT_EQ(objekt->Box(), QRect(20, 20, 10, 10)) << f.name;
        EXPECT_EQ(m_Puffer.pixel(25, 25), f.erwartet) << f.name;
    }
}

// A race screen's graphic drawn from a Windows metafile, at the picture's own size.
TEST_F(GrafObjekteBilder, MetafileGraphicIsDrawnAtItsSize)
{
    for (const char* name : {"wagen.wmf", "wagen.emf"}) {
        SCOPED_TRACE(name);
        const bool emf = QByteArray(name).endsWith("emf");
        QFile f(m_Ordner.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(emf ? TestMetafile::RoteRechteckEmf() : TestMetafile::RoteRechteckWmf());
        // The file must be closed before the object reads it, or part of the data could still sit
        // in the write buffer.
        f.close();
        m_Puffer.fill(Weiss);
        TRbElement e;
        e.Art = TRbArt::Grafik;
        e.Form = rfBitmap;
        e.Datei = QString::fromLatin1(name);
        e.TransparentFarbe = RbKeineFarbe;
        e.Left = 20;
        e.Top = 20;
        auto objekt = ErzeugeGrafObjekt(e, m_Ordner.path(), QString());
        objekt->Zeichne(m_Kontext);
        EXPECT_EQ(objekt->Box().size(), emf ? QSize(100, 80) : QSize(96, 72));
        // Offsets from the element's corner to a point inside the red shape: (70, 60) on the
        // screen for the EMF and (58, 56) for the WMF. The later probe at (22, 22) is two pixels
        // inside the box, where the shape does not reach.
        const QPoint rot = QPoint(20, 20) + (emf ? QPoint(50, 40) : QPoint(38, 36));
        EXPECT_EQ(QColor(m_Puffer.pixel(rot)), QColor(Qt::red));
        EXPECT_EQ(m_Puffer.pixel(22, 22), Weiss) << "the corners stay transparent";
    }
}

TEST_F(GrafObjekteBilder, WebElementShowsAPlaceholderAndTheDesignerItsYellowBox)
{
    TRbElement e;
    e.Art = TRbArt::WebBrowser;
    e.ElementName = QStringLiteral("webbrowser");
    e.HttpLink = QStringLiteral("https://example.org/live");
    e.Left = 10;
    e.Top = 10;
    e.Width = 180;
    e.Height = 100;
    TGrafWebBrowser web(e);
    web.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(15, 15), qRgb(224, 224, 224));
    // Text smoothing mixes many caption pixels with the grey behind them, so only a low count of
    // the exact text colour is asked for.
    EXPECT_GT(ZaehleFarbe(m_Puffer, web.Box(), qRgb(64, 64, 64)), 20) << "caption";
    EXPECT_EQ(m_Puffer.pixel(5, 5), Weiss);
    // The same object is drawn again over its placeholder. (100, 60) is the middle of the 180 x
    // 100 box, so yellow there means the fill covers the old caption.
    web.DesignerModus = true;
    web.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(100, 60), qRgb(255, 255, 0));
}

TEST(GrafObjekteDatagrid, NewestLapBecomesARowWhenTheLapCountChanges)
{
    TRbDatagrid grid;
    grid.Nr = 2;
    // Each entry holds width, variable, title and a number. The first has no variable and becomes
    // the caption, so seven entries give six columns, and column 1 is the lap time with width 80.
    grid.Eintraege = {{100, QString(), QStringLiteral("Runden von Bernd"), 1},
                      {40, QStringLiteral("runde"), QStringLiteral("Rd"), 1},
                      {80, QStringLiteral("rundenzeit"), QStringLiteral("Zeit"), 1},
                      {60, QStringLiteral("sektorzeit"), QStringLiteral("S2"), 2},
                      {60, QStringLiteral("topspeed"), QStringLiteral("V"), 9},
                      {60, QStringLiteral("tankinhalt"), QStringLiteral("Tank"), 1},
                      {60, QStringLiteral("fahrer"), QStringLiteral("?"), 1}};
    TGrafDatagrid g(grid);
    EXPECT_EQ(g.Caption(), QStringLiteral("Runden von Bernd"));
    // Builds the columns from the entries, so it has to run before the model is asked for headers
    // and widths.
    g.Spalten();
    TGrafDatagridModell& m = g.Modell();
    ASSERT_EQ(m.columnCount(), 6);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rd"));
    EXPECT_EQ(m.Breite(1), 80);
    EXPECT_EQ(m.rowCount(), 0);

    TRoundData runde;
    runde.Runde = 3;
    runde.Rundenzeit = 8123;
    // The sector column carries the number 2 and therefore reads this index.
    runde.Sektorzeit[2] = 2050;
    runde.TopSpeed[1].Geschw = 31.5; // mst 9 reads block 1
    runde.TankProzent = 87;
    // With a lap count of 0 there is no lap to read, so a null pointer is accepted and no row is
    // added.
    EXPECT_FALSE(g.FillColumns(0, nullptr));
    // Three laps recorded between two refreshes: one row, the newest lap.
    EXPECT_TRUE(g.FillColumns(3, &runde));
    EXPECT_FALSE(g.FillColumns(3, &runde)) << "no new lap";
    ASSERT_EQ(m.rowCount(), 1);
    // Times are stored in thousandths and shown in seconds with a decimal comma: 8123 becomes
    // "8,123". A variable the grid does not know, such as "fahrer", still fills its cell with a
    // notice, so the columns stay aligned.
    EXPECT_EQ(m.Zeilen()[0],
              QStringList({QStringLiteral("3"), QStringLiteral("8,123"), QStringLiteral("2,050"),
                           QStringLiteral("31,5"), QStringLiteral("87"),
                           QStringLiteral("variable unsupported")}));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("8,123"));

    runde.Runde = 4;
    EXPECT_TRUE(g.FillColumns(4, &runde));
    EXPECT_EQ(m.rowCount(), 2);
    // Removes the rows only. The six columns remain, so the grid can take new laps without being
    // built again.
    m.Leeren();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 6);
}

TEST(GrafObjekteErzeugen, EveryElementKindBecomesItsObject)
{
    const struct
    {
        // A plain function pointer is enough, because these lambdas capture nothing.
        TRbArt art;
        bool (*pruefe)(TGrafBaseClass*);
    } faelle[] = {
        {TRbArt::Text, [](TGrafBaseClass* o) { return dynamic_cast<TGrafikText*>(o) != nullptr; }},
        {TRbArt::Grafik, [](TGrafBaseClass* o) { return dynamic_cast<TGrafik*>(o) != nullptr; }},
        {TRbArt::Variable, [](TGrafBaseClass* o) { return dynamic_cast<TGrafVar*>(o) != nullptr; }},
        {TRbArt::Balken, [](TGrafBaseClass* o) { return dynamic_cast<TGrafBar*>(o) != nullptr; }},
        {TRbArt::Bild, [](TGrafBaseClass* o) { return dynamic_cast<TGrafPic*>(o) != nullptr; }},
        {TRbArt::Symbol, [](TGrafBaseClass* o) { return dynamic_cast<TGrafPic*>(o) != nullptr; }},
        {TRbArt::WebBrowser,
         [](TGrafBaseClass* o) { return dynamic_cast<TGrafWebBrowser*>(o) != nullptr; }},
    };
    for (const auto& f : faelle) {
        TRbElement e;
        e.Art = f.art;
        // Default elements and empty paths: the factory must return an object even when it has no
        // file or folder to look in.
        const auto objekt = ErzeugeGrafObjekt(e, QString(), QString());
        ASSERT_NE(objekt, nullptr) << int(f.art);
        EXPECT_TRUE(f.pruefe(objekt.get())) << int(f.art);
        // Bild and Symbol both become TGrafPic, so the type check cannot tell them apart; the
        // stored kind can.
        EXPECT_EQ(objekt->Art(), f.art);
    }
}

} // namespace

// A race screen's bound picture (fitted into its box) and its "bitmap" graphic (at its own
// size) with each costly small file: refused as a file that cannot be read (the picture keeps
// nothing new, the graphic shows its missing-picture square), a metafile with a huge frame
// drawn within the screen or the display bound, the picture just inside the bound shown; an
// animated GIF claiming a huge screen refused, a small one animated.
TEST_F(GrafObjekteBilder, PicturesOfEveryKindAreReadWithinBoundedMemory)
{
    const struct
    {
        const char* Weg;
        // std::function, because these lambdas capture the fixture and cannot turn into plain
        // function pointers. Each returns the size shown, or an empty QSize when the file was
        // refused.
        std::function<QSize(const QString&)> Zeige;
        QSize Grenze;
    } wege[] = {
        {"bound picture",
         [&](const QString& datei) {
             m_Renn.Fahrer[1].Bild = datei;
             TGrafPic pic(BildElement(vnBildfahrer));
             pic.Vorbereiten(m_Kontext);
             pic.Binde(1, 1, true);
             pic.Zeichne(m_Kontext);
             // A new object is made on every call, so a name that matches can only come from this
             // file and not from an earlier case.
             return pic.GeladeneDatei() == datei ? pic.ZielRect().size() : QSize();
         },
         QSize(100, 100)},
        {"bitmap graphic",
         [&](const QString& datei) {
             TRbElement e;
             e.Art = TRbArt::Grafik;
             e.Form = rfBitmap;
             e.Datei = QFileInfo(datei).fileName();
             e.TransparentFarbe = RbKeineFarbe;
             auto objekt = ErzeugeGrafObjekt(e, m_Ordner.path(), QString());
             objekt->Zeichne(m_Kontext);
             // The missing-picture square is 50 x 50 and yellow-framed.
             const bool fehlt = objekt->Box().size() == QSize(50, 50) &&
                                QColor(m_Puffer.pixel(0, 0)) == QColor(Qt::yellow);
             return fehlt ? QSize() : objekt->Box().size();
         },
         QSize(2800, 2800)},
    };
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        BildGrenzFaelle::JeBildGrenzFall(m_Ordner.path(), [&](const auto&, const QString& datei) {
            // Also wipes the yellow frame of an earlier refused file, which could otherwise make a
            // good 50 x 50 picture look missing.
            m_Puffer.fill(Weiss);
            // A refused file gives QSize(), which is -1 x -1 and passes both limits. The size is
            // handed back to the helper that runs the cases.
            const QSize gezeigt = weg.Zeige(datei);
            EXPECT_LE(gezeigt.width(), weg.Grenze.width());
            EXPECT_LE(gezeigt.height(), weg.Grenze.height());
            return gezeigt;
        });
    }

    // A screen of 8000 x 8000 has 64 million pixels: about 61 MB at one byte each and 244 MB at
    // four. Decoding a single frame would therefore break the 50 MB limit below.
    const struct
    {
        const char* Name;
        QByteArray Gif;
        QSize Gezeigt; // empty: the missing-picture square
    } gifs[] = {{"riesig.gif", AnspruchsBilder::Gif(8000, 8000), {}},
                {"riesig_film.gif", AnspruchsBilder::Gif(8000, 8000, 3), {}},
                {"film.gif", AnspruchsBilder::Gif(60, 40, 3), QSize(60, 40)}};
    for (const auto& fall : gifs) {
        SCOPED_TRACE(fall.Name);
        BildGrenzFaelle::SchreibeFall(m_Ordner.path(), QString::fromLatin1(fall.Name), fall.Gif);
        TRbElement e;
        e.Art = TRbArt::Grafik;
        e.Form = rfBitmap;
        e.Datei = QString::fromLatin1(fall.Name);
        e.TransparentFarbe = RbKeineFarbe;
        auto objekt = ErzeugeGrafObjekt(e, m_Ordner.path(), QString());
        // The draw runs inside the measuring call, so the memory it takes for reading the file
        // counts towards the rise.
        const qint64 mb = SpeicherAnstiegMb([&] { objekt->Zeichne(m_Kontext); });
        EXPECT_LT(mb, 50);
        EXPECT_EQ(objekt->Box().size(), fall.Gezeigt.isEmpty() ? QSize(50, 50) : fall.Gezeigt);
    }
}
