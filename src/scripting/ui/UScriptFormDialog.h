// The window layer's side of script form events (UfsFormEreignisse.h): the dialog of a script
// form, whose closes are first offered to the script, and the filter that turns a control
// widget's mouse and keys into posted events. Window thread only.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QWidget;
class TfsControl;

// The window of a script form: a close (a button's modal result, Esc, the title bar) is first
// offered to `Halten`, which holds it back while the script's OnCloseQuery/OnClose answers.
class TScriptFormDialog : public QDialog
{
public:
    std::function<bool(int)> Halten;
    // Told the form's place (frame corner, client size) as it closes, while still shown.
    std::function<void(const QRect&)> PlatzBeimSchliessen;

    void done(int r) override;
    // Closes without asking the script (it allowed the close, or its run stops); nothing when
    // it is not shown.
    void BeendeMit(int r);

private:
    bool m_Erzwingen = false;
};

// Posts the event (upper-cased name) of the control when it has a procedure for it.
void PosteControlEreignis(const std::weak_ptr<TfsControl>& control, const char* name);
// Watches the widget of a control for double clicks and keys, and for clicks when `klick`
// (controls without a click signal of their own); owned by the widget.
void BeobachteControlWidget(QWidget* w, std::weak_ptr<TfsControl> control, bool klick);
