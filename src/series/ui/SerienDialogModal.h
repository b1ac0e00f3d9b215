// How the series dialogs are shown modally: through one replaceable function, so that tests
// can work a dialog while it is "open" and then end it. By default QDialog::exec.
//
// Window thread only.
#pragma once

#include <functional>

class QDialog;

// Shows the dialog modally and returns its result code.
int ZeigeSerienDialogModal(QDialog& dialog);

// Replaces the showing (an empty function puts exec back). Returns the previous one.
std::function<int(QDialog&)> SetzeSerienDialogModal(std::function<int(QDialog&)> zeige);
