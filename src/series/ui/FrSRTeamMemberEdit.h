// TFrameSRTeamMemberEdit: the team page of the series editor. "Anzahl Teams" with "Setzen" sets
// the number of team frames (fewer asks first), the list of all active drivers ("Suche" filters
// it) feeds the teams by drag and drop, "Neuer Fahrer" opens the driver editor. Storing writes
// the teams into the series (series/UTeamSpeichern.h).
//
// Window thread only.
#pragma once

#include <QFrame>

#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;
class QHBoxLayout;
class TFrameSRTeamEinzelEdit;
class TTeamDragListe;

class TFrameSRTeamMemberEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRTeamMemberEdit(QWidget* owner);

    void SetzeStandardwerte();
    // `neu`: a new series is being created.
    void LadeWerte(bool neu);
    void SpeichereWerte();
    void FuelleAlleFahrer(const QString& suche);
    void SetzeAnzahlTeams(int n);
    void eSucheChange();
    void btnAnzahlFahrerProGruppeClick();
    void btnNewDriverClick();

    int AnzahlTeams() const { return int(m_Teams.size()); }
    TFrameSRTeamEinzelEdit* Team(int k) const; // 1-based; nullptr outside

    bool Neu = false;
    QLineEdit* eSuche = nullptr;
    QLineEdit* eAnzahlTeams = nullptr;
    QPushButton* btnAnzahlFahrerProGruppe = nullptr; // "Setzen"
    QPushButton* btnNewDriver = nullptr;
    TTeamDragListe* lbAlleFahrer = nullptr;
    QWidget* sPanelGruppe1 = nullptr; // odd teams
    QWidget* sPanelGruppe2 = nullptr; // even teams

private:
    std::vector<TFrameSRTeamEinzelEdit*> m_Teams;
    QHBoxLayout* m_Reihe1 = nullptr;
    QHBoxLayout* m_Reihe2 = nullptr;
};
