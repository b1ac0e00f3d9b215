/*
 * Checks the number field TLkEdit and two combo boxes that paint their own entries. The fixture
 * puts the field and a button into a real window, because the field's check, colours and hint
 * depend on gaining and losing the focus. The tests type by key events or set the text, move the
 * focus, then look at the text, the focus and the hint. The combo box tests show no window; they
 * paint into images and compare pixels. A QApplication has to exist before any of these tests
 * runs.
 */
#include "core/ui/LapwerkEdit.h"
#include "core/ui/LwComboBox.h"
#include "core/ui/LwPictureComboBox.h"
#include "core/ui/SchnellHilfe.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Sends press and release straight to the widget, whether or not it has the focus, and returns
// once both are handled, so callers can check the result at once. A line edit inserts the event's
// text, not its key code; keys such as Return or Backspace therefore get by with the empty
// default.
void Taste(QWidget* w, int taste, Qt::KeyboardModifiers mod = Qt::NoModifier,
           const QString& text = {})
{
    QKeyEvent druck(QEvent::KeyPress, taste, mod, text);
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, mod, text);
    QApplication::sendEvent(w, &los);
}

// The character's code serves as the key code. That fits digits, but 'a' gives 0x61 where
// Qt::Key_A is 0x41, so what arrives in the field rests on the text passed along.
void Tippe(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        Taste(w, c.unicode(), Qt::NoModifier, QString(c));
}

// A window with the field and a button after it, shown and active, the field focused.
class LkEdit : public ::testing::Test
{
protected:
    // The window is the parent of the field, the button and the layout and deletes them with
    // itself, so the raw pointers need no cleanup.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_Fenster);
        m_Edit = new TLkEdit(&m_Fenster);
        m_Knopf = new QPushButton(QStringLiteral("weiter"), &m_Fenster);
        layout->addWidget(m_Edit);
        layout->addWidget(m_Knopf);
        m_Fenster.show();
        m_Fenster.activateWindow();
        // A widget has the focus only inside the active window; without the activation and the
        // event run after it, the check in Betrete would fail.
        QApplication::setActiveWindow(&m_Fenster);
        QApplication::processEvents();
    }

    void Betrete()
    {
        m_Edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A fatal failure in a helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(m_Edit->hasFocus());
    }
    // Leaving the field is what starts its check. A failed check brings the focus back to the
    // field, so this cannot assert that the button has it; running the events lets such a return
    // take place before the caller looks.
    void Verlasse()
    {
        m_Knopf->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Enters the field, replaces its text by typing and leaves it.
    void Eingabe(const QString& text)
    {
        Betrete();
        m_Edit->selectAll();
        // Deletes the selection, so that an empty text really empties the field; typing nothing
        // over the selection would leave the old text.
        Taste(m_Edit, Qt::Key_Backspace);
        Tippe(m_Edit, text);
        Verlasse();
    }

    QWidget m_Fenster;
    TLkEdit* m_Edit = nullptr;
    QPushButton* m_Knopf = nullptr;
};

} // namespace

TEST_F(LkEdit, ValueMitNachkommastellen)
{
    struct Fall
    {
        const char* Name;
        // Wert is the number without its separator, counted in the smallest shown unit: 1234 with
        // Nk = 2 stands for 12,34.
        int Nk, Wert;
        QString Text;
    };
    // Short numbers are filled up with zeros, 5 with three decimals becoming 0,005. In -0,05 the
    // sign has to be kept although the whole part is 0 and has none of its own.
    const Fall faelle[] = {
        {"two decimals", 2, 1234, "12,34"},
        {"none", 0, 1234, "1234"},
        {"three", 3, 5, "0,005"},
        {"negative", 2, -5, "-0,05"},
        {"negative whole", 1, -120, "-12,0"},
    };
    for (const Fall& f : faelle) {
        m_Edit->SetzeAnzahlNkSt(f.Nk);
        m_Edit->SetzeValue(f.Wert);
        EXPECT_EQ(m_Edit->text(), f.Text) << f.Name;
        // Starts with the opposite of the expected answer, so a call that never writes it is
        // noticed; the loop over the bad texts does the same with true.
        bool ok = false;
        EXPECT_EQ(m_Edit->Value(&ok), f.Wert) << f.Name;
        EXPECT_TRUE(ok) << f.Name;
    }

    // The text is read as the number it shows, with either separator.
    m_Edit->SetzeAnzahlNkSt(2);
    // The missing decimal is filled up: with two decimals 12,5 means 1250, not 125. Blanks around
    // the number do not matter.
    for (const auto& [text, wert] : {std::pair{"12,5", 1250}, {"12.5", 1250}, {" 7 ", 700}}) {
        m_Edit->setText(text);
        EXPECT_EQ(m_Edit->Value(), wert) << text;
    }
    // Refused are an empty text, letters, two different separators in one number, and a number too
    // large for int. The value is 0 for each, which is also a proper number, so only ok tells them
    // apart.
    for (const char* schlecht : {"", "abc", "1.234,5", "99999999999"}) {
        m_Edit->setText(schlecht);
        bool ok = true;
        EXPECT_EQ(m_Edit->Value(&ok), 0) << schlecht;
        EXPECT_FALSE(ok) << schlecht;
    }

    // Changing the decimals rewrites a number, leaves anything else; out of range is clamped.
    m_Edit->setText("12,5");
    // The number keeps its worth and only gains a digit; its raw value goes from 1250 to 12500.
    m_Edit->SetzeAnzahlNkSt(3);
    EXPECT_EQ(m_Edit->text(), "12,500");
    m_Edit->SetzeAnzahlNkSt(7);
    EXPECT_EQ(m_Edit->AnzahlNkSt(), 3);
    m_Edit->setText("abc");
    m_Edit->SetzeAnzahlNkSt(1);
    EXPECT_EQ(m_Edit->text(), "abc");
}

TEST_F(LkEdit, PruefungBeimVerlassen)
{
    struct Fall
    {
        const char* Name;
        int Nk;
        QString Min, Max, Eingabe;
        bool Gueltig;
        QString Text;    // after leaving
        QString Hinweis; // shown when not valid
    };
    // Limits accept either separator and appear in the hint with the field's decimals, so 5,5
    // reads 5,50. A text with too many decimals is cut to fit: 3.24 with one decimal becomes 3,2.
    // An empty maximum is 0 and not "no limit", so 5 is too large there.
    const Fall faelle[] = {
        {"reformatted", 2, "0", "100", "12,5", true, "12,50", ""},
        {"point as separator", 1, "0.0", "1000.0", "3.24", true, "3,2", ""},
        {"empty counts as 0", 1, "0", "10", "", true, "0,0", ""},
        {"below the minimum", 0, "1", "100", "0", false, "0",
         "Eingabe ausserhalb der Grenzen [Min=1 Max=100]"},
        {"limits with the decimals", 2, "1", "5,5", "6", false, "6",
         "Eingabe ausserhalb der Grenzen [Min=1,00 Max=5,50]"},
        {"empty maximum counts as 0", 0, "0", "", "5", false, "5",
         "Eingabe ausserhalb der Grenzen [Min=0 Max=0]"},
        {"not a number", 0, "0", "100", "12a", false, "12a", "Eingabe nicht Numerisch"},
        {"limit not a number", 0, "0", "x", "5", false, "5", "Eingabe nicht Numerisch"},
    };
    for (const Fall& f : faelle) {
        // All settings have to be in place before Eingabe, since the check runs when it leaves the
        // field.
        m_Edit->SetzeMinMaxCheck(true);
        m_Edit->SetzeAnzahlNkSt(f.Nk);
        m_Edit->SetzeMinValue(f.Min);
        m_Edit->SetzeMaxValue(f.Max);
        Eingabe(f.Eingabe);
        EXPECT_EQ(m_Edit->text(), f.Text) << f.Name;
        // A failed check keeps the focus in the field and shows the hint.
        EXPECT_EQ(m_Edit->hasFocus(), !f.Gueltig) << f.Name;
        TSchnellHilfe* hinweis = m_Edit->SchnellHilfe();
        EXPECT_EQ(hinweis != nullptr, !f.Gueltig) << f.Name;
        if (hinweis) {
            EXPECT_EQ(hinweis->Text(), f.Hinweis) << f.Name;
            EXPECT_FALSE(hinweis->hasFocus()) << f.Name;
            // The hint goes after three seconds.
            auto* timer = m_Edit->findChild<QTimer*>();
            // findChild returns one timer below the field; a further QTimer there could be picked
            // in its place.
            ASSERT_TRUE(timer && timer->isActive()) << f.Name;
            EXPECT_EQ(timer->interval(), 3000) << f.Name;
            // Fires the timer by hand, so the test need not wait three seconds; the direct
            // connection type makes the signal go out within this call.
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
            QApplication::processEvents();
            EXPECT_EQ(m_Edit->SchnellHilfe(), nullptr) << f.Name;
            // After a failed row the field still holds the focus. A valid text with fitting limits
            // lets Verlasse succeed, so the next row enters the field anew.
            m_Edit->setText("1");
            m_Edit->SetzeMinValue("0");
            m_Edit->SetzeMaxValue("100");
            Verlasse();
        } else {
            // What is kept is the text after formatting, such as 12,50, not the typed 12,5.
            EXPECT_EQ(m_Edit->LetzterGueltigerText(), f.Text) << f.Name;
        }
    }

    // Without MinMaxCheck any text passes unchanged.
    m_Edit->SetzeMinMaxCheck(false);
    Eingabe("abc");
    EXPECT_EQ(m_Edit->text(), "abc");
    EXPECT_FALSE(m_Edit->hasFocus());
    EXPECT_EQ(m_Edit->SchnellHilfe(), nullptr);
}

TEST_F(LkEdit, EscapeBringtDenLetztenGueltigenText)
{
    m_Edit->SetzeMinMaxCheck(true);
    m_Edit->SetzeAnzahlNkSt(1);
    // With one decimal this shows 5,5. The 7 entered next is checked on leaving and takes its
    // place as the last valid text, so Escape below has to bring 7,0.
    m_Edit->SetzeValue(55);
    Eingabe("7");
    EXPECT_EQ(m_Edit->text(), "7,0");

    Betrete();
    // The field is not left after this, so 99 is never checked and cannot become the last valid
    // text.
    Tippe(m_Edit, "99");
    // Built by hand instead of through Taste, because the test needs the event afterwards to see
    // whether it was accepted.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_Edit, &escape);
    EXPECT_EQ(m_Edit->text(), "7,0");
    EXPECT_TRUE(escape.isAccepted());

    // Unchanged: Escape goes on to the window (a dialog can be cancelled).
    QKeyEvent nochmal(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_Edit, &nochmal);
    EXPECT_FALSE(nochmal.isAccepted());
}

TEST_F(LkEdit, FarbenUndTasten)
{
    Betrete();
    EXPECT_EQ(m_Edit->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(m_Edit->palette().color(QPalette::Text), QColor(Qt::black));
    Verlasse();
    EXPECT_EQ(m_Edit->palette().color(QPalette::Base), QColor(Qt::white));

    // Enter: with OnAcceptReturn connected and a valid text, the text is handed over.
    QStringList angenommen;
    // The field belongs to the fixture and outlives the local list captured by reference, so
    // nothing may send this signal after the test body ends.
    QObject::connect(m_Edit, &TLkEdit::OnAcceptReturn, [&](QObject* sender, const QString& text) {
        EXPECT_EQ(sender, m_Edit);
        angenommen << text;
    });
    m_Edit->SetzeMinMaxCheck(true);
    m_Edit->SetzeMaxValue("10");
    Betrete();
    m_Edit->setText("4");
    Taste(m_Edit, Qt::Key_Return);
    // 40 is above the maximum of 10, so this Return must not add to the list.
    m_Edit->setText("40");
    Taste(m_Edit, Qt::Key_Return);
    EXPECT_EQ(angenommen, QStringList{"4"});
    // Back to a valid text: with 40 the check would hold the focus in the field and the step to
    // the button below would fail.
    m_Edit->setText("4");

    // FocusReturn moves on to the next control instead.
    m_Edit->FocusReturn = true;
    Taste(m_Edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_Knopf->hasFocus());
    EXPECT_EQ(angenommen.size(), 1);

    // Read-only: typing is swallowed, copying still works.
    m_Edit->FocusReturn = false;
    m_Edit->setReadOnly(true);
    Betrete();
    m_Edit->selectAll();
    // The whole text is selected, so a 9 that got through would replace the 4.
    Tippe(m_Edit, "9");
    Taste(m_Edit, Qt::Key_Return);
    EXPECT_EQ(m_Edit->text(), "4");
    EXPECT_EQ(angenommen.size(), 1);
    Taste(m_Edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "4");
}

TEST_F(LkEdit, HinweisAmBildschirmrandBleibtSichtbar)
{
    const QRect schirm = m_Fenster.screen()->geometry();
    // The lower half of the window hangs below the screen, which leaves little or no room under
    // the field for the hint.
    m_Fenster.move(schirm.left() + 10, schirm.bottom() - m_Fenster.height() / 2);
    QApplication::processEvents();
    m_Edit->SetzeMinMaxCheck(true);
    m_Edit->SetzeMaxValue("1");
    Eingabe("5");
    TSchnellHilfe* hinweis = m_Edit->SchnellHilfe();
    ASSERT_NE(hinweis, nullptr);
    EXPECT_TRUE(schirm.contains(hinweis->frameGeometry())) << "hint fully on the screen";
    const QFontMetrics fm(hinweis->font());
    // The hint is as large as its text in its own font plus 6 pixels in width and 4 in height.
    EXPECT_EQ(hinweis->size(), fm.size(0, hinweis->Text()) + QSize(6, 4));
}

TEST(LwPictureComboBox, EintraegeMitBildern)
{
    QList<QImage> bilder;
    QImage rot(32, 32, QImage::Format_RGB32);
    rot.fill(Qt::red);
    bilder << rot;

    TLwPictureComboBox box;
    box.addItems({"Anna", "Bert", "Carl"});
    // Runs parallel to the entries and holds picture numbers as text. "x" is no number and "-1" no
    // place in the list, so Bert and Carl are drawn without a picture.
    box.ItemsBildIndex = QStringList{"0", "x", "-1"};
    box.SetzeBackgroundColour(Qt::cyan);
    box.SetzeImageList(nullptr); // ignored
    EXPECT_EQ(box.ImageList(), nullptr);
    box.SetzeImageList(&bilder);
    // The picture's height of 32 plus 4 pixels.
    EXPECT_EQ(box.ItemHeight(), 36);

    // The image starts black, so the entry has to paint its whole background itself; black left
    // over would count as text in textBeginn.
    auto zeichne = [&](int index) {
        QImage bild(200, box.ItemHeight(), QImage::Format_RGB32);
        bild.fill(Qt::black);
        QPainter p(&bild);
        box.ZeichneEintrag(p, bild.rect(), index, false);
        return bild;
    };
    // The leftmost column in which the text leaves a mark.
    auto textBeginn = [](const QImage& bild, int ab) {
        // Whatever is neither background cyan nor picture red counts as text, so pictures and
        // background in this test have to keep to these two colours. The result is -1 when nothing
        // is found.
        for (int x = ab; x < bild.width(); ++x)
            for (int y = 0; y < bild.height(); ++y)
                if (bild.pixelColor(x, y) != QColor(Qt::cyan) &&
                    bild.pixelColor(x, y) != QColor(Qt::red))
                    return x;
        return -1;
    };

    const QImage mitBild = zeichne(0);
    EXPECT_EQ(mitBild.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(mitBild.pixelColor(5, 0), QColor(Qt::cyan)) << "picture two pixels down";
    EXPECT_GE(textBeginn(mitBild, 0), 36);

    for (int index : {1, 2}) {
        const QImage ohne = zeichne(index);
        EXPECT_NE(ohne.pixelColor(5, 10), QColor(Qt::red)) << index;
        EXPECT_LT(textBeginn(ohne, 0), 4) << "text only, at the left edge: " << index;
    }

    // The shadow is drawn one pixel up and left in its colour.
    box.Shadow = true;
    box.ShadowColour = Qt::green;
    bool gruen = false;
    // Entry 1 has no picture, so pure green can come only from the shadow.
    const QImage schatten = zeichne(1);
    for (int x = 0; x < 60 && !gruen; ++x)
        for (int y = 0; y < schatten.height() && !gruen; ++y)
            gruen = schatten.pixelColor(x, y) == QColor(Qt::green);
    EXPECT_TRUE(gruen);
}

TEST(LwComboBox, EigeneFarbenWennGesperrt)
{
    TLwComboBox box;
    box.addItem("Anna");
    // A fixed size keeps the tested point (100, 20) inside the box and away from the short text.
    box.resize(120, 24);
    box.SetzeDisabledColor(Qt::magenta);
    box.setEnabled(false);
    EXPECT_EQ(box.grab().toImage().pixelColor(100, 20), QColor(Qt::magenta));
    box.setEnabled(true);
    EXPECT_NE(box.grab().toImage().pixelColor(100, 20), QColor(Qt::magenta));
    // With an image list it paints like its base also when disabled.
    QList<QImage> bilder{QImage(16, 16, QImage::Format_RGB32)};
    box.SetzeImageList(&bilder);
    box.setEnabled(false);
    EXPECT_NE(box.grab().toImage().pixelColor(100, 20), QColor(Qt::magenta));
}
