// TFormSRNeuerDurchgang: creates a heat of a race day, or completes a heat without races. Page
// "Fahrer": who drives and, with "Fahrer in Gruppen einteilen", in which groups; page
// "Rennvorgaben": the heat's race rules; page "Rennliste": the race lists built by the lane
// planner with its options or imported from a CSV file, and the races moved up or down.
// "Speichern" stores all heats of the series; "Abbrechen" reads them again, which drops a new
// heat.
//
// Window thread only. It works on the series in use (SerieDaten.AktuelleSerie).
#pragma once

#include "core/ui/FBase.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TFrameSRGruppenEinteilung;
class TFrameSRListView;
class TFrameSRRennVorgaben;
class TRennList;

class TFormSRNeuerDurchgang : public TFrmBase
{
    Q_OBJECT
public:
    // `durchgang` nullptr: a new heat of the race day.
    TFormSRNeuerDurchgang(QWidget* owner, const QString& renntag, TRennList* durchgang);
    ~TFormSRNeuerDurchgang() override;

    void Initialisiere();
    void cbGruppenEinteilungClick();
    void sPageControlChange();
    void btnRennlistenErzeugenClick();
    void ErzeugeRennlisten();
    void btnImportClick();
    // The race lists from a CSV file; false after a message when the file was refused (the
    // heat is unchanged then).
    bool ImportRennlisten(const QString& datei);
    void btnUpClick();
    void btnDownClick();
    void RennlisteClick();
    void btnSaveClick();
    void btnCancelClick();
    void Speichere();
    // Placement stored; the race window (when one is open) comes back to the top. Ended any way
    // but by "Speichern", the dialog first does what "Abbrechen" does.
    void done(int r) override;

    // The dialog as the series explorer and the race window open it (a new heat of the race day
    // with `durchgang` nullptr, else that heat): shown modally; true when it was saved.
    static bool ZeigeDurchgang(QWidget* owner, const QString& renntag, TRennList* durchgang);

    // The file dialog of "Rennlisten Importieren"; replaceable for tests. Empty: cancelled.
    static std::function<QString(QWidget* owner)> WaehleImportDatei;

    int Durchgangsnummer = 0;
    QString Renntag;
    TRennList* Durchgang = nullptr;
    bool Gespeichert = false;
    bool ReihenfolgeGeaendert = false;
    bool Importiert = false;
    int GewaehltesRennen = 0;
    QStringList Teilnehmer; // the participant names offered

    QTabWidget* sPageControl = nullptr;
    QWidget* tsFahrer = nullptr;
    QWidget* tsRennVorgaben = nullptr;
    QWidget* tsRennliste = nullptr;
    QCheckBox* cbGruppenEinteilung = nullptr;
    TFrameSRGruppenEinteilung* FrameGruppen = nullptr;
    TFrameSRRennVorgaben* FrameRennVorgaben = nullptr;
    QGroupBox* gbRennlistenEinstellungen = nullptr;
    QCheckBox* cbJederGegenJeden = nullptr;
    QCheckBox* cbZufaelligeVerteilung = nullptr;
    QCheckBox* cbGruppenAbwechselnd = nullptr;
    QCheckBox* cbRennlistenWieAnalog = nullptr;
    QSpinBox* seWiederholungen = nullptr;
    QPushButton* btnRennlistenErzeugen = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    TFrameSRListView* FrameListView = nullptr;

private:
    void ZeigeRennen();
    void Verschiebe(int richtung);
    void WaehleRennen(int rennen);
    // "Abbrechen": the heats read again from the store, which drops a new heat (once).
    void VerwirfDurchgang();

    qint32 m_Naechstes = 0;
    qint32 m_Laufend = 0;
    bool m_Verworfen = false;
};
