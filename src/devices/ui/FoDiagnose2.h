// The diagnosis window: the box list (kinds 0 and 10, searched at once) or the Carrera
// diagnosis for the lap counter (1), the Control Unit (2) or the sensor rail (3).
//
// Window thread only, while no race runs.
#pragma once

#include "core/ui/FBase.h"

class TFrameDiagnose;
class TFrameDiagnoseCaRz;

class TFormDiagnose2 : public TFrmBase
{
    Q_OBJECT
public:
    TFormDiagnose2(QWidget* parent, int art);

    int Art() const { return m_Art; }
    TFrameDiagnose* FrameDiagnose = nullptr;         // kinds 0 and 10
    TFrameDiagnoseCaRz* FrameDiagnoseCaRz = nullptr; // kinds 1 to 3

private:
    int m_Art = 0;
};
