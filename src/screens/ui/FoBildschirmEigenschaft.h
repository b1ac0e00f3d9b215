// The screen properties dialog ("Eigenschaft des Rennbildschirmes") of the designer: size,
// place, background, lane count, font factor and driver ordering of the whole design, i.e.
// the values of its "base" section. "Speichern" puts them into the runtime object (whose
// SaveChangedXML writes them) and ends with result true (Accepted).
//
// A full screen (a "dim" element) offers the lane count, the font factor and the third
// driver-order choice; a framed screen ("framepos") offers x, y and "Ausgabe zentriert mittig".
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TFarbFeld;
class TLwScreen;

class TFrmBildschirmEigenschaft : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmBildschirmEigenschaft(QWidget* parent = nullptr);

    void ZeigeEigenschaften(TLwScreen* screen);

    QSpinBox* edBreite = nullptr;
    QSpinBox* edHoehe = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;
    QSpinBox* edX = nullptr;
    QSpinBox* edY = nullptr;
    QCheckBox* cbZentriert = nullptr;
    QLabel* lblSpuren = nullptr;
    QSpinBox* edSpuren = nullptr;
    TFarbFeld* ffHintergrund = nullptr;
    QLineEdit* edFarbText = nullptr; // 8 hexadecimal digits
    QLineEdit* edBild = nullptr;
    QLabel* lblFontFaktor = nullptr;
    QLineEdit* edFontFaktor = nullptr;
    QRadioButton* rbFest = nullptr;     // fahrerposfix 1
    QRadioButton* rbSortiert = nullptr; // 0
    QRadioButton* rbSeite = nullptr;    // -1
    QCheckBox* cbSortTraining = nullptr;

private:
    void Speichern();
    void PositionGeaendert();

    TLwScreen* m_Screen = nullptr;
    bool m_Fuellt = false;
};
