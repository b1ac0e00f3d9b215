// TFrameSRTeilnFahrer: the two-list picker of a series' participants. "Liste aller Fahrer"
// offers the active drivers not yet chosen (filtered by "Suche"), "Ausgewählt" holds the chosen
// ones in their order; four buttons move the selection or everything between them, bottom up,
// up to 250 participants. Used on the series editor's participant page and in TFormSRAddFahrer.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

class TFrameSRTeilnFahrer : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRTeilnFahrer(QWidget* owner);

    // The series' 250 participant names cleared.
    void SetzeStandardwerte();
    // The chosen list from the series' participant names; search cleared; left list refilled.
    void LadeWerte();
    // The chosen list into the series' participant names and AnzahlFahrer.
    void SpeichereWerte();
    // The chosen list := names; search cleared; left list refilled.
    void LadeListe(const QStringList& namen);
    void HoleListe(QStringList& liste) const;
    QStringList Liste() const;
    // The left list again with the current search (the participant tab was shown).
    void Aktualisiere();
    void FuelleAlleFahrer(const QString& suche);

    void btnAddClick();
    void btnAddAllClick();
    void btnDelClick();
    void btnDelAllClick();
    void btnNewDriverClick();
    void AktualisiereKnoepfe();

    // Opens the driver editor for a new driver ("Neuer Fahrer anlegen") modally. Set by the
    // program where the driver editor exists; unset, the button tells the user it is missing.
    static std::function<void(QWidget* owner)> NeuerFahrerDialog;

    QLineEdit* eSuche = nullptr;
    QListWidget* lbAlleFahrer = nullptr;
    QListWidget* lbTeilnFahrer = nullptr;
    QLineEdit* eTeilnFahrer = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnAddAll = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnDelAll = nullptr;
    QPushButton* btnNewDriver = nullptr;

private:
    void Hinzufuegen(QList<int> indizes);
    void Entfernen(QList<int> indizes);
    void LinksGeklickt();
    void RechtsGeklickt();
};
