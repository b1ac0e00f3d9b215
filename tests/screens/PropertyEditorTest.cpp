// The property editor with its pages, the bar and graphics frames, the screen properties dialog
// and the grid dialog, offscreen, on elements made as the designer makes them.
#include "common/Meldungstexte.h"
#include "core/LwNachrichten.h"
#include "core/ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/ui/FMainSkins.h"
#include "screens/UDesignerElemente.h"
#include "screens/UGrafBaseClass.h"
#include "screens/UGrafObjekte.h"
#include "screens/UGrafPic.h"
#include "screens/ULwScreen.h"
#include "screens/ui/FoBildschirmEigenschaft.h"
#include "screens/ui/FoDesignerBasisKonfig.h"
#include "screens/ui/FoPropertyEditor.h"
#include "screens/ui/FrPropEditorGrafik.h"
#include "screens/ui/FrPropEditorProgressbar.h"
#include "screens/ui/UPropEditorFelder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the change notices posted to the designer.
class TAenderungsZiel : public QObject
{
public:
    // Elements named by the delivered notices, in delivery order and with duplicates. Tests empty
    // it before an edit so that the count starts at zero.
    std::vector<TGrafBaseClass*> Objekte;
    // Unpacks the element pointer from WParam and returns true, which ends the handling of the
    // notice. Other events go on to QObject, so the target still behaves as an ordinary receiver.
    bool event(QEvent* e) override
    {
        if (IstNachricht(e, PropEditorObjChanged)) {
            Objekte.push_back(
                reinterpret_cast<TGrafBaseClass*>(static_cast<TLwNachricht*>(e)->WParam));
            return true;
        }
        return QObject::event(e);
    }
    // Notices are posted, not sent, so they wait in the queue until somebody delivers them.
    // Flushing the queue for this receiver here makes the count right without a running event
    // loop. The result is the total since Objekte was last cleared, not since the last call.
    size_t Zaehle()
    {
        QCoreApplication::sendPostedEvents(this);
        return Objekte.size();
    }
};

} // namespace

// Shared setup for the tests of this file: one environment, one editor and one notice target per
// test. Members are destroyed in reverse order of declaration, so the elements go before the
// target and the editor, and the environment goes last.
class PropertyEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Umgebung.IstBereit());
        RegistriereNachrichten();
        // The dialog hooks are global state. They are saved here because tests replace them with
        // lambdas, some of which capture locals by reference. TearDown puts the saved ones back,
        // so no such lambda is left for the next test.
        m_Dialoge = PropEditorDialoge();
        Ordner = GlobalData->DatenPfad + QStringLiteral("RennBildschirm/Test");
        ASSERT_TRUE(QDir().mkpath(Ordner));
        // The picture tests depend on this path: files beside the design file are accepted, files
        // from elsewhere are refused. Only the folder is created here, not Rennen.xml itself.
        Editor.DesignDatei = Ordner + QStringLiteral("/Rennen.xml");
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override { PropEditorDialoge() = m_Dialoge; }

    // Builds an element as the designer would and keeps it alive until the test ends. The returned
    // pointer stays valid when later calls grow the vector, because only the owning pointers move,
    // not the elements.
    TGrafBaseClass* Objekt(const TRbElement& e)
    {
        m_Objekte.push_back(ErzeugeGrafObjekt(e, Ordner, GlobalData->DatenPfad));
        return m_Objekte.back().get();
    }
    // Returns void because ASSERT_TRUE needs that. A failed save leaves only this helper and is
    // recorded as a failure; the calling test goes on.
    static void SpeichereBild(const QString& datei, QSize groesse)
    {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(Qt::green);
        ASSERT_TRUE(bild.save(datei));
    }

    // Must stay ahead of Editor: members are constructed in order, so the environment already
    // exists when the editor builds its widgets.
    TProgrammUmgebung Umgebung{true};
    QString Ordner;
    TFrmPropertyEditor Editor;
    TAenderungsZiel Ziel;
    std::vector<std::unique_ptr<TGrafBaseClass>> m_Objekte;
    TPropEditorDialoge m_Dialoge;
};

// The first opening without a stored place: the whole window, title bar included, on the
// screen and centred on its free area; showing a variable (its long list filled) does not
// widen it past the right edge.
TEST_F(PropertyEditor, FirstOpensCentredOnTheScreen)
{
    TGrafBaseClass* var = Objekt(NeuesVariablenElement(QStringLiteral("fahrer"), QPoint(10, 20)));
    TAenderungsZiel ziel;
    Editor.ZeigeVariable(var, &ziel);
    Editor.show();
    // The window frame is added by the window system, so frameGeometry is meaningful only after
    // the window has really appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    const QRect frei = Editor.screen()->availableGeometry();
    const QRect fenster = Editor.frameGeometry();
    EXPECT_TRUE(frei.contains(fenster))
        << fenster.x() << "," << fenster.y() << " " << fenster.width() << "x" << fenster.height();
    // One pixel of tolerance covers integer rounding. On a free width of 800 (0 to 799) the centre
    // is 399, while a window 271 wide at x 265 spans 265 to 535 and has its centre at 400.
    EXPECT_LE(std::abs(fenster.center().x() - frei.center().x()), 1);
    EXPECT_LE(std::abs(fenster.center().y() - frei.center().y()), 1);
    EXPECT_GE(Editor.width(), 270);
    Editor.close();
}

// Each row edits one widget as a user would and then looks only at the stored element, its change
// flag and the posted notices. A new field can be covered by adding a row.
TEST_F(PropertyEditor, EveryEditChangesTheElementAndNotifiesTheDesigner)
{
    TGrafBaseClass* var = Objekt(NeuesVariablenElement(QStringLiteral("fahrer"), QPoint(10, 20)));
    TGrafBaseClass* bild = Objekt(NeuesBildElement(QStringLiteral("bildueberaddon"), {}));
    TGrafBaseClass* symbol = Objekt(NeuesSymbolElement({}));
    TGrafBaseClass* web = Objekt(NeuesWebBrowserElement({}));
    TGrafBaseClass* text = Objekt(NeuesTextElement({}));
    // Bearbeite works on the editor through its captures. Pruefe captures nothing and sees only
    // the element, so it can't pass on what a widget merely displays.
    struct Fall
    {
        const char* Name;
        TGrafBaseClass* Objekt;
        std::function<void()> Bearbeite;
        std::function<bool(const TRbElement&)> Pruefe;
    };
    const Fall faelle[] = {
        {"Links einer Variablen", var, [&] { Editor.edVarLinks->setValue(77); },
         [](const TRbElement& e) { return e.Left == 77; }},
        {"AddOn-Name einer Variablen", var, [&] { Editor.edVarAddon->setText("v"); },
         [](const TRbElement& e) { return e.AddonVariablenName == QLatin1String("v"); }},
        {"Variablentyp", var, [&] { Editor.cbVariablentyp->setCurrentText("runde"); },
         [](const TRbElement& e) {
             // The type is stored twice, as a name and as a number. Choosing another entry has to
             // move both, or the two would describe different variables.
             return e.ElementName == QLatin1String("runde") && e.Nummer == vnRunde;
         }},
        {"Bild AddOn-Name", bild, [&] { Editor.edBildAddon->setText("a"); },
         [](const TRbElement& e) { return e.AddonVariablenName == QLatin1String("a"); }},
        {"Symbol Dateiname", symbol, [&] { Editor.edSymDatei->setText("s.png"); },
         [](const TRbElement& e) { return e.SymbolName == QLatin1String("s.png"); }},
        {"Symbol AddOn-Event", symbol, [&] { Editor.edSymAddon->setText("ev"); },
         [](const TRbElement& e) { return e.SymbolAddonName == QLatin1String("ev"); }},
        {"Web Link", web, [&] { Editor.edLink->setText("www.x.de"); },
         [](const TRbElement& e) { return e.HttpLink == QLatin1String("www.x.de"); }},
        {"Web Scroll Y", web, [&] { Editor.edScrollY->setValue(33); },
         [](const TRbElement& e) { return e.ScrollY == 33; }},
        {"Text geleert", text, [&] { Editor.edText->clear(); },
         [](const TRbElement& e) { return e.Text == QLatin1String("X"); }},
    };
    for (const Fall& f : faelle) {
        Editor.ZeigeObjekt(f.Objekt, &Ziel);
        // Reset after the page is filled and before the edit, so a flag found set afterwards comes
        // from the edit itself.
        f.Objekt->Element.Geaendert = false;
        Ziel.Objekte.clear();
        f.Bearbeite();
        EXPECT_TRUE(f.Pruefe(f.Objekt->Element)) << f.Name;
        EXPECT_TRUE(f.Objekt->Element.Geaendert) << f.Name;
        // At least one, because a single edit may post more than once. The next check then wants
        // the last notice to name the edited element; its test for an empty list keeps back() from
        // running on an empty vector after a failure here.
        EXPECT_GE(Ziel.Zaehle(), 1u) << f.Name;
        EXPECT_TRUE(Ziel.Objekte.empty() || Ziel.Objekte.back() == f.Objekt) << f.Name;
    }
    // The last row cleared this field, and the element got "X" instead of an empty text. The field
    // has to show the same substitute, so that page and element agree.
    EXPECT_EQ(Editor.edText->text(), QStringLiteral("X"));

    // Filling a page changes nothing.
    Ziel.Objekte.clear();
    // The rows above have already delivered their notices, so after this reset a count above zero
    // or a set flag could only come from filling the page.
    var->Element.Geaendert = false;
    Editor.ZeigeVariable(var, &Ziel);
    EXPECT_EQ(Ziel.Zaehle(), 0u);
    EXPECT_FALSE(var->Element.Geaendert);
}

// Follows a variable from its parts to the generated element text: prefix, placeholder and suffix
// first, then the slot colour, and finally a kind of element that yields no such text.
TEST_F(PropertyEditor, VariablePageTextAndSlotColour)
{
    TRbElement e = NeuesVariablenElement(QStringLiteral("rundenzeit"), QPoint(5, 6));
    e.Prefix = QStringLiteral("P");
    e.Post = QStringLiteral("S");
    e.Text = QStringLiteral("P123S");
    TGrafBaseClass* var = Objekt(e);
    Editor.ZeigeVariable(var, &Ziel);
    // The placeholder is the text without its prefix and suffix: "P123S" less "P" and "S" leaves
    // "123".
    EXPECT_EQ(Editor.edPlatzhalter->text(), QStringLiteral("123"));
    EXPECT_EQ(Editor.lblVarFont->text(), QStringLiteral("Test fh=\"20\""));
    // A new prefix rebuilds the whole text around the kept placeholder: "Q" + "123" + "S". The old
    // "P" must not remain in it.
    Editor.edPrefix->setText(QStringLiteral("Q"));
    EXPECT_EQ(var->Element.Text, QStringLiteral("Q123S"));

    // Takes the place of the colour dialog: the choice is written through the reference, and true
    // means the user accepted. It has to be installed before Waehle is called.
    PropEditorDialoge().Farbe = [](QWidget*, TColor& c) {
        c = 0x00AB00;
        return true;
    };
    Editor.ffSlotFarbe->Waehle();
    Editor.cbFarbModus->setCurrentIndex(1); // "Slot Font Farbe"
    EXPECT_TRUE(var->Element.SlotFarbe);
    // With the slot mode on, fc carries the word "slotcolor" and the chosen colour moves to fdc,
    // padded to eight digits: 0x00AB00 becomes "0000AB00". The text between the tags already has
    // the new prefix.
    const QString text = Editor.edElementText->text();
    EXPECT_TRUE(text.contains(QStringLiteral(" fc=\"slotcolor\" fdc=\"0000AB00\" >Q123S<")))
        << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<rundenzeit xpos=\"5\" ypos=\"6\" ")));

    // A text element builds no element text.
    Editor.ZeigeText(Objekt(NeuesTextElement({})), &Ziel);
    // The field is shared by the pages, so the text of the variable shown before must be gone.
    EXPECT_TRUE(Editor.edElementText->text().isEmpty());
}

TEST_F(PropertyEditor, SymbolPictureMustComeFromTheDesignFolder)
{
    TGrafBaseClass* symbol = Objekt(NeuesSymbolElement({}));
    // The base class has no access to SymbolDatei, the full path of the loaded picture, which the
    // accepted case compares.
    auto* pic = dynamic_cast<TGrafPic*>(symbol);
    ASSERT_TRUE(pic);
    QTemporaryDir fremd;
    SpeichereBild(fremd.filePath(QStringLiteral("Fremd.png")), QSize(12, 9));
    SpeichereBild(Ordner + QStringLiteral("/Licht.png"), QSize(64, 48));
    // Opening for writing creates the file, and the temporary object closes it at once. What
    // remains is an empty file with the right folder and extension that can't be decoded as a
    // picture.
    QFile(Ordner + QStringLiteral("/Kaputt.png")).open(QIODevice::WriteOnly);
    struct Fall
    {
        const char* Name;
        QString Datei;
        QString Meldung; // empty: taken
    };
    // The accepted file has to stay last. The refused rows expect the symbol to keep
    // "designer.symbol.png", and all rows work on the same element.
    const Fall faelle[] = {
        {"anderer Ordner", fremd.filePath(QStringLiteral("Fremd.png")),
         QStringLiteral("Bild muss sich im Rennbildschirmverzeichnis befinden !")},
        {"kein Bild", Ordner + QStringLiteral("/Kaputt.png"),
         QStringLiteral("Bild konnte nicht geladen werden !")},
        {"im Designordner", Ordner + QStringLiteral("/Licht.png"), QString()},
    };
    for (const Fall& f : faelle) {
        Editor.ZeigeSymbol(symbol, &Ziel);
        LoescheAufgezeichneteMeldungen();
        const QString datei = f.Datei;
        // The file hook answers with the path of this row, held by value in the lambda.
        // WaehleSymbolDatei therefore runs its own checks without a dialog being opened.
        PropEditorDialoge().Datei = [datei](QWidget*, const QString&, const QString&) {
            return datei;
        };
        Editor.WaehleSymbolDatei();
        if (f.Meldung.isEmpty()) {
            EXPECT_TRUE(Meldungstexte().isEmpty()) << f.Name;
            // Only the bare file name is stored in the element, while SymbolDatei holds the full
            // path. The box takes over the size of the picture, 64 x 48.
            EXPECT_EQ(symbol->Element.SymbolName, QStringLiteral("Licht.png")) << f.Name;
            EXPECT_EQ(symbol->Box().size(), QSize(64, 48)) << f.Name;
            EXPECT_EQ(pic->SymbolDatei, Ordner + QStringLiteral("/Licht.png")) << f.Name;
        } else {
            EXPECT_EQ(Meldungstexte(), QStringList{f.Meldung}) << f.Name;
            EXPECT_EQ(symbol->Element.SymbolName, QStringLiteral("designer.symbol.png")) << f.Name;
        }
    }
}

TEST_F(PropertyEditor, SymbolEventsAreCheckedAgainstTheLaneFlag)
{
    const tAudioEvent* spur = nullptr;
    const tAudioEvent* global = nullptr;
    // Takes the first event of each kind from the table instead of naming fixed ones, so the test
    // survives changes to the list. The assertion below stops it if one kind is absent.
    for (const tAudioEvent& a : AudioEvents) {
        if (a.SpurBezogen == 1 && !spur)
            spur = &a;
        if (a.SpurBezogen != 1 && !global)
            global = &a;
    }
    ASSERT_TRUE(spur && global);
    TGrafBaseClass* symbol = Objekt(NeuesSymbolElement({}));
    struct Fall
    {
        // Feld is a pointer to member, so one loop can check the "on" and the "off" event. A null
        // Meldung marks the combination that must stay silent.
        const char* Name;
        int Nr;
        const tAudioEvent* Event;
        QComboBox* Liste;
        int TRbElement::*Feld;
        const char* Meldung;
    };
    // Number 0 goes with events not bound to a lane, numbers above 0 with lane events. So a lane
    // event at 0 and a global one at 2 each give a message, and a lane event at 1 gives none.
    const Fall faelle[] = {
        {"spurbezogen bei nr 0", 0, spur, Editor.cbSymbolEin, &TRbElement::AudioIdEin,
         "Dies ist ein Spur/Kodierung bezogener AudioEvent"},
        {"nicht spurbezogen bei nr 2", 2, global, Editor.cbSymbolAus, &TRbElement::AudioIdAus,
         "Dies ist kein Spur/Kodierung bezogener AudioEvent"},
        {"spurbezogen bei nr 1", 1, spur, Editor.cbSymbolAus, &TRbElement::AudioIdAus, nullptr},
    };
    for (const Fall& f : faelle) {
        symbol->Element.Nr = f.Nr;
        // Both ids go back to 0 before the page is filled. A combo box reports a change only when
        // its index really changes, so the list must not already stand on the event chosen below.
        symbol->Element.AudioIdEin = symbol->Element.AudioIdAus = 0;
        Editor.ZeigeSymbol(symbol, &Ziel);
        LoescheAufgezeichneteMeldungen();
        // Looks the entry up by its stored number, not by its caption or position. An event absent
        // from the list gives -1, and the comparison below then fails.
        f.Liste->setCurrentIndex(f.Liste->findData(int(f.Event->Nummer)));
        // Stored either way; the user corrects the number.
        EXPECT_EQ(symbol->Element.*f.Feld, int(f.Event->Nummer)) << f.Name;
        const QStringList texte = Meldungstexte();
        if (f.Meldung) {
            ASSERT_EQ(texte.size(), 1) << f.Name;
            EXPECT_TRUE(texte[0].startsWith(QString::fromUtf8(f.Meldung))) << f.Name;
        } else {
            EXPECT_TRUE(texte.isEmpty()) << f.Name;
        }
    }
}

// One frame serves all kinds of bar, so captions and groups must be set anew whenever another bar
// is shown. The test changes the bar kind twice on the same page to see that.
TEST_F(PropertyEditor, BarPageCaptionsAndElementText)
{
    TGrafBaseClass* tank = Objekt(NeuesBalkenElement(rbaTank, QPoint(3, 4)));
    Editor.ZeigeObjekt(tank, &Ziel);
    TFramePropEditorProgressbar* seite = Editor.FramePropEditorProgressbar1;
    EXPECT_EQ(Editor.Seiten->currentWidget(), seite);
    EXPECT_EQ(seite->lblFarbe2->text(), QStringLiteral("Normal-Farbe"));
    EXPECT_EQ(seite->lblFarbe3->text(), QStringLiteral("Tankreserve-Farbe"));
    EXPECT_EQ(seite->lblFarbe4->text(), QStringLiteral("Wartezeit-Farbe"));
    EXPECT_TRUE(Editor.edElementText->text().startsWith(QStringLiteral("<tankbar ")));
    // Each choice must reach both the element and the generated text: vertical gives tbtyp "v",
    // horizontal "h". The two changes together explain the minimum of two notices.
    seite->cbDarstellung->setCurrentText(QStringLiteral("Vertikal"));
    EXPECT_FALSE(tank->Element.Horizontal);
    EXPECT_TRUE(Editor.edElementText->text().contains(QStringLiteral(" tbtyp=\"v\" ")));
    seite->cbDarstellung->setCurrentText(QStringLiteral("Horizontal"));
    EXPECT_TRUE(Editor.edElementText->text().contains(QStringLiteral(" tbtyp=\"h\" ")));
    EXPECT_GE(Ziel.Zaehle(), 2u);

    Editor.ZeigeObjekt(Objekt(NeuesBalkenElement(rbaStrafe2, {})), &Ziel);
    EXPECT_EQ(seite->lblFarbe2->text(), QStringLiteral("Rundenstrafe-Farbe"));
    // isHidden is asked instead of isVisible because the editor is never shown in this test;
    // isVisible would be false for every child, whatever the page had decided.
    EXPECT_TRUE(seite->grpAddon->isHidden());
    Editor.ZeigeObjekt(Objekt(NeuesBalkenElement(rbaVariable, {})), &Ziel);
    EXPECT_FALSE(seite->grpAddon->isHidden());
}

TEST_F(PropertyEditor, GraphicsPageSwitchesPanelsOnlyOnAnotherShape)
{
    TFramePropEditorGrafik* seite = Editor.FramePropEditorGrafik1;
    TGrafBaseClass* r1 = Objekt(NeuesGrafikElement(rfRechteck, {}));
    TGrafBaseClass* r2 = Objekt(NeuesGrafikElement(rfRechteck, {}));
    TGrafBaseClass* bitmap = Objekt(NeuesGrafikElement(rfBitmap, {}));
    Editor.ZeigeGrafik(r1, &Ziel);
    // The counter is compared with this starting value, so it doesn't matter how often the panels
    // were switched before the first frame was shown.
    const int wechsel = seite->PanelWechsel();
    EXPECT_EQ(seite->lblDefault->text(), QStringLiteral("Default-Farbe"));
    Editor.ZeigeGrafik(r2, &Ziel);
    // A second rectangle needs the same panels, so the count must not move. The edits further down
    // then have to reach r2, the element shown last, not r1.
    EXPECT_EQ(seite->PanelWechsel(), wechsel);

    // The default colour of a frame is its transparent colour too.
    PropEditorDialoge().Farbe = [](QWidget*, TColor& c) {
        c = 0x0000CC;
        return true;
    };
    seite->ffDefault->Waehle();
    EXPECT_EQ(r2->Element.DefaultFarbe, 0x0000CC);
    EXPECT_EQ(r2->Element.TransparentFarbe, 0x0000CC);
    seite->edAddon->setText(QStringLiteral("farbe"));
    EXPECT_EQ(r2->Element.AddonVariablenName, QStringLiteral("farbe"));
    EXPECT_TRUE(r2->Element.Geaendert);

    // A bitmap is a different shape: exactly one switch, another caption for the same colour
    // field, the file panel instead of the size panel.
    Editor.ZeigeGrafik(bitmap, &Ziel);
    EXPECT_EQ(seite->PanelWechsel(), wechsel + 1);
    EXPECT_EQ(seite->lblDefault->text(), QStringLiteral("Transparent-Farbe"));
    EXPECT_TRUE(seite->pnlGroesse->isHidden());
    EXPECT_FALSE(seite->pnlDatei->isHidden());

    QTemporaryDir fremd;
    SpeichereBild(fremd.filePath(QStringLiteral("b.png")), QSize(4, 4));
    // Captures the temporary folder by reference, which works because the hook is called while the
    // folder still exists; TearDown replaces it afterwards.
    PropEditorDialoge().Datei = [&fremd](QWidget*, const QString&, const QString&) {
        return fremd.filePath(QStringLiteral("b.png"));
    };
    seite->WaehleDatei();
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral(
                                   "Bild muss sich im Rennbildschirmverzeichnis befinden !")});
    // The refusal leaves the element as it was, with no file name set.
    EXPECT_TRUE(bitmap->Element.Datei.isEmpty());
}

// Takes a screen through the whole round: written file, load, dialog, save button, written file
// again. The two rows differ in the base tag, dim or framepos, which decides which fields the
// dialog offers.
TEST_F(PropertyEditor, ScreenPropertiesDialog)
{
    const QString datei = Ordner + QStringLiteral("/Eigen.xml");
    struct Fall
    {
        const char* Name;
        QByteArray Basis;
        bool Voll;
    };
    const Fall faelle[] = {
        {"voll ohne Farbe", "<dim xmax=\"800\" ymax=\"600\" bcolor=\"\" bimage=\"\"/>", true},
        {"Rahmen", "<framepos x=\"0\" y=\"0\" w=\"300\" h=\"200\" bcolor=\"\" bimage=\"\"/>",
         false},
    };
    for (const Fall& f : faelle) {
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("<r><base>" + f.Basis + "</base><texte/></r>");
        // Closing writes the buffered content to disk. The screen opens the same path a few lines
        // further on and would otherwise find it incomplete.
        d.close();
        TLwScreen screen;
        screen.SetzeDesignerModus(true);
        screen.LoadScreenXML(datei);
        TFrmBildschirmEigenschaft dialog;
        dialog.ZeigeEigenschaften(&screen);
        // The file has an empty bcolor, yet the dialog shows eight zeros. After saving, the same
        // value is expected in the file although nobody edited it.
        EXPECT_EQ(dialog.edFarbText->text(), QStringLiteral("00000000")) << f.Name;
        EXPECT_EQ(dialog.edSpuren->isHidden(), !f.Voll) << f.Name;
        EXPECT_EQ(dialog.edFontFaktor->isHidden(), !f.Voll) << f.Name;
        EXPECT_EQ(dialog.rbSeite->isHidden(), !f.Voll) << f.Name;
        EXPECT_EQ(dialog.edX->isHidden(), f.Voll) << f.Name;
        // The centred box and the position follow each other. With y at 0, x = 5 clears the box
        // and x = 0 sets it again; y = 7 is then put back to 0 by ticking the box.
        if (!f.Voll) {
            EXPECT_TRUE(dialog.cbZentriert->isChecked());
            dialog.edX->setValue(5);
            EXPECT_FALSE(dialog.cbZentriert->isChecked());
            dialog.edX->setValue(0);
            EXPECT_TRUE(dialog.cbZentriert->isChecked());
            dialog.edY->setValue(7);
            dialog.cbZentriert->setChecked(true);
            EXPECT_EQ(dialog.edY->value(), 0);
        }
        dialog.rbFest->setChecked(true);
        // Clicking the button runs the same path as a user. The dialog hands its values to the
        // screen; the file changes only with SaveChangedXML below.
        dialog.btnSave->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << f.Name;
        ASSERT_TRUE(screen.SaveChangedXML(datei)) << f.Name;
        QFile gelesen(datei);
        ASSERT_TRUE(gelesen.open(QIODevice::ReadOnly));
        const QByteArray inhalt = gelesen.readAll();
        EXPECT_TRUE(inhalt.contains("bcolor=\"00000000\"")) << f.Name << inhalt.constData();
        EXPECT_TRUE(inhalt.contains("fahrerposfix=\"1\"")) << f.Name << inhalt.constData();
    }
}

TEST_F(PropertyEditor, GridDialogDefaultsAndStore)
{
    // The dialog sits in its own block so that it is gone before a second one is opened on the
    // same screen. That one can't read values left in the first dialog's widgets.
    TLwScreen screen;
    {
        TFormDesignerBasisKonfig dialog(&screen);
        EXPECT_EQ(dialog.edRasterX->value(), 2);
        EXPECT_EQ(dialog.edRasterY->value(), 2);
        EXPECT_FALSE(dialog.cbRasterAnzeigen->isChecked());
        EXPECT_FALSE(dialog.cbRasterObjekteBinden->isChecked());
        EXPECT_FALSE(dialog.cbObjectGrafischUmranden->isChecked());
        dialog.edRasterX->setValue(10);
        dialog.cbRasterObjekteBinden->setChecked(true);
        dialog.btnSave->click();
    }
    // Only the horizontal step was edited, so the vertical one keeps its default of 2.
    EXPECT_EQ(screen.Raster, QSize(10, 2));
    EXPECT_TRUE(screen.RasterFangen);
    TObjectDB db;
    EXPECT_TRUE(db.Existiert(otAllgKonfig, QStringLiteral("DesignerBasisKonfig")));
    TFormDesignerBasisKonfig wieder(&screen);
    // The second dialog must open with what was saved, 10 and ticked, and not with the defaults of
    // 2 and unticked.
    EXPECT_EQ(wieder.edRasterX->value(), 10);
    EXPECT_TRUE(wieder.cbRasterObjekteBinden->isChecked());
}

TEST_F(PropertyEditor, SwatchShowsItsColourUnderEverySkin)
{
    // Every shipped skin: the built-in ones and those of the data folder's "Skins".
    QStringList bogen;
    const TSkinVerwaltung skins(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/Skins"));
    for (const QString& name : TSkinVerwaltung::InterneSkins() + skins.ExterneSkins())
        bogen << skins.StyleSheet(name);
    // A missing skin folder would silently shorten the list; this lower limit keeps the test from
    // passing on too few sheets.
    ASSERT_GE(bogen.size(), 5);
    // The style sheet belongs to the whole application, so it is remembered here and put back
    // after the loop for the tests that follow.
    const QString vorher = qApp->styleSheet();
    for (const QString& blatt : bogen) {
        // An empty sheet would switch styling off, and the swatch would then pass without having
        // been tested against that skin.
        ASSERT_FALSE(blatt.trimmed().isEmpty());
        qApp->setStyleSheet(blatt);
        // The last colour has three different bytes that are not zero, so exchanging two of its
        // channels changes the result.
        for (const TColor farbe : {TColor(0x0000FF), TColor(0x00CC00), TColor(0x123456)}) {
            TFarbFeld feld;
            feld.SetzeFarbe(farbe);
            feld.show();
            QCoreApplication::processEvents();
            const auto* muster = feld.findChild<TFarbMuster*>();
            ASSERT_NE(muster, nullptr);
            const QImage bild = feld.grab().toImage();
            // Widget geometry is in logical pixels, the grabbed image in device pixels. At a ratio
            // of 2 a centre at (20, 10) is found at (40, 20) in the image.
            const QPoint mitte = muster->geometry().center() * feld.devicePixelRatioF();
            EXPECT_EQ(bild.pixelColor(mitte).rgb(), TColorZuQColor(farbe).rgb())
                << blatt.left(60).toStdString() << " " << farbe;
        }
    }
    qApp->setStyleSheet(vorher);
}
