// Test helper: opens a PDF the program wrote with QtPdf, as a viewer would, and gives its page
// count, the text of each page and the first page rendered.
#pragma once

#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

struct tPdfInhalt
{
    bool Geladen = false;
    int Seiten = 0;
    QStringList Texte; // one per page, lines separated by '\n'
    QImage ErsteSeite; // rendered at 72 dpi; null when there is no page
};

inline tPdfInhalt LiesPdf(const QString& pfad)
{
    tPdfInhalt inhalt;
    QPdfDocument dokument;
    if (dokument.load(pfad) != QPdfDocument::Error::None)
        return inhalt;
    inhalt.Geladen = true;
    inhalt.Seiten = dokument.pageCount();
    for (int seite = 0; seite < inhalt.Seiten; ++seite)
        inhalt.Texte << dokument.getAllText(seite).text();
    if (inhalt.Seiten > 0)
        inhalt.ErsteSeite = dokument.render(0, dokument.pagePointSize(0).toSize());
    return inhalt;
}

inline tPdfInhalt LiesPdf(const QByteArray& pdf)
{
    QTemporaryFile datei;
    if (!datei.open() || datei.write(pdf) != pdf.size() || !datei.flush())
        return {};
    return LiesPdf(datei.fileName());
}

// A page's text without any white space: text extraction may break a proportional font's words
// into pieces, so texts are compared in this form.
inline QString OhneLeerraum(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// True when the image has at least one pixel that is not white (something was drawn).
inline bool HatInhalt(const QImage& bild)
{
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if ((bild.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}
