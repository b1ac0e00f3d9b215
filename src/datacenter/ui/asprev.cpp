/*
 * Shows a page source on screen and prints it, both through the same ZeichneSeite call in 96 dpi
 * coordinates. The dialog owns the page number; the paint box holds a reference to it, so turning
 * a page means changing the number and repainting. For printing, DruckeSeiten scales the painter
 * to the printer's resolution and walks through all pages. The source is held by reference as well
 * and must outlive the dialog.
 */
#include "datacenter/ui/asprev.h"

#include "core/Meldungen.h"
#include "core/ui/UDruckDatei.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

QString TPagePreview::PdfDatei;

namespace {

// The paint box: the current page as a white sheet, as large as the box allows.
class TSeitenBox : public QWidget
{
public:
    TSeitenBox(const TSeitenQuelle& quelle, const int& seite, QWidget* eltern)
        : QWidget(eltern), m_Quelle(quelle), m_Seite(seite)
    {
        setObjectName(QStringLiteral("PaintBox"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QSizeF seite = TPagePreview::SeitenGroesse();
        const double rand = 8;
        // The tighter direction decides the scale: a box of 410 by 1000 gives (410 - 16) / 794,
        // about 0.5, across and about 0.88 down, so 0.5 is used. A box smaller than its margins
        // gives no positive scale and stays without a sheet.
        const double s =
            std::min((width() - 2 * rand) / seite.width(), (height() - 2 * rand) / seite.height());
        if (s <= 0)
            return;
        p.translate((width() - seite.width() * s) / 2, rand);
        p.scale(s, s);
        p.fillRect(QRectF(QPointF(0, 0), seite), Qt::white);
        p.setClipRect(QRectF(QPointF(0, 0), seite));
        m_Quelle.ZeichneSeite(p, seite, m_Seite);
    }

private:
    const TSeitenQuelle& m_Quelle;
    const int& m_Seite;
};

} // namespace

bool DruckeSeiten(const TSeitenQuelle& quelle, QPrinter& drucker)
{
    QPainter p;
    if (!p.begin(&drucker))
        return false;
    // At 1200 dpi the factor is 12.5, so a printable width of 9600 device pixels is laid out as
    // 768.
    const double faktor = drucker.resolution() / 96.0;
    const QSizeF seite = drucker.pageRect(QPrinter::DevicePixel).size() / faktor;
    // A source that reports no pages is still asked to draw page 1.
    const int anzahl = std::max(1, quelle.SeitenAnzahl(seite));
    for (int nr = 1; nr <= anzahl; ++nr) {
        // Opening the painter has already started the first page, so a new one is needed only
        // between pages.
        if (nr > 1)
            drucker.newPage();
        // Without save and restore the scale would multiply from page to page, as would any
        // painter state the source leaves behind.
        p.save();
        p.scale(faktor, faktor);
        quelle.ZeichneSeite(p, seite, nr);
        p.restore();
    }
    // Closing the painter finishes the output, so a failure at this point also yields false.
    return p.end();
}

TPagePreview::TPagePreview(QWidget* owner, const TSeitenQuelle& grid) : QDialog(owner), m_Grid(grid)
{
    setWindowTitle(QStringLiteral("Print preview"));
    setModal(true);
    // Closing only hides the window; the object stays with its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* panel = new QHBoxLayout;
    lblSeite = new QLabel(QStringLiteral("Seite : 1"), this);
    lblSeite->setObjectName(QStringLiteral("lblSeite"));
    btnZurueck = new QPushButton(QStringLiteral("Zurück"), this);
    btnWeiter = new QPushButton(QStringLiteral("Weiter"), this);
    btnDrucken = new QPushButton(QStringLiteral("Drucken auf Drucker"), this);
    btnEnde = new QPushButton(QStringLiteral("Ende"), this);
    panel->addWidget(lblSeite);
    panel->addSpacing(12);
    for (QPushButton* b : {btnZurueck, btnWeiter, btnDrucken, btnEnde}) {
        // Push buttons in a dialog are auto-default, so Enter would otherwise press one of them.
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    panel->addStretch();
    PaintBox = new TSeitenBox(m_Grid, m_Seite, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(PaintBox, 1);
    connect(btnZurueck, &QPushButton::clicked, this, [this] { Blaettere(-1); });
    connect(btnWeiter, &QPushButton::clicked, this, [this] { Blaettere(1); });
    connect(btnDrucken, &QPushButton::clicked, this, &TPagePreview::Drucken);
    connect(btnEnde, &QPushButton::clicked, this, &QDialog::accept);

    // A page's proportions, as tall as the screen allows.
    const QRect schirm =
        (owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
            ->availableGeometry();
    // With 1080 pixels of available height the window is 900 high and 675 wide; with 768 it is 708
    // by 531.
    const int hoehe = std::min(900, schirm.height() - 60);
    resize(std::min(schirm.width() - 40, int(hoehe * 0.75)), hoehe);
}

QSizeF TPagePreview::SeitenGroesse()
{
    return QPageSize(QPageSize::A4).sizePixels(96);
}

void TPagePreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred on the screen, not on the owner.
    const QScreen* schirm = screen() ? screen() : QGuiApplication::primaryScreen();
    QRect r = frameGeometry();
    r.moveCenter(schirm->availableGeometry().center());
    move(r.topLeft());
}

void TPagePreview::Blaettere(int schritt)
{
    // The count is asked for at each step, so a source that has shrunk pulls the page back into
    // range. On page 3 of 3 a step forward clamps to 3 and nothing is redrawn.
    const int anzahl = std::max(1, m_Grid.SeitenAnzahl(SeitenGroesse()));
    const int neu = std::clamp(m_Seite + schritt, 1, anzahl);
    if (neu == m_Seite)
        return;
    m_Seite = neu;
    lblSeite->setText(QStringLiteral("Seite : ") + QString::number(m_Seite));
    PaintBox->update();
}

void TPagePreview::Drucken()
{
    // A default printer is needed only when no PDF file is set.
    if (PdfDatei.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        ZeigeFehler(QStringLiteral("Kein Drucker gefunden !"));
        return;
    }
    QPrinter drucker(QPrinter::HighResolution);
    if (!PdfDatei.isEmpty()) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(PdfDatei);
    } else {
        drucker.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    QString fehler;
    // The pages are laid out on the printer's printable area, not on the preview's full A4 sheet,
    // so page breaks and page count can differ from those on screen.
    if (!DruckeSicher(
            drucker, [this](QPrinter& d) { return DruckeSeiten(m_Grid, d); }, &fehler))
        ZeigeFehler(fehler.isEmpty() ? QStringLiteral("Die Seiten konnten nicht gedruckt werden.")
                                     : fehler);
}
