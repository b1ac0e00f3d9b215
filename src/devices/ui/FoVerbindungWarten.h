// The waiting window of the race start while the Control Unit, lap counter or rail is being
// opened off the window thread (a serial scan, a Bluetooth LE search): "Bitte warten..." with
// a cancel button; Escape or the button cancels the search. It appears only when the search
// takes longer than ZeigenNachMs, so a unit that answers at once shows nothing.
//
// InstalliereVerbindungWarten puts it into the real-time helper's hook.
//
// Window thread only.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;

class TFormVerbindungWarten : public QDialog
{
    Q_OBJECT
public:
    // Closes itself (accepted) once `laeuft` turns false; a cancel calls `abbrechen`.
    TFormVerbindungWarten(QWidget* parent, std::function<bool()> laeuft,
                          std::function<void()> abbrechen);

    void reject() override;

    QLabel* lblText = nullptr;
    static constexpr int ZeigenNachMs = 300;

private:
    std::function<bool()> m_Laeuft;
    std::function<void()> m_Abbrechen;
};

// Waits (window events running) until `laeuft` turns false, showing the window after
// ZeigenNachMs.
void VerbindungWarten(const std::function<bool()>& laeuft, const std::function<void()>& abbrechen);

// Sets (or with false clears) RealTimeHelper's waiting hook. Needs RealTimeHelper.
void InstalliereVerbindungWarten(bool an = true);
