// The notice of a speech problem: a bar in the layout of the window the user works in (the main
// window's notice area above the centre), the way desktop programs show such messages. It takes
// its own room, so it lies over no control, and nothing of the window's work passes through it:
// a click meant for a button beneath cannot reach the notice, nor one meant for the notice a
// button. It takes no focus when it opens (typing goes on where it was); its "Schließen" is
// reached with Tab and closes it with Space or Enter, Escape closes it while the focus is in it,
// and a click on "Schließen" closes it.
//
// InstalliereSprachHinweis makes it the display of USprachHinweis.h (program start), with the
// place it goes into; EntferneSprachHinweis undoes that and closes an open notice.
//
// Window thread only.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

class TFrameSprachHinweis : public QFrame
{
public:
    // Shows the text in the notice, opening one in the installed place when none is open; a
    // further text is added below the one shown. nullptr when there is no place (the text then
    // goes to ZeigeFehler).
    static TFrameSprachHinweis* Zeige(const QString& text);
    // The open notice, or nullptr.
    static TFrameSprachHinweis* Offen();

    QLabel* lblText = nullptr;
    QPushButton* btnSchliessen = nullptr;

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    explicit TFrameSprachHinweis(QWidget* eltern);
    void FuegeHinzu(const QString& text);
    void Schliesse();
};

// The place of the notice: a widget with a box layout that the notice is added to, asked for
// when a notice opens (nullptr while there is none).
using TSprachHinweisOrt = std::function<QWidget*()>;
void InstalliereSprachHinweis(TSprachHinweisOrt ort);
void EntferneSprachHinweis();
