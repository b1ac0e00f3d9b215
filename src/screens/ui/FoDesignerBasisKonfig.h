// The designer's grid dialog ("Designer Basiskonfiguration"): grid steps, dots, snapping and
// element outlines (screens/UDesignerRaster.h). Created with the designer's runtime object,
// it loads the stored values at once; "Speichern" stores them, puts them into the runtime
// object and closes.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"
#include "screens/UDesignerRaster.h"

class QCheckBox;
class QSpinBox;
class TLwScreen;

class TFormDesignerBasisKonfig : public TFrmBase
{
    Q_OBJECT
public:
    TFormDesignerBasisKonfig(TLwScreen* screen, QWidget* parent = nullptr);

    // Reads the stored object into the fields (defaults when there is none).
    void LadeRaster();
    // The fields' values into the runtime object.
    void UebernehmeRaster();
    // Stores the fields' values; false (after telling the user why) when they could not be
    // stored.
    bool SpeichereRaster();
    TDesignerRaster Raster() const;

    QSpinBox* edRasterX = nullptr;
    QSpinBox* edRasterY = nullptr;
    QCheckBox* cbRasterAnzeigen = nullptr;
    QCheckBox* cbRasterObjekteBinden = nullptr;
    QCheckBox* cbObjectGrafischUmranden = nullptr;

private:
    void Speichern();

    TLwScreen* m_Screen = nullptr;
};
