// The print mark-up of lwPrintStr: the tokens of tags and text, and the printout (a PDF read
// back with QtPdf) that begins a new page at the line that no longer fits.
#include "ScriptApiUmgebung.h"
#include "common/PdfLeser.h"

#include "screens/ULwSchrift.h"
#include "scripting/UTokenMachine.h"
#include "scripting/UfsDruckText.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QFontMetrics>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Writes each token as its kind number, with a colon and the text if it has one, so a whole token
// list compares as one string. The two font names are what the PRINTERFONTS tag lists.
QString TokenText(const QString& text)
{
    TTokenMachine m;
    m.Zerlege(text, {QStringLiteral("Schrift A"), QStringLiteral("Schrift B")});
    QStringList r;
    for (const TTokenItem& t : m.Tokens())
        r << QString::number(t.Art) + (t.Text.isEmpty() ? QString() : QLatin1Char(':') + t.Text);
    return r.join(QLatin1Char(' '));
}

} // namespace

TEST(ScriptDruckMarkup, TagsBecomeTokens)
{
    struct TFall
    {
        const char* Text;
        const char* Tokens;
    };
    // Tag and attribute names match in either case, and attribute values may be quoted or bare.
    // Attributes give tokens in the order written, so SIZE (3) stands before FACE (2), and the
    // unknown x gives none. An unknown tag leaves no trace, and the text on both sides becomes one
    // token. A tag still open at the end is dropped.
    const TFall faelle[] = {
        {"eins<B>zwei</b><br>drei", "0:eins 4 0:zwei 5 6 0:drei"},
        {"vor<FONT COLOR='255' SIZE=14 x=1 FACE=\"Arial\">Wort", "0:vor 1:255 3:14 2:Arial 0:Wort"},
        {"<i>a</I><u>b</U>", "7 0:a 8 9 0:b 10"},
        {"<style marginleft=100 MARGINTOP=20 margintext=x>", "11:100 12:20 13:x"},
        {"a<unbekannt>b", "0:ab"},
        {"a<<B>b", "0:a 4 0:b"},
        {"a>b", "0:a>b"},
        {"vorher<B", "0:vorher"},
        {"<>", ""},
        {"<PRINTERFONTS>", "0:Schrift A 6 0:Schrift B 6"},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(TokenText(QString::fromUtf8(f.Text)), QString::fromUtf8(f.Tokens)) << f.Text;
}

TEST(ScriptDruckMarkup, LinesThatNoLongerFitBeginTheNextPage)
{
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("druck.pdf"));
    QStringList zeilen;
    // 120 lines are more than one A4 page holds at this size, so the page break is reached.
    for (int i = 1; i <= 120; ++i)
        zeilen << QStringLiteral("Zeile%1").arg(i);
    TTokenMachine m;
    m.Zerlege(QStringLiteral("<FONT COLOR=255>") + zeilen.join(QStringLiteral("<BR>")));
    // Worked out apart from the printing code. With a height of 1000 and a line step of 60, lines
    // start at 50, 110 and so on up to 950: (1000 - 100) / 60 + 1 = 16.
    int proSeite = 0;
    {
        // The inner block destroys the writer before the file is read; the PDF is complete only
        // then.
        QPdfWriter pdf(datei);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Set before the font is measured, since the metrics are taken in the device's dots. Font,
        // size and the extra 5 have to match those of DruckeTokens, or the expected page count is
        // wrong.
        pdf.setResolution(300);
        QFont schrift(LwSchriftFamilie(QStringLiteral("MS Sans Serif")));
        schrift.setPointSize(12);
        const int zeile = QFontMetrics(schrift, &pdf).height() + 5;
        // Lines start at y = 50 and one more fits while y stays within height - 50.
        proSeite = (pdf.height() - 100) / zeile + 1;
        QString fehler;
        ASSERT_TRUE(DruckeTokens(pdf, m.Tokens(), fehler)) << fehler.toStdString();
    }
    const tPdfInhalt inhalt = LiesPdf(datei);
    ASSERT_TRUE(inhalt.Geladen);
    // Rounds up: with 50 lines to a page, 169 / 50 gives 3 pages for 120 lines.
    ASSERT_EQ(inhalt.Seiten, (120 + proSeite - 1) / proSeite);
    const QStringList erste = inhalt.Texte[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(erste.first().trimmed(), QStringLiteral("Zeile1"));
    EXPECT_EQ(erste.last().trimmed(), QStringLiteral("Zeile%1").arg(proSeite));
    // The line that did not fit opens the second page, so none is lost or printed twice at the
    // break.
    EXPECT_EQ(inhalt.Texte[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts).first().trimmed(),
              QStringLiteral("Zeile%1").arg(proSeite + 1));
    EXPECT_TRUE(HatInhalt(inhalt.ErsteSeite));
}

// Through the script: a bad size ends the job with what was printed and the handler with a
// conversion error; option 2 prints nothing; without a printer the user is told.
TEST(ScriptDruckMarkup, ScriptPrintsThroughTheWindowLayer)
{
    TScriptApiUmgebung umgebung;
    QTemporaryDir ordner;
    TScriptAnzeigeFenster anzeige;
    InstalliereScriptAnzeige(&anzeige);
    // Returns an empty string when the script ran through, otherwise its error text.
    auto lauf = [](const char* text) {
        TfsScriptHelper h;
        EXPECT_TRUE(h.KompiliereText(QString::fromUtf8(text))) << h.errorMsg().toStdString();
        return h.execute() ? QString() : h.errorMsg();
    };

    anzeige.PdfDatei = ordner.filePath(QStringLiteral("gut.pdf"));
    EXPECT_EQ(lauf("begin lwPrintStr(0, 'Hallo<BR><B>Welt'); end."), QString());
    tPdfInhalt inhalt = LiesPdf(anzeige.PdfDatei);
    ASSERT_EQ(inhalt.Seiten, 1);
    EXPECT_TRUE(inhalt.Texte[0].contains(QStringLiteral("Welt")));

    anzeige.PdfDatei = ordner.filePath(QStringLiteral("schlecht.pdf"));
    // The tokens ahead of the bad size are already on the page when the conversion fails, so the
    // file has to hold "vorher" but not "nachher".
    EXPECT_EQ(lauf("begin lwPrintStr(0, 'vorher<FONT SIZE=gross>nachher'); end."),
              QStringLiteral("'gross' ist kein gültiger Integerwert"));
    inhalt = LiesPdf(anzeige.PdfDatei);
    ASSERT_TRUE(inhalt.Geladen) << "the job ended cleanly";
    EXPECT_TRUE(inhalt.Texte[0].contains(QStringLiteral("vorher")));
    EXPECT_FALSE(inhalt.Texte[0].contains(QStringLiteral("nachher")));

    anzeige.PdfDatei = ordner.filePath(QStringLiteral("nichts.pdf"));
    EXPECT_EQ(lauf("begin lwPrintStr(2, 'x'); end."), QString());
    // The file name is new to this test, so a file under it could only come from this call.
    EXPECT_FALSE(QFile::exists(anzeige.PdfDatei));

    // Takes the display away before it goes out of scope and sets up the case without a printer.
    // The missing printer is a message to the user, so the script itself still ends without an
    // error.
    InstalliereScriptAnzeige(nullptr);
    LoescheAufgezeichneteMeldungen();
    EXPECT_EQ(lauf("begin lwPrintStr(0, 'x'); end."), QString());
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text, QStringLiteral("Kein Drucker gefunden !"));
}
