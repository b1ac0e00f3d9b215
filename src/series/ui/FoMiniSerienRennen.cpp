/*
 * Builds the mini series dialog with one page for the next race's settings and drivers and one for
 * the standings, and fills both before it is shown. The save button runs Uebernehmen, which checks
 * the car codes, stores the settings, initialises the slots and then applies the selection; the
 * dialog is accepted only if that succeeds. The standings are fetched from MiniSerie() by
 * ZeigeErgebnisse, so they have to be drawn again after each change made here.
 */
#include "series/ui/FoMiniSerienRennen.h"

#include "core/ULkData.h"
#include "devices/URealTimeKernel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/UMiniSerie.h"
#include "series/ui/FrRennSettings.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/SerienDialogModal.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

TFormMiniSerienRennen::TFormMiniSerienRennen(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormMiniSerienRennen"));
    setWindowTitle(QStringLiteral("Mini-Serie"));
    cbaktiviert->hide();
    btnSave->setText(QStringLiteral("Übernehmen"));

    sPageControl = new QTabWidget(Inhalt);
    // Both pages are created without a parent; addTab() hands them to the tab widget, which
    // deletes them with the dialog.
    auto* einstellungen = new QWidget;
    auto* ergebnisse = new QWidget;
    sPageControl->addTab(einstellungen, QStringLiteral("Einstellungen"));
    sPageControl->addTab(ergebnisse, QStringLiteral("Ergebnisse"));

    FrameRennSettings = new TFrameRennSettings(einstellungen);
    FrameRennSettings->setObjectName(QStringLiteral("FrameRennSettingsMiniSerie"));
    FrameRennSettings->LadeWerte();
    FrameAuswahlFahrer = new TFrameAuswahlFahrer(einstellungen);
    FrameAuswahlFahrer->setObjectName(QStringLiteral("FrameAuswahlFahrerMiniSerie"));
    FrameAuswahlFahrer->InitZeilen();
    FrameAuswahlFahrer->AnordneZeilen();
    FrameAuswahlFahrer->LadeFahrerListe(false);
    FrameAuswahlFahrer->LadeFahrzeugListe(false);
    FrameAuswahlFahrer->LadeAusSession();
    Memo = new QPlainTextEdit(einstellungen);
    Memo->setReadOnly(true);
    Memo->setPlainText(QStringLiteral("Nach jedem einfachen Rennen wird die \n"
                                      "Ergebnissliste der Mini-Serie aktualisiert.\n"
                                      "Die Anzahl Runden und die Gesamtzeit des Fahrers \n"
                                      "wird immer aufaddiert.\n"
                                      "Wer die meisten Runden und die niedrigste Fahrtzeit \n"
                                      "hat ist auf Position 1.\n"
                                      "Mini-Serie wird nicht gespeichert."));
    auto* spalte = new QVBoxLayout(einstellungen);
    spalte->addWidget(FrameRennSettings);
    spalte->addSpacing(5);
    // The driver selection alone has a stretch factor and takes the height left over by the
    // settings and the note.
    spalte->addWidget(FrameAuswahlFahrer, 1);
    spalte->addWidget(Memo);

    FrameListView = new TFrameSRListView(ergebnisse, TSRListBindung());
    FrameListView->setObjectName(QStringLiteral("FrameSRListViewMiniSerie"));
    btnRennErgDel = new QPushButton(QStringLiteral("Alle Rennergebnisse löschen"), ergebnisse);
    btnRennErgDel->setObjectName(QStringLiteral("btnRennErgDel"));
    auto* liste = new QVBoxLayout(ergebnisse);
    liste->addWidget(FrameListView, 1);
    liste->addWidget(btnRennErgDel);
    (new QVBoxLayout(Inhalt))->addWidget(sPageControl);

    connect(btnRennErgDel, &QPushButton::clicked, this, &TFormMiniSerienRennen::btnRennErgDelClick);
    // Removes what the base connected between this button and the dialog, so a click cannot close
    // it past a refused Uebernehmen().
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Uebernehmen())
            accept();
    });
    ZeigeErgebnisse();
    sPageControl->setCurrentIndex(0);
}

void TFormMiniSerienRennen::ZeigeErgebnisse()
{
    // The list gets a function instead of data: for an index it fills the four references from
    // MiniSerie() and passes its bool on.
    FrameListView->ZeigeMiniSerie([](int i, QString& f, qint32& r, qint32& z, qint32& n) {
        return MiniSerie().GetErgebnis(i, f, r, z, n);
    });
}

bool TFormMiniSerienRennen::Uebernehmen()
{
    // Checked before anything is written, so a refusal leaves session and slots as they were and
    // the dialog open.
    if (!FrameAuswahlFahrer->PruefeDoppelteKodes())
        return false;
    FrameRennSettings->SpeichereWerte();
    {
        // The eight slots are initialised under one lock, so other code taking this mutex sees
        // them all before or all after. It is released before the selection is applied.
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 8; ++s)
            InitSlotDaten(s);
    }
    // Must follow InitSlotDaten(), which would otherwise run over slots that already carry the new
    // selection.
    FrameAuswahlFahrer->UebernehmeAuswahl();
    FrameAuswahlFahrer->MarkiereLeereSpuren();
    return true;
}

void TFormMiniSerienRennen::btnRennErgDelClick()
{
    // Clears at once, without a question; the redraw then empties the visible list too.
    MiniSerie().Loesche();
    ZeigeErgebnisse();
}

bool TFormMiniSerienRennen::Zeige(QWidget* owner)
{
    // The dialog lives on the stack, so its widgets are gone on return and only the result is
    // passed on.
    TFormMiniSerienRennen dialog(owner);
    return ZeigeSerienDialogModal(dialog) == QDialog::Accepted;
}
