// The notice of a speech problem: a small frame at the bottom right of the window the user
// works in, that stays on top, takes neither the focus nor a click. It comes while the user
// works (the engine starts in the background), so a click already on its way to a button
// beneath it reaches that button, and typing goes on in the window.
//
// It takes input only once the user turns to it: when the pointer has come onto it from
// outside and rested there for ZuwendungMs with no button held (after a click let through to
// the window beneath, the pointer has to leave it first). Then its "OK" closes it; when the
// pointer leaves again, it lets clicks through again.
//
// InstalliereSprachHinweis makes it the display of USprachHinweis.h (program start);
// EntferneSprachHinweis undoes that and closes an open notice.
//
// Window thread only.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPoint>
#include <QTimer>

class QLabel;
class QPushButton;

class TFormSprachHinweis : public QFrame
{
public:
    static constexpr int ZuwendungMs = 600;

    // Shows the text in the notice, opening one when none is open; a further text is added
    // below the one shown.
    static TFormSprachHinweis* Zeige(const QString& text);
    // The open notice, or nullptr.
    static TFormSprachHinweis* Offen();

    // True while it takes clicks (the user turned to it).
    bool NimmtEingaben() const { return m_NimmtEingaben; }

    QLabel* lblText = nullptr;
    QLabel* lblBedienung = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;

private:
    TFormSprachHinweis();
    void FuegeHinzu(const QString& text);
    void Platziere();
    void PruefeZuwendung();
    void SetzeEingaben(bool an);
    void Schliesse();

    QTimer m_Takt;
    QPoint m_Zeiger;               // the pointer's last known place (global)
    bool m_ZeigerDraussen = false; // the pointer was off the notice since it opened
    QElapsedTimer m_DarueberSeit;  // valid while the pointer rests on it
    bool m_NimmtEingaben = false;
};

void InstalliereSprachHinweis();
void EntferneSprachHinweis();
