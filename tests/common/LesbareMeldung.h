// Whether a message that a reader gives for bad input is one the user can read: not empty, and
// none of the English words that library and parser errors are made of.
#pragma once

#include <QRegularExpression>
#include <QString>

inline bool IstDeutscheMeldung(const QString& text)
{
    static const QRegularExpression englisch(
        QStringLiteral("\\b(error|errors|failed|cannot|unable|invalid|unexpected|expected|"
                       "found|not|no|the|is|of|at|missing|unknown)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !text.trimmed().isEmpty() && !englisch.match(text).hasMatch();
}
