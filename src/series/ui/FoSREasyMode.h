// TFormSREasyMode: the single mode window of a series heat on a digital track. The race
// window creates it once when it opens for a heat with "Single Modus aktivieren", keeps it
// beside the race screen and shows it again from its change button. It shows the best
// qualifying times, the heat's standings, the races to pick the next one from, the drivers of
// the next race and the heat's rules; "Fahrer Übernehmen && Weiter" prepares the next race,
// calls the owner's continuation and hides the window; once every race is driven the button
// reads "Beenden", stores the heat, hides the window and calls the owner's end.
//
// Window thread only. Works on SerieDaten.AktuelleRennList of the series in use.
#pragma once

#include "series/ui/SRWechselDialog.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TFrameAuswahlFahrer;
class TFrameSRListView;
class TFrameSRRennVorgaben;
class TRennList;

class TFormSREasyMode : public TSRWechselDialog
{
    Q_OBJECT
public:
    // `weiter`: the race window's continuation after a take-over.
    TFormSREasyMode(QWidget* owner, std::function<void()> weiter);
    ~TFormSREasyMode() override;

    // Shows the window (again) beside the race screen, on top without taking the focus.
    void Zeige();
    void NachVorne();

    void FormShow();
    void sPageControlLaufChange();
    void btnNaechsterLaufClick();
    void ChaosGeaendert(qintptr wParam) override;

    std::function<void()> Weiter;
    // "Beenden" (every race of the heat driven): the race window's end of the heat.
    std::function<void()> Beenden;
    qint32 AngezeigtesRennen = 0;

    QTabWidget* sPageControlLauf = nullptr;
    QWidget* tsAuswahl = nullptr;
    QWidget* tsNaechsterLauf = nullptr;
    QWidget* tsRennVorgaben = nullptr;
    QLabel* pnInfo = nullptr;
    QGroupBox* gbGesamt = nullptr;
    TFrameSRListView* FrameQuali = nullptr;
    TFrameSRListView* FrameGesamtErg = nullptr;
    TFrameSRListView* FrameRennList = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrer = nullptr;
    TFrameSRRennVorgaben* FrameRennVorgaben = nullptr;
    QPushButton* btnNaechsterLauf = nullptr;
    QSplitter* Splitter = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRennList* Durchgang() const;
    void QualizeitLoeschen(const QString& fahrer);
};
