// "Starterfeld Wizard": fills the driver selection visually. All active drivers and the
// matching cars are picture lists; the user assigns them to up to eight rows (lanes on analogue
// tracks, IDs on digital ones) by the lists' menus or by drag and drop, may create new drivers,
// and "Übernahme" takes the rows into the selection.
//
// StarteStarterFeldWizard is what the driver selection's "Start Wizard" runs.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class TFrameAuswahlFahrer;
class TFrameGrosseBilder;
class TFrameWizardOneFahrer;

class TFormStarterFeldWizard : public TFrmBase
{
    Q_OBJECT
public:
    // auswahl: the selection the result goes to (may be nullptr in tests).
    TFormStarterFeldWizard(QWidget* owner, TFrameAuswahlFahrer* auswahl);

    // For each row with a name in its new-driver field: an existing name gets "_" appended
    // and nothing is created; otherwise the driver is created, its name goes into the row's
    // driver box and the field is emptied.
    void NeueFahrerAnlegen();
    // New drivers, then the result flag 1 and close.
    void Uebernahme();
    void AllesZuruecksetzen();
    // The rows into the selection (see the driver selection's rows and codes).
    void UebertrageAuswahl();

    // 1 accepted, 0 cancelled.
    int Ergebnis() const { return m_Ergebnis; }
    // The rows that are shown (row numbers).
    QList<int> SichtbareZeilen() const;
    // A driver (art 1) or car (2) double-clicked in its list: into the first shown row whose box
    // of that kind is empty; nothing when every row has one.
    void InNaechsteFreieZeile(int art, const QString& name);

    std::array<TFrameWizardOneFahrer*, 9> Zeilen{};
    TFrameGrosseBilder* FrameFahrer = nullptr;
    TFrameGrosseBilder* FrameFahrzeuge = nullptr;
    QLineEdit* eSuche = nullptr;
    QTimer* FzSucheTimer = nullptr;
    QLabel* Hilfe1 = nullptr;
    QPushButton* btnZuruecksetzen = nullptr;
    QPushButton* btnNeueFahrer = nullptr;
    QSplitter* sSplitter = nullptr;
    // The column heads "Fahrer", "Fahrzeug", "Spur"/"ID", "Neuer Fahrer", each kept over its
    // column of the first shown row.
    std::array<QLabel*, 4> Koepfe{};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void FuelleVorbelegung();
    void PlatziereKoepfe();
    void SpeichereSplitter();

    TFrameAuswahlFahrer* m_Auswahl;
    std::array<int, 9> m_Spuren{};
    int m_Kurs = 0;
    bool m_CUBahn = false;
    int m_Ergebnis = 0;
    QWidget* m_Kopfzeile = nullptr;
};

// The driver selection's "Start Wizard": the selection first goes into the race records, the
// wizard is shown modally; created drivers reload the driver lists (keeping the choices), and an
// accepted wizard's rows go into the selection.
void StarteStarterFeldWizard(TFrameAuswahlFahrer* auswahl, QWidget* owner);
