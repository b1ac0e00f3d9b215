// Texts of users in places Qt reads as rich text when they look like it (tool tips): whatever
// the text, what is shown is the text as written.
#include "core/ui/UNurText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

TEST(NurText, EveryTextIsShownAsWritten)
{
    const QString faelle[] = {
        QStringLiteral("Bernd Muster"),
        QStringLiteral("<img src=\"x.png\">"),
        QStringLiteral("Doppelklick lädt <b>Favorit</b>"),
        QStringLiteral("<table><tr><td>1</td></tr></table>"),
        QStringLiteral("Tom & Jerry"),
        QStringLiteral("a &lt; b"),
        QStringLiteral("Anna  (2 Leerzeichen)"),
    };
    for (const QString& text : faelle) {
        const QString tipp = NurText(text);
        // As a tool tip decides: rich text when it looks like it, else the text itself.
        QString gezeigt = tipp;
        if (Qt::mightBeRichText(tipp)) {
            QTextDocument doc;
            doc.setHtml(tipp);
            gezeigt = doc.toPlainText();
        }
        EXPECT_EQ(gezeigt.simplified(), text.simplified()) << qPrintable(tipp);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tipp, text) << "a plain text is left as it is";
        }
    }
}
