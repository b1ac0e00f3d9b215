// Test helper: the page count of a PDF, the "/Count" of its page tree.
#pragma once

#include <QByteArray>

#include <cctype>

inline int PdfSeiten(const QByteArray& pdf)
{
    const qsizetype i = pdf.indexOf("/Count ");
    if (i < 0)
        return -1;
    qsizetype ende = i + 7;
    while (ende < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[ende])))
        ++ende;
    return pdf.mid(i + 7, ende - i - 7).toInt();
}
