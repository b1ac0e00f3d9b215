// The widget form of the program's message boxes and the folder chooser.
//
// TMeldungsBoxen shows every message of Meldungen.h as a modal QMessageBox that stays on top
// of all windows, with the icon of its kind and German captions for Yes, No and Cancel ("&Ja",
// "&Nein", "Abbrechen"); OK, Abort, Retry and Ignore keep their English captions. The start-up
// installs it once the application object exists (InstalliereMeldungsBoxen) and removes it
// before the application object goes (EntferneMeldungsBoxen). Window thread only.
#pragma once

#include "core/Meldungen.h"

#include <QString>
#include <memory>

class QMessageBox;

class TMeldungsBoxen : public IMeldungsAnzeige
{
public:
    // Shows the box modally and returns the button pressed; a box closed without a button
    // gives the set's escape answer (No, Cancel or Abort; OK for an OK box).
    int Zeige(const TMeldung& meldung) override;

    // The box as Zeige shows it, not yet shown (for Zeige and for tests).
    static std::unique_ptr<QMessageBox> ErzeugeBox(const TMeldung& meldung);
    // The result code of the button the box was closed with.
    static int Ergebnis(const QMessageBox& box, int knoepfe);
};

void InstalliereMeldungsBoxen();
void EntferneMeldungsBoxen();

// Lets the user choose a folder (folders only), owned by the active window, starting at
// ordner when it exists. Sets ordner and returns true when one was chosen; leaves ordner
// unchanged when cancelled.
bool WaehleOrdner(const QString& titel, QString& ordner);
