// TFrameSRPunkte: the points page of a series: points for places 1..49 (seven columns of
// seven, filled column by column), how many places get points, table or formula, the extra
// points for pole position and fastest lap, and the template bar "Vorlage Punkte" (object
// type 4) whose templates replace the table.
//
// Window thread only. It edits SerieDaten.PunkteList and SerieDaten.PunkteDaten.
#pragma once

#include "core/ULkArray.h"

#include <QFrame>

class QRadioButton;
class QSpinBox;
class TFrameObjectSaveDialog;
class TFrameSRPunkteOnePunkt;

class TFrameSRPunkte : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRPunkte(QWidget* owner);

    void SetzeStandardwerte();
    // Shows the table; damaged values read from its stored text are told once, here.
    void LadeWerte();
    // Takes the page's values; entered as they were read, the stored text of a damaged table
    // is kept.
    void SpeichereWerte();
    // A template of type 4 replaces the table when it exists and holds a document; its name
    // becomes the series' template name either way.
    void LadeVorlage(const QString& name);
    // Stores the page as a template of type 4; false after a message when it was not stored.
    bool SpeichereVorlage(const QString& name);
    void seAnzahlFahrerPunktevergabeChange();

    QSpinBox* seAnzahlFahrerPunktevergabe = nullptr;
    QRadioButton* rbFesteVorgabe = nullptr;
    QRadioButton* rbFormel = nullptr;
    QSpinBox* seZpPoleQuali = nullptr;
    QSpinBox* seZpSchnellsteRunde = nullptr;
    LkArray<TFrameSRPunkteOnePunkt*, 1, 49> Plaetze{};
    TFrameObjectSaveDialog* Vorlage = nullptr;

private:
    // Warns of the damaged values of the table just read, naming it as `tabelle`.
    static void MeldeSchaden(const QString& tabelle);
};
