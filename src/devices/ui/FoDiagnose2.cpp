/*
 * Builds the diagnosis window around a single frame chosen by `art`. Only the pointer of the frame
 * that was created is set and the other stays null, so callers must go by the kind before using
 * either.
 */
#include "devices/ui/FoDiagnose2.h"

#include "devices/UDevTypen.h"
#include "devices/ui/FrDiagnose.h"
#include "devices/ui/FrDiagnoseCaRz.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormDiagnose2::TFormDiagnose2(QWidget* parent, int art) : TFrmBase(parent), m_Art(art)
{
    setObjectName(QStringLiteral("FormDiagnose2"));
    setWindowTitle(QStringLiteral("Diagnose"));
    auto* l = new QVBoxLayout(Inhalt);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* frame = nullptr;
    switch (art) {
    case 1:
    case 2:
    case 3: {
        // Kind 1 maps to dtCRz30342, 2 to dtCCU30352 and 3 to dtFunkAnalog; the object name below
        // follows the same split.
        const int typ = art == 1 ? dtCRz30342 : art == 2 ? dtCCU30352 : dtFunkAnalog;
        FrameDiagnoseCaRz = new TFrameDiagnoseCaRz(Inhalt, typ);
        FrameDiagnoseCaRz->setObjectName(art == 1   ? QStringLiteral("FrameDiagnoseRzForm")
                                         : art == 2 ? QStringLiteral("FrameDiagnoseCCUForm")
                                                    : QStringLiteral("FrameDiagnoseFKAnalog"));
        frame = FrameDiagnoseCaRz;
        break;
    }
    // Takes every kind other than 1 to 3; kind 10 differs from the rest only in its object name.
    default:
        FrameDiagnose = new TFrameDiagnose(Inhalt, true);
        FrameDiagnose->setObjectName(art == 10 ? QStringLiteral("FrameDiagnoseProtokollCUForm")
                                               : QStringLiteral("FrameDiagnoseForm"));
        frame = FrameDiagnose;
        // Room for the box list beside the device's pages and their output.
        resize(840, 560);
        break;
    }
    l->addWidget(frame);
    btnSave->setText(QStringLiteral("Beenden"));
    btnCancel->hide();
    cbaktiviert->hide();
}
