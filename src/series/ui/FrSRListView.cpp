/*
 * Shows the tables of a race series in one tree view: race lists, standings, single results,
 * qualifying, fastest laps and tables supplied by the caller. Each view hands a function to
 * Fuelle, which saves the old column widths, empties the model, runs the function under the series
 * lock and then applies widths, sorting and selection. Inside that function the columns are added
 * first, and each row must then supply its cells in the same order and under the same conditions.
 * The race list also writes the next open race and the running number through the pointers in
 * m_Bindung. A sorting proxy sits between model and view, so a row number of the view is not one
 * of the model.
 */
#include "series/ui/FrSRListView.h"

#include "core/Meldungen.h"
#include "core/UExtendedKonfig.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "core/ui/ListenAnsicht.h"
#include "series/UPunkteList.h"
#include "series/URennList.h"
#include "series/USRListSortierung.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrSRListViewDelegate.h"
#include "statistics/ui/FoExport.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Under this key each view keeps one value, named after the view, with its column widths.
const QString SchluesselSpalten = QStringLiteral("\\Software\\LapwerkV2\\FrameSRListView");

QString Pkt(TPunkte punkte)
{
    return FloatZuText(double(punkte));
}

bool TeamModus()
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
}

// Without TimerData the track counts as analogue. This asks TimerData, whereas the race list and
// the single results go by the CourseTyp stored in the heat.
bool BahnAnalog()
{
    return !TimerData || TimerData->CourseTyp == 0;
}

// A column of point values is shown when the table gives extra points, "Pkt AddOn" when some
// entry holds add-on points.
bool MitZusatzpunkten()
{
    // One test for both extras: with 0 for the fastest lap and 1 for pole the sum is 1, and the
    // columns for both appear.
    const TPunkteList& p = AktuellePunkteList();
    return p.ZpSchnellsteRunde + p.ZpPoleQuali > 0;
}

bool MitAddOn(const TErgebnisListe& stand)
{
    return std::any_of(stand.begin(), stand.end(),
                       [](const auto& e) { return e.Objekt->PunkteAddOn > 0; });
}

} // namespace

// The race numbers are bound as pointers into GlobalData, so what a frame writes through them is
// seen by the rest of the program, and GlobalData has to outlive the frame. Without GlobalData the
// binding stays empty, which is why its members are tested before use.
TSRListBindung TSRListBindung::AktuelleSerie()
{
    TSRListBindung b;
    if (!GlobalData)
        return b;
    tSerieDaten& sd = GlobalData->SerieDaten;
    b.Serie = sd.AktuelleSerie;
    b.NaechstesRennen = &sd.NaechstesRennen;
    b.LaufendeRennNummer = &sd.LaufendeRennNummer;
    b.SerienName = sd.SerieName;
    b.Speichere = [] { return SpeichereSerieTSerie(); };
    return b;
}

TFrameSRListView::TFrameSRListView(QWidget* owner, TSRListBindung bindung)
    : QFrame(owner), m_Bindung(std::move(bindung))
{
    m_Modell = new QStandardItemModel(this);
    // Sorting happens in this proxy and leaves the row order of m_Modell alone. Row numbers
    // therefore have to be mapped whenever they pass from one to the other.
    m_Sortiert = new TSRListSortierModell(this);
    m_Sortiert->setSourceModel(m_Modell);
    lv = NeueListenAnsicht(this, m_Sortiert);
    lv->setItemDelegate(new TSRListViewDelegate(*this, lv));
    // A stretched last column would overrule its set width and falsify both the saved widths and
    // BreiteFuerAlleSpalten.
    lv->header()->setStretchLastSection(false);
    lv->header()->setSortIndicatorShown(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lv);

    PopupMenu = new QMenu(this);
    miExport = PopupMenu->addAction(QStringLiteral("Export"));
    PopupMenu->addSeparator();
    miRennenOffen = PopupMenu->addAction(QStringLiteral("Rennen wieder auf offen setzen"));
    miFahrerLoeschen = PopupMenu->addAction(QStringLiteral("Fahrer löschen"));
    miQualizeitLoeschen = PopupMenu->addAction(QStringLiteral("Qualizeit löschen"));
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // In the race lists a right click on a driven race offers to open it again, as a
        // click on it does.
        const QModelIndex i = lv->indexAt(p);
        // m_Klick is set only by a race list opened for selection; in the other views the menu
        // opens without this step.
        if (m_Klick && i.isValid()) {
            lv->setCurrentIndex(i);
            if (const TRennList* d = Durchgang(m_Renntag, m_DurchgangNr)) {
                // The lock ends with this block, before the menu opens.
                TSerieSperre sperre(SerieLock());
                BieteWiederOffenAn(*d, RennenDerZeile(i.row()));
            }
        }
        PopupMenu->popup(lv->viewport()->mapToGlobal(p));
    });
    connect(miExport, &QAction::triggered, this, &TFrameSRListView::Exportiere);
    connect(miRennenOffen, &QAction::triggered, this, &TFrameSRListView::RennenWiederOffen);
    connect(miFahrerLoeschen, &QAction::triggered, this, &TFrameSRListView::FahrerLoeschen);
    connect(miQualizeitLoeschen, &QAction::triggered, this, &TFrameSRListView::QualizeitLoeschen);
    // A click on a new column sorts it ascending, a second click on it reverses the order.
    lv->header()->setSectionsClickable(true);
    connect(lv->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        // Views filled without a sort column keep the order in which they were filled, so clicks
        // on their header have no effect.
        if (!m_KopfSortierung)
            return;
        // Must be computed before m_SortSpalte is overwritten. With column 0 sorted, a first click
        // on column 2 gives ascending, a second one descending, a third ascending again.
        m_Absteigend = m_SortSpalte == spalte && !m_Absteigend;
        m_SortSpalte = spalte;
        lv->sortByColumn(spalte, m_Absteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(lv, &QAbstractItemView::clicked, this, [this] {
        if (m_Klick)
            RennlisteClick();
    });
    // Only "Export" is offered in each view; the others appear where a view or a click turns them
    // on.
    for (QAction* a : {miRennenOffen, miFahrerLoeschen, miQualizeitLoeschen})
        a->setVisible(false);
}

TFrameSRListView::~TFrameSRListView()
{
    // The widths are read from the header, so this has to happen while the view still exists.
    SpeichereBreiten();
    // The view goes first: its delegate asks this frame for lane columns while it lays out,
    // which must not happen once only the QFrame part is left.
    delete lv;
    lv = nullptr;
}

QString TFrameSRListView::ZeitText(qint32 ms)
{
    return MsZuMinSekText(ms, 3);
}

// Returns the lane whose colour a column takes, or 0 for no colour. A column index outside the
// list yields lane 0 as well. The limits 1 to 8 keep the index into SlotFarben in range, and
// m_FarbenDigital is false for a digital heat whose colour option is off.
int TFrameSRListView::FarbSpur(int spalte) const
{
    const int spur = m_Farben ? m_SpaltenSpur.value(spalte) : 0;
    if (spur < 1 || spur > 8 || !GlobalData || !m_FarbenDigital)
        return 0;
    return GlobalData->Session.SlotFarben[spur].IsColorSet ? spur : 0;
}

void TFrameSRListView::MitFarben(bool an)
{
    m_Farben = an;
    // The model does not change here, so the view would not repaint by itself.
    lv->viewport()->update();
}

void TFrameSRListView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A changed grid font is picked up at the next resize. The comparison avoids a new layout on
    // each resize event when the font is still the same.
    if (ExtendedKonfig && lv->font() != ExtendedKonfig->FontInGrids)
        lv->setFont(ExtendedKonfig->FontInGrids);
}

// ---- filling ------------------------------------------------------------------------------

TRennList* TFrameSRListView::Durchgang(const QString& renntag, int durchgang) const
{
    // Null when no series is bound or the series returns none; callers test the result before
    // using it.
    return m_Bindung.Serie ? m_Bindung.Serie->GetDurchgang(renntag, durchgang) : nullptr;
}

void TFrameSRListView::Fuelle(const QString& ansicht, int sortSpalte,
                              const std::function<void()>& fuelle)
{
    // Has to precede fuelle(), in which ZeigeQuali makes two of these visible again.
    for (QAction* a : {miRennenOffen, miFahrerLoeschen, miQualizeitLoeschen})
        a->setVisible(false);
    m_Klick = false;
    // Needs the old columns and the old m_Ansicht, so it must run before the model is cleared and
    // the name replaced. Later, the widths of one view would be stored under the name of another.
    SpeichereBreiten();
    setUpdatesEnabled(false);
    // Puts the proxy back into model order, so that it does not sort again with each row that is
    // added.
    m_Sortiert->sort(-1);
    m_Modell->clear();
    m_Spalten.clear();
    m_SpaltenSpur.clear();
    // Counted in rows of the model; -1 means that the view asks for no selection.
    m_AuswahlZeile = -1;
    m_Farben = false;
    m_Ansicht = ansicht;
    // An exception leaving this method would skip setUpdatesEnabled(true) and the frame would stay
    // frozen. Rows added before the failure remain and are shown after the message.
    try {
        // Held for the filling only; the handlers below run after it has been released.
        TSerieSperre sperre(SerieLock());
        fuelle();
    } catch (const std::exception& e) {
        ZeigeFehler(QStringLiteral("Die Liste konnte nicht vollständig gefüllt werden: ") +
                    QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ZeigeFehler(QStringLiteral("Die Liste konnte nicht vollständig gefüllt werden."));
    }
    // Comes after the rows, because columns that fit their contents are measured from them.
    SetzeBreiten();
    m_KopfSortierung = sortSpalte >= 0;
    m_SortSpalte = sortSpalte;
    m_Absteigend = false;
    if (m_KopfSortierung)
        lv->sortByColumn(sortSpalte, Qt::AscendingOrder);
    else
        lv->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Mapped only after sorting, since the row's place in the view is not settled before.
    if (m_AuswahlZeile >= 0) {
        const QModelIndex i = m_Sortiert->mapFromSource(m_Modell->index(m_AuswahlZeile, 0));
        lv->setFocus();
        lv->setCurrentIndex(i);
        lv->scrollTo(i);
    }
    setUpdatesEnabled(true);
}

// breite is a pixel width or one of the codes that SetzeBreiten resolves after filling. m_Spalten
// and m_SpaltenSpur grow together, so the column number is the index into both.
void TFrameSRListView::Spalte(const QString& titel, int breite, int spur)
{
    const int n = SpaltenZahl();
    m_Modell->setColumnCount(n + 1);
    m_Modell->setHeaderData(n, Qt::Horizontal, titel);
    m_Spalten << TSpalte{titel, breite};
    m_SpaltenSpur << spur;
}

void TFrameSRListView::Zeile(const QStringList& texte)
{
    QList<QStandardItem*> zeile;
    for (const QString& t : texte) {
        auto* item = new QStandardItem(t);
        // The sort value is stored in a role of its own, so the shown text can be formatted
        // freely.
        item->setData(SRSortierWert(t), SRSortierRolle);
        item->setEditable(false);
        zeile << item;
    }
    // The model takes ownership of the items.
    m_Modell->appendRow(zeile);
}

// The row code in ZeigeGesamtErgebnis must add its cells in this same order and under the same two
// conditions.
void TFrameSRListView::PunktSpalten(bool zusatz, bool addOn)
{
    if (zusatz) {
        Spalte(QStringLiteral("Pkt Rennen"), -2);
        Spalte(QStringLiteral("Pkt Bestzeit"), -2);
        Spalte(QStringLiteral("Pkt Polezeit"), -2);
    }
    if (addOn)
        Spalte(QStringLiteral("Pkt AddOn"), -2);
}

// Widths: the view's own, or those the user left in this view the last time.
void TFrameSRListView::SetzeBreiten()
{
    QHeaderView* kopf = lv->header();
    const QFontMetrics fm(kopf->font());
    for (int i = 0; i < SpaltenZahl(); ++i) {
        // -1 fits the column to its contents, -2 to its title plus 24 pixels, so a title 60 pixels
        // wide gives 84. Other values are the width itself.
        const int b = m_Spalten[i].Breite;
        if (b == -1)
            lv->resizeColumnToContents(i);
        else if (b == -2)
            kopf->resizeSection(i, fm.horizontalAdvance(m_Spalten[i].Titel) + 24);
        else
            kopf->resizeSection(i, b);
    }
    // One view can have a varying number of columns, for example with or without "Gruppe" or with
    // fewer lanes. Saved widths are used only when their number matches; otherwise they would land
    // on the wrong columns.
    const QStringList gespeichert =
        RegLeseString(SchluesselSpalten, m_Ansicht).split(u',', Qt::SkipEmptyParts);
    if (gespeichert.size() != SpaltenZahl())
        return;
    // toInt gives 0 for unreadable text, and such an entry leaves the width chosen above.
    for (int i = 0; i < SpaltenZahl(); ++i)
        if (const int b = gespeichert[i].toInt(); b > 0)
            kopf->resizeSection(i, b);
}

// The width at which no horizontal scrolling is needed. With columns of 500 pixels in all, a frame
// of 1, a scroll bar of 17 and no margins, this is 500 + 2 + 17 = 519.
int TFrameSRListView::BreiteFuerAlleSpalten() const
{
    const QMargins rand = contentsMargins() + layout()->contentsMargins();
    return lv->header()->length() + 2 * lv->frameWidth() +
           lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv) + rand.left() +
           rand.right();
}

// Writes the widths as text such as "50,120,70", which SetzeBreiten splits again. Before the first
// filling there is neither a name nor a column, and nothing is written.
void TFrameSRListView::SpeichereBreiten()
{
    if (m_Ansicht.isEmpty() || SpaltenZahl() == 0)
        return;
    QStringList breiten;
    for (int i = 0; i < SpaltenZahl(); ++i)
        breiten << QString::number(lv->header()->sectionSize(i));
    RegSchreibeString(SchluesselSpalten, m_Ansicht, breiten.join(u','));
}

// ---- the views ----------------------------------------------------------------------------

void TFrameSRListView::ZeigeRennListen(const QString& renntag, int durchgang, bool auswahl,
                                       bool fokus)
{
    // Day and number are kept instead of a pointer; clicks and menu actions look the heat up
    // afresh through Durchgang().
    m_Renntag = renntag;
    m_DurchgangNr = durchgang;
    m_Fokus = fokus;
    Fuelle(QStringLiteral("RennListen"), 0, [&] {
        // Set in here because Fuelle has just reset it.
        m_Klick = auswahl;
        const TRennList* d = Durchgang(renntag, durchgang);
        // Without races the only column's title serves as the message, and 0 says that there is no
        // next race.
        if (!d || d->AnzahlRennen <= 0) {
            Spalte(QStringLiteral("Rennlisten wurden noch nicht erzeugt"), 250);
            if (m_Bindung.NaechstesRennen)
                *m_Bindung.NaechstesRennen = 0;
            return;
        }
        m_Farben = true;
        // Analogue heats always get lane colours, digital ones only with the option set; FarbSpur
        // reads this flag.
        m_FarbenDigital = d->CourseTyp == 0 ||
                          (GlobalData && GlobalData->Session.OptionenRennen.cbColorDigRennbahn);
        const bool analog = d->CourseTyp == 0;
        const bool gruppen = !d->OhneGruppen();
        Spalte(QStringLiteral("Rennen"), 60);
        if (gruppen)
            Spalte(QStringLiteral("Gruppe"), 50);
        // Both the lanes and AktiveSlots are counted from 1, with 8 as the upper limit for the
        // columns.
        const int spuren = qBound(0, d->AnzahlSlots, 8);
        for (int p = 1; p <= spuren; ++p)
            Spalte(QStringLiteral("Spur %1").arg(d->AktiveSlots[p]), -1, d->AktiveSlots[p]);
        if (ZeigeGefahren)
            Spalte(QStringLiteral("Gefahren"), 100);
        // Back to 0 first, because the loop recognises the first open race by finding 0 here.
        if (m_Bindung.NaechstesRennen)
            *m_Bindung.NaechstesRennen = 0;
        for (qint32 r = 1; r <= d->AnzahlRennen; ++r) {
            QStringList z{QString::number(r)};
            const TRennSet* erster = nullptr;
            const TRennSet* letzter = nullptr;
            QStringList fahrer;
            for (int p = 1; p <= spuren; ++p) {
                // On analogue tracks a start is found by its lane number, on digital ones by its
                // position p in the race.
                const TRennSet* s = analog ? d->GetStartAufSpur(r, d->AktiveSlots[p])
                                           : d->GetStartAufSteckplatz(r, p);
                // An empty lane still gets a cell; without it the names after it would shift one
                // column to the left.
                fahrer << (s ? s->FahrerName : QStringLiteral("---"));
                if (s) {
                    erster = erster ? erster : s;
                    letzter = s;
                }
            }
            // The group is taken from the first start found, and the driven mark below from the
            // last one.
            if (gruppen)
                z << (erster ? QString::number(erster->Gruppe) : QString());
            z << fahrer;
            if (ZeigeGefahren) {
                // A race without a single start has no letzter and is shown as "offen".
                const bool gefahren = letzter && letzter->Gefahren;
                z << (gefahren ? QStringLiteral("gefahren") : QStringLiteral("offen"));
                // Only the first open race gets in here. If races 1 and 3 of 4 are driven, the
                // next race is 2, the running number is 2 + 1 = 3, and with fokus row 1 is
                // selected, rows being counted from 0. This happens only while the "Gefahren"
                // column is shown; otherwise the next race stays 0.
                if (!gefahren && m_Bindung.NaechstesRennen && *m_Bindung.NaechstesRennen == 0) {
                    *m_Bindung.NaechstesRennen = r;
                    if (m_Bindung.LaufendeRennNummer)
                        *m_Bindung.LaufendeRennNummer = d->AnzahlRennenGefahren() + 1;
                    if (fokus)
                        m_AuswahlZeile = r - 1;
                }
            }
            Zeile(z);
        }
    });
}

// Reads the number from the first cell of the shown row, so it is right under any sorting. 0 means
// no race, as races are numbered from 1.
qint32 TFrameSRListView::RennenDerZeile(int zeile) const
{
    bool ok = false;
    const qint32 rennen = m_Sortiert->index(zeile, 0).data().toInt(&ok);
    return ok ? rennen : 0;
}

// The race number travels in the menu action's data, where RennenWiederOffen fetches it. Returns
// whether the race has been driven. Callers hold the series lock.
bool TFrameSRListView::BieteWiederOffenAn(const TRennList& d, qint32 rennen)
{
    const bool gefahren = rennen > 0 && d.IstRennenGefahren(rennen);
    if (gefahren)
        miRennenOffen->setData(rennen);
    miRennenOffen->setVisible(gefahren);
    return gefahren;
}

void TFrameSRListView::RennlisteClick()
{
    const QModelIndex i = lv->currentIndex();
    const TRennList* d = Durchgang(m_Renntag, m_DurchgangNr);
    if (!i.isValid() || !d)
        return;
    const qint32 rennen = RennenDerZeile(i.row());
    // The cell held no race number, so neither the next race nor the menu may change.
    if (rennen == 0)
        return;
    // Written before the test for a driven race, so a driven race becomes the next one too; the
    // return below then leaves the running number and the callback out.
    if (m_Bindung.NaechstesRennen)
        *m_Bindung.NaechstesRennen = rennen;
    TSerieSperre sperre(SerieLock());
    if (BieteWiederOffenAn(*d, rennen))
        return;
    // Counts the driven races, not the position in the list: after 4 driven races this is 5,
    // whichever open race was clicked.
    if (m_Bindung.LaufendeRennNummer)
        *m_Bindung.LaufendeRennNummer = d->AnzahlRennenGefahren() + 1;
    // Runs while the series lock is still held, so the handler must not wait for another thread
    // that needs it.
    if (OnRennenGewaehlt)
        OnRennenGewaehlt();
}

// Reopens the race that BieteWiederOffenAn stored in the action.
void TFrameSRListView::RennenWiederOffen()
{
    const qint32 rennen = miRennenOffen->data().toInt();
    if (!FrageJaNein(QStringLiteral("Rennen: %1 wieder auf offen setzen ?").arg(rennen)))
        return;
    // Looked up only after the question is answered, without the lock being held while the user
    // thinks.
    TRennList* d = Durchgang(m_Renntag, m_DurchgangNr);
    if (!d)
        return;
    {
        // Limited to the change itself; Fuelle takes the lock again for the redraw below.
        TSerieSperre sperre(SerieLock());
        const TSerieResultat r = d->SetzeRennenGefahren(rennen, false);
        if (!r.Ok()) {
            ZeigeFehler(r.Fehler);
            return;
        }
    }
    // Filling the list again also determines the next open race and the running number anew.
    ZeigeRennListen(m_Renntag, m_DurchgangNr, true, m_Fokus);
    // The evaluation comes before saving, so that the saved heat reflects the reopened race.
    d->WerteDurchgangAus();
    if (m_Bindung.Speichere)
        ZeigeSpeicherResultat(m_Bindung.Speichere());
    if (OnRennenWiederOffen)
        OnRennenWiederOffen();
}

// Only asks and reports: the name goes to OnFahrerLoeschen, and the handler has to do the removal
// and refresh the list.
void TFrameSRListView::FahrerLoeschen()
{
    const QModelIndex i = lv->currentIndex();
    if (!i.isValid())
        return;
    // The driver's column: the caption of a qualifying row is its place.
    const QString fahrer = m_Sortiert->index(i.row(), 1).data().toString();
    if (FrageJaNein(QStringLiteral("Fahrer: %1 löschen ?").arg(fahrer)) && OnFahrerLoeschen)
        OnFahrerLoeschen(fahrer);
}

// Passes the driver's name on without a question, unlike FahrerLoeschen, so a handler that wants a
// confirmation has to ask for it.
void TFrameSRListView::QualizeitLoeschen()
{
    const QModelIndex i = lv->currentIndex();
    if (i.isValid() && OnQualizeitLoeschen)
        OnQualizeitLoeschen(m_Sortiert->index(i.row(), 1).data().toString());
}

void TFrameSRListView::Exportiere()
{
    if (!FormExport)
        return;
    // The export receives the view itself, not a copy of the heat. exec blocks until the window is
    // closed, so both calls before it are needed first.
    FormExport->Prepare(QStringLiteral("Serie: ") + m_Bindung.SerienName, lv);
    FormExport->BringToTop();
    FormExport->exec();
}

void TFrameSRListView::ZeigeDurchgangErgebnis(const QString& renntag, int durchgang)
{
    Fuelle(QStringLiteral("DurchgangErgebnis"), 0,
           [&] { FuelleDurchgangsStand(renntag, durchgang, false); });
}

// The heat's standings: "Platz" (or the running number in the after-race form), "Fahrer",
// "Runden", the time or partial-distance columns, then the point columns of the form.
void TFrameSRListView::FuelleDurchgangsStand(const QString& renntag, int durchgang, bool nachRennen)
{
    // Has to run inside Fuelle, which supplies the emptied model and the lock. Both error exits
    // come before the first column, so the list then stays empty.
    TRennList* d = Durchgang(renntag, durchgang);
    TErgebnisListe stand;
    if (!m_Bindung.Serie || !d)
        return ZeigeFehler(QStringLiteral("Durchgang %1 gibt es am Renntag \"%2\" nicht.")
                               .arg(durchgang)
                               .arg(renntag));
    const TSerieResultat r = m_Bindung.Serie->GetRennErgebnisseSumme(renntag, durchgang, stand);
    if (!r.Ok())
        return ZeigeFehler(r.Fehler);
    const bool teil = d->RennDaten.rbRennenTeilStrecke;
    const bool zuEnde = d->RennDaten.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren;
    const bool alle = d->AnzahlRennenGefahren() == d->AnzahlRennen;
    // After a race with lane change the form shows no points at all.
    const bool punkte = !nachRennen || !(GlobalData && GlobalData->RennenMitSpurwechsel);
    const bool zusatz = punkte && MitZusatzpunkten();
    // The result view shows this column only if some entry has add-on points, the after-race form
    // whenever it shows points at all.
    const bool addOn = nachRennen ? punkte : MitAddOn(stand);
    Spalte(QStringLiteral("Platz"), 50);
    Spalte(QStringLiteral("Fahrer"), 120);
    Spalte(QStringLiteral("Runden"), 70);
    // A partial-distance race shows partial distances until its end. With 5 of 6 races driven the
    // columns are "TeilStrecke" and, if the last lap is driven to its end, "Restzeit"; with 6 of 6
    // and that option "Zeit" alone takes their place. Both time columns are filled from RestZeit.
    const bool zeit = !teil || (alle && zuEnde);
    if (zeit) {
        Spalte(QStringLiteral("Zeit"), 80);
    } else {
        Spalte(QStringLiteral("TeilStrecke"), 80);
        if (zuEnde)
            Spalte(QStringLiteral("Restzeit"), 80);
    }
    if (punkte)
        Spalte(QStringLiteral("Punkte"), -2);
    // "Punkte" holds the total, this column the race points without extras; the after-race form
    // leaves it out.
    if (zusatz && !nachRennen)
        Spalte(QStringLiteral("Pkt Rennen"), -2);
    if (zusatz) {
        Spalte(QStringLiteral("Pkt Bestzeit"), -2);
        Spalte(QStringLiteral("Pkt Polezeit"), -2);
    }
    if (addOn)
        Spalte(QStringLiteral("Pkt AddOn"), -2);
    // Counts the rows in the order of stand, so the after-race form numbers them 1, 2, 3 whatever
    // Platz holds.
    int nummer = 0;
    for (const auto& e : stand) {
        const TErgebnisSet& g = *e.Objekt;
        ++nummer;
        // The cells below repeat the conditions of the columns above. A change to one side needs
        // the same change on the other, or values end up under the wrong titles.
        QStringList z{QString::number(nachRennen ? nummer : g.Platz), g.FahrerName,
                      QString::number(g.Runden)};
        if (zeit) {
            z << ZeitText(g.RestZeit);
        } else {
            z << QString::number(g.TeilStrecke);
            if (zuEnde)
                z << ZeitText(g.RestZeit);
        }
        if (punkte)
            z << Pkt(g.PunkteGesamt);
        if (zusatz && !nachRennen)
            z << Pkt(g.Punkte);
        if (zusatz)
            z << Pkt(g.PunkteSchnellsteRunde) << Pkt(g.PunktePole);
        if (addOn)
            z << Pkt(g.PunkteAddOn);
        Zeile(z);
    }
}

void TFrameSRListView::ZeigeGesamtErgebnis(const QString& renntag)
{
    Fuelle(QStringLiteral("GesamtErgebnis"), 0, [&] {
        if (!m_Bindung.Serie)
            return;
        TErgebnisListe stand;
        // Here 0 takes the place of a heat number and asks for the standings of the whole race
        // day.
        const TSerieResultat r = m_Bindung.Serie->GetRennErgebnisseSumme(renntag, 0, stand);
        if (!r.Ok())
            return ZeigeFehler(r.Fehler);
        const bool zusatz = MitZusatzpunkten();
        const bool addOn = MitAddOn(stand);
        Spalte(QStringLiteral("Platz"), 50);
        Spalte(QStringLiteral("Fahrer"), 120);
        Spalte(QStringLiteral("Anzahl Läufe"), 80);
        Spalte(QStringLiteral("Punkte"), -2);
        PunktSpalten(zusatz, addOn);
        for (const auto& e : stand) {
            const TErgebnisSet& g = *e.Objekt;
            QStringList z{QString::number(g.Platz), g.FahrerName, QString::number(g.AnzahlLaeufe),
                          Pkt(g.PunkteGesamt)};
            // Same order as in PunktSpalten.
            if (zusatz)
                z << Pkt(g.Punkte) << Pkt(g.PunkteSchnellsteRunde) << Pkt(g.PunktePole);
            if (addOn)
                z << Pkt(g.PunkteAddOn);
            Zeile(z);
        }
    });
}

// One row for each driven start of the heat. The flags read first decide over both columns and
// cells, so the two stay in step.
void TFrameSRListView::ZeigeEinzelErgebnisse(const QString& renntag, int durchgang)
{
    Fuelle(QStringLiteral("EinzelErgebnisse"), 0, [&] {
        const TRennList* d = Durchgang(renntag, durchgang);
        if (!d)
            return;
        const bool team = TeamModus();
        const bool gruppen = !d->OhneGruppen();
        const bool analog = d->CourseTyp == 0;
        const bool teil = d->RennDaten.rbRennenTeilStrecke;
        const bool proRennen = d->RennDaten.NachJedemEinzelrennenPunkte;
        const bool mitBestzeit = AktuellePunkteList().ZpSchnellsteRunde >= 1;
        Spalte(QStringLiteral("Rennen"), -2);
        if (gruppen)
            Spalte(QStringLiteral("Gruppe"), -2);
        if (team) {
            Spalte(QStringLiteral("Team"), -1);
            Spalte(QStringLiteral("Fahrer"), -2);
        } else {
            Spalte(QStringLiteral("Fahrer"), -1);
            Spalte(QStringLiteral("Fahrzeug"), -1);
        }
        if (analog)
            Spalte(QStringLiteral("Spur"), -2);
        Spalte(QStringLiteral("Runden"), -2);
        Spalte(teil ? QStringLiteral("TeilStrecke") : QStringLiteral("Fahrzeit Min:Sek"), -2);
        Spalte(QStringLiteral("SchnellsteRz"), 110);
        if (proRennen) {
            Spalte(QStringLiteral("Punkte"), -2);
            if (mitBestzeit) {
                Spalte(QStringLiteral("Pkt Rennen"), -2);
                Spalte(QStringLiteral("Pkt Bestzeit"), -2);
            }
        }
        QStringList folge;
        // Gives the order as a list of indices in text form. They are resolved one by one through
        // GetRennSet, so the heat must not change during the loop; the lock held by Fuelle covers
        // that.
        d->SortiereRennSets(folge);
        for (const QString& index : folge) {
            const TRennSet& s = *d->GetRennSet(index.toInt());
            // Starts of open races have no result yet.
            if (!s.Gefahren)
                continue;
            QStringList z{QString::number(s.RennNummer)};
            if (gruppen)
                z << QString::number(s.Gruppe);
            // In team mode FahrerName is shown under "Team", and the driver column takes
            // TeamFahrerMitSchnellsterRz instead of the vehicle.
            if (team)
                z << s.FahrerName << s.TeamFahrerMitSchnellsterRz;
            else
                z << s.FahrerName << s.FahrzeugName;
            if (analog)
                z << QString::number(s.Slot);
            z << QString::number(s.Runden);
            z << (teil ? QString::number(s.TeilStrecke) : ZeitText(s.Restzeit));
            QString schnellster;
            // The star marks the driver with the fastest lap within this one race, not within the
            // heat.
            const bool markiert = d->SchnellsterFahrerImRennen(s.RennNummer, schnellster) &&
                                  schnellster == s.FahrerName;
            z << RundenzeitZuText(s.SchnellsteRunde) + (markiert ? QStringLiteral("*") : QString());
            // The total adds the points for the fastest lap from 1 upwards: 10 and 2 are shown as
            // 12, followed by 10 and 2 in their own columns if the table gives such points.
            if (proRennen) {
                z << Pkt(s.PunkteSchnellsteRunde < 1 ? s.Punkte
                                                     : s.Punkte + s.PunkteSchnellsteRunde);
                if (mitBestzeit)
                    z << Pkt(s.Punkte) << Pkt(s.PunkteSchnellsteRunde);
            }
            Zeile(z);
        }
    });
}

// Uses the same filling as ZeigeDurchgangErgebnis in its after-race form. The separate view name
// keeps the saved widths of the two apart.
void TFrameSRListView::ZeigeDurchgangStand(const QString& renntag, int durchgang)
{
    Fuelle(QStringLiteral("DurchgangStand"), 0,
           [&] { FuelleDurchgangsStand(renntag, durchgang, true); });
}

void TFrameSRListView::ZeigeQuali(const QString& renntag, int durchgang, bool loeschenErlaubt)
{
    // No sort column: the order of filling matters here, with timed drivers first and the others
    // after them.
    Fuelle(QStringLiteral("Quali"), -1, [&] {
        miFahrerLoeschen->setVisible(loeschenErlaubt);
        miQualizeitLoeschen->setVisible(loeschenErlaubt);
        TRennList* d = Durchgang(renntag, durchgang);
        if (!d)
            return;
        const TPunkteList& punkte = AktuellePunkteList();
        QString pole;
        TPunkte polePunkte = 0;
        // Cleared explicitly, since a failed call may have left a name behind; an empty name means
        // that nobody gets pole points.
        if (punkte.ZpPoleQuali <= 0 || !d->PoleFahrer(pole, polePunkte, punkte))
            pole.clear();
        auto poleText = [&](const QString& fahrer) {
            return !pole.isEmpty() && fahrer == pole ? Pkt(polePunkte) : QString();
        };
        // The names already shown. The later passes consult it so that no driver gets a second
        // row.
        QStringList gelistet;
        int vorPole = 0; // the columns before "Pkt Polezeit"
        // One time per driver in the first layout; the second shows the sum and each lane's time,
        // and needs an analogue track with qualifying on all lanes.
        if (!d->QualiEinstellungen.QualiAufAllenSpuren || !BahnAnalog()) {
            Spalte(QStringLiteral("Platz"), -2);
            if (TeamModus()) {
                Spalte(QStringLiteral("Team"), 120);
                Spalte(QStringLiteral("Fahrer"), 120);
            } else {
                Spalte(QStringLiteral("Fahrer"), 120);
                Spalte(QStringLiteral("Fahrzeug"), 120);
            }
            Spalte(QStringLiteral("QualiZeit"), -2);
            Spalte(QStringLiteral("Tank"), -2);
            // Rows without a time are filled with "--" up to this count. Here it is 5: an empty
            // place, the name, three times "--", and then the empty pole cell as the sixth.
            vorPole = SpaltenZahl();
            Spalte(QStringLiteral("Pkt Polezeit"), -2);
            TFahrerObj* q = nullptr;
            int platz = 0;
            for (int i = 0; d->GetQualiPlatz(i, q); ++i) {
                // Skipped without using up a place, because platz rises only with a shown row: if
                // the second of three entries has no time, the third gets place 2.
                if (q->QualiZeit == 0)
                    continue;
                gelistet << q->FahrerName;
                Zeile({QString::number(++platz), q->FahrerName, q->FahrzeugName,
                       RundenzeitZuText(q->QualiZeit), RundenzeitZuText(q->TankStand),
                       poleText(q->FahrerName)});
            }
        } else {
            // Only lanes in use get a column; the cells below run through the same list.
            QList<qint32> spuren;
            for (int p = 1; p <= qBound(0, d->AnzahlSlots, 8); ++p)
                if (d->AktiveSlots[p] > 0)
                    spuren << d->AktiveSlots[p];
            Spalte(QStringLiteral("Platz"), -2);
            Spalte(QStringLiteral("Fahrer"), 120);
            Spalte(QStringLiteral("QualiZeit(Summe)"), -2);
            for (qint32 spur : spuren)
                Spalte(QStringLiteral("Spur %1").arg(spur), -2);
            Spalte(QStringLiteral("Tank"), -2);
            vorPole = SpaltenZahl();
            Spalte(QStringLiteral("Pkt Polezeit"), -2);
            TFahrerObj* summe = nullptr;
            int nummer = 0;
            for (int i = 0; d->GetQualiSummeAlleSpuren(i, summe); ++i) {
                if (summe->QualiZeit <= 0)
                    continue;
                gelistet << summe->FahrerName;
                QStringList z{QString::number(++nummer), summe->FahrerName,
                              RundenzeitZuText(summe->QualiZeit)};
                for (qint32 spur : spuren) {
                    TRennSet* lauf = nullptr;
                    // An empty cell means that the driver has no run on this lane, "--" that the
                    // run exists but has no time yet.
                    if (!d->FindeQualiLaufFahrer(summe->FahrerName, spur, lauf))
                        z << QString();
                    else
                        z << (lauf->QualiZeit < 1 ? QStringLiteral("--")
                                                  : RundenzeitZuText(lauf->QualiZeit));
                }
                // zeit is needed only for the call; the sum shown comes from summe.
                qint32 zeit = 0, tank = 0;
                z << (d->QualiZeitVonFahrer(summe->FahrerName, zeit, tank) ? RundenzeitZuText(tank)
                                                                           : QStringLiteral("--"));
                Zeile(z << poleText(summe->FahrerName));
            }
            // Adds drivers who are entered for a run but have no sum yet, in the order of runs and
            // then lanes. With 4 lanes vorPole is 3 + 4 + 1 = 8, so such a row gets six "--".
            for (qint32 lauf = 1; lauf <= d->HoechsteQualiLaufNummer(); ++lauf)
                for (qint32 spur : spuren) {
                    TRennSet* l = nullptr;
                    if (!d->FindeQualiLauf(lauf, spur, l) || gelistet.contains(l->FahrerName))
                        continue;
                    gelistet << l->FahrerName;
                    QStringList z{QString(), l->FahrerName};
                    while (z.size() < vorPole)
                        z << QStringLiteral("--");
                    Zeile(z << QString());
                }
        }
        // Drivers without a time come last, without a place.
        auto ohneZeit = [&](const QString& fahrer) {
            // Noted at once, so that a driver who starts in several open races is listed a single
            // time.
            gelistet << fahrer;
            QStringList z{QString(), fahrer};
            while (z.size() < vorPole)
                z << QStringLiteral("--");
            Zeile(z << QString());
        };
        // On other race days the missing drivers come from the qualifying entries. On the day
        // named "Quali" they are taken from the starts of races still open.
        if (renntag != QLatin1String("Quali")) {
            TFahrerObj* q = nullptr;
            for (int i = 0; d->GetQualiEintrag(i, q); ++i)
                if (q->QualiZeit == 0 && !gelistet.contains(q->FahrerName))
                    ohneZeit(q->FahrerName);
            // Leaves only the filling function; Fuelle still sets widths and shows the list.
            return;
        }
        for (qint32 r = 1; r <= d->AnzahlRennen; ++r) {
            if (d->IstRennenGefahren(r))
                continue;
            for (int p = 1; p <= qBound(0, d->AnzahlSlots, 8); ++p)
                if (const TRennSet* s = d->GetStartAufSpur(r, d->AktiveSlots[p]))
                    if (!gelistet.contains(s->FahrerName))
                        ohneZeit(s->FahrerName);
        }
    });
}

// For tables computed elsewhere. Each row must have as many texts as spalten, ansicht also names
// the stored widths, and a negative sortSpalte keeps the given order.
void TFrameSRListView::ZeigeTabelle(const QString& ansicht, const QStringList& spalten,
                                    const QList<QStringList>& zeilen, int sortSpalte)
{
    Fuelle(ansicht, sortSpalte, [&] {
        for (const QString& titel : spalten)
            Spalte(titel, -2);
        for (const QStringList& z : zeilen)
            Zeile(z);
    });
}

void TFrameSRListView::ZeigeSchnellsteRunden(const QString& renntag, int durchgang)
{
    // Column 3 is the fastest lap, so the list is ordered by it and not by the place.
    Fuelle(QStringLiteral("SchnellsteRunden"), 3, [&] {
        Spalte(QStringLiteral("Platz"), 50);
        Spalte(QStringLiteral("Fahrer"), 120);
        Spalte(QStringLiteral("Runden"), 70);
        Spalte(QStringLiteral("Schnellste Runde"), 120);
        TRennList* d = Durchgang(renntag, durchgang);
        QString fahrer;
        qint32 runden = 0, schnellste = 0;
        // Entry 0 serves only as a test whether there is data; rows and place numbers start with
        // entry 1. The columns are already set, so an empty list still shows its titles.
        if (!d || !d->GetTrainingSet(0, fahrer, runden, schnellste))
            return;
        for (int i = 1; d->GetTrainingSet(i, fahrer, runden, schnellste); ++i)
            Zeile({QString::number(i), fahrer, QString::number(runden),
                   RundenzeitZuText(schnellste)});
    });
}

void TFrameSRListView::ZeigeMiniSerie(const TMiniSerieQuelle& ergebnis)
{
    Fuelle(QStringLiteral("MiniSerie"), 0, [&] {
        Spalte(QStringLiteral("Platz"), 50);
        Spalte(QStringLiteral("Fahrer"), 150);
        Spalte(QStringLiteral("Anzahl Rennen"), 150);
        Spalte(QStringLiteral("Runden"), 100);
        Spalte(QStringLiteral("Gesamtzeit (min:sec)"), 200);
        QString fahrer;
        qint32 runden = 0, zeit = 0, rennen = 0;
        // The source is asked with rising index until it returns false, and the place is the index
        // plus 1. An empty source leaves just the titles. The calls happen under the series lock
        // that Fuelle holds.
        for (int i = 0; ergebnis && ergebnis(i, fahrer, runden, zeit, rennen); ++i)
            Zeile({QString::number(i + 1), fahrer, QString::number(rennen), QString::number(runden),
                   ZeitText(zeit)});
    });
}
