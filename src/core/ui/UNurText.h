// A user's text (a name, a file's text) for a place Qt reads as rich text when the text looks
// like it, such as a tool tip: a text with a tag in it ("<img src=...>") is escaped so it is
// shown as written; any other text is left as it is.
#pragma once

#include <QString>
#include <QTextDocument>

inline QString NurText(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
