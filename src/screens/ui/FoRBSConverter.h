// The converter dialog ("RBS-Converter"): the user types a target size, a font percent and a
// target folder name for the design the data centre's race-screen list opened it for, and
// "Konvertierung Starten" writes the converted copy (screens/URBSConverter.h).
//
// The four fields are read from the settings when the dialog is created ("RBSConverter1" to
// "RBSConverter4"; a missing or empty value keeps the default) and written when it closes.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"
#include "screens/URBSConverter.h"

class QLineEdit;

class TFormRBSConverter : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormRBSConverter(QWidget* parent = nullptr);

    // Sets the source design (relative to "RennBildschirm"), reads its size and captions the
    // dialog "RBS-Converter: " + design.
    void LadeQuellDesign(const QString& design);
    // "Konvertierung Starten": validates the fields and converts; true when converted.
    bool KonvertierungStarten();

    const TRBSConverter& Converter() const { return m_Converter; }

    QLineEdit* edBreite = nullptr;
    QLineEdit* edHoehe = nullptr;
    QLineEdit* edFontProzent = nullptr;
    QLineEdit* edZielName = nullptr;

    // Ends the dialog; the four fields are stored first.
    void done(int r) override;

private:
    void HoeheGeaendert();
    void SpeichereWerte();

    TRBSConverter m_Converter;
};
