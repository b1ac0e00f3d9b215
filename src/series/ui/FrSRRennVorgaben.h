// TFrameSRRennVorgaben: the race rules of a series or of one heat (`tRennDaten`): evaluation by
// laps and time or by partial distance, the race end, points after every single race, the tank
// at 100 % and the after-race dialog's automatic mode. `NurAnzeige` leaves only the automatic
// mode editable (the after-race dialog).
//
// Window thread only.
#pragma once

#include <QFrame>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct tRennDaten;

// The warning shown when both partial-distance options are checked.
extern const QString TextTeilstreckeOptionenKonflikt;

class TFrameSRRennVorgaben : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRRennVorgaben(QWidget* owner);

    // Fills `daten` with the defaults of a new series (from the session) and shows them.
    void SetzeStandardwerte(tRennDaten& daten);
    void LadeWerte(const tRennDaten& daten);
    void SpeichereWerte(tRennDaten& daten) const;
    void NurAnzeige();
    void rbRennenZeitClick();
    void cbRennStartStartZielClick();

    QRadioButton* rbRennenZeit = nullptr;
    QRadioButton* rbRennenTeilStrecke = nullptr;
    QGroupBox* gbRegeln = nullptr;
    QGroupBox* gbZeit = nullptr;
    QLineEdit* edRennRunden = nullptr;
    QLineEdit* edRennZeit = nullptr;
    QRadioButton* rbZeitSek = nullptr;
    QRadioButton* rbZeitMin = nullptr;
    QRadioButton* cbWennAlleImZielSind = nullptr;
    QRadioButton* cbWennSiegerImZielAndereRundeZuEnde = nullptr;
    QGroupBox* gbTeilStrecke = nullptr;
    QLineEdit* edTsRennZeit = nullptr;
    QRadioButton* rbTsZeitSek = nullptr;
    QRadioButton* rbTsZeitMin = nullptr;
    QCheckBox* cbRennStartStartZiel = nullptr;
    QCheckBox* cbLetzteRundeImLetztenLaufZuEndeFahren = nullptr;
    QCheckBox* cbNachJedemEinzelrennenPunkte = nullptr;
    QCheckBox* cbTankEinzelRennenSet100 = nullptr;
    QGroupBox* gbAutomatik = nullptr;
    QCheckBox* cbAutomatikModus = nullptr;
    QSpinBox* seAutomatikPausenzeit = nullptr;
    QLabel* lblHinweis = nullptr;
};
