// TFrameAuswahlFahrer: the driver selection grid of up to eight rows (row n = controller
// socket n), the binding radio buttons with their stored mode per track kind, the column
// heads, the duplicate-code marking and the session's stored selection.
//
// Threading: main thread.
#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QRadioButton;
class TRennList;
class TFrameAuswahlOneFahrer;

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
    // Rows from / into the session's stored selection.
    void LadeWerte();
    void SpeichereWerte();
    // Marks rows with the same code red on digital tracks; true when there are none.
    bool PruefeDoppelteKodes();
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

private:
    void BindungClick();
    int Kurs() const;
};
