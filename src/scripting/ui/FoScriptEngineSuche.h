// The script editor's find and replace: the dialog "Suche" and the program-wide settings it
// edits, kept between openings.
//
// Window thread only.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct TScriptSucheEinstellung
{
    QString SuchText;
    QString ErsetzText;
    int GeheZuZeile = 0; // 0 = none
    bool SucheBestaetigt = false;
    bool ErsetzenAktiv = false;
    bool SucheVorwaerts = true;
    bool AlleErsetzen = false;
};
// The settings of every editor.
TScriptSucheEinstellung& ScriptSuche();

class TFrmScriptEngineSuche : public QDialog
{
    Q_OBJECT
public:
    // Shows the settings of ScriptSuche().
    explicit TFrmScriptEngineSuche(QWidget* parent = nullptr);

    // "OK", "Alle ersetzen" and "Abbrechen": store into ScriptSuche() and close.
    void Ok(bool alleErsetzen);
    void Abbrechen();

    QLineEdit* edSuchText = nullptr;
    QLineEdit* edErsetzText = nullptr;
    QLineEdit* edGeheZuZeile = nullptr;
    QCheckBox* cbErsetzen = nullptr;
    QRadioButton* rbVorwaerts = nullptr;
    QRadioButton* rbRueckwaerts = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnAlleErsetzen = nullptr;
    QPushButton* btnAbbrechen = nullptr;
};
