// TPagePreview: the property grid's own page preview. A modal window, centred on the screen,
// captioned "Print preview": a top panel with the page label ("Seite : n") and the buttons
// "Zurück", "Weiter", "Drucken auf Drucker" and "Ende", and below it the paint box in which the
// grid draws its current preview page (a white sheet scaled to fit).
//
// "Zurück" goes back while the page is above 1, "Weiter" forward while a page follows (the
// grid says how many it has), "Drucken auf Drucker" prints every page on the default printer
// ("Kein Drucker gefunden !" without one), "Ende" closes.
//
// Window thread only.
#pragma once

#include <QDialog>
#include <QSizeF>
#include <QString>

class QLabel;
class QPainter;
class QPrinter;
class QPushButton;

// What the page preview shows and prints: something laid out in pages. Sizes and coordinates
// are pixels at 96 dpi.
class TSeitenQuelle
{
public:
    virtual ~TSeitenQuelle() = default;
    virtual int SeitenAnzahl(const QSizeF& seite) const = 0;
    // Draws page nr (from 1) with its top left at (0, 0).
    virtual void ZeichneSeite(QPainter& p, const QSizeF& seite, int nr) const = 0;
};

// Every page of quelle onto the printer, laid out at 96 dpi on its printable area. False when
// the printer could not be opened.
bool DruckeSeiten(const TSeitenQuelle& quelle, QPrinter& drucker);

class TPagePreview : public QDialog
{
    Q_OBJECT
public:
    TPagePreview(QWidget* owner, const TSeitenQuelle& grid);

    int Seite() const { return m_Seite; }
    // The page drawn in the preview: A4 at 96 dpi.
    static QSizeF SeitenGroesse();

    QLabel* lblSeite = nullptr;
    QPushButton* btnZurueck = nullptr;
    QPushButton* btnWeiter = nullptr;
    QPushButton* btnDrucken = nullptr;
    QPushButton* btnEnde = nullptr;
    QWidget* PaintBox = nullptr;

    // When set, "Drucken auf Drucker" writes this PDF file instead of using the default printer.
    static QString PdfDatei;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Blaettere(int schritt);
    void Drucken();

    const TSeitenQuelle& m_Grid;
    int m_Seite = 1;
};
