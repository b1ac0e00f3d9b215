// TFrameAuswahlFahrer: the driver selection grid of up to eight rows (row n = controller
// socket n), the binding radio buttons with their stored mode per track kind, the column
// heads, the duplicate-code marking and the session's stored selection.
//
// Geometry: the binding buttons and the column heads lie above the rows; row n sits at left 8,
// top (n - 1) x row height + 41, the row height being the selection pictures' height + 6.
//
// The series dialogs fill the rows through the socket-addressed operations and ZeigeQualiLauf,
// ZeigeRennen and their team forms.
//
// Threading: main thread.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class TRennList;
struct TRennSet;
template <class T> class TSerienListe;
class TFrameAuswahlOneFahrer;
class TLwPictureComboBox;

class TFrameAuswahlFahrer : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameAuswahlFahrer(QWidget* parent = nullptr);

    // Binding mode from "FahrzeugBindungAnalog" / "FahrzeugBindungDigital" (0 leaves the
    // buttons), captions, the third column head and every row (shown when its lane entry is
    // above 0).
    void InitZeilen();
    // Every row's driver (car) combo refilled from the master-data cache's lists; with
    // `behalten` each row keeps its name while the list still has it.
    void LadeFahrerListe(bool behalten);
    void LadeFahrzeugListe(bool behalten);
    // The lane colours on every row: analogue tracks always (the entry of the row's lane),
    // digital tracks only with "cbColorDigRennbahn" (the entry of the row number).
    void AnordneZeilen();
    // Row height: the selection pictures' height + 6.
    int ZeilenHoehe() const;
    // Column widths of driver and car; the heads follow their columns.
    void SetzeBreiten(int fahrerBreite, int fahrzeugBreite);
    // Rows from / into the session's stored selection.
    void LadeWerte();
    void SpeichereWerte();
    // Marks rows with the same code red on digital tracks; true when there are none.
    bool PruefeDoppelteKodes();
    // Before a series race's selection is taken over: every visible row that names a driver
    // has a code on a digital track, and some row names one. Otherwise the German reason is
    // shown and false returned (the take-over would seat nobody or a driver without a car).
    bool PruefeSitze();
    // The selection into the race records of lanes 1..CountOfSlots (drivers, cars, ghost
    // counts, the slots' codes). The drivers and cars are loaded by the master-data cache,
    // which writes each record under the kernel's lock; the marks and codes that tie them
    // together are written in one hold of the lock.
    void UebernehmeAuswahl();
    // A series race: every start of race `rennen` in the list whose driver is a row's driver
    // gets that row's car (under the series lock); then the rows go into the race records as in
    // UebernehmeAuswahl and the track's records are loaded.
    void UebernehmeRennen(TRennList& liste, int rennen);
    // Placeholder drivers "Fahrer n" and placeholder cars in every row with a lane, then the
    // track's records.
    void UebernehmePlatzhalter();
    // Rows from the race records (driver, car, code, ghost count) for the lanes with an entry.
    void LadeAusSession();
    // Clears the running penalties and stops every lane whose row shows no driver.
    void MarkiereLeereSpuren();

    // Socket-addressed operations (socket n = row n; other numbers do nothing). In a series
    // team race adding a team name adds its members and the row keeps the team's name.
    void AddFahrer(int steckplatz, const QString& name);
    void SetzeFahrer(int steckplatz, const QString& name);
    void SetzeFahrzeug(int steckplatz, const QString& name);
    // The driver text of a visible row; one blank when none.
    QString Fahrer(int steckplatz) const;
    // Every row's driver (car) list down to the blank entry; clearing the drivers stores no
    // favourites.
    void LeereFahrerListen();
    void LeereFahrzeugListen();
    // Every row with a lane: the blank driver.
    void LeereAuswahl();

    // Series qualifying run `lauf` of the heat (run 0: before the first run). With `neuInit`
    // the heat's lanes become the rows first.
    void ZeigeQualiLauf(TRennList& liste, int lauf, bool neuInit);
    void ZeigeQualiLaufTeam(TRennList& liste, int lauf, bool neuInit);
    // Series race `rennen` of the heat (0: none yet): each seated start's driver in the row of
    // its lane (a waiting start of a doubled position is not offered); the team form offers a
    // team's members and leaves the choice to the user.
    void ZeigeRennen(TRennList& liste, int rennen, bool neuInit);
    void ZeigeRennenTeam(TRennList& liste, int rennen, bool neuInit);

    // The current binding mode (1..3).
    int Bindung() const;

    // Lane entry per row 1..8; 0 or less hides the row.
    std::array<int, 9> SpurEintrag{};
    std::array<TFrameAuswahlOneFahrer*, 9> Zeilen{};
    bool Serie = false;

    QRadioButton* cbKeineBindung = nullptr;
    QRadioButton* cbFahrzeugFahrerBinden = nullptr;
    QRadioButton* cbFahrzeugSlotBinden = nullptr;
    QLabel* PanelFahrer = nullptr;
    QLabel* panelFahrzeug = nullptr;
    QLabel* panelSlot = nullptr;
    // "Start Wizard": takes the selection into the race records and opens the starting-field
    // wizard modally on the grid.
    QPushButton* btnWizard = nullptr;
    // Program-wide stand-in for the wizard (tests); the selection is taken over before it runs.
    static inline std::function<void(TFrameAuswahlFahrer&)> WizardOeffnen;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least width at which every row shown has its chosen driver and car whole.
    int GanzeNamenBreite() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BindungClick();
    void WizardClick();
    void PlatziereKoepfe();
    void PlatziereBindung();
    // The binding buttons shown, each with its designed left edge.
    std::vector<std::pair<QRadioButton*, int>> BindungsKnoepfe() const;
    // The right edge of the binding buttons when they wrap at rechterRand; the number of lines
    // they take and each button's place (in BindungsKnoepfe's order) when asked for.
    int BindungsBreite(int rechterRand, int* zeilen = nullptr,
                       std::vector<QRect>* plaetze = nullptr) const;
    int FesteZeilenBreite() const;
    // The widest a name column of the rows shown needs for its chosen name to show whole.
    int NamenBedarf(TLwPictureComboBox* TFrameAuswahlOneFahrer::*spalte) const;
    // The rows down to the last one shown.
    int SichtbareZeilen() const;
    int Kurs() const;
    TFrameAuswahlOneFahrer* Zeile(int steckplatz) const;
    // With `neuInit` the heat's lanes as the rows (InitZeilen, AnordneZeilen, the cars without
    // keeping); the rows' series codes (a race's, `rennen`, on a digital track: the code of
    // each lane position; none otherwise); then every driver list emptied.
    void BeginneSerienAnzeige(const TRennList& liste, bool neuInit, bool rennen);
    // Every row with a lane: the blank car.
    void LeereFahrzeugeDerSpuren();
    // Each start numbered `nummer` adds its driver to the row of its lane and chooses him;
    // the starts of the races of `rennen` go to the row of their lane position (ZeileFuerRennStart)
    // and a waiting start is left out (its position's first start drives).
    void WaehleStarts(const TSerienListe<TRennSet>& starts, int nummer,
                      const TRennList* rennen = nullptr);
    // Every row: the blank driver and the drivers of the heat's qualifying entries without a
    // lane; then each of the run's starts chooses its driver in the row of its lane.
    void ZeigeQualiFahrerOhneSpur(const TRennList& liste, int lauf);
    // The row that shows the lane (else the row of the lane position); nullptr when none.
    TFrameAuswahlOneFahrer* ZeileFuerStart(qint32 spur, qint32 steckPlatz) const;
    // The row of a race's start: that of its lane position, whose slot the race is prepared on
    // and its result taken from, also where a damaged heat stores another lane with it; a
    // start without a lane position goes to the row of its lane.
    TFrameAuswahlOneFahrer* ZeileFuerRennStart(const TRennSet& start) const;

    int m_FahrerBreite = 210;
    int m_FahrzeugBreite = 210;
    int m_BindungVersatz = 0; // heads and rows lower by the binding buttons' further lines
};
