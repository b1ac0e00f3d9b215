// TFrameSRListView: the one list in which the series dialogs show a heat's race lists, its
// results and standings, the standings of a race day or of the series, the starts with their
// fastest laps, the qualifying, the training's fastest laps and the mini series.
//
// The owner creates it with a binding, calls one of the Zeige... operations and sets the
// events it wants. A header click sorts by that column (numbers by value), a second click the
// other way. The popup menu offers "Export" (the export window), "Rennen wieder auf offen
// setzen" (race-list view), "Fahrer löschen" and "Qualizeit löschen" (qualifying view). The
// column widths of every view are kept under "\Software\LapwerkV2\FrameSRListView".
//
// Window thread only. The bound series and the binding's numbers must outlive the frame; the
// frame holds SerieLock while it reads the series.
#pragma once

#include "series/USerieResultat.h"

#include <QFrame>
#include <QList>

#include <functional>

class QAction;
class QMenu;
class QStandardItemModel;
class QTreeView;
class TRennList;
class TSRListSortierModell;
class TSerie;

// What the frame is bound to: the series, where the race-list view writes the race chosen or
// first open and the running number of that race, and how a changed series is stored.
struct TSRListBindung
{
    TSerie* Serie = nullptr;
    qint32* NaechstesRennen = nullptr;
    qint32* LaufendeRennNummer = nullptr;
    QString SerienName; // in the export title
    std::function<TSerieResultat()> Speichere;

    // The series in use with the numbers of GlobalData->SerieDaten, stored by
    // SpeichereSerieTSerie.
    static TSRListBindung AktuelleSerie();
};

class TFrameSRListView : public QFrame
{
    Q_OBJECT
public:
    TFrameSRListView(QWidget* owner, TSRListBindung bindung);
    ~TFrameSRListView() override;

    // The race-list view has the "Gefahren" column and preselects the first open race.
    bool ZeigeGefahren = false;
    std::function<void()> OnRennenWiederOffen;
    std::function<void(const QString& fahrer)> OnFahrerLoeschen;
    std::function<void(const QString& fahrer)> OnQualizeitLoeschen;
    std::function<void()> OnRennenGewaehlt;

    // With `auswahl` a click on a row chooses that race; with `fokus` the first open race is
    // selected and the list takes the focus.
    void ZeigeRennListen(const QString& renntag, int durchgang, bool auswahl, bool fokus);
    void ZeigeDurchgangErgebnis(const QString& renntag, int durchgang);
    void ZeigeRenntagErgebnis(const QString& renntag) { ZeigeGesamtErgebnis(renntag); }
    void ZeigeSerienErgebnis() { ZeigeGesamtErgebnis(QString()); }
    void ZeigeGesamtErgebnis(const QString& renntag);
    void ZeigeEinzelErgebnisse(const QString& renntag, int durchgang);
    void ZeigeDurchgangStand(const QString& renntag, int durchgang);
    void ZeigeQuali(const QString& renntag, int durchgang, bool loeschenErlaubt);
    void ZeigeSchnellsteRunden(const QString& renntag, int durchgang);
    // The mini series' standings: `ergebnis`(index, ...) as its GetErgebnis gives them, false
    // at the end.
    using TMiniSerieQuelle = std::function<bool(int index, QString& fahrer, qint32& runden,
                                                qint32& zeit, qint32& rennen)>;
    void ZeigeMiniSerie(const TMiniSerieQuelle& ergebnis);
    // A table filled by the caller (the team overview): captions, rows, first sort column.
    void ZeigeTabelle(const QString& ansicht, const QStringList& spalten,
                      const QList<QStringList>& zeilen, int sortSpalte);
    // Lane colours of the race-list view on or off.
    void MitFarben(bool an);
    // The width that shows every column without scrolling sideways, a vertical scroll bar
    // included.
    int BreiteFuerAlleSpalten() const;

    static QString ZeitText(qint32 ms);

    // The menu's actions (also reachable for the owner and for tests).
    void RennlisteClick();
    void RennenWiederOffen();
    void FahrerLoeschen();
    void QualizeitLoeschen();
    void Exportiere();

    // The lane whose colours a column of the race-list view takes (0: none, or colours off).
    int FarbSpur(int spalte) const;

    QTreeView* lv = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* miExport = nullptr;
    QAction* miRennenOffen = nullptr;
    QAction* miFahrerLoeschen = nullptr;
    QAction* miQualizeitLoeschen = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The race of the list row `zeile` (of the view), 0 when the row holds none.
    qint32 RennenDerZeile(int zeile) const;
    // "Rennen wieder auf offen setzen" offered for `rennen` when it is driven, else hidden;
    // true when it is driven.
    bool BieteWiederOffenAn(const TRennList& d, qint32 rennen);

    struct TSpalte
    {
        QString Titel;
        int Breite; // pixels; -1 fits the contents, -2 the caption
    };

    // Every view: hides the conditional items, empties the list, fills it through `fuelle`
    // (a failure is shown and leaves what was filled), then sorts by `sortSpalte` (-1: none).
    void Fuelle(const QString& ansicht, int sortSpalte, const std::function<void()>& fuelle);
    void Spalte(const QString& titel, int breite, int spur = 0);
    void Zeile(const QStringList& texte);
    void PunktSpalten(bool zusatz, bool addOn);
    void FuelleDurchgangsStand(const QString& renntag, int durchgang, bool nachRennen);
    TRennList* Durchgang(const QString& renntag, int durchgang) const;
    void SpeichereBreiten();
    void SetzeBreiten();
    int SpaltenZahl() const { return int(m_Spalten.size()); }

    TSRListBindung m_Bindung;
    QStandardItemModel* m_Modell = nullptr;
    TSRListSortierModell* m_Sortiert = nullptr;
    QList<TSpalte> m_Spalten;
    QList<int> m_SpaltenSpur;
    QString m_Ansicht;
    bool m_Farben = false;
    bool m_FarbenDigital = false; // colours allowed on this heat's kind of track
    bool m_Klick = false;
    bool m_KopfSortierung = false; // a header click sorts
    int m_SortSpalte = -1;
    bool m_Absteigend = false;
    int m_AuswahlZeile = -1;
    // The last race-list view.
    QString m_Renntag;
    int m_DurchgangNr = 0;
    bool m_Fokus = false;
};
