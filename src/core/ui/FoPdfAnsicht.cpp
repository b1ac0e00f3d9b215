/*
 * Shows a PDF in a window with page, zoom and search controls. Lade() loads the document which the
 * view and the search model share, then resets the controls; Zeige() builds on it and reuses the
 * window its owner already has. Page changes from buttons, keys, page field and hits go through
 * the view's page navigator, and SeiteGeaendert() brings the controls in line. Zoom changes end in
 * ZeigeZoom(), which reads the state back from the view. setVisible() and closeEvent() share
 * m_Platziert, so the stored position is loaded once per opening.
 */
#include "core/ui/FoPdfAnsicht.h"

#include "core/Meldungen.h"
#include "core/ui/FBase.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Serves both as the object name and as the key under which the position is stored and loaded, so
// a change loses positions already stored.
const QString PdfFensterName = QStringLiteral("FormPdfAnsicht");

// The zoom choices after "Seitenbreite" and "Ganze Seite", in per cent.
constexpr int ZoomStufen[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// Entries 0 and 1 are the two fitted modes, so combo index 4 means ZoomStufen[2], which is 75 %.
// Zoomen() relies on the steps being in ascending order.
constexpr int ErsteStufe = 2; // combo index of the first step

// The hits of the search as one line each: page, then the words around the hit.
class TTrefferListe : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text is composed here; other roles pass through to the search model
    // unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const auto rolle = [&](QPdfSearchModel::Role r) {
            return QIdentityProxyModel::data(index, int(r));
        };
        // The word itself comes from the search string, because the two context roles hold only
        // the text before and after the hit. With another kind of source model it would stay
        // empty.
        const auto* suche = qobject_cast<const QPdfSearchModel*>(sourceModel());
        const QString wort = suche ? suche->searchString() : QString();
        // A few words either side, on one line (the document's line breaks and control
        // characters become blanks).
        QString text = rolle(QPdfSearchModel::Role::ContextBefore).toString().right(30) + wort +
                       rolle(QPdfSearchModel::Role::ContextAfter).toString().left(40);
        for (QChar& c : text)
            if (!c.isPrint() || c.category() == QChar::Symbol_Other)
                c = QLatin1Char(' ');
        // The model counts pages from 0, so page 0 reads "S. 1". The document's text is put in
        // last, so a "%1" occurring in it is not taken for a placeholder. simplified() also folds
        // the blanks made above into single ones.
        return QStringLiteral("S. %1: …%2…")
            .arg(rolle(QPdfSearchModel::Role::Page).toInt() + 1)
            .arg(text.simplified());
    }
};

QToolButton* PdfKnopf(const QString& text, const QString& hinweis, QWidget* eltern)
{
    auto* k = new QToolButton(eltern);
    k->setText(text);
    k->setToolTip(hinweis);
    k->setAutoRaise(true);
    return k;
}

} // namespace

TFormPdfAnsicht::TFormPdfAnsicht(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(PdfFensterName);
    setWindowTitle(QStringLiteral("Dokumente zu Lapwerk-ZT"));
    // Closing only hides the window, so Zeige() can find it again under its owner and reuse it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Dokument = new QPdfDocument(this);
    Suche = new QPdfSearchModel(this);
    Suche->setDocument(Dokument);

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Leiste"));
    btnZurueck = PdfKnopf(QStringLiteral("◀"), QStringLiteral("Vorige Seite (Bild ↑)"), leiste);
    seSeite = new QSpinBox(leiste);
    seSeite->setObjectName(QStringLiteral("seSeite"));
    seSeite->setToolTip(QStringLiteral("Seite"));
    // Without this, typing "12" would report 1 first and jump to page 1 on the way. The value now
    // counts once the entry is finished.
    seSeite->setKeyboardTracking(false);
    // The field stands at 0 until Lade() sets the range from 1 to the page count.
    seSeite->setRange(0, 0);
    lblSeiten = new QLabel(leiste);
    btnVor = PdfKnopf(QStringLiteral("▶"), QStringLiteral("Nächste Seite (Bild ↓)"), leiste);
    btnVerkleinern = PdfKnopf(QStringLiteral("−"), QStringLiteral("Verkleinern (Strg+-)"), leiste);
    cbZoom = new QComboBox(leiste);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItem(QStringLiteral("Seitenbreite"));
    cbZoom->addItem(QStringLiteral("Ganze Seite"));
    for (int stufe : ZoomStufen)
        cbZoom->addItem(QStringLiteral("%1 %").arg(stufe));
    cbZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Room for the longest choice also where a skin's padding is not in the size hint.
    cbZoom->setMinimumWidth(
        cbZoom->fontMetrics().horizontalAdvance(QStringLiteral("Seitenbreite")) + 48);
    btnVergroessern = PdfKnopf(QStringLiteral("+"), QStringLiteral("Vergrößern (Strg++)"), leiste);
    edSuche = new QLineEdit(leiste);
    edSuche->setObjectName(QStringLiteral("edSuche"));
    edSuche->setPlaceholderText(QStringLiteral("Suchen (Strg+F)"));
    edSuche->setClearButtonEnabled(true);
    edSuche->setToolTip(
        QStringLiteral("Text im Dokument suchen; Enter oder F3 springt zum nächsten "
                       "Treffer"));
    edSuche->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    lblTreffer = new QLabel(leiste);
    lblTreffer->setObjectName(QStringLiteral("lblTreffer"));

    auto* zeile = new QHBoxLayout(leiste);
    zeile->setContentsMargins(4, 2, 4, 2);
    zeile->addWidget(btnZurueck);
    zeile->addWidget(seSeite);
    zeile->addWidget(lblSeiten);
    zeile->addWidget(btnVor);
    zeile->addSpacing(16);
    zeile->addWidget(btnVerkleinern);
    zeile->addWidget(cbZoom);
    zeile->addWidget(btnVergroessern);
    zeile->addSpacing(16);
    zeile->addWidget(edSuche, 1);
    zeile->addWidget(lblTreffer);

    Ansicht = new QPdfView(this);
    Ansicht->setObjectName(QStringLiteral("Ansicht"));
    Ansicht->setDocument(Dokument);
    Ansicht->setPageMode(QPdfView::PageMode::MultiPage);
    Ansicht->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    Ansicht->setPageSpacing(8);

    lvTreffer = new QListView(this);
    lvTreffer->setObjectName(QStringLiteral("lvTreffer"));
    // An identity proxy keeps the row numbers, so a row in the list is also the index of the hit
    // in Suche.
    auto* treffer = new TTrefferListe(lvTreffer);
    treffer->setSourceModel(Suche);
    lvTreffer->setModel(treffer);
    lvTreffer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTreffer->setUniformItemSizes(true);
    lvTreffer->hide();

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->addWidget(lvTreffer);
    teiler->addWidget(Ansicht);
    // Extra width goes to the pages, while the hit list keeps its size.
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({240, 760});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(leiste);
    layout->addWidget(teiler, 1);

    connect(btnZurueck, &QToolButton::clicked, this, [this] { GeheZuSeite(Seite() - 1); });
    connect(btnVor, &QToolButton::clicked, this, [this] { GeheZuSeite(Seite() + 1); });
    // Comparing with the current page keeps a value that merely repeats it from causing another
    // jump.
    connect(seSeite, &QSpinBox::valueChanged, this, [this](int wert) {
        if (wert >= 1 && wert - 1 != Seite())
            GeheZuSeite(wert - 1);
    });
    connect(Ansicht->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &TFormPdfAnsicht::SeiteGeaendert);
    // activated comes only from a choice by the user, so the setCurrentIndex() calls in
    // ZeigeZoom() and Zoomen() do not lead back here.
    connect(cbZoom, &QComboBox::activated, this, &TFormPdfAnsicht::ZoomGewaehlt);
    connect(btnVerkleinern, &QToolButton::clicked, this, [this] { Zoomen(-1); });
    connect(btnVergroessern, &QToolButton::clicked, this, [this] { Zoomen(+1); });
    connect(edSuche, &QLineEdit::textChanged, this, &TFormPdfAnsicht::SucheGeaendert);
    connect(edSuche, &QLineEdit::returnPressed, this, &TFormPdfAnsicht::NaechsterTreffer);
    // The search model adds its hits bit by bit while it works through the pages, so the count is
    // refreshed at each insertion.
    connect(Suche, &QAbstractItemModel::rowsInserted, this, &TFormPdfAnsicht::ZeigeTrefferAnzahl);
    connect(Suche, &QAbstractItemModel::modelReset, this, &TFormPdfAnsicht::ZeigeTrefferAnzahl);
    // Enter arrives as activated and a single click as clicked. Where a style sends both for one
    // click, the same hit is simply gone to twice.
    connect(lvTreffer, &QListView::activated, this,
            [this](const QModelIndex& i) { GeheZuTreffer(i.row()); });
    connect(lvTreffer, &QListView::clicked, this,
            [this](const QModelIndex& i) { GeheZuTreffer(i.row()); });

    // The window context makes the keys work whichever child has the focus, the search field
    // included.
    const auto kurz = [this](const QKeySequence& taste, auto aktion) {
        auto* s = new QShortcut(taste, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, aktion);
    };
    kurz(QKeySequence::ZoomIn, [this] { Zoomen(+1); });
    // On keyboards where plus is the shifted equals key, this zooms in without Shift.
    kurz(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { Zoomen(+1); });
    kurz(QKeySequence::ZoomOut, [this] { Zoomen(-1); });
    kurz(QKeySequence::Find, [this] {
        edSuche->setFocus();
        edSuche->selectAll();
    });
    kurz(QKeySequence::FindNext, [this] { NaechsterTreffer(); });
    kurz(QKeySequence(Qt::Key_PageDown), [this] { GeheZuSeite(Seite() + 1); });
    kurz(QKeySequence(Qt::Key_PageUp), [this] { GeheZuSeite(Seite() - 1); });
    kurz(QKeySequence(Qt::Key_Escape), [this] { close(); });

    // With nothing loaded these calls switch off the page field and both page buttons and show the
    // page width mode.
    ZeigeZoom();
    SeiteGeaendert(0);
    resize(900, 1000);
}

// Document, search and view are all children of the window and are deleted only after this body
// has run, so the links between them can still be cut here.
TFormPdfAnsicht::~TFormPdfAnsicht()
{
    // The view and the search hold the document; they let go of it before it goes.
    Suche->setDocument(nullptr);
    Ansicht->setDocument(nullptr);
}

// Taking the error as an int lets the header do without the QPdfDocument definition. Error codes
// without a case of their own get the general text.
QString TFormPdfAnsicht::FehlerText(const QString& datei, int pdfFehler)
{
    switch (QPdfDocument::Error(pdfFehler)) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("Die Datei ") + datei +
               QStringLiteral(" ist kein lesbares PDF-Dokument und kann nicht angezeigt werden.");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("Die Datei ") + datei +
               QStringLiteral(" ist geschützt und kann nicht angezeigt werden.");
    default:
        return QStringLiteral("Die Datei ") + datei +
               QStringLiteral(" kann nicht geöffnet werden.");
    }
}

bool TFormPdfAnsicht::Lade(const QString& datei)
{
    // Read into a document of its own first: a file that fails leaves the one shown alone.
    QPdfDocument probe;
    QPdfDocument::Error fehler = probe.load(datei);
    // A document without pages is refused as well, since the page field needs a range that starts
    // at 1.
    if (fehler == QPdfDocument::Error::None && probe.pageCount() < 1)
        fehler = QPdfDocument::Error::InvalidFileFormat;
    if (fehler != QPdfDocument::Error::None) {
        ZeigeFehler(FehlerText(datei, int(fehler)));
        return false;
    }
    // The probe lets go of the file before the shown document loads it.
    probe.close();
    // The file is read a second time and could have changed since the probe, so this result is
    // checked too. File name, title and page range are taken over only afterwards.
    if (Dokument->load(datei) != QPdfDocument::Error::None) {
        ZeigeFehler(FehlerText(datei, int(QPdfDocument::Error::Unknown)));
        return false;
    }
    m_Datei = datei;
    setWindowTitle(QFileInfo(datei).fileName() + QStringLiteral(" - Dokumente zu Lapwerk-ZT"));
    // Coming from a longer document, the field can be clipped to the new last page and so set off
    // a jump. GeheZuSeite(0) further down ends on the first page in any case.
    seSeite->setRange(1, Dokument->pageCount());
    lblSeiten->setText(QStringLiteral("von %1").arg(Dokument->pageCount()));
    // Each document opens fresh: the previous one's search, hits and zoom belong to it.
    {
        // The signal is blocked and SucheGeaendert() called directly, because clearing a field
        // that is already empty would send no signal. This way the reset runs exactly once in both
        // cases.
        const QSignalBlocker sperre(edSuche);
        edSuche->clear();
    }
    SucheGeaendert(QString());
    Ansicht->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    Ansicht->setZoomFactor(1.0);
    ZeigeZoom();
    GeheZuSeite(0);
    SeiteGeaendert(0);
    return true;
}

TFormPdfAnsicht* TFormPdfAnsicht::Zeige(const QString& datei, QWidget* besitzer)
{
    // Only direct children count, so a viewer that belongs to a window further down is not taken
    // over. Without an owner each call makes a new window, which nobody but the caller can free.
    TFormPdfAnsicht* ansicht =
        besitzer ? besitzer->findChild<TFormPdfAnsicht*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
    const bool neu = !ansicht;
    if (neu)
        ansicht = new TFormPdfAnsicht(besitzer);
    // On failure only a window made in this call is deleted; one that existed before stays.
    if (!ansicht->Lade(datei)) {
        if (neu)
            delete ansicht;
        return nullptr;
    }
    // showNormal() also brings back a window that was minimised.
    ansicht->showNormal();
    ansicht->raise();
    ansicht->activateWindow();
    return ansicht;
}

int TFormPdfAnsicht::Seite() const
{
    return Ansicht->pageNavigator()->currentPage();
}

// The navigation and zoom methods use the 0 as their sign that there is no page to work on.
int TFormPdfAnsicht::SeitenAnzahl() const
{
    return Dokument->status() == QPdfDocument::Status::Ready ? Dokument->pageCount() : 0;
}

void TFormPdfAnsicht::GeheZuSeite(int seite)
{
    const int anzahl = SeitenAnzahl();
    if (anzahl < 1)
        return;
    // Callers may pass one page too far: on the first page "back" asks for -1 and gets 0, and on
    // the last of 10 pages "next" asks for 10 and gets 9.
    seite = std::clamp(seite, 0, anzahl - 1);
    // A jump carries a zoom factor with it, so the present one is handed over to keep the scale.
    Ansicht->pageNavigator()->jump(seite, QPointF(), Ansicht->zoomFactor());
    // The navigator sends no page change when the page stays the same, so the controls are updated
    // directly.
    SeiteGeaendert(seite);
}

void TFormPdfAnsicht::SeiteGeaendert(int seite)
{
    const int anzahl = SeitenAnzahl();
    // Setting the field must not start a jump of its own, because this method also runs as the
    // answer to one.
    const QSignalBlocker sperre(seSeite);
    if (anzahl > 0)
        seSeite->setValue(seite + 1);
    seSeite->setEnabled(anzahl > 1);
    btnZurueck->setEnabled(anzahl > 0 && seite > 0);
    btnVor->setEnabled(anzahl > 0 && seite < anzahl - 1);
}

void TFormPdfAnsicht::ZoomGewaehlt(int index)
{
    if (index == 0)
        Ansicht->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    else if (index == 1)
        Ansicht->setZoomMode(QPdfView::ZoomMode::FitInView);
    else if (index - ErsteStufe < int(std::size(ZoomStufen))) {
        // The factor only takes effect in custom mode. Index 2 gives 25 / 100.0 = 0.25.
        Ansicht->setZoomMode(QPdfView::ZoomMode::Custom);
        Ansicht->setZoomFactor(ZoomStufen[index - ErsteStufe] / 100.0);
    }
    ZeigeZoom();
}

// Moves to the next fixed step above or below the present scale, which need not be a step itself.
// In page width mode, a page 595 points wide at 96 dpi takes about 793 pixels; a view 900 pixels
// wide gives (900 - 12) / 793, about 112 %. Zooming in then picks 125 % and zooming out 100 %.
void TFormPdfAnsicht::Zoomen(int richtung)
{
    // From a fitted view the steps count from the scale the page is shown at now.
    double prozent = Ansicht->zoomFactor() * 100.0;
    if (Ansicht->zoomMode() != QPdfView::ZoomMode::Custom && SeitenAnzahl() > 0) {
        const QSizeF punkte = Dokument->pagePointSize(Seite());
        // PDF page sizes are in points, 72 to the inch, so this turns them into screen pixels.
        const double dpi = logicalDpiX() / 72.0;
        const QSize platz = Ansicht->viewport()->size();
        // The lower bound of 1.0 avoids a division by zero for a page without a size.
        double faktor = (platz.width() - 12) / std::max(1.0, punkte.width() * dpi);
        // The whole page has to fit both ways, so the tighter of the two scales decides.
        if (Ansicht->zoomMode() == QPdfView::ZoomMode::FitInView)
            faktor = std::min(faktor, (platz.height() - 12) / std::max(1.0, punkte.height() * dpi));
        prozent = faktor * 100.0;
    }
    // The half per cent of play keeps rounding from choosing the present step again: at 99.99 %
    // zooming in goes to 125 and not to 100. When no step lies further on, the outermost one is
    // taken.
    int index = -1;
    if (richtung > 0) {
        for (int i = 0; i < int(std::size(ZoomStufen)) && index < 0; ++i)
            if (ZoomStufen[i] > prozent + 0.5)
                index = i;
        if (index < 0)
            index = int(std::size(ZoomStufen)) - 1;
    } else {
        for (int i = int(std::size(ZoomStufen)) - 1; i >= 0 && index < 0; --i)
            if (ZoomStufen[i] < prozent - 0.5)
                index = i;
        if (index < 0)
            index = 0;
    }
    // Setting the index in code does not send activated, so the choice is applied by a direct
    // call.
    cbZoom->setCurrentIndex(index + ErsteStufe);
    ZoomGewaehlt(index + ErsteStufe);
}

void TFormPdfAnsicht::ZeigeZoom()
{
    int index = 0;
    if (Ansicht->zoomMode() == QPdfView::ZoomMode::FitInView)
        index = 1;
    else if (Ansicht->zoomMode() == QPdfView::ZoomMode::Custom) {
        // Rounding makes a factor such as 1.5 match the whole number 150 in the table despite
        // floating point error.
        const int prozent = int(std::lround(Ansicht->zoomFactor() * 100.0));
        for (int i = 0; i < int(std::size(ZoomStufen)); ++i)
            if (ZoomStufen[i] == prozent)
                index = i + ErsteStufe;
    }
    cbZoom->setCurrentIndex(index);
    // Zooming out ends at 25 % and zooming in at the last entry, 400 %. In the fitted modes, index
    // 0 or 1, both buttons stay usable.
    btnVerkleinern->setEnabled(index != ErsteStufe);
    btnVergroessern->setEnabled(index != cbZoom->count() - 1);
}

void TFormPdfAnsicht::SucheGeaendert(const QString& text)
{
    // Hit numbers of the old search mean nothing in the new one. From -1 the next hit is (-1 + 1)
    // % n, the first.
    m_Treffer = -1;
    Suche->setSearchString(text);
    lvTreffer->setVisible(!text.isEmpty());
    ZeigeTrefferAnzahl();
}

void TFormPdfAnsicht::ZeigeTrefferAnzahl()
{
    // An empty field means no search, which is different from a search without a hit, so the label
    // stays blank.
    if (edSuche->text().isEmpty()) {
        lblTreffer->clear();
        return;
    }
    const int anzahl = Suche->rowCount(QModelIndex());
    lblTreffer->setText(anzahl == 0   ? QStringLiteral("kein Treffer")
                        : anzahl == 1 ? QStringLiteral("1 Treffer")
                                      : QStringLiteral("%1 Treffer").arg(anzahl));
}

void TFormPdfAnsicht::GeheZuTreffer(int index)
{
    const int anzahl = Suche->rowCount(QModelIndex());
    if (index < 0 || index >= anzahl)
        return;
    // The hit is remembered before the jump, so NaechsterTreffer() moves on from it even when the
    // model gives no valid place for it.
    m_Treffer = index;
    lvTreffer->setCurrentIndex(lvTreffer->model()->index(index, 0));
    const QPdfLink ziel = Suche->resultAtIndex(index);
    if (ziel.isValid()) {
        Ansicht->pageNavigator()->jump(ziel.page(), ziel.location(), Ansicht->zoomFactor());
        SeiteGeaendert(ziel.page());
    }
}

void TFormPdfAnsicht::NaechsterTreffer()
{
    const int anzahl = Suche->rowCount(QModelIndex());
    // After the last hit it starts over: with 3 hits, index 2 leads to (2 + 1) % 3 = 0. The count
    // covers the hits found so far, so it can still grow while the search runs.
    if (anzahl > 0)
        GeheZuTreffer((m_Treffer + 1) % anzahl);
}

void TFormPdfAnsicht::setVisible(bool visible)
{
    // Runs only for the first showing after creation or after a close. The size is limited first
    // and the stored position loaded after that, both before the window appears.
    if (visible && !isVisible() && !m_Platziert) {
        m_Platziert = true;
        // Never taller than the screen it opens on.
        if (const QScreen* schirm = screen()) {
            const QSize frei = schirm->availableGeometry().size();
            resize(std::min(width(), frei.width()), std::min(height(), frei.height() - 40));
        }
        ::LadePosition(this, PdfFensterName);
    }
    // Closing also ends up here to hide the window, but closeEvent() has cleared m_Platziert by
    // then, so it takes the plain way at the end.
    if (!visible && isVisible() && m_Platziert) {
        // Only hidden (not closed): shown again where it is now, not where the window manager
        // would take it in anew (core/ui/FBase.cpp).
        const QRect platz = FensterPlatz(this);
        // The place was read while the window was still visible and is set again once it is
        // hidden. The base method is called directly to avoid coming back into this one.
        QWidget::setVisible(false);
        PlatziereFenster(this, platz);
        return;
    }
    QWidget::setVisible(visible);
}

void TFormPdfAnsicht::closeEvent(QCloseEvent* e)
{
    ::SpeicherePosition(this, PdfFensterName);
    // Cleared before the window is hidden, so that the hiding counts as a close and the next
    // showing loads the position just stored.
    m_Platziert = false;
    QWidget::closeEvent(e);
}
