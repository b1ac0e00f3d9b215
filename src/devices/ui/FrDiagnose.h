// The box list of the diagnosis: finds the connected boxes ("Aktualisieren"), lists them and
// shows the selected one on its device page (TFrameDeviceDiagnose). The data centre embeds it
// as well.
//
// Its boxes are opened and closed on the diagnosis worker; closing the frame stops the worker
// and closes the boxes (failures ignored).
//
// Window thread only, while no race runs.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TDevList;
class TDiagnoseArbeiter;
class TFrameDeviceDiagnose;

class TFrameDiagnose : public QWidget
{
    Q_OBJECT
public:
    TFrameDiagnose(QWidget* parent, bool sofortSuchen);
    ~TFrameDiagnose() override;

    // The search: the boxes found replace the list (on the worker; the list follows).
    void btnPlugPlayClick();
    // Shows the box at that row of the list.
    void WaehleBox(int zeile);
    // Closes the boxes of the list (waits for the worker), failures ignored.
    void SchliesseGeraete();
    const TDevList* Liste() const { return m_Liste.get(); }
    TDiagnoseArbeiter& Arbeiter() { return *m_Arbeiter; }
    // Called after each finished search (tests, the window's status).
    std::function<void()> NachSuche;

    QListWidget* lvGefunden = nullptr; // "Gefundene USB-Geräte"
    QLabel* lblInfo = nullptr;
    QCheckBox* cbIR = nullptr;
    QPushButton* btnAktualisieren = nullptr;
    TFrameDeviceDiagnose* FrameDeviceDiagnose = nullptr;

private:
    void Schliesse(bool weiter);

    std::shared_ptr<TDevList> m_Liste;
    std::unique_ptr<TDiagnoseArbeiter> m_Arbeiter;
};
