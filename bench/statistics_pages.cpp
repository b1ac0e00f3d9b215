// The statistics centre's pages on the window thread, on the generated statistics database
// (StatistikDatenbank.h: 1,000,000 lap rows in training, qualifying and race sessions, 100,000
// results with saves of today and the last days, 20,000 lap records, 20,000 sector and
// top-speed records on 20 tracks) in SQLite and on a MariaDB server of its own, with a settings
// file of a long-used installation in place:
//
// - Open/<kind>/<track>/<mariadb>: the page of that kind made as the centre makes it, for one
//   track (track 1) or all tracks (0), in a shown window, until it has painted;
// - Click/<kind>/<track>/<mariadb>: the click that answers on the page: a column title (record,
//   wins and counters pages: sort), a session of the first day (single laps), the first month
//   of saves (results: its saves listed), the driver+car check box over the checked first
//   month (summed results: summed anew), until painted.
//
// - Delete/<mariadb>: the newest race day of the all-tracks training page (about 4,000 lap rows)
//   deleted through the page (asked, deleted on the reader thread, its node taken out) until the
//   list follows the tree; DeleteOnWindowThread/<mariadb>: the next day's delete run on the
//   window thread, as the page ran it before. Ten days each.
// - BestList/<mariadb>: "Bestenliste" of the all-tracks driver records (20,000 lap records,
//   1,000 cards on 112 pages) until its print preview has drawn its pages;
//   BestListOnWindowThread/<mariadb>: the same with the list read on the window thread, as
//   before.
//
// A MariaDB server does a statement's work itself while the window thread waits for it, so
// these four also report the window thread's wall time away from its event loop's wait
// (busy_ms per iteration, longest_ms the longest stretch): what the user sees frozen.
//
// The pages' queries run on their reader threads: the CPU column is the window thread's
// processor time (its budget 100 ms each), the Time column the wall time until painted, the
// reader's query included. Means once the database is warm. MariaDB runs skip with the reason
// when the server binaries are missing.
#include "StatistikDatenbank.h"
#include "common/MariaDbServer.h"
#include "common/ModalAntwort.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/ui/FoDruckDieBesten.h"
#include "statistics/ui/FrStatistikCenter2.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/FrStatistikRennergebnisse.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace statistik_bench;

struct tSeitenDatenbank
{
    std::unique_ptr<TMariaDbServer> Server;
    std::unique_ptr<TDataModul2> Modul; // closes its connections before the server stops
    QTemporaryDir Ordner;
    QString Fehler;
};

tSeitenDatenbank* g_Seitenbank[2] = {};

// The settings file of an installation used for years: many windows' and lists' values.
void Einstellungen()
{
    static QTemporaryDir ordner;
    static const bool fertig = [] {
        ErzeugeRegHelper(ordner.path() + QStringLiteral("/registry.ini"));
        for (int k = 0; k < 60; ++k)
            for (int w = 0; w < 40; ++w)
                RegHelper->WriteString(QStringLiteral("\\Software\\LapwerkV2\\Fenster%1").arg(k),
                                       QStringLiteral("Wert%1").arg(w),
                                       QStringLiteral("%1").arg(k * 1000 + w));
        return true;
    }();
    Q_UNUSED(fertig);
}

// The database of the run's kind, DataModul2 pointed at it; null after marking the run skipped.
bool Datenbank(benchmark::State& state, bool mariaDb)
{
    tSeitenDatenbank*& db = g_Seitenbank[mariaDb];
    if (!db) {
        static const bool lkData = (ErzeugeLkData(), true);
        Q_UNUSED(lkData);
        Einstellungen();
        db = new tSeitenDatenbank;
        TDatenbankEinstellungen einstellungen;
        if (mariaDb) {
            if (TMariaDbServer::Verfuegbar(&db->Fehler)) {
                db->Server = std::make_unique<TMariaDbServer>();
                if (db->Server->Start(&db->Fehler) &&
                    db->Server->AlsRoot(
                        QStringLiteral("SET GLOBAL innodb_buffer_pool_size=134217728"),
                        &db->Fehler))
                    einstellungen = db->Server->Einstellungen();
            }
        }
        if (db->Fehler.isEmpty()) {
            db->Modul = std::make_unique<TDataModul2>();
            if (!LegeDatenbankenAn(*db->Modul, db->Ordner.path() + QStringLiteral("/"), true,
                                   mariaDb ? &einstellungen : nullptr))
                db->Fehler = QStringLiteral("the database could not be made");
        }
    }
    if (!db->Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(db->Fehler));
        return false;
    }
    DataModul2 = db->Modul.get();
    return true;
}

// The window the pages are shown in; freed before the application ends.
QWidget* g_Panel = nullptr;

QWidget& Panel()
{
    if (!g_Panel) {
        g_Panel = new QWidget;
        g_Panel->setLayout(new QVBoxLayout);
        g_Panel->resize(1200, 800);
        g_Panel->show();
    }
    return *g_Panel;
}

// Waits, without taking the window thread's processor time, for the page's reads (they run on
// its reader thread), then lets the window lay out and paint what changed.
void Male(const QWidget* seite)
{
    const auto* basis = qobject_cast<const TFrameBaseStatistik*>(seite);
    while (basis && basis->Laedt())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    Panel().repaint();
}

QString Bahn(const benchmark::State& state)
{
    return state.range(1) != 0 ? Rennbahn(3) : QStringLiteral(" ");
}

std::unique_ptr<QWidget> NeueSeite(int art, const QString& bahn)
{
    return std::unique_ptr<QWidget>(
        TFrameStatistikCenter2::ErzeugeSeite(&Panel(), bahn, art, QStringLiteral("Seite")));
}

void Open(benchmark::State& state)
{
    if (!Datenbank(state, state.range(2) != 0))
        return;
    const int art = int(state.range(0));
    const QString bahn = Bahn(state);
    Male(NeueSeite(art, bahn).get()); // warms the caches
    qint64 zeilen = 0;
    for (auto _ : state) {
        auto seite = NeueSeite(art, bahn);
        Male(seite.get());
        zeilen = static_cast<TFrameBaseStatistik*>(seite.get())->AnzahlZeilen();
    }
    state.counters["rows"] = double(zeilen);
}

// The page's tree item the click goes to: a session of the first day, the first month of saves
// (the last top-level node: the newest month comes first, "Heute" and the last days before it).
QTreeWidgetItem* Ziel(QTreeWidget* tv, bool einzelrunden)
{
    if (!tv || tv->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* oben = tv->topLevelItem(einzelrunden ? 0 : tv->topLevelItemCount() - 1);
    return einzelrunden && oben->childCount() > 0 ? oben->child(0) : oben;
}

void Click(benchmark::State& state)
{
    if (!Datenbank(state, state.range(2) != 0))
        return;
    const int art = int(state.range(0));
    auto seite = NeueSeite(art, Bahn(state));
    auto* basis = static_cast<TFrameBaseStatistik*>(seite.get());
    Male(basis);
    std::function<void()> klick;
    if (auto* e = dynamic_cast<TFrameStatistikEinzelrunden*>(basis)) {
        QTreeWidgetItem* ziel = Ziel(e->tv, true);
        klick = [e, ziel] { e->tvClick(ziel); };
    } else if (auto* r = dynamic_cast<TFrameStatistikRennergebnisse*>(basis)) {
        QTreeWidgetItem* ziel = Ziel(r->tv, false);
        if (art >= 44) {
            // The month checked once; the click then switches the driver+car combination,
            // which sums the month anew each time.
            r->tvClick(ziel, true);
            Male(basis);
            klick = [r] {
                r->cbFahrerFahrzeug->setChecked(!r->cbFahrerFahrzeug->isChecked());
                r->cbFahrerFahrzeugClick();
            };
        } else {
            klick = [r, ziel] { r->tvClick(ziel); };
        }
    } else {
        QHeaderView* kopf = basis->lv->header();
        klick = [kopf] {
            kopf->setSortIndicator(0, kopf->sortIndicatorOrder() == Qt::AscendingOrder
                                          ? Qt::DescendingOrder
                                          : Qt::AscendingOrder);
        };
    }
    klick();
    Male(basis);
    qint64 zeilen = 0;
    for (auto _ : state) {
        klick();
        Male(basis);
        zeilen = basis->AnzahlZeilen();
    }
    state.counters["rows"] = double(zeilen);
}

const std::vector<int64_t> Arten = {1,  2,  3,  4,  5,  6,  11, 21, 22,
                                    31, 32, 33, 41, 42, 43, 44, 45, 46};

BENCHMARK(Open)
    ->ArgsProduct({Arten, {0, 1}, {0, 1}})
    ->ArgNames({"kind", "track", "mariadb"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Click)
    ->ArgsProduct({Arten, {0, 1}, {0, 1}})
    ->ArgNames({"kind", "track", "mariadb"})
    ->Unit(benchmark::kMillisecond);

// The window thread's wall time away from its event loop's wait (QAbstractEventDispatcher's
// aboutToBlock and awake), from the making to Ende().
class TFensterThreadZeit
{
public:
    TFensterThreadZeit()
    {
        auto* verteiler = QAbstractEventDispatcher::instance();
        QObject::connect(verteiler, &QAbstractEventDispatcher::aboutToBlock, &m_Kontext,
                         [this] { Ende(); });
        QObject::connect(verteiler, &QAbstractEventDispatcher::awake, &m_Kontext, [this] {
            if (!m_Laeuft) {
                m_Seit = m_Uhr.nsecsElapsed();
                m_Laeuft = true;
            }
        });
        m_Uhr.start();
    }
    void Ende()
    {
        if (!m_Laeuft)
            return;
        const qint64 dauer = m_Uhr.nsecsElapsed() - m_Seit;
        m_Summe += dauer;
        m_Laengste = std::max(m_Laengste, dauer);
        m_Laeuft = false;
    }
    double SummeMs() const { return double(m_Summe) / 1e6; }
    double LaengsteMs() const { return double(m_Laengste) / 1e6; }

private:
    QObject m_Kontext;
    QElapsedTimer m_Uhr;
    qint64 m_Seit = 0, m_Summe = 0, m_Laengste = 0;
    bool m_Laeuft = true;
};

// Adds one iteration's figures to the run's counters.
struct TFensterThreadZaehler
{
    double Summe = 0, Laengste = 0;
    void Nimm(const TFensterThreadZeit& z)
    {
        Summe += z.SummeMs();
        Laengste = std::max(Laengste, z.LaengsteMs());
    }
    void Melde(benchmark::State& state) const
    {
        state.counters["busy_ms"] = benchmark::Counter(Summe, benchmark::Counter::kAvgIterations);
        state.counters["longest_ms"] = Laengste;
    }
};

// The newest training day of all tracks, as the page's tree shows it first.
QString NeuesterTag()
{
    QSqlQuery q(DataModul2->ZConnectionStat());
    if (q.exec(QStringLiteral("Select max(Datum) from EinzelRundenDef where RennMode='t'")) &&
        q.next())
        return q.value(0).toString();
    return {};
}

void Delete(benchmark::State& state)
{
    if (!Datenbank(state, state.range(0) != 0))
        return;
    auto seite = NeueSeite(31, QStringLiteral(" "));
    auto* e = static_cast<TFrameStatistikEinzelrunden*>(seite.get());
    Male(e);
    TFensterThreadZaehler zaehler;
    for (auto _ : state) {
        if (e->tv->topLevelItemCount() == 0) {
            state.SkipWithError("no day left");
            break;
        }
        TFensterThreadZeit zeit;
        e->tvClick(e->tv->topLevelItem(0));
        LegeAntwortFest(mrYes);
        e->miTreeViewLoeschenClick();
        Male(e);
        zeit.Ende();
        zaehler.Nimm(zeit);
    }
    zaehler.Melde(state);
    LoescheAufgezeichneteMeldungen();
}

void DeleteOnWindowThread(benchmark::State& state)
{
    if (!Datenbank(state, state.range(0) != 0))
        return;
    TFensterThreadZaehler zaehler;
    for (auto _ : state) {
        state.PauseTiming();
        const QString tag = NeuesterTag();
        state.ResumeTiming();
        TFensterThreadZeit zeit;
        QString fehler;
        if (!LoescheEinzelrundenTag(31, QStringLiteral(" "), tag, &fehler)) {
            state.SkipWithError(qPrintable(fehler));
            break;
        }
        zeit.Ende();
        zaehler.Nimm(zeit);
    }
    zaehler.Melde(state);
}

// Clicks "Bestenliste" (or reads the list here and shows its preview, as before) and waits
// until the preview has drawn its pages and is closed.
void Bestenliste(benchmark::State& state, bool aufFensterThread)
{
    if (!Datenbank(state, state.range(0) != 0))
        return;
    auto seite = NeueSeite(2, QStringLiteral(" "));
    auto* r = static_cast<TFrameStatistikRundenRekorde*>(seite.get());
    Male(r);
    int seiten = 0;
    TFensterThreadZaehler zaehler;
    for (auto _ : state) {
        TFensterThreadZeit zeit;
        TModalAntwort antwort([&seiten](QWidget* fenster) {
            auto* vorschau = qobject_cast<QPrintPreviewDialog*>(fenster);
            if (!vorschau)
                return false;
            // The preview draws its pages as it is shown.
            seiten = vorschau->findChild<QPrintPreviewWidget*>()->pageCount();
            vorschau->reject();
            return true;
        });
        if (aufFensterThread) {
            TFormDruckDieBesten druck;
            std::vector<TDieBestenItem> items;
            QString fehler;
            if (!LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral(" "), QString(), items,
                               &fehler)) {
                state.SkipWithError(qPrintable(fehler));
                break;
            }
            druck.Rennbahn = QStringLiteral(" ");
            druck.SetzeItems(std::move(items));
            druck.ZeigeVorschau(r);
        } else {
            r->Kartengrafik1Click();
        }
        while (!antwort.Beantwortet())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        zeit.Ende();
        zaehler.Nimm(zeit);
    }
    zaehler.Melde(state);
    state.counters["pages"] = seiten;
}

void BestList(benchmark::State& state)
{
    Bestenliste(state, false);
}

void BestListOnWindowThread(benchmark::State& state)
{
    Bestenliste(state, true);
}

BENCHMARK(Delete)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"mariadb"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteOnWindowThread)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"mariadb"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BestList)->Arg(0)->Arg(1)->ArgNames({"mariadb"})->Unit(benchmark::kMillisecond);
BENCHMARK(BestListOnWindowThread)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"mariadb"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plain dispatcher says aboutToBlock right before its wait and awake right after it
    // (GLib's also says aboutToBlock when it does not block): TFensterThreadZeit relies on it.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Panel;
    g_Panel = nullptr;
    DataModul2 = nullptr;
    for (tSeitenDatenbank*& db : g_Seitenbank) {
        delete db;
        db = nullptr;
    }
    FreigebeRegHelper();
    return 0;
}
