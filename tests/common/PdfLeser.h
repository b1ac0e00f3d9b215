// Test helper: opens a PDF the program wrote with QtPdf, as a viewer would, and gives its page
// count, the text of each page (all of it, or what lies on the page) and the first page
// rendered.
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
    QSizeF SeitenGroesse; // of the first page, in points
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
    if (inhalt.Seiten > 0) {
        inhalt.SeitenGroesse = dokument.pagePointSize(0);
        inhalt.ErsteSeite = dokument.render(0, dokument.pagePointSize(0).toSize());
    }
    return inhalt;
}

inline tPdfInhalt LiesPdf(const QByteArray& pdf)
{
    QTemporaryFile datei;
    if (!datei.open() || datei.write(pdf) != pdf.size() || !datei.flush())
        return {};
    return LiesPdf(datei.fileName());
}

// The text a viewer shows of each page: only the characters that lie on the page (a PDF may
// hold text drawn beyond the page's edge, which text extraction still returns).
inline QStringList SichtbareTexte(const QString& pfad)
{
    QStringList texte;
    QPdfDocument dokument;
    if (dokument.load(pfad) != QPdfDocument::Error::None)
        return texte;
    for (int seite = 0; seite < dokument.pageCount(); ++seite) {
        const QRectF flaeche(QPointF(0, 0), dokument.pagePointSize(seite));
        const int anzahl = int(dokument.getAllText(seite).text().size());
        QString text;
        for (int i = 0; i < anzahl; ++i) {
            const QPdfSelection zeichen = dokument.getSelectionAtIndex(seite, i, 1);
            const QRectF r = zeichen.boundingRectangle();
            if (r.isEmpty() || flaeche.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                text += zeichen.text();
        }
        texte << text;
    }
    return texte;
}

inline QStringList SichtbareTexte(const QByteArray& pdf)
{
    QTemporaryFile datei;
    if (!datei.open() || datei.write(pdf) != pdf.size() || !datei.flush())
        return {};
    return SichtbareTexte(datei.fileName());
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
