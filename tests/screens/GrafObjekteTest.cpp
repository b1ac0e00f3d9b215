// Screen objects drawn into an offscreen back buffer and checked by pixel probes.
#include "core/ULkData.h"
#include "screens/GrafObjekteHilfe.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafik.h"
#include "screens/ULwSchrift.h"
#include "screens/ULwWerte.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Draws text variables, fixed texts and graphics into a white 400 x 120 image and checks the
// result by counting colours and probing pixels. The contexts hold pointers to the fixture's race
// data, status output and lane colours, so a test changes a value there and calls Aktualisiere to
// see whether the object notices. Text variables need Vorbereiten for their size and, for slot
// values, Binde for slot and driver before Zeichne; graphics and fixed texts are drawn directly.
// Font selection is tested on its own, without the fixture.
class GrafObjekte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Puffer = QImage(400, 120, QImage::Format_RGB32);
        m_Puffer.fill(Weiss);
        tTimerWerte& t = m_Renn.Timer;
        t.CountOfSlots = 4;
        // Single-digit and two-digit laps. Tests bound to slot 1 draw one narrow "7" in a box
        // sized for several digits, which leaves room to see where it is placed.
        t.Slot[1].Runde = 7;
        t.Slot[2].Runde = 12;
        m_Werte.Renn = &m_Renn;
        m_Werte.Ausgabe = &m_Ausgabe;
        m_Kontext.Puffer = &m_Puffer;
        m_Kontext.Werte = &m_Werte;
        m_Kontext.SlotFarben = &m_SlotFarben;
    }

    // Builds a red, bold element at (20, 10). The sample text sets the width of the box, not what
    // is drawn; the value comes from the race data. The number must be a known variable, since the
    // lookup result is dereferenced at once.
    static TRbElement Variable(int nummer, const char* beispiel, int ausrichtung)
    {
        TRbElement e;
        e.Art = TRbArt::Variable;
        e.Nummer = nummer;
        e.ElementName = VariableMitNummer(nummer)->Name;
        e.Text = QString::fromLatin1(beispiel);
        e.Left = 20;
        e.Top = 10;
        e.Nr = 1;
        e.FontHoehe = 30;
        e.FontName = QStringLiteral("Arial");
        e.FontStil = RbFettBit;
        e.Farbe = clRed;
        e.Ausrichtung = ausrichtung;
        return e;
    }

    QImage m_Puffer;
    tRennDatenKopie m_Renn;
    tSingleAusgabe m_Ausgabe;
    TLwWertKontext m_Werte;
    // Indexed from 1 to 8, like the lanes. No lane has a colour until a test sets IsColorSet.
    LkArray<tSlotFarbe, 1, 8> m_SlotFarben;
    TGrafKontext m_Kontext;
};

TEST(LwSchrift, WindowsNamesMapToMetricCompatibleFamilies)
{
    // Case does not matter, and an unknown or empty name falls back to DejaVu Sans. "DejaVu Serif"
    // keeps its own family and is not caught by the fallback.
    const struct
    {
        const char* name;
        const char* familie;
    } faelle[] = {
        {"Arial", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"Comic Sans MS", "DejaVu Sans"},
        {"DejaVu Serif", "DejaVu Serif"},
        {"", "DejaVu Sans"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(LwSchriftFamilie(QString::fromLatin1(f.name)), QString::fromLatin1(f.familie))
            << f.name;

    // A Windows height is the cell height: the font's metrics never exceed it and come close.
    for (int h : {8, 12, 15, 20, 33, 60}) {
        const QFontMetrics m(LwSchrift(QStringLiteral("Arial"), h, RbFettBit));
        EXPECT_LE(m.height(), h) << h;
        // Pixel sizes are whole numbers, so the cell height cannot always be met exactly. Up to
        // two pixels less are accepted, but none more, since taller text would outgrow its box.
        EXPECT_GE(m.height(), h - 2) << h;
    }
    // A negative Windows height means the character height without the extra leading, so 20 is
    // taken directly as the pixel size and no search is needed.
    EXPECT_EQ(LwSchrift(QStringLiteral("Arial"), -20, 0).pixelSize(), 20);
    // Heights from a screen file beyond any screen are taken as the largest: no endless search
    // for a size, no overflow.
    for (int h : {100000, INT_MAX, INT_MIN, -100000}) {
        // INT_MIN has no positive counterpart in an int, so simply negating it would overflow. The
        // height has to be limited first.
        const QFont gross = LwSchrift(QStringLiteral("Arial"), h, 0);
        EXPECT_GT(gross.pixelSize(), 0) << h;
        EXPECT_LE(gross.pixelSize(), LwSchriftMaxHoehe) << h;
    }
    const QFont f = LwSchrift(QStringLiteral("Arial"), 15, RbKursivBit | RbUnterstrichenBit);
    // The style bits are independent: italic and underline are set here, and bold must not slip
    // in.
    EXPECT_FALSE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
}

TEST_F(GrafObjekte, TextVariableDrawsItsValueInItsColourAndAlignment)
{
    const struct
    {
        const char* name;
        int ausrichtung;
    } faelle[] = {{"links", raLinks}, {"rechts", raRechts}, {"zentriert", raZentriert}};
    for (const auto& f : faelle) {
        m_Puffer.fill(Weiss);
        // The sample is five digits wide while the value is the single digit 7, so it fills about
        // a fifth of the box.
        TGrafVar var(Variable(vnRunde, "00000", f.ausrichtung));
        var.Vorbereiten(m_Kontext);
        var.Binde(1, 1);
        var.Zeichne(m_Kontext);
        const QRect box = var.Box();
        // The checks by quarters below mean something only in a box wide enough to keep left,
        // middle and right apart.
        ASSERT_GT(box.width(), 60) << f.name;
        const auto [links, rechts] = FarbSpalten(m_Puffer, box, qRgb(255, 0, 0));
        // Fatal, because without a match the columns are INT_MAX and INT_MIN, and the differences
        // worked out below would be nonsense or overflow.
        ASSERT_NE(links, INT_MAX) << f.name << ": no pixel in the element's colour";
        const int mitte = (links + rechts) / 2 - box.left();
        switch (f.ausrichtung) {
        case raLinks:
            EXPECT_LT(links - box.left(), 4) << f.name;
            // One digit of five ends near a fifth of the width, so a quarter is enough at the
            // left. At the right the last digit starts near four fifths, beyond three quarters.
            EXPECT_LT(rechts - box.left(), box.width() / 4) << f.name;
            break;
        case raRechts:
            EXPECT_GT(rechts, box.right() - 5) << f.name;
            EXPECT_GT(links - box.left(), box.width() * 3 / 4) << f.name;
            break;
        default:
            // The digit's own side margins are uneven, so its visible middle may be a few pixels
            // off the box's middle.
            EXPECT_NEAR(mitte, box.width() / 2, 3) << f.name;
            break;
        }
        // Nothing outside the box.
        EXPECT_EQ(
            ZaehleFarbe(m_Puffer, QRect(0, 0, box.left(), m_Puffer.height()), qRgb(255, 0, 0)), 0)
            << f.name;
    }
}

TEST_F(GrafObjekte, TextVariableTakesTheSecondOrTheLaneColour)
{
    // Fastest lap held by the slot: "fcn".
    m_Renn.Timer.Slot[1].SchnellsteRunde = 5123;
    // Slot 1 holds the fastest lap, and the object is bound to slot 1. That match is what switches
    // the text from red Farbe to blue Farbe2.
    m_Renn.Timer.SchnellsteRundeSlot = 1;
    TRbElement e = Variable(vnSchnellsterunde, "0,000", raLinks);
    e.Nks = 3;
    e.Farbe2 = clBlue;
    TGrafVar schnell(e);
    schnell.Vorbereiten(m_Kontext);
    schnell.Binde(1, 1);
    schnell.Zeichne(m_Kontext);
    EXPECT_GT(ZaehleFarbe(m_Puffer, schnell.Box(), qRgb(0, 0, 255)), 10);
    // No red at all: the second colour replaces the first and is not drawn on top of it.
    EXPECT_EQ(ZaehleFarbe(m_Puffer, schnell.Box(), qRgb(255, 0, 0)), 0);

    // "slotcolor" on an analogue track takes the colour of the driver's lane (FahrerID),
    // the default colour when that lane has none, and "fdc" in the designer.
    m_SlotFarben[3].IsColorSet = true;
    m_SlotFarben[3].FontColor = clLime;
    e = Variable(vnRunde, "000", raLinks);
    e.SlotFarbe = true;
    // Differs from the element's red Farbe, so blue shows that the default for lane colours was
    // used.
    e.DefaultFarbe = clBlue;
    e.Top = 60;
    const struct
    {
        const char* name;
        int fahrerNr;
        bool designer;
        QRgb farbe;
    } faelle[] = {{"lane colour", 3, false, qRgb(0, 255, 0)},
                  {"lane without colour", 2, false, qRgb(0, 0, 255)},
                  {"designer", 3, true, qRgb(0, 0, 255)}};
    for (const auto& f : faelle) {
        m_Puffer.fill(Weiss);
        TGrafVar var(e);
        // The driver is again 3, whose lane has a colour, but the designer ignores it and shows
        // the default.
        var.DesignerModus = f.designer;
        var.Vorbereiten(m_Kontext);
        var.Binde(1, f.fahrerNr);
        var.Zeichne(m_Kontext);
        EXPECT_GT(ZaehleFarbe(m_Puffer, var.Box(), f.farbe), 10) << f.name;
    }
}

TEST_F(GrafObjekte, UnchangedTextIsNotRedrawnAndAChangedOneRestoresItsBackground)
{
    // A background that is not plain, so restoring it is seen.
    {
        // The painter lives in its own block so that it has finished before the object opens
        // another one on the same image. The background must also be there before the first draw,
        // or the object would save plain white.
        QPainter p(&m_Puffer);
        p.fillRect(QRect(0, 0, 400, 120), QColor(30, 60, 90));
    }
    TGrafVar var(Variable(vnRunde, "000", raLinks));
    var.Vorbereiten(m_Kontext);
    var.Binde(1, 1);
    var.Zeichne(m_Kontext);
    const QRect box = var.Box();
    // A deep copy, so later drawing into the buffer does not alter the reference.
    const QImage gezeichnet = m_Puffer.copy();

    // A mark inside the box shows whether the refresh touched the box.
    const QPoint marke = box.bottomRight() - QPoint(1, 1);
    // One pixel in from the lower right corner of a box three digits wide. The left-aligned "7"
    // does not reach it, so only a refresh of the whole box can change it.
    m_Puffer.setPixel(marke, qRgb(1, 2, 3));
    // The first draw has already counted and reported its area. Both are cleared so that the
    // checks below see the refresh alone.
    m_Kontext.AnzahlGezeichnet = 0;
    m_Kontext.Geaendert = QRect();
    EXPECT_FALSE(var.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Kontext.AnzahlGezeichnet, 0);
    EXPECT_TRUE(m_Kontext.Geaendert.isEmpty());
    EXPECT_EQ(m_Puffer.pixel(marke), qRgb(1, 2, 3));

    m_Renn.Timer.Slot[1].Runde = 8;
    EXPECT_TRUE(var.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Kontext.AnzahlGezeichnet, 1);
    // The changed area is exactly the element's box, no more, so only that part of the screen
    // needs to be copied.
    EXPECT_EQ(m_Kontext.Geaendert, box);
    EXPECT_EQ(m_Puffer.pixel(marke), qRgb(30, 60, 90)) << "background put back";
    EXPECT_NE(m_Puffer.copy(box), gezeichnet.copy(box)) << "new value drawn";

    // Back to the old value: the same pixels as the first drawing.
    m_Renn.Timer.Slot[1].Runde = 7;
    EXPECT_TRUE(var.Aktualisiere(m_Kontext));
    // Compares the whole image: the old digit has left no trace, the mark is gone and nothing
    // outside the box was touched.
    EXPECT_EQ(m_Puffer, gezeichnet);

    // "status" is drawn on every refresh.
    m_Ausgabe.StatusText = QStringLiteral("Gelbe Flagge");
    TRbElement s = Variable(vnStatus, "Statuszeile", raLinks);
    s.Top = 60;
    TGrafVar status(s);
    status.Vorbereiten(m_Kontext);
    // No Binde here, since the status text comes from the output data and belongs to no slot.
    status.Zeichne(m_Kontext);
    EXPECT_TRUE(status.Aktualisiere(m_Kontext));
}

TEST_F(GrafObjekte, SlotWithoutDriverShowsNothingAndTheBoxComesFromTheSampleOrLen)
{
    TGrafVar var(Variable(vnRunde, "0000", raLinks));
    var.Vorbereiten(m_Kontext);
    const QFontMetrics m(LwSchrift(QStringLiteral("Arial"), 30, RbFettBit));
    // The width is already known after Vorbereiten, before anything is drawn. It is measured with
    // the same font the object uses, so the test does not depend on fixed pixel numbers.
    EXPECT_EQ(var.Width(), m.horizontalAdvance(QStringLiteral("0000")));
    EXPECT_EQ(var.Height(), m.height());
    // Slot 0 stands for no driver: the box keeps its size, but no value is painted.
    var.Binde(0, 0);
    var.Zeichne(m_Kontext);
    EXPECT_EQ(ZaehleFarbe(m_Puffer, var.Box(), qRgb(255, 0, 0)), 0);

    TRbElement e = Variable(vnRunde, "0000", raLinks);
    e.Len = 6;
    TGrafVar lang(e);
    lang.Vorbereiten(m_Kontext);
    // Len takes priority over the four-digit sample. The width is measured from "A" and five
    // blanks, six characters in all, which is not the same as six digits in a proportional font.
    EXPECT_EQ(lang.Width(), m.horizontalAdvance(QStringLiteral("A     ")));
}

TEST_F(GrafObjekte, GraphicsDrawTheirShapeAndRedrawOnlyWhenTheirColourChanges)
{
    TRbElement e;
    e.Art = TRbArt::Grafik;
    e.Sektion = TRbSektion::Grafik;
    e.Form = rfBox;
    e.Left = 10;
    e.Top = 10;
    e.Width = 40;
    e.Height = 20;
    e.Farbe = clBlue;
    e.AddonVariablenName = QStringLiteral("ampel");
    TGrafik box(e, QString());

    // Script colour from "GlobalPackageXXX0".
    struct TQuellen : TLwWertQuellen
    {
        // A member, so the test can change the script's answer between two refreshes without
        // replacing the source.
        qint64 Farbe = clLime;
        bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ, QString&,
                            qint64& ganz, double&) const override
        {
            if (paket != QLatin1String("GlobalPackageXXX0") || name != QLatin1String("ampel"))
                return false;
            typ = TLwSkriptTyp::Integer;
            ganz = Farbe;
            return true;
        }
    } quellen;
    m_Werte.Quellen = &quellen;
    box.Zeichne(m_Kontext);
    // The script's green wins over the element's blue. The box covers x = 10 to 49 and y = 10 to
    // 29: both corner pixels are filled, and (50, 30) is the first point outside.
    EXPECT_EQ(m_Puffer.pixel(30, 20), qRgb(0, 255, 0));
    EXPECT_EQ(m_Puffer.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(m_Puffer.pixel(49, 29), qRgb(0, 255, 0));
    EXPECT_EQ(m_Puffer.pixel(50, 30), Weiss);
    m_Kontext.AnzahlGezeichnet = 0;
    // The script is there to be asked again but gives the same colour, so there is nothing to
    // redraw.
    EXPECT_FALSE(box.Aktualisiere(m_Kontext));
    quellen.Farbe = clRed;
    EXPECT_TRUE(box.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(30, 20), qRgb(255, 0, 0));
    // Without a source the colour falls back to the element's blue. That differs from the red last
    // drawn, so it counts as a change.
    m_Werte.Quellen = nullptr;
    EXPECT_TRUE(box.Aktualisiere(m_Kontext)) << "no variable: the element's colour";
    EXPECT_EQ(m_Puffer.pixel(30, 20), qRgb(0, 0, 255));

    // A double line: the second one w + 1 pixels lower.
    e = TRbElement();
    e.Art = TRbArt::Grafik;
    e.Form = rfLinie;
    e.Left = 100;
    e.Top = 50;
    e.Width = 50;
    e.StiftBreite = 2;
    e.E = 0;
    e.Farbe = clBlack;
    TGrafik linie(e, QString());
    linie.Zeichne(m_Kontext);
    EXPECT_EQ(m_Puffer.pixel(120, 50), qRgb(0, 0, 0));
    // With a pen width of 2 the second line lies 2 + 1 = 3 pixels below y = 50, which is y = 53.
    // At y = 56 both have ended.
    EXPECT_EQ(m_Puffer.pixel(120, 53), qRgb(0, 0, 0));
    EXPECT_EQ(m_Puffer.pixel(120, 56), Weiss);

    // Not-mask: white AND nothing -> black over white; over black the inverse of the pen.
    e = TRbElement();
    e.Art = TRbArt::Grafik;
    e.Form = rfBox;
    e.Left = 200;
    e.Top = 10;
    e.Width = 20;
    e.Height = 20;
    e.Farbe = clYellow;
    e.NichtMaske = true;
    TGrafik maske(e, QString());
    maske.Zeichne(m_Kontext);
    // Worked out per channel over the white buffer: red and green are 255 AND 255, inverted to 0;
    // blue is 0 AND 255, inverted to 255.
    EXPECT_EQ(m_Puffer.pixel(210, 20), qRgb(0, 0, 255)) << "NOT(yellow AND white) = blue";
}

TEST_F(GrafObjekte, FixedTextAndBitmapGraphicTakeTheirOwnSize)
{
    TRbElement e;
    e.Art = TRbArt::Text;
    e.Sektion = TRbSektion::Texte;
    e.Text = QStringLiteral("Rennen");
    e.Left = 5;
    e.Top = 5;
    e.FontHoehe = 20;
    e.Farbe = clRed;
    e.SlotFarbe = true; // lane colours do not apply to fixed texts
    TGrafikText text(e);
    text.Zeichne(m_Kontext);
    // No font name or style was set on the element, yet it measures as bold Arial, so these are
    // the defaults for a fixed text.
    const QFontMetrics m(LwSchrift(QStringLiteral("Arial"), 20, RbFettBit));
    EXPECT_EQ(text.Width(), m.horizontalAdvance(QStringLiteral("Rennen")));
    EXPECT_GT(ZaehleFarbe(m_Puffer, text.Box(), qRgb(255, 0, 0)), 10);

    // A missing file: black 50 x 50 square with a yellow frame.
    e = TRbElement();
    e.Art = TRbArt::Grafik;
    e.Form = rfBitmap;
    e.Left = 100;
    e.Top = 20;
    // The path leads nowhere, and no size is set either. The object still needs a visible box, so
    // the 50 x 50 comes from the substitute square.
    TGrafik fehlt(e, QStringLiteral("/nirgends/bild.bmp"));
    fehlt.Zeichne(m_Kontext);
    EXPECT_EQ(fehlt.Width(), 50);
    EXPECT_EQ(fehlt.Height(), 50);
    // Two pixels in from the corner is still frame, while (125, 45) is the middle of the square
    // and shows its black fill.
    EXPECT_EQ(m_Puffer.pixel(102, 22), qRgb(255, 255, 0));
    EXPECT_EQ(m_Puffer.pixel(125, 45), qRgb(0, 0, 0));
}

} // namespace
