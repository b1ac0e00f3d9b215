// The printed item list: the items of the data centre's list (its folders, its selection), the
// texts per kind, one band per item in the printed report, and its pictures read within bounded
// memory.
#include "common/BildGrenzFaelle.h"
#include "common/PdfLeser.h"
#include "core/SessionUmgebung.h"

#include "statistics/UDruckDieBesten.h"
#include "statistics/UDruckItems.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Where a printed page shows the test pictures' dark green or red.
QRect DiBildFlaeche(const QImage& seite)
{
    QRect farbig;
    for (int y = 0; y < seite.height(); ++y)
        for (int x = 0; x < seite.width(); ++x) {
            const QColor c = seite.pixelColor(x, y);
            if ((c.green() > 90 && c.red() < 60) || (c.red() > 150 && c.green() < 60))
                farbig |= QRect(x, y, 1, 1);
        }
    return farbig;
}

class DruckItems : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        Stamm(QStringLiteral("Insert into ExplorerItems (ID,Name,TypID) values (5,'GT',1),"
                             "(6,'Klassiker',1)"));
        // Ten cars "Wagen 0".."Wagen 9"; car 3 of CarType 3, car 4 inactive, every second one in
        // the folder "GT", car 6 also in "Klassiker".
        for (int i = 0; i < 10; ++i) {
            const QString ordner = i == 6       ? QStringLiteral("|5|6|")
                                   : i % 2 == 0 ? QStringLiteral("|5|")
                                                : QStringLiteral("|-1|");
            Stamm(QStringLiteral("Insert into CarItems (Car,FullName,Activ,CarType,Picture,"
                                 "sDirID,ServiceAmpel) values (:Car,:Voll,:Aktiv,:Typ,:Bild,"
                                 ":Ordner,:Ampel)"),
                  {{QStringLiteral("Car"), QStringLiteral("Wagen %1").arg(i)},
                   {QStringLiteral("Voll"), QStringLiteral("Wagen Nummer %1").arg(i)},
                   {QStringLiteral("Aktiv"), i == 4 ? 0 : 1},
                   {QStringLiteral("Typ"), i % 4},
                   {QStringLiteral("Bild"), i == 0 ? QStringLiteral("wagen0.png") : QString()},
                   {QStringLiteral("Ordner"), ordner},
                   {QStringLiteral("Ampel"), i % 4}});
        }
    }

    static QStringList Namen(const std::vector<TItemObj>& items)
    {
        QStringList r;
        for (const TItemObj& i : items)
            r << i.Name;
        return r;
    }
};

} // namespace

TEST_F(DruckItems, ItemsOfTheListsFoldersAndSelection)
{
    TDruckItemAuswahl a;
    a.Typ = diFahrzeuge;
    std::vector<TItemObj> items;
    ASSERT_TRUE(LeseDruckItems(a, items));
    ASSERT_EQ(items.size(), 10u);
    const TItemObj& w3 = items[3];
    EXPECT_EQ(w3.Name, QStringLiteral("Wagen 3"));
    EXPECT_EQ(w3.FahrzeugTyp, QStringLiteral("Alle"));
    EXPECT_EQ(w3.ServiceAmpel, 3);
    EXPECT_EQ(items[4].Activ, 0);
    EXPECT_EQ(items[6].Kategorie, QStringLiteral("GT+Klassiker"));
    EXPECT_EQ(items[6].FullName, QStringLiteral("Wagen Nummer 6"));
    EXPECT_TRUE(items[0].Bild.endsWith(QStringLiteral("/Bilder/wagen0.png")));
    EXPECT_TRUE(items[1].Bild.isEmpty());
    EXPECT_TRUE(items[1].Kategorie.isEmpty());

    // Three of ten selected: only those three.
    a.Ausgewaehlt = {QStringLiteral("Wagen 7"), QStringLiteral("Wagen 2"),
                     QStringLiteral("Wagen 5")};
    ASSERT_TRUE(LeseDruckItems(a, items));
    EXPECT_EQ(Namen(items), QStringList({"Wagen 2", "Wagen 5", "Wagen 7"}));

    // The folder "Klassiker" holds one; a folder id never reaches the statement as text.
    a.Ausgewaehlt.clear();
    a.Kategorien = {6};
    ASSERT_TRUE(LeseDruckItems(a, items));
    EXPECT_EQ(Namen(items), QStringList({"Wagen 6"}));

    a.Typ = 7;
    QString fehler;
    EXPECT_FALSE(LeseDruckItems(a, items, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

TEST_F(DruckItems, TextsOfTheKinds)
{
    const std::pair<int, const char*> fahrzeug[] = {
        {0, "Analog"}, {1, "Digital"}, {2, "PRO-X"}, {3, "Alle"}, {-1, "Alle"}};
    for (const auto& [typ, text] : fahrzeug)
        EXPECT_EQ(DruckFahrzeugTyp(typ), QString::fromUtf8(text)) << typ;
    const std::pair<int, const char*> bahn[] = {
        {0, "Analog"}, {1, "Digital"}, {2, "PRO-X"}, {3, "Digital"}};
    for (const auto& [typ, text] : bahn)
        EXPECT_EQ(DruckRennbahnTyp(typ), QString::fromUtf8(text)) << typ;
    EXPECT_EQ(DruckItemsUeberschrift(diFahrer, QStringLiteral("Club/")),
              QStringLiteral("Fahrer sichtbar in Kategorie: Fahrer/Club/"));
    EXPECT_EQ(DruckItemsUeberschrift(diFahrzeuge, QString()),
              QStringLiteral("Fahrzeuge sichtbar in Kategorie: Fahrzeuge/"));
    EXPECT_EQ(DruckItemsUeberschrift(diRennbahnen, QStringLiteral("Keller/")),
              QStringLiteral("Rennbahnen sichtbar in Kategorie: Rennbahnen/Keller/"));
}

TEST_F(DruckItems, OneBandPerItemOnPagesWithTheServiceLights)
{
    TDruckItemAuswahl a;
    a.Typ = diFahrzeuge;
    std::vector<TItemObj> alle;
    ASSERT_TRUE(LeseDruckItems(a, alle));
    a.Ausgewaehlt = {QStringLiteral("Wagen 1"), QStringLiteral("Wagen 2"),
                     QStringLiteral("Wagen 3")};
    std::vector<TItemObj> drei;
    ASSERT_TRUE(LeseDruckItems(a, drei));

    struct Fall
    {
        const char* Name;
        const std::vector<TItemObj>* Items;
        int Baender;
        bool MehrereSeiten;
        std::vector<int> Ampeln;
    } faelle[] = {
        {"three of ten", &drei, 3, false, {143, 144, 145}},
        {"whole list", &alle, 10, true, {143, 144, 145, 143, 144, 145, 143}},
    };
    for (const Fall& f : faelle) {
        std::vector<int> ampeln;
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        int seiten = 0;
        std::vector<TDruckBand> baender;
        {
            QPdfWriter pdf(&puffer);
            pdf.setResolution(300);
            baender = DruckeItems(
                pdf, *f.Items, QStringLiteral("Fahrzeuge"),
                DruckItemsUeberschrift(diFahrzeuge, QString()), QDateTime::currentDateTime(),
                [&ampeln](int n, int groesse) {
                    ampeln.push_back(n);
                    QImage bild(groesse, groesse, QImage::Format_ARGB32);
                    bild.fill(Qt::green);
                    return bild;
                },
                &seiten);
        }
        ASSERT_EQ(int(baender.size()), f.Baender) << f.Name;
        EXPECT_EQ(seiten > 1, f.MehrereSeiten) << f.Name << " " << seiten;
        EXPECT_EQ(baender.back().Seite, seiten) << f.Name;
        EXPECT_EQ(ampeln, f.Ampeln) << f.Name;
        // Bands follow each other on a page and stay inside it.
        for (size_t i = 1; i < baender.size(); ++i) {
            if (baender[i].Seite == baender[i - 1].Seite) {
                EXPECT_EQ(baender[i].Rechteck.top(), baender[i - 1].Rechteck.bottom() + 1)
                    << f.Name << " " << i;
            }
        }
        // As a viewer shows it: every page numbered in its footer, the first item on page 1.
        const tPdfInhalt gelesen = LiesPdf(puffer.data());
        ASSERT_TRUE(gelesen.Geladen) << f.Name;
        ASSERT_EQ(gelesen.Seiten, seiten) << f.Name;
        for (int i = 0; i < seiten; ++i)
            EXPECT_TRUE(
                OhneLeerraum(gelesen.Texte[i]).contains(QStringLiteral("Seite%1").arg(i + 1)))
                << f.Name << " " << i;
        EXPECT_TRUE(OhneLeerraum(gelesen.Texte[0]).contains(OhneLeerraum(f.Items->front().Name)))
            << f.Name;
        EXPECT_TRUE(HatInhalt(gelesen.ErsteSeite)) << f.Name;
    }
}

// An item's picture on the printout with each costly small file: a refused file prints no
// picture like one that cannot be read, a metafile with a huge frame and the picture just inside
// the bound are printed in the item's picture box.
TEST_F(DruckItems, ItemPictureIsReadWithinBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto&, const QString& datei) {
        TItemObj item;
        item.Typ = diFahrzeuge;
        item.Name = QStringLiteral("Wagen");
        item.Bild = datei;
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&puffer);
            pdf.setResolution(300);
            DruckeItems(pdf, {item}, QStringLiteral("Fahrzeuge"),
                        DruckItemsUeberschrift(diFahrzeuge, QString()),
                        QDateTime::currentDateTime(), [](int, int) { return QImage(); });
        }
        return DiBildFlaeche(LiesPdf(puffer.data()).ErsteSeite).size();
    });
}

// The "best" list's printed pictures (driver and car) with each costly small file: a refused one
// leaves its box empty like a picture that cannot be read; the metafiles and the picture just
// inside the bound are drawn within their box (87 x 84 and 118 x 84 at 96 dpi).
TEST_F(DruckItems, BestListPicturesAreReadWithinBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool fahrer : {true, false}) {
        SCOPED_TRACE(fahrer ? "driver picture" : "car picture");
        BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto&, const QString& datei) {
            TDieBestenItem item;
            item.Platz = 1;
            item.FahrerName = QStringLiteral("Anna");
            item.FahrerAktiv = QStringLiteral("1"); // no mark: its red cross would count
            (fahrer ? item.FahrerBild : item.FahrzeugBild) = datei;
            QBuffer puffer;
            puffer.open(QIODevice::WriteOnly);
            {
                QPdfWriter pdf(&puffer);
                pdf.setResolution(300);
                DruckeDieBesten(pdf, TDieBestenArt::Fahrer, {item},
                                DieBestenTitel(TDieBestenArt::Fahrer, QString()),
                                [](int, int) { return QImage(); });
            }
            // The page is rendered at 72 dpi: the box is three quarters of its 96-dpi size.
            const QSize gezeigt = DiBildFlaeche(LiesPdf(puffer.data()).ErsteSeite).size();
            EXPECT_LE(gezeigt.width(), (fahrer ? 87 : 118) * 3 / 4 + 1);
            EXPECT_LE(gezeigt.height(), 84 * 3 / 4 + 1);
            return gezeigt;
        });
    }
}
