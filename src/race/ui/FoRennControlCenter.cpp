/*
 * Lets the race control correct laps, tank and consumption, look through the lap list, impose
 * penalties and print, each on a page of its own. Aktualisiere loads the pages from the race data;
 * Uebernehmen writes corrections first and penalties after them. Race data is copied under
 * RealTimeCriticalSection into local variables and the widgets are filled afterwards, so the lock
 * is not held during drawing. The lap list is built only when its page is shown, with
 * m_RenndatenGebaut marking whether it is current. The chosen pages and column widths are kept in
 * the registry.
 */
#include "race/ui/FoRennControlCenter.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UCrashHandler.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "devices/URoundData.h"
#include "race/URennKorrektur.h"
#include "race/URennbericht.h"
#include "race/URenndatenListe.h"
#include "race/ui/FrDirekteBestrafung.h"
#include "race/ui/FrStrafkatalog.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/ui/FoDruckVorlage.h"
#include "statistics/ui/FoExport.h"
#include "statistics/ui/FoReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>

TFrmRennControlCenter* FrmRennControlCenter = nullptr;

namespace {

const QString RegSeite = QStringLiteral("RennControlCenter1");
const QString RegStrafseite = QStringLiteral("RennControlCenter2");
const QString RegSpalten = QStringLiteral("Software\\LapwerkV2\\RennControlCenterRenndaten");
// Start of the catalogue entry that ZeigeBestrafung asks the penalty catalogue to select for a
// chaos caused by a known lane.
const QString ChaosPrefix = QStringLiteral("CHAOS SLOT");
constexpr int EditorSchrift = 8;
// Only the starting value of a new row; LadeKorrektur replaces it with the lane's real tank level
// as soon as the row has a driver.
constexpr int TankVorgabe = 50;
constexpr int NamensSpaltenBreite = 100;

// Column numbers of lvKor. Their order has to match the header labels set in the constructor,
// since texts and editors are placed by these values.
enum KorSpalte { ksFahrer, ksRunden, ksTank, ksVerbrauch };

void KleineSchrift(QWidget* w)
{
    QFont f = w->font();
    f.setPointSize(EditorSchrift);
    w->setFont(f);
}

// The tree shows its item widgets again whenever it lays them out, so an editor is put into
// a holder of its own: the holder is the item widget, the editor inside stays hidden.
QWidget* ZeilenHalter(QWidget* editor, QWidget* baum)
{
    auto* halter = new QWidget(baum);
    auto* l = new QHBoxLayout(halter);
    l->setContentsMargins(0, 0, 0, 0);
    editor->setParent(halter);
    l->addWidget(editor);
    return halter;
}

// Takes the lock just for reading the lane count and returns a plain number, capped at the eight
// rows the pages can show.
int AnzahlSpurenGesperrt()
{
    std::lock_guard sperre(*RealTimeCriticalSection);
    return std::min<int>(TimerData->CountOfSlots, 8);
}

} // namespace

TFrmRennControlCenter::TFrmRennControlCenter(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmRennControlCenter"));
    setWindowTitle(QStringLiteral("RennControlCenter"));
    cbaktiviert->hide();
    resize(900, 620); // the eight rows of every page without scrolling, until a size is kept
    auto* layout = new QVBoxLayout(Inhalt);
    PageControl = new QTabWidget(Inhalt);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    // Corrections.
    auto* korrektur = new QWidget(PageControl);
    korrektur->setObjectName(QStringLiteral("TSRennKorrektur"));
    auto* kl = new QVBoxLayout(korrektur);
    lvKor = new QTreeWidget(korrektur);
    lvKor->setObjectName(QStringLiteral("lvKor"));
    lvKor->setRootIsDecorated(false);
    lvKor->setHeaderLabels({QStringLiteral("Fahrer"), QStringLiteral("Runden"),
                            QStringLiteral("TankStand"), QStringLiteral("Verbrauch")});
    lvKor->header()->resizeSection(ksFahrer, 160);
    kl->addWidget(lvKor);
    cbTankRennStart =
        new QCheckBox(QStringLiteral("Diesen TankStand bei RennStart übernehmen"), korrektur);
    cbTankRennStart->setObjectName(QStringLiteral("cbTankRennStart"));
    cbTankRennStart->setToolTip(QStringLiteral("TankInhalt beim starten eines Rennens"));
    kl->addWidget(cbTankRennStart);
    PageControl->addTab(korrektur, QStringLiteral("Renndaten-Korrektur"));

    // Lap list.
    auto* renndaten = new QWidget(PageControl);
    renndaten->setObjectName(QStringLiteral("TSRenndaten"));
    auto* rl = new QVBoxLayout(renndaten);
    lvrd = new QTreeWidget(renndaten);
    lvrd->setObjectName(QStringLiteral("lvrd"));
    lvrd->setRootIsDecorated(false);
    lvrd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvrd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvrd, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(lvrd);
        menu.addAction(QStringLiteral("Export"), this, &TFrmRennControlCenter::ExportiereRenndaten);
        // For a scrolling view the requested position is relative to the viewport, so it is the
        // viewport and not the tree that maps it to the screen; otherwise the menu would be off by
        // the header's height.
        menu.exec(lvrd->viewport()->mapToGlobal(p));
    });
    rl->addWidget(lvrd);
    PageControl->addTab(renndaten, QStringLiteral("Renndaten"));

    // Penalties.
    auto* bestrafung = new QWidget(PageControl);
    bestrafung->setObjectName(QStringLiteral("TSBestrafung"));
    auto* bl = new QVBoxLayout(bestrafung);
    pcBestrafung = new QTabWidget(bestrafung);
    pcBestrafung->setObjectName(QStringLiteral("pcBestrafung"));
    FrameDirekteBestrafung = new TFrameDirekteBestrafung(pcBestrafung);
    FrameDirekteBestrafung->setObjectName(
        QStringLiteral("FrameDirekteBestrafungRennControlCenter"));
    pcBestrafung->addTab(FrameDirekteBestrafung, QStringLiteral("Direkte Bestrafung"));
    FrameStrafkatalog = new TFrameStrafkatalog(pcBestrafung);
    FrameStrafkatalog->setObjectName(QStringLiteral("FrameStrafkatalogRennControlCenter"));
    pcBestrafung->addTab(FrameStrafkatalog, QStringLiteral("Straf Katalog"));
    bl->addWidget(pcBestrafung);
    PageControl->addTab(bestrafung, QStringLiteral("Bestrafung"));

    // Printing.
    auto* drucken = new QWidget(PageControl);
    drucken->setObjectName(QStringLiteral("TSDrucken"));
    auto* dl = new QHBoxLayout(drucken);
    btnSiegerurkunde = new QPushButton(QStringLiteral("Siegerurkunde"), drucken);
    btnSiegerurkunde->setObjectName(QStringLiteral("btnSiegerurkunde"));
    btnWichtigeRenndaten = new QPushButton(QStringLiteral("Wichtigste Renndaten"), drucken);
    btnWichtigeRenndaten->setObjectName(QStringLiteral("btnWichtigeRenndaten"));
    dl->addWidget(btnSiegerurkunde, 0, Qt::AlignTop);
    dl->addWidget(btnWichtigeRenndaten, 0, Qt::AlignTop);
    dl->addStretch(1);
    connect(btnSiegerurkunde, &QPushButton::clicked, this,
            &TFrmRennControlCenter::DruckeSiegerurkunde);
    connect(btnWichtigeRenndaten, &QPushButton::clicked, this,
            &TFrmRennControlCenter::ErzeugeRennbericht);
    PageControl->addTab(drucken, QStringLiteral("Drucken"));

    // Only the save button is rewired, so that Uebernehmen decides whether the window may close.
    // The cancel button keeps the behaviour of the base.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFrmRennControlCenter::Uebernehmen);
    connect(PageControl, &QTabWidget::currentChanged, this,
            &TFrmRennControlCenter::SeiteGewechselt);

    // A stored page outside the known range falls back to the corrections page, so an unusable
    // registry value cannot select a page that does not exist.
    int seite = RegLeseInteger(RegKeyEinstellungen, RegSeite, seKorrektur);
    if (seite < seKorrektur || seite > seDrucken)
        seite = seKorrektur;
    const int strafseite = RegLeseInteger(RegKeyEinstellungen, RegStrafseite, ssDirekt);
    // Any stored value other than the catalogue page selects direct penalties.
    pcBestrafung->setCurrentIndex(strafseite == ssKatalog ? ssKatalog : ssDirekt);
    {
        // Signals are blocked because SeiteGewechselt is already connected. Restoring the lap list
        // page would otherwise build the list here and then a second time in Aktualisiere below.
        const QSignalBlocker sperre(PageControl);
        PageControl->setCurrentIndex(seite);
    }
    Aktualisiere();
}

TFrmRennControlCenter::~TFrmRennControlCenter()
{
    // The global pointer is cleared only if it refers to this window, so destroying an older one
    // leaves a newer one reachable.
    if (FrmRennControlCenter == this)
        FrmRennControlCenter = nullptr;
    // The tab widgets are child objects that Qt deletes after this body has run, so their current
    // pages can still be read here.
    if (RegHelper) {
        RegHelper->WriteInteger(RegKeyEinstellungen, RegSeite, PageControl->currentIndex());
        RegHelper->WriteInteger(RegKeyEinstellungen, RegStrafseite, pcBestrafung->currentIndex());
    }
}

// ---- corrections ---------------------------------------------------------------------------

void TFrmRennControlCenter::ErzeugeKorrekturZeilen()
{
    const QStringList verbrauch = KorrekturVerbrauchListe();
    // Eight rows are always made, whatever the lane count; LadeKorrektur hides the editors of
    // unused ones. That way the rows survive a change in the number of lanes.
    for (int s = 1; s <= 8; ++s) {
        auto* zeile = new QTreeWidgetItem(lvKor, {QStringLiteral("Fahrer%1").arg(s)});
        auto* runden = new QComboBox(lvKor);
        runden->setObjectName(QStringLiteral("cbRunden%1").arg(s));
        runden->addItems(KorrekturRundenListe(0));
        // The index KorrekturMaxRunden is the entry "0" in the list, which means no lap
        // correction.
        runden->setCurrentIndex(KorrekturMaxRunden);
        auto* tank = new QSpinBox(lvKor);
        tank->setObjectName(QStringLiteral("seTank%1").arg(s));
        tank->setRange(0, 100);
        tank->setValue(TankVorgabe);
        auto* verb = new QComboBox(lvKor);
        verb->setObjectName(QStringLiteral("cbVerbrauch%1").arg(s));
        verb->addItems(verbrauch);
        verb->setCurrentIndex(VerbrauchIndex(0));
        // The casts give the three editors one common pointer type, which the braced list needs
        // for the loop to compile.
        for (QWidget* w : {static_cast<QWidget*>(runden), static_cast<QWidget*>(tank),
                           static_cast<QWidget*>(verb)})
            KleineSchrift(w);
        lvKor->setItemWidget(zeile, ksRunden, ZeilenHalter(runden, lvKor));
        lvKor->setItemWidget(zeile, ksTank, ZeilenHalter(tank, lvKor));
        lvKor->setItemWidget(zeile, ksVerbrauch, ZeilenHalter(verb, lvKor));
        // The lane number is the index, so entry 0 stays empty. KorRunden[1] also serves as the
        // sign that the rows exist.
        KorRunden[std::size_t(s)] = runden;
        KorTank[std::size_t(s)] = tank;
        KorVerbrauch[std::size_t(s)] = verb;
    }
}

void TFrmRennControlCenter::LadeKorrektur()
{
    // The rows are created on the first load only; later refreshes reuse them and just replace
    // their contents.
    if (!KorRunden[1])
        ErzeugeKorrekturZeilen();
    struct TSpur
    {
        QString Fahrer;
        qint32 Runde = 0;
        qint32 Tank = 0;
        qint32 Verbrauch = 0;
    };
    std::array<TSpur, 9> spuren;
    int anzahl = 0;
    {
        // Name, laps, tank and consumption of all lanes are taken in one hold of the lock, so they
        // belong to the same moment. The lane count is read with them and decides below which rows
        // are active.
        std::lock_guard sperre(*RealTimeCriticalSection);
        anzahl = std::min<int>(TimerData->CountOfSlots, 8);
        for (int s = 1; s <= anzahl; ++s) {
            TSpur& sp = spuren[std::size_t(s)];
            sp.Fahrer = FahrerData[s].FahrerName;
            sp.Runde = TimerData->Slot[s].Runde;
            sp.Tank = TimerData->Slot[s].TankProzent;
            sp.Verbrauch = FahrzeugData[s].TankSimuVerbrauch.VerbrauchKorrektur;
        }
    }
    for (int s = 1; s <= 8; ++s) {
        const TSpur& sp = spuren[std::size_t(s)];
        // Lanes beyond the count get an empty name and thus become inactive, even if the records
        // still hold a driver there.
        const QString name = s <= anzahl ? KorrekturFahrer(sp.Fahrer, s) : QString();
        const bool aktiv = !name.isEmpty();
        // This name, not the text in the tree, later decides in UebernehmeKorrektur whether the
        // row is applied.
        m_KorFahrer[std::size_t(s)] = name;
        lvKor->topLevelItem(s - 1)->setText(ksFahrer, aktiv ? name : QStringLiteral(" "));
        QComboBox* runden = KorRunden[std::size_t(s)];
        QSpinBox* tank = KorTank[std::size_t(s)];
        QComboBox* verb = KorVerbrauch[std::size_t(s)];
        for (QWidget* w : {static_cast<QWidget*>(runden), static_cast<QWidget*>(tank),
                           static_cast<QWidget*>(verb)})
            w->setVisible(aktiv);
        // An inactive row keeps its old editor values. They do no harm, because the row is handed
        // on with Aktiv set to false.
        if (!aktiv)
            continue;
        tank->setValue(sp.Tank);
        // The choices depend on the laps the lane has now, so the list is rebuilt on each load.
        // Selecting "0" afterwards drops a correction that was chosen but not yet applied.
        runden->clear();
        runden->addItems(KorrekturRundenListe(sp.Runde));
        runden->setCurrentIndex(KorrekturMaxRunden); // "0"
        verb->setCurrentIndex(VerbrauchIndex(sp.Verbrauch));
    }
}

bool TFrmRennControlCenter::UebernehmeKorrektur()
{
    // Without rows nothing can have been corrected, which counts as success so that the penalties
    // are still processed.
    if (!KorRunden[1])
        return true;
    LkArray<TKorrekturZeile, 1, 8> zeilen;
    for (int s = 1; s <= 8; ++s) {
        // Which rows count was decided from the race data when they were loaded, never from
        // what the tree shows.
        TKorrekturZeile& z = zeilen[s];
        z.Fahrer = m_KorFahrer[std::size_t(s)];
        z.Aktiv = !z.Fahrer.isEmpty();
        z.Tank = KorTank[std::size_t(s)]->value();
        z.Runden = KorRunden[std::size_t(s)]->currentText();
        z.Verbrauch = KorVerbrauch[std::size_t(s)]->currentText();
    }
    QString fehler;
    // The leading :: calls the free function of the same name; without it the name would resolve
    // to this member. If it refuses, its message is shown and the entries stay in place for the
    // user to change.
    if (!::UebernehmeKorrektur(zeilen, AnzahlSpurenGesperrt(), cbTankRennStart->isChecked(),
                               &fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    // The tick counts for one take-over only; it is cleared after success but kept when the
    // corrections were refused.
    cbTankRennStart->setChecked(false);
    return true;
}

// ---- refresh, take over, show ----------------------------------------------------------------

void TFrmRennControlCenter::Aktualisiere()
{
    LadeKorrektur();
    FrameDirekteBestrafung->LadeWerte();
    FrameStrafkatalog->LadeWerte();
    // Marks the lap list as outdated. It is rebuilt at once only if its page is showing; otherwise
    // SeiteGewechselt does it when the user opens the page.
    m_RenndatenGebaut = false;
    if (PageControl->currentIndex() == seRenndaten)
        ZeigeRenndaten();
}

void TFrmRennControlCenter::Uebernehmen()
{
    // The corrections come first because they are the step that can be refused. In that case no
    // penalty has been imposed yet and the window stays open, so a second attempt does not punish
    // twice.
    if (!UebernehmeKorrektur())
        return;
    FrameDirekteBestrafung->SpeichereWerte();
    FrameDirekteBestrafung->Verhaengen();
    FrameStrafkatalog->SpeichereWerte();
    FrameStrafkatalog->UebernehmeStrafpunkte();
    accept();
}

// Opens the penalty page for the driver code that caused a chaos. The code -1 stands for a chaos
// without a particular lane and goes straight to direct penalties. For other codes the result is
// false, with the shown page left alone, when no lane with a named driver has that code.
bool TFrmRennControlCenter::ZeigeBestrafung(int kode)
{
    if (kode == -1) {
        PageControl->setCurrentIndex(seBestrafung);
        pcBestrafung->setCurrentIndex(ssDirekt);
        FrameDirekteBestrafung->Chaos = true;
        FrameDirekteBestrafung->setFocus();
        return true;
    }
    int slot = 0;
    bool katalog = false;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        const int anzahl = std::min<int>(TimerData->CountOfSlots, 8);
        // The loop ends at the first match, so if lanes 2 and 5 carry the same code, lane 2 is
        // chosen. Lanes with a blank driver name are passed over.
        for (int s = 1; s <= anzahl && slot == 0; ++s)
            if (FahrerData[s].FahrerID == kode && !FahrerData[s].FahrerName.trimmed().isEmpty())
                slot = s;
        // Read under the same lock as the lane search; the widgets are touched only after the
        // block has released it.
        katalog = GlobalData->Session.OptionenRennen.rbStrafeChaosSlotStrafkatalog;
    }
    if (slot == 0)
        return false;
    PageControl->setCurrentIndex(seBestrafung);
    if (katalog) {
        pcBestrafung->setCurrentIndex(ssKatalog);
        FrameStrafkatalog->WaehleEintrag(slot, ChaosPrefix);
    } else {
        pcBestrafung->setCurrentIndex(ssDirekt);
        FrameDirekteBestrafung->Markiere(slot);
        FrameDirekteBestrafung->setFocus();
    }
    return true;
}

void TFrmRennControlCenter::ZeigeBestrafungsseite()
{
    // The sub-page stays the one read from "RennControlCenter2" or chosen since.
    PageControl->setCurrentIndex(seBestrafung);
}

void TFrmRennControlCenter::SchliesseWennSichtbar()
{
    // reject() runs through done(), which saves the column widths and notifies the race window. A
    // window that is not showing must do neither.
    if (isVisible())
        reject();
}

void TFrmRennControlCenter::NachVorne()
{
    raise();
    activateWindow();
}

void TFrmRennControlCenter::keyPressEvent(QKeyEvent* event)
{
    // Keys that produce text are offered to the direct penalties first, whichever page is open.
    // What that frame handles goes no further; the rest, including keys without text such as the
    // arrows, reaches the base.
    if (!event->text().isEmpty() &&
        FrameDirekteBestrafung->TasteGedrueckt(event->text().at(0).unicode()))
        return;
    TFrmBase::keyPressEvent(event);
}

// Accepting and rejecting both pass through here, so the column widths are kept and the race
// window is brought forward in either case.
void TFrmRennControlCenter::done(int r)
{
    TFrmBase::done(r);
    SpeichereSpalten();
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}

// ---- lap list ---------------------------------------------------------------------------------

void TFrmRennControlCenter::SeiteGewechselt(int index)
{
    // Skips the rebuild when the list is still current, so switching back and forth between pages
    // costs nothing.
    if (index == seRenndaten && !m_RenndatenGebaut)
        ZeigeRenndaten();
}

// Rebuilds the lap list from scratch: keep the widths, empty the tree, copy names and laps, let
// BaueRenndaten form the table and fill the tree. The tree is hidden meanwhile so that the
// half-filled state is not drawn.
void TFrmRennControlCenter::ZeigeRenndaten()
{
    lvrd->hide();
    // Has to run before the columns are removed below, since it reads the widths from the existing
    // headings.
    SpeichereSpalten();
    lvrd->clear();
    lvrd->setColumnCount(0);
    int rennStatus = 0;
    int anzahl = 0;
    LkArray<TRenndatenSpur, 1, 8> spuren;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        rennStatus = TimerData->RennStatus;
        anzahl = std::min<int>(TimerData->CountOfSlots, 8);
        for (int s = 1; s <= anzahl; ++s) {
            spuren[s].Fahrer = FahrerData[s].FahrerName;
            spuren[s].Fahrzeug = FahrzeugData[s].FahrzeugName;
        }
    }
    TRenndatenTabelle tabelle;
    Geschuetzt("TFrmRennControlCenter.ZeigeRenndaten", [&] {
        // Without a RoundDataHelper no laps are collected, but the table is still built from the
        // names.
        for (int s = 1; s <= anzahl && RoundDataHelper; ++s)
            for (int i = 0; i < RoundDataHelper->AnzahlRunden(s); ++i)
                spuren[s].Runden << RoundDataHelper->GetRunde(s, i);
        tabelle = BaueRenndaten(rennStatus, anzahl, spuren);
    });
    lvrd->setHeaderLabels(tabelle.Spalten);
    QList<QTreeWidgetItem*> zeilen;
    // The items are gathered first and added in one call, which spares the tree an update for each
    // row.
    for (const QStringList& z : tabelle.Zeilen)
        zeilen << new QTreeWidgetItem(z);
    lvrd->addTopLevelItems(zeilen);
    for (int c = 0; c < tabelle.Spalten.size(); ++c) {
        if (c < 2)
            lvrd->setColumnWidth(c, NamensSpaltenBreite);
        else
            lvrd->resizeColumnToContents(c);
        // A stored width wins over the one just set: if a name column was kept at 140, it gets 140
        // instead of 100. The default of -1 means nothing is stored, and values of 0 or less are
        // ignored so that no column vanishes.
        const int breite = RegLeseInteger(RegSpalten, tabelle.Spalten[c], -1);
        if (breite > 0)
            lvrd->setColumnWidth(c, breite);
    }
    lvrd->show();
    m_RenndatenGebaut = true;
}

void TFrmRennControlCenter::SpeichereSpalten()
{
    if (!RegHelper)
        return;
    // Widths are stored under the column's title rather than its number, so they still fit when
    // the table has other columns next time. A column without a title has no key and is left out.
    const QTreeWidgetItem* kopf = lvrd->headerItem();
    for (int c = 0; c < lvrd->columnCount(); ++c)
        if (!kopf->text(c).isEmpty())
            RegHelper->WriteInteger(RegSpalten, kopf->text(c), lvrd->columnWidth(c));
}

void TFrmRennControlCenter::ExportiereRenndaten()
{
    // Does nothing as long as the export window has not been created.
    if (!FormExport)
        return;
    FormExport->Prepare(
        QStringLiteral("Renndaten vom ") + DatumZuText(QDateTime::currentDateTime()), lvrd);
    FormExport->BringToTop();
    FormExport->exec();
}

// ---- printing ---------------------------------------------------------------------------------

void TFrmRennControlCenter::DruckeSiegerurkunde()
{
    // The templates draw the running race's records as they stand.
    TFormDruckVorlage druck(this);
    druck.LadeVorlagen(QString(), dvEinfachesRennen);
    druck.setWindowTitle(QStringLiteral("Siegerurkunde drucken"));
    druck.exec();
}

void TFrmRennControlCenter::ErzeugeRennbericht()
{
    // Ignores further requests until the current report is finished. The flag is cleared only
    // after ZeigeVorschau has returned.
    if (m_BerichtLaeuft)
        return;
    m_BerichtLaeuft = true;
    tRennDatenKopie daten;
    // The report is written from this copy, so its lines do not change while the race data moves
    // on.
    KopiereRennDaten(daten);
    // The clock is read once, so date and time belong together even around midnight, and title and
    // caption show the same moment.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QString zeit = DatumZuText(jetzt) + QLatin1Char(' ') + UhrzeitZuText(jetzt);
    TFormReport report;
    report.Report.Zeilen = RennberichtZeilen(daten);
    report.Report.Titel = QStringLiteral("EinzelRennen: ") + zeit;
    report.Report.FussLinks = QStringLiteral("EinzelRennen");
    report.Caption = QStringLiteral("Report EinzelRennen: ") + zeit;
    report.ZeigeVorschau(this);
    m_BerichtLaeuft = false;
}
