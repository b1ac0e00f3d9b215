// A script's label caption and message are text: markup in them (a picture tag, a table) is
// shown as written, never laid out as rich text.
#include "ScriptAnzeigeTest.h"

#include "scripting/UfsScriptHelper.h"

#include <QLabel>
#include <QMessageBox>

#include <atomic>
#include <thread>

namespace {

// Runs one script on a second thread while the test thread acts as its user. The script puts the
// same markup first into a label on a modal form, then into a message box. The test checks each
// window and dismisses it, which lets the script go on to its next step.
class ScriptFormText : public ScriptAnzeigeTest
{
};

} // namespace

TEST_F(ScriptFormText, LabelCaptionsAndMessagesShowMarkupAsWritten)
{
    // The markup holds no single quote, so it fits unescaped into the script's quoted strings;
    // arg() fills both %1 places.
    const QString markup =
        QStringLiteral("<img src=\"x.png\"><table><tr><td>Anna</td></tr></table>");
    TfsScriptHelper h;
    ASSERT_TRUE(h.KompiliereText(
        QStringLiteral("var f: TForm; l: TLabel;\n"
                       "begin\n"
                       "  f := TForm.Create(nil); f.Width := 300; f.Height := 200;\n"
                       "  l := TLabel.Create(f); l.Caption := '%1';\n"
                       "  lwShowModal(f);\n"
                       "  lwFormFree(f);\n"
                       "  lwShowMessage('%1');\n"
                       "end.")
            .arg(markup)))
        << h.errorMsg().toStdString();
    std::atomic<bool> fertig{false};
    std::thread lauf([&] {
        h.execute();
        fertig = true;
    });
    ASSERT_TRUE(WarteBis([this] { return Anzeige.Fenster(1) && Anzeige.Fenster(1)->isVisible(); }));
    QWidget* form = Anzeige.Fenster(1);
    auto* label = form->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // text() returns the markup under any format; only PlainText rules out QLabel's automatic rich
    // text detection.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), markup);
    form->close();

    ASSERT_TRUE(WarteBis([this] {
        return qobject_cast<QMessageBox*>(Anzeige.Fenster(2)) && Anzeige.Fenster(2)->isVisible();
    }));
    auto* box = qobject_cast<QMessageBox*>(Anzeige.Fenster(2));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), markup);
    box->button(QMessageBox::Ok)->click();
    // Set after execute() returns, so the join below has almost nothing left to wait for.
    ASSERT_TRUE(WarteBis([&] { return fertig.load(); }));
    lauf.join();
}
