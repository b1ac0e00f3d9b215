// TFormMiniSerienRennen ("Mini-Serie"): the standings of the mini series with "Alle
// Rennergebnisse löschen", and the settings and driver selection of the next simple race.
// "Übernehmen" stores both when no two digital lanes share a car code.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class TFrameAuswahlFahrer;
class TFrameRennSettings;
class TFrameSRListView;

class TFormMiniSerienRennen : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormMiniSerienRennen(QWidget* owner);

    // Settings and selection into the session and the slots; false (nothing stored) when two
    // lanes share a car code.
    bool Uebernehmen();
    void btnRennErgDelClick();
    void ZeigeErgebnisse();

    // Modal from the race screen's menu; true when it was accepted.
    static bool Zeige(QWidget* owner);

    QTabWidget* sPageControl = nullptr;
    TFrameRennSettings* FrameRennSettings = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrer = nullptr;
    TFrameSRListView* FrameListView = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnRennErgDel = nullptr;
};
