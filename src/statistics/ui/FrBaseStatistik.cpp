/*
 * Runs the shared list page: it builds the list and its menu, hands reads and deletes to a reader
 * thread and takes their answers on the window thread. Each channel has a number in m_Lesung and a
 * waiting flag in m_Offen, and a read's answer counts only while its number is the newest. Derived
 * pages supply Fuelle and LoeschenClick, and put rows in with ZeigeListe followed by Sortiere.
 * Widths the user drags gather in m_GeaenderteBreiten and are written when the page is destroyed.
 */
#include "statistics/ui/FrBaseStatistik.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/ListenAnsicht.h"
#include "statistics/ui/FoExport.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

TFrameBaseStatistik::TFrameBaseStatistik(QWidget* parent, const QString& rennbahn, int art,
                                         const QString& titel, const QString& spaltenSchluessel)
    : QFrame(parent), m_Rennbahn(rennbahn), m_Art(art), m_Titel(titel),
      m_SpaltenSchluessel(spaltenSchluessel)
{
    setObjectName(QStringLiteral("FrameBaseStatistik"));
    sInfo = new QLabel(titel, this);
    // Keeps a title that contains markup characters from being shown as rich text.
    sInfo->setTextFormat(Qt::PlainText);
    sInfo->setObjectName(QStringLiteral("sInfo"));
    sInfo->setAlignment(Qt::AlignCenter);
    QFont fett = sInfo->font();
    fett.setBold(true);
    sInfo->setFont(fett);

    m_Modell = new TStatistikListenModell(this);
    m_Sortiert = new TStatistikSortierModell(this);
    m_Sortiert->setSourceModel(m_Modell);
    m_Sortiert->setSortRole(SortierRolle);
    lv = NeueListenAnsicht(this, m_Sortiert);
    // The list sorts its own rows (TStatistikListenModell::Sortiere) rather than through the
    // proxy, and not at all when they are in that order already: the rows of a page mostly come
    // in the order it shows them first. A click on a column's title sorts by it.
    lv->setSortingEnabled(false);
    lv->header()->setSectionsClickable(true);
    lv->header()->setSortIndicatorShown(true);
    // The header moves its own indicator on a click; this signal carries the column and direction
    // on to the model. Sortiere has to block it when it sets the indicator itself.
    connect(lv->header(), &QHeaderView::sortIndicatorChanged, m_Modell,
            &TStatistikListenModell::Sortiere);
    lv->header()->setSectionsMovable(false);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the user's own width changes are kept: a resize while a button is down on the
    // header (drag, double click); the stretched last column follows the window.
    lv->header()->viewport()->installEventFilter(this);
    connect(lv->header(), &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        const QHeaderView* kopf = lv->header();
        // m_KopfBedient comes from eventFilter. The widths ZeigeListe sets also arrive here, but
        // with no button down they are not taken for the user's.
        if (!m_KopfBedient || (kopf->stretchLastSection() && spalte == kopf->count() - 1))
            return;
        const QString name = m_Modell->headerData(spalte, Qt::Horizontal).toString();
        if (!name.isEmpty())
            m_GeaenderteBreiten.insert(name, breite);
    });

    pmListView = new QMenu(this);
    Loeschen = pmListView->addAction(Symbol(7, 16), QStringLiteral("Eintrag löschen"));
    miExport = pmListView->addAction(Symbol(21, 16), QStringLiteral("Export"));
    miGrafik = pmListView->addAction(Symbol(34, 16), QString());
    miGrafik->setVisible(false);
    connect(Loeschen, &QAction::triggered, this, &TFrameBaseStatistik::LoeschenClick);
    connect(miExport, &QAction::triggered, this, &TFrameBaseStatistik::miExportClick);
    // The position comes in viewport coordinates, not in those of lv, whose header lies above the
    // viewport.
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmListView->popup(lv->viewport()->mapToGlobal(p)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(sInfo);
    layout->addWidget(lv, 1);
    if (parent && parent->layout())
        parent->layout()->addWidget(this);
}

TFrameBaseStatistik::~TFrameBaseStatistik()
{
    // No answer reaches the page from here on; a query still running ends on its own. The
    // reader's thread frees the rows (tens of thousands on a record page of all tracks).
    if (m_Leser)
        m_Leser->Entsorge(std::make_shared<std::vector<TStatistikZeile>>(m_Modell->NimmZeilen()));
    // Reset here rather than with the other members, so the reader is gone before the state its
    // answers would use.
    m_Leser.reset();
    SpeichereSpalten();
}

TStatistikLeser& TFrameBaseStatistik::Leser()
{
    if (!m_Leser)
        m_Leser = std::make_unique<TStatistikLeser>(this);
    return *m_Leser;
}

int TFrameBaseStatistik::BeginneLesen(TKanal kanal)
{
    m_Offen[kanal] = true;
    ZeigeLadeHinweis(kanal, true);
    return ++m_Lesung[kanal];
}

bool TFrameBaseStatistik::BeendeLesen(TKanal kanal, int nummer)
{
    // With reads 4 and 5 of one channel under way, m_Lesung is 5: answer 4 is dropped and the wait
    // goes on until 5 arrives. The flag keeps an answer from being accepted twice.
    if (nummer != m_Lesung[kanal] || !m_Offen[kanal])
        return false;
    m_Offen[kanal] = false;
    ZeigeLadeHinweis(kanal, false);
    return true;
}

void TFrameBaseStatistik::Verwirf(TKanal kanal)
{
    // Raising the number without starting a read leaves every answer under way with an outdated
    // one, so BeendeLesen refuses it.
    ++m_Lesung[kanal];
    m_Offen[kanal] = false;
    ZeigeLadeHinweis(kanal, false);
}

void TFrameBaseStatistik::ZeigeLadeHinweis(TKanal kanal, bool an)
{
    // The list and the printout both wait over lv, and a delete may too, so several hints can
    // share one viewport.
    QAbstractScrollArea* ansicht = kanal == kBaum       ? m_BaumAnsicht
                                   : kanal == kLoeschen ? m_LoeschAnsicht
                                                        : lv;
    if (!ansicht)
        return;
    QWidget* flaeche = ansicht->viewport();
    // A reference to the array slot, so deleting or creating the label below updates the slot as
    // well.
    QLabel*& hinweis = m_LadeHinweis[kanal];
    if (hinweis && hinweis->parentWidget() != flaeche) {
        delete hinweis; // a delete's hint of another view
        hinweis = nullptr;
    }
    if (!hinweis) {
        if (!an)
            return;
        // Over the rows (the old ones stay visible until the answer replaces them), centred by
        // a layout of the view's own, so it follows the view's size.
        hinweis = new QLabel(
            kanal == kLoeschen ? QStringLiteral("Lösche …") : QStringLiteral("Lade …"), flaeche);
        hinweis->setObjectName(QStringLiteral("sLadeHinweis"));
        hinweis->setAlignment(Qt::AlignCenter);
        hinweis->setAutoFillBackground(true);
        hinweis->setBackgroundRole(QPalette::ToolTipBase);
        hinweis->setForegroundRole(QPalette::ToolTipText);
        hinweis->setFrameShape(QFrame::Box);
        hinweis->setMargin(8);
        // Clicks pass through the label, so the rows beneath it stay usable during the wait.
        hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A widget can have only one layout, so a second hint on the same viewport joins the
        // layout the first one made.
        auto* mitte = qobject_cast<QVBoxLayout*>(flaeche->layout());
        if (!mitte)
            mitte = new QVBoxLayout(flaeche);
        mitte->addWidget(hinweis, 0, Qt::AlignCenter);
    }
    hinweis->setVisible(an);
    bool beschaeftigt = an;
    // The cursor stays busy while another channel still waits over this viewport, for example when
    // a list read ends during a delete. isHidden is asked because isVisible would also be false
    // while the whole page is not shown.
    for (const QLabel* h : m_LadeHinweis)
        beschaeftigt = beschaeftigt || (h && h->parentWidget() == flaeche && !h->isHidden());
    if (beschaeftigt)
        flaeche->setCursor(Qt::BusyCursor);
    else
        flaeche->unsetCursor();
}

void TFrameBaseStatistik::Loesche(QAbstractScrollArea* ansicht,
                                  std::function<bool(QString*)> loeschen,
                                  std::function<void(bool)> danach)
{
    // Must be set before BeginneLesen, which shows the hint over this view.
    m_LoeschAnsicht = ansicht;
    const int nummer = BeginneLesen(kLoeschen);
    LoeschenFreigeben(false);
    // The answer runs on the window thread, and only while the page lives.
    Leser().Schreibe(
        std::move(loeschen),
        [this, nummer, danach = std::move(danach)](bool ok, const QString& fehler) {
            // Deletes are never voided: only the newest ends the wait.
            if (nummer == m_Lesung[kLoeschen]) {
                // The wait ends before danach runs, so a danach that fills the list again finds
                // Loescht() false and the delete entries enabled.
                m_Offen[kLoeschen] = false;
                ZeigeLadeHinweis(kLoeschen, false);
                LoeschenFreigeben(true);
            }
            if (!ok)
                ZeigeFehler(fehler);
            if (danach)
                danach(ok);
            emit Geladen();
        },
        QStringLiteral("Der Eintrag konnte nicht gelöscht werden: "));
}

void TFrameBaseStatistik::LoeschenFreigeben(bool frei)
{
    Loeschen->setEnabled(frei);
}

void TFrameBaseStatistik::ZeigeLeseFehler(const QString& fehler)
{
    ZeigeFehler(fehler);
}

int TFrameBaseStatistik::AnzahlZeilen() const
{
    return m_Sortiert->rowCount();
}

QList<qint64> TFrameBaseStatistik::GewaehlteIDs() const
{
    QList<qint64> ids;
    QSet<int> gesehen;
    // The selection delivers one index per cell, so a selected row with five columns comes five
    // times; gesehen reduces it to one ID. The row numbers are those of the proxy, hence the
    // lookup through m_Sortiert.
    for (const QModelIndex& i : lv->selectionModel()->selectedIndexes()) {
        if (gesehen.contains(i.row()))
            continue;
        gesehen.insert(i.row());
        ids << m_Sortiert->index(i.row(), 0).data(RowIdRolle).toLongLong();
    }
    return ids;
}

QString TFrameBaseStatistik::Zelle(int zeile, int spalte) const
{
    return m_Sortiert->index(zeile, spalte).data().toString();
}

bool TFrameBaseStatistik::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // The filter sees the event before the header does, so the flag is already set when a double
    // click resizes a column. The event is only observed and still reaches the header, which needs
    // it for dragging.
    if (objekt == lv->header()->viewport()) {
        switch (ereignis->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_KopfBedient = true;
            break;
        case QEvent::MouseButtonRelease:
            m_KopfBedient = false;
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(objekt, ereignis);
}

void TFrameBaseStatistik::ZeigeListe(TStatistikListe liste)
{
    m_Tabelle = liste.Tabelle;
    // Captions and widths are copied out first, because liste is moved into the model below.
    const QStringList spalten = liste.Spalten;
    const QList<int> breiten = liste.Breiten;
    // The new rows are not sorted on the reset: the pages sort them once (Sortiere).
    m_Sortiert->sort(-1);
    m_Modell->SetzeListe(std::move(liste));
    const QFontMetrics mass(lv->header()->font());
    for (int c = 0; c < spalten.size(); ++c) {
        // A missing or negative width is replaced by the caption's text width plus 24, so a
        // caption 60 pixels wide gives 84.
        int breite = c < breiten.size() ? breiten.at(c) : -1;
        if (breite < 0)
            breite = mass.horizontalAdvance(spalten.at(c)) + 24;
        const QString name = spalten.at(c);
        // The width changed on this page wins over the stored one, and that over the list's own:
        // 80 from the list, 120 stored and 150 dragged give 150. The changed width is not in the
        // settings until the page closes.
        if (m_GeaenderteBreiten.contains(name)) {
            breite = m_GeaenderteBreiten.value(name);
        } else if (!name.isEmpty()) {
            // Read once per page: a click that refills the list reads no settings.
            auto gespeichert = m_GespeicherteBreiten.constFind(name);
            // The -1 for "nothing stored" is kept as well, so a caption without a setting is not
            // looked up again either.
            if (gespeichert == m_GespeicherteBreiten.cend())
                gespeichert = m_GespeicherteBreiten.insert(
                    name, RegLeseInteger(m_SpaltenSchluessel, name, -1));
            if (*gespeichert >= 0)
                breite = *gespeichert;
        }
        lv->setColumnWidth(c, breite);
    }
}

void TFrameBaseStatistik::Sortiere(int spalte, Qt::SortOrder richtung, bool pfeile)
{
    QHeaderView* kopf = lv->header();
    kopf->setSortIndicatorShown(pfeile);
    {
        // Without the blocker a changed indicator would sort the model through its signal and the
        // call below would sort it again. An unchanged indicator sends no signal, so the direct
        // call is needed in any case.
        const QSignalBlocker still(kopf);
        kopf->setSortIndicator(spalte, richtung);
    }
    m_Modell->Sortiere(spalte, richtung);
}

void TFrameBaseStatistik::SpeichereSpalten()
{
    // Without a settings key or settings store the widths last only as long as the page.
    if (m_SpaltenSchluessel.isEmpty() || !RegHelper)
        return;
    for (auto it = m_GeaenderteBreiten.cbegin(); it != m_GeaenderteBreiten.cend(); ++it)
        RegHelper->WriteInteger(m_SpaltenSchluessel, it.key(), it.value());
    m_GeaenderteBreiten.clear();
}

void TFrameBaseStatistik::miExportClick()
{
    if (!FormExport)
        return;
    FormExport->Prepare(QStringLiteral("Statistik"), lv);
    FormExport->BringToTop();
    FormExport->exec();
}

bool TFrameBaseStatistik::FrageLoeschen(QList<qint64>& ids)
{
    // ids is filled before the question and keeps its content on "no". A false result with empty
    // ids therefore means nothing was selected, and one with filled ids means the user declined;
    // LoescheUndFuelleNeu relies on this.
    ids = GewaehlteIDs();
    if (ids.isEmpty()) {
        ZeigeInfo(QStringLiteral("Zum löschen einen oder mehrere Einträge auswählen !"));
        return false;
    }
    return FrageJaNein(ids.size() == 1
                           ? QStringLiteral("Soll der Eintrag wirklich gelöscht werden ?")
                           : QStringLiteral("Sollen die Einträge wirklich gelöscht werden ?"));
}

void TFrameBaseStatistik::LoescheZeilen(const QList<qint64>& ids, std::function<void(bool)> danach)
{
    // Table and IDs are captured as copies because the delete runs on the reader thread, and
    // ZeigeListe may set m_Tabelle anew meanwhile.
    Loesche(
        lv,
        [tabelle = m_Tabelle, ids](QString* fehler) {
            return LoescheStatistikZeilen(tabelle, ids, fehler);
        },
        std::move(danach));
}

void TFrameBaseStatistik::LoescheUndEntferne()
{
    QList<qint64> ids;
    // Loescht() is asked first, so no question box appears while a delete is still under way.
    if (Loescht() || !FrageLoeschen(ids))
        return;
    LoescheZeilen(ids, [this, ids](bool ok) {
        // The rows are taken out of the model without a new read, so the order and the remaining
        // rows stay. After a failed delete nothing is removed.
        if (ok)
            m_Modell->EntferneZeilen(QSet<qint64>(ids.cbegin(), ids.cend()));
    });
}

void TFrameBaseStatistik::LoescheUndFuelleNeu()
{
    QList<qint64> ids;
    if (Loescht())
        return;
    if (!FrageLoeschen(ids)) {
        // Empty ids: nothing was selected, and the list is read afresh after the information box.
        // Otherwise the user said no and the list stays untouched.
        if (ids.isEmpty())
            Fuelle();
        return;
    }
    LoescheZeilen(ids, [this](bool ok) {
        if (ok)
            Fuelle();
    });
}
