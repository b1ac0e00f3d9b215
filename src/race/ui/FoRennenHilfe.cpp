/*
 * Turns the base form into a read-only text dialog: the constructor joins the key list into one
 * text box and leaves a single button, and done() sends the race window a message once the dialog
 * has ended.
 */
#include "race/ui/FoRennenHilfe.h"

#include "core/LwNachrichten.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormRennenHilfe::TFormRennenHilfe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormRennenHilfe"));
    setWindowTitle(QStringLiteral("Hilfe zu den Tastenfunktionen im Rennbildschirm"));
    Memo = new QPlainTextEdit(Inhalt);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setPlainText(HilfeText());
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(Memo);
    // The save button and the checkbox are members of the base and mean nothing for a plain text,
    // so they are hidden, not deleted.
    btnSave->hide();
    cbaktiviert->hide();
    btnSchliessen = btnCancel;
    btnSchliessen->setText(QStringLiteral("Schließen"));
}

QString TFormRennenHilfe::HilfeText()
{
    // One entry per text line. The list is written by hand and not derived from the key handling,
    // so a key that changes there has to be changed here as well.
    static const char* const zeilen[] = {
        "Taste 'T':  Training",
        "Taste 'Q':  Qualifying",
        "Taste 'S':  Sofortstart ohne Startampel",
        "                 Das Rennen wird sofort gestartet. ",
        "                 Keine Frühstarterkennung",
        "Taste 'A':  Rennen mit Startampel",
        "                 Das Rennen wird mit Startampel gestartet. ",
        "                 Frühstart wird erkannt.",
        "F3:            Speichern der Renn-Resultate für die Statistik",
        "F5:            Chaos-Taste  -> Pause während dem Training/Quali/Rennen",
        "F6:            Weiter nach Chaos",
        "F9:            Mit CU30352: Setzen der eingestellten TankMenge",
        "F10:          ComPort schließen und wieder öffnen (wenn im Gerät ",
        "eingeschaltet)",
        "LEERTASTE:  Wechsel zwischen Chaos und Weiter",
        "ESC:         Abbruch des Rennens. ",
        "",
        "Taste 'C':  Aufruf des RennControl-Centers",
        "Taste 'W': Aufruf vom Fahrer/Fahrzeug Wechsel Dialog",
        "",
        "Strg+Taste 1-8:  Rundenzahl Fahrer um 1 erhöhen",
        "Alt+Taste 1-8: Rundenzahl Fahrer um 1 verkleinern",
        "",
        "Beim Training:",
        "Taste '1'-'8':  Alle angezeigten Renndaten des Fahrers löschen",
        "",
        "Beim Rennen:",
        "Taste '1' - '8':  Tastenbestrafung für den Fahrer ausrufen",
        "Shift+Taste '1' - '8':   Bestrafung für Fahrer abbrechen",
    };
    QStringList text;
    // The literals contain umlauts ("Frühstart"), so their bytes must be read as UTF-8; a Latin-1
    // conversion would garble them.
    for (const char* zeile : zeilen)
        text << QString::fromUtf8(zeile);
    return text.join(QLatin1Char('\n'));
}

void TFormRennenHilfe::done(int r)
{
    // The base closes the dialog first, so the race window is brought up after the modal dialog
    // has ended. The handle is read at this moment, not when the dialog was opened.
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}
