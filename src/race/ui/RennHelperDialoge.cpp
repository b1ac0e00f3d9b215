#include "race/ui/RennHelperDialoge.h"

#include "core/LwNachrichten.h"
#include "core/ULogFileHelper.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "series/ui/FoMiniSerienRennen.h"
#include "series/ui/FoSREasyMode.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FoSRNeuerDurchgang.h"

#include <QWidget>

namespace {

void FehltDialog(const char* dialog)
{
    LogSystem(
        QStringLiteral("Rennhelfer: Dialog \"%1\" nicht vorhanden").arg(QLatin1String(dialog)));
}

QWidget* RennFenster()
{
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
    TFrmTrainingSlotwechsel dialog(RennFenster());
    dialog.ErzeugeTrainingsPlan();
}

bool TRennHelperDialoge::NeuerDurchgang(const QString& renntag, TRennList* liste)
{
    return TFormSRNeuerDurchgang::ZeigeDurchgang(RennFenster(), renntag, liste);
}

void TRennHelperDialoge::NachRennen(std::function<void(quint8)> fertig)
{
    auto* dialog = new TFormSRNachRennen(RennFenster());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &TFormSRNachRennen::Beendet, dialog,
                     [fertig = std::move(fertig)](quint8 ergebnis) {
                         if (fertig)
                             fertig(ergebnis);
                     });
    dialog->show();
    dialog->NachVorne();
}

int TRennHelperDialoge::Qualifikation(const TQualiKnoepfe& /*knoepfe*/)
{
    FehltDialog("Qualifikation");
    return 1;
}

void TRennHelperDialoge::QualiInitialStart()
{
    FehltDialog("Qualifikation");
}

void TRennHelperDialoge::QualiLaeufe(TRennList* /*durchgang*/)
{
    FehltDialog("Qualifikation");
}

bool TRennHelperDialoge::EasyModus()
{
    QWidget* fenster = RennFenster();
    if (m_EasyModus && m_EasyModus->parentWidget() != fenster)
        delete m_EasyModus;
    if (!m_EasyModus) {
        // After a take-over the race window redraws its screens with the new drivers; the
        // race itself is started from the race window.
        m_EasyModus = new TFormSREasyMode(
            fenster, [] { SendeNachricht(RennScreenHandle.load(), RefreshAllRennScreens, 0, 0); });
    }
    m_EasyModus->Zeige();
    return true;
}

void InstalliereRennHelperDialoge()
{
    static TRennHelperDialoge dialoge;
    if (!RennHelperDialoge())
        SetzeRennHelperDialoge(&dialoge);
    if (!TLwScreenAnzeige::MiniSerienDialog)
        TLwScreenAnzeige::MiniSerienDialog = &TFormMiniSerienRennen::Zeige;
}
