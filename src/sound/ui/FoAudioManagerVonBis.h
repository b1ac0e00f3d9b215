// TFormAudioManagerVonBis: the activation window of one audio item ("Bedingung für
// Aktivierung"). Three groups of radio buttons - lap race, time race, percent of the race (with
// "Prozentuale Einstellung ausgeschaltet") - each radio with the value(s) beside it.
// "Speichern" writes the checked kinds and only their values into the item; "Abbrechen" leaves
// the item untouched.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <array>

class QRadioButton;
class QSpinBox;
struct TAudioItem;

class TFormAudioManagerVonBis : public TFrmBase
{
    Q_OBJECT
public:
    TFormAudioManagerVonBis(QWidget* parent, TAudioItem& item);

    // The radios in the item's field order: Runden von/vor/zwischen, Zeit von/vor/zwischen,
    // Prozent von/vor/zwischen.
    std::array<QRadioButton*, 9> rbArt{};
    QRadioButton* rbProzentAus = nullptr;
    std::array<QSpinBox*, 13> seValue{}; // [1]..[12]; [0] unused

private:
    void Speichern();

    TAudioItem& m_Item;
};
