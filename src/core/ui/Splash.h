// The splash window shown during the start, and the info window of the main window's Info
// button (caption "Lapwerk-ZT - Info").
//
// Created as splash it fixes the program's folders first: program folder, driver folder, data
// folder and database settings from "ExtendedKonfig.xml" (UDatenPfade.h), written into
// GlobalData, the log helper and DataModul2 (create those before the splash), and it creates
// the data folder's "Downloads". A broken "ExtendedKonfig.xml" is shown as an error box and
// kept in KonfigFehler(): the start-up must then end. Created as info window it shows the
// folders fixed at the start and changes nothing.
//
// Main thread only.
#pragma once

#include "core/UDatenPfade.h"
#include "core/ui/UDesktopOeffnen.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TSplashForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSplashForm(bool alsSplash, QWidget* parent = nullptr);

    bool AlsSplash() const { return m_AlsSplash; }
    // Empty unless "ExtendedKonfig.xml" exists and could not be read (splash only).
    QString KonfigFehler() const { return m_KonfigFehler; }
    const TDatenPfade& Pfade() const { return m_Pfade; }

    // Row of the grid that shows the data folder; a click on it opens the folder.
    static constexpr int DatenZeile = 5;

    QLabel* Bild = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDatenbank = nullptr;
    QTabWidget* Seiten = nullptr;
    QTableWidget* Grid = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnSchliessen = nullptr;  // on the grid's page
    QPushButton* btnSchliessen2 = nullptr; // on the memo's page

    // Opens the data folder on the desktop (default: QDesktopServices::openUrl); tests put
    // their own here.
    TDesktopOeffner OeffneMitDesktop;

private:
    void BaueFenster();
    void FuelleGrid();
    void GridZelleGeklickt(int zeile, int spalte);
    void SchliessenGeklickt();

    bool m_AlsSplash;
    TDatenPfade m_Pfade;
    QString m_KonfigFehler;
};
