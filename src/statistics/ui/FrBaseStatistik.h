// The base of every statistics page: the page title on top (sInfo), the report list lv (whole
// rows, several selectable, sorted by a click on a column caption, again for the other
// direction) and its context menu pmListView with "Eintrag löschen", "Export" and the chart
// entry miGrafik, whose caption and visibility the page kind sets; a page adds its own items.
//
// The list is a QTreeView over the page's TStatistikListenModell behind a
// QSortFilterProxyModel. Each row keeps the ID of the database row it shows (role RowIdRolle),
// the page's table names the table. Column widths are kept per caption under the page's settings
// key.
//
// The page's queries run on its reader thread (TStatistikLeser, a connection of its own): the
// page asks, shows "Lade …" over the list (or tree) that waits and stays usable meanwhile, and
// puts the answer in when it comes. A newer read of the same list or tree makes an older one's
// answer void; a page closed meanwhile drops it. Deletes run there too, each in one
// transaction: "Lösche …" shows over the list or tree meanwhile and the page's delete entries
// wait; a page closed meanwhile still has its delete done. The best list's printout reads its
// rows there as well.
//
// Window thread only.
#pragma once

#include "statistics/UStatistikLeser.h"
#include "statistics/UStatistikListe.h"
#include "statistics/ui/StatistikListenModell.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QAction;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QTreeView;

class TFrameBaseStatistik : public QFrame
{
    Q_OBJECT
public:
    // The roles of the row's ID (in every cell) and of each cell's sort value.
    static constexpr int RowIdRolle = TStatistikListenModell::RowIdRolle;
    static constexpr int SortierRolle = TStatistikListenModell::SortierRolle;

    // parent: the page panel of the statistics centre; rennbahn " " for all tracks.
    TFrameBaseStatistik(QWidget* parent, const QString& rennbahn, int art, const QString& titel,
                        const QString& spaltenSchluessel);
    ~TFrameBaseStatistik() override;

    QString Rennbahn() const { return m_Rennbahn; }
    int Art() const { return m_Art; }
    QString Titel() const { return m_Titel; }

    // The list's rows in the order shown, and the IDs of the selected rows.
    int AnzahlZeilen() const;
    QList<qint64> GewaehlteIDs() const;
    // The text of a cell in the order shown.
    QString Zelle(int zeile, int spalte) const;

    // Fills the list for the page's track and kind; a refused read is shown and leaves the list
    // as it was. The rows come from the reader thread: Laedt() until they are in.
    virtual void Fuelle() = 0;
    // Whether a read or delete of the page is still waiting for its answer.
    bool Laedt() const
    {
        return m_Offen[kListe] || m_Offen[kBaum] || m_Offen[kDruck] || m_Offen[kLoeschen];
    }
    // Whether a delete is under way.
    bool Loescht() const { return m_Offen[kLoeschen]; }
    // "Eintrag löschen": each page kind gives its own handler.
    virtual void LoeschenClick() = 0;
    // "Export": the list to the export window under the title "Statistik", shown modally.
    void miExportClick();

    QLabel* sInfo = nullptr;
    QTreeView* lv = nullptr;
    QMenu* pmListView = nullptr;
    QAction* Loeschen = nullptr;
    QAction* miExport = nullptr;
    QAction* miGrafik = nullptr;

signals:
    // An answer of the reader thread is in the page (or its error was shown).
    void Geladen();

protected:
    // What a read fills: the list, or the tree of a page that has one (m_BaumAnsicht), or a
    // printout; and the page's deletes.
    enum TKanal { kListe = 0, kBaum = 1, kDruck = 2, kLoeschen = 3, kKanaele = 4 };

    // Runs `lesen(ergebnis, &fehler)` on the page's reader thread (it must touch nothing of the
    // page), then on the window thread `zeigen(ergebnis)`, or the German error as the page
    // shows it: unless a newer read of the channel was asked, or Verwirf came, meanwhile.
    template <class T>
    void Lies(TKanal kanal, std::function<bool(T&, QString*)> lesen,
              std::function<void(T&)> zeigen);
    // The channel's answer still to come is void (its list or tree was set otherwise).
    void Verwirf(TKanal kanal);
    // Runs `loeschen(&fehler)` on the page's reader thread after the reads asked before it
    // (one transaction; it must touch nothing of the page) with "Lösche …" over `ansicht`; then
    // on the window thread, while the page lives, the German error (shown and logged) when it
    // failed and `danach(ok)`.
    void Loesche(QAbstractScrollArea* ansicht, std::function<bool(QString*)> loeschen,
                 std::function<void(bool)> danach);
    // The page's delete entries while a delete is under way (off) and after it (on).
    virtual void LoeschenFreigeben(bool frei);

    // Puts the list's columns and rows into the list (replacing what it held); the column
    // widths stored under the page's key win over the list's own.
    void ZeigeListe(TStatistikListe liste);
    // Sorts by the column; sort arrows are shown only when pfeile is set.
    void Sortiere(int spalte, Qt::SortOrder richtung, bool pfeile);
    // The shared shape of a delete: nothing chosen -> the information box and false; asks
    // (one row / several rows) and gives false on no; true with the IDs to delete.
    bool FrageLoeschen(QList<qint64>& ids);
    // Deletes the rows in one transaction, then `danach(ok)`; an error is shown.
    void LoescheZeilen(const QList<qint64>& ids, std::function<void(bool)> danach);
    // Delete, then the deleted rows leave the list (the other rows stay as they are).
    void LoescheUndEntferne();
    // Delete, then the list is filled again from the table (also after the information box);
    // after a refused delete the list stays as it was.
    void LoescheUndFuelleNeu();
    // A refused read: its German message.
    void ZeigeLeseFehler(const QString& fehler);

    TStatistikListenModell* m_Modell = nullptr;
    QSortFilterProxyModel* m_Sortiert = nullptr;
    TStatistikTabelle m_Tabelle = TStatistikTabelle::Roundtime;

    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

    // The tree of a page that reads one (kBaum shows "Lade …" over it).
    QAbstractScrollArea* m_BaumAnsicht = nullptr;

private:
    // A new read of the channel: its number, and "Lade …" shown.
    int BeginneLesen(TKanal kanal);
    // The answer of read `nummer` came: false when it is void; otherwise the wait ends.
    bool BeendeLesen(TKanal kanal, int nummer);
    void ZeigeLadeHinweis(TKanal kanal, bool an);
    TStatistikLeser& Leser();

    // Writes the widths the user changed (dragged or double-clicked in the list's header) to
    // the page's key, once, when the page closes; widths the program set are not written.
    void SpeichereSpalten();

    QHash<QString, int> m_GeaenderteBreiten;   // by column title
    QHash<QString, int> m_GespeicherteBreiten; // read from the page's key, by column title
    bool m_KopfBedient = false;                // a mouse button is down on the header
    QString m_Rennbahn;
    int m_Art = 0;
    QString m_Titel;
    QString m_SpaltenSchluessel;
    std::unique_ptr<TStatistikLeser> m_Leser; // made with the first read
    int m_Lesung[kKanaele] = {};              // the newest read per channel
    bool m_Offen[kKanaele] = {};              // its answer is still to come
    QLabel* m_LadeHinweis[kKanaele] = {};
    QAbstractScrollArea* m_LoeschAnsicht = nullptr; // where "Lösche …" shows
};

template <class T>
void TFrameBaseStatistik::Lies(TKanal kanal, std::function<bool(T&, QString*)> lesen,
                               std::function<void(T&)> zeigen)
{
    const int nummer = BeginneLesen(kanal);
    Leser().Lies(kanal,
                 [this, kanal, nummer, lesen = std::move(lesen),
                  zeigen = std::move(zeigen)]() -> TStatistikLeser::TAntwort {
                     auto ergebnis = std::make_shared<T>();
                     auto fehler = std::make_shared<QString>();
                     bool ok = false;
                     try {
                         ok = lesen(*ergebnis, fehler.get());
                     } catch (const std::exception& e) {
                         *fehler = QStringLiteral("Die Statistik kann nicht gelesen werden: ") +
                                   QString::fromLocal8Bit(e.what());
                     }
                     // Runs on the window thread, and only while the page lives.
                     return [this, kanal, nummer, ok, ergebnis, fehler, zeigen] {
                         if (!BeendeLesen(kanal, nummer))
                             return;
                         if (ok)
                             zeigen(*ergebnis);
                         else
                             ZeigeLeseFehler(*fehler);
                         emit Geladen();
                     };
                 });
}
