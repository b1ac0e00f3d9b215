// The print-template window: lists the templates of one kind (statistics/UDruckVorlage.h),
// draws the chosen one with the race-screen runtime from the current race data (a snapshot of
// its own taken when listing and printing) or from race records the caller hands over, fitted
// to the
// printer's page and scaled by the zoom field, and prints it. Created by its caller, filled with
// LadeVorlagen, shown modally and freed by the caller.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "screens/ULwScreenDaten.h"

#include <functional>

class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPrinter;
class QSpinBox;
class TLwScreen;
class TLwScreenAnzeige;

class TFormDruckVorlage : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormDruckVorlage(QWidget* parent = nullptr);
    ~TFormDruckVorlage() override;

    // Lists the templates of the kind (dvEinfachesRennen, dvSerie) and shows the first; with
    // none, nothing is drawn. `text` is kept for the caller (no use of its own).
    void LadeVorlagen(const QString& text, int art);
    // The same on race records of the caller's (a winner certificate's copy): listing and
    // printing read `daten`, never the race records.
    void LadeVorlagen(const QString& text, int art, const TLwScreenDaten& daten);

    // "Drucken": "Kein Drucker gefunden !" without a printer, else the print dialog (one page);
    // confirmed, the template is printed in the number of copies chosen there.
    void Drucken();
    // The part of Drucken after the dialog: draws the template and prints it `kopien` times on
    // the device. Returns the pages printed (0 when no template is loaded).
    int DruckeAuf(QPagedPaintDevice& geraet, int kopien);

    // Whether a printer is installed (the print system lists one); tests replace the check.
    static std::function<bool()> DruckerVorhanden;
    // The print dialog on the printer; true when confirmed. Tests replace it.
    static std::function<bool(QPrinter&, QWidget*)> DruckDialog;

    TLwScreen* Screen() const;
    int Art() const { return m_Art; }
    // The race records the templates are drawn from.
    const TLwScreenDaten& Daten() const { return m_Daten; }

    QWidget* VorlagePanel = nullptr;
    QLabel* lblAuswahl = nullptr;
    QListWidget* lbDruckvorlage = nullptr;
    QSpinBox* edFaktor = nullptr;
    TLwScreenAnzeige* DrawPanel = nullptr;

private:
    void VorlageGewaehlt(int zeile);
    void ZoomGeaendert(int prozent);
    QString VorlagenDatei(int zeile) const;

    int m_Art = 0;
    QString m_Text;
    // The race records as they stood when the templates were listed or printed; the screen
    // reads these, not the race window's snapshot.
    TLwScreenDaten m_Daten;
    bool m_EigeneDaten = false; // m_Daten came from the caller and is not taken again
};
