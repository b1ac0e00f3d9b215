#include "race/ui/RennHelperDialoge.h"

#include "core/LwNachrichten.h"
#include "core/ULogFileHelper.h"
#include "race/ui/FoTrainingSlotwechsel.h"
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
    FehltDialog("Nach dem Rennen");
    if (fertig)
        fertig(0);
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

void InstalliereRennHelperDialoge()
{
    static TRennHelperDialoge dialoge;
    if (!RennHelperDialoge())
        SetzeRennHelperDialoge(&dialoge);
}
