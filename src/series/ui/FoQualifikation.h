// TFormQualifikation: between two qualifying runs. The run list, the selection of the next
// run, the qualifying times (drivers and times can be deleted), the settings read-only and the
// last run's times for correction; random lane and random starter order; ends with Ergebnis 0
// next run, 1 repeat, 2 saved and ended (or complete), 3 ended without saving. The splitter
// positions are kept in the settings ("FormQualifikationSplitter1" and "...2"), the window's
// place under "FormQualifikation" as with every dialog (TFrmBase). The base's buttons are
// "&Nächster Lauf" (Enter) and the end without saving (Escape, after the question).
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TFrameAuswahlFahrer;
class TFrameEditQualiErg;
class TFrameQualifikation;
class TFrameSRListView;
class TRennList;

class TFormQualifikation : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormQualifikation(QWidget* owner);
    ~TFormQualifikation() override;

    // Random source of the lane choice (von..bis); empty: the program's generator.
    std::function<int(int von, int bis)> Zufall;

    quint8 Ergebnis = 3;
    qint32 AngezeigterLauf = 0;

    void FormShow();
    void btnNaechsterLaufClick();
    void btnWiederholenClick();
    void btnSpeichernBeendenClick();
    void btnOhneSpeichernEndeClick();
    void btnZufallSpurwahlClick();
    void btnZufallStarterClick();
    void btnFahrerHinzuClick();
    void btnGesamtAktuellClick();
    void FahrerLoeschen(const QString& fahrer);
    void QualizeitLoeschen(const QString& fahrer);

    QTabWidget* Seiten = nullptr;
    QWidget* tsNaechsterLauf = nullptr;
    QWidget* tsAuswahl = nullptr;
    QLabel* InfoPanel = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrer = nullptr;
    TFrameSRListView* FrameGesamtQuali = nullptr;
    TFrameSRListView* FrameRennListQuali = nullptr;
    TFrameQualifikation* FrameQualifikation = nullptr;
    QPushButton* btnNaechsterLauf = nullptr; // the base's btnSave
    QPushButton* btnWiederholen = nullptr;
    QPushButton* btnSpeichernBeenden = nullptr;
    QPushButton* btnOhneSpeichernEnde = nullptr; // the base's btnCancel
    QPushButton* btnZufallSpurwahl = nullptr;
    QPushButton* btnZufallStarter = nullptr;
    QPushButton* btnFahrerHinzu = nullptr;
    QPushButton* btnGesamtAktuell = nullptr; // "&Qualiergebnis aktualisieren"
    QGroupBox* gbLetzterLauf = nullptr;
    TFrameEditQualiErg* FrameEditQualiErg = nullptr;
    QSplitter* Splitter1 = nullptr; // upper panel | last run's times
    QSplitter* Splitter2 = nullptr; // pages | qualifying times

    void done(int r) override;

private:
    void ZeigeLauf(TRennList& durchgang, qint32 lauf, bool neuInit);
    void SeiteGewechselt();
    void Schliesse(quint8 ergebnis);
    void SpeichereInSerie();
};
