/*
 * Opens the dialogs the race helper asks for, with the current race window as parent.
 * TrainingWechsel and Qualifikation wait for the user and return the dialog's result, NachRennen
 * returns at once and reports through a callback, and EasyModus keeps its window between calls.
 * InstalliereRennHelperDialoge hands the single instance to the helper and fills the screen
 * display's mini-series hook.
 */
#include "race/ui/RennHelperDialoge.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "race/URennScreenSerie.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "series/UQualifikation.h"
#include "series/ui/FoMiniSerienRennen.h"
#include "series/ui/FoQualifikation.h"
#include "series/ui/FoSREasyMode.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FoSRNeuerDurchgang.h"
#include "series/ui/SerienDialogModal.h"

#include <QWidget>

namespace {

QWidget* RennFenster()
{
    // Looked up at each call because the race window can change. With no window, or an object that
    // is no widget, this is null and the dialogs get no parent.
    return qobject_cast<QWidget*>(RennScreenHandle.load());
}

} // namespace

int TRennHelperDialoge::TrainingWechsel()
{
    TFrmTrainingSlotwechsel dialog(RennFenster());
    dialog.ZeigePlan(); // without a plan the dialog still starts or ends the training
    return dialog.exec();
}

void TRennHelperDialoge::TrainingsPlan()
{
    // The dialog is created only to build the plan and is not shown by this method.
    TFrmTrainingSlotwechsel dialog(RennFenster());
    dialog.ErzeugeTrainingsPlan();
}

bool TRennHelperDialoge::NeuerDurchgang(const QString& renntag, TRennList* liste)
{
    return TFormSRNeuerDurchgang::ZeigeDurchgang(RennFenster(), renntag, liste);
}

void TRennHelperDialoge::NachRennen(std::function<void(quint8)> fertig)
{
    // Created on the heap because it outlives this call; closing it frees it through
    // WA_DeleteOnClose.
    auto* dialog = new TFormSRNachRennen(RennFenster());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &TFormSRNachRennen::Beendet, dialog,
                     [fertig = std::move(fertig)](quint8 ergebnis) {
                         // Calling an empty std::function would throw, so a caller without a
                         // callback is allowed.
                         if (fertig)
                             fertig(ergebnis);
                     });
    dialog->show();
    dialog->NachVorne();
}

int TRennHelperDialoge::Qualifikation(const TQualiKnoepfe& knoepfe)
{
    TFormQualifikation dialog(RennFenster());
    dialog.FormShow();
    // Set after FormShow, so the caller's choice of buttons is the last one applied before the
    // dialog is shown.
    dialog.btnZufallSpurwahl->setVisible(knoepfe.Spurwahl);
    dialog.btnZufallStarter->setVisible(knoepfe.Starter);
    ZeigeSerienDialogModal(dialog);
    if (dialog.Ergebnis >= 2)
        QualiBeendet(); // the track gets its own lanes back
    return dialog.Ergebnis;
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void TRennHelperDialoge::QualiInitialStart()
{
    ::QualiInitialStart();
}

void TRennHelperDialoge::QualiLaeufe(TRennList* durchgang)
{
    // A null heat is ignored, as it is dereferenced here.
    if (durchgang)
        ErzeugeQualiLaeufeFuer(*durchgang);
}

bool TRennHelperDialoge::EasyModus()
{
    QWidget* fenster = RennFenster();
    // A window made for an earlier race window is dropped. The QPointer turns null on delete, so
    // the next check creates a new one; the same happens when the old parent has already freed it.
    if (m_EasyModus && m_EasyModus->parentWidget() != fenster)
        delete m_EasyModus;
    if (!m_EasyModus) {
        // After a take-over the race window redraws its screens with the new drivers; the
        // race itself is started from the race window.
        m_EasyModus = new TFormSREasyMode(
            fenster, [] { SendeNachricht(RennScreenHandle.load(), RefreshAllRennScreens, 0, 0); });
        // As after the heat's last race in the after-race dialog: the race window closes.
        m_EasyModus->Beenden = [] {
            // Asked for when the callback runs, not captured at creation, since the race window
            // may be gone by then.
            QWidget* rennFenster = RennFenster();
            if (!rennFenster)
                return;
            ZeigeInfo(TextDurchgangGefahren);
            rennFenster->close();
        };
    }
    m_EasyModus->Zeige();
    return true;
}

void InstalliereRennHelperDialoge()
{
    // Static, so the pointer handed out stays valid after this function returns.
    static TRennHelperDialoge dialoge;
    if (!RennHelperDialoge())
        SetzeRennHelperDialoge(&dialoge);
    // An entry that is already set stays, so a second call changes nothing.
    if (!TLwScreenAnzeige::MiniSerienDialog)
        TLwScreenAnzeige::MiniSerienDialog = &TFormMiniSerienRennen::Zeige;
}
