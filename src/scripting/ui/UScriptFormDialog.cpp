/*
 * Turns Qt input on the widgets of script forms into script events and lets a form's close be held
 * back. A filter on each watched widget translates mouse and key input and posts it for the
 * control; signal handlers elsewhere post by name through the same helper. The control is held
 * weakly, so input for one that is gone is dropped. A normal close first asks the Halten callback,
 * while a forced one skips that question.
 */
#include "scripting/ui/UScriptFormDialog.h"

#include "core/ui/UFensterOrt.h"
#include "scripting/UfsFormEreignisse.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Windows key codes of the keys scripts look at; letters and digits keep their codes.
int WindowsTaste(int qtTaste)
{
    if ((qtTaste >= Qt::Key_A && qtTaste <= Qt::Key_Z) ||
        (qtTaste >= Qt::Key_0 && qtTaste <= Qt::Key_9))
        return qtTaste;
    // The function keys are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (qtTaste >= Qt::Key_F1 && qtTaste <= Qt::Key_F24)
        return 112 + (qtTaste - Qt::Key_F1);
    switch (qtTaste) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        // 0 means no ONKEYDOWN is posted; a key such as the full stop still gives ONKEYPRESS
        // through its text.
        return 0;
    }
}

// Mouse and keys of one control's widget as script events. A click or double click counts on
// the control itself, not on a child of it (the child has its own).
class TEreignisFilter : public QObject
{
public:
    TEreignisFilter(QWidget* w, std::weak_ptr<TfsControl> c, bool klick)
        : QObject(w), m_Control(std::move(c)), m_Klick(klick)
    {
        w->installEventFilter(this);
    }

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        auto* w = static_cast<QWidget*>(objekt);
        switch (ereignis->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* maus = static_cast<QMouseEvent*>(ereignis);
            if (maus->button() != Qt::LeftButton || w->childAt(maus->position().toPoint()))
                break;
            // Qt sends release, double click, release, so with m_Klick set a double click gives
            // ONCLICK, ONDBLCLICK, ONCLICK. A release after dragging off the widget is no click.
            if (ereignis->type() == QEvent::MouseButtonDblClick)
                PosteControlEreignis(m_Control, "ONDBLCLICK");
            else if (m_Klick && w->rect().contains(maus->position().toPoint()))
                PosteControlEreignis(m_Control, "ONCLICK");
            break;
        }
        case QEvent::KeyPress: {
            const auto* taste = static_cast<QKeyEvent*>(ereignis);
            auto c = m_Control.lock();
            if (!c)
                break;
            TfsFormEreignis e;
            e.Name = QStringLiteral("ONKEYDOWN");
            e.Taste = WindowsTaste(taste->key());
            const Qt::KeyboardModifiers m = taste->modifiers();
            e.Umschalt = (m & Qt::ShiftModifier ? ssShift : 0) | (m & Qt::AltModifier ? ssAlt : 0) |
                         (m & Qt::ControlModifier ? ssCtrl : 0);
            if (e.Taste != 0)
                PosteFormEreignis(c, e);
            if (!taste->text().isEmpty()) {
                TfsFormEreignis p;
                p.Name = QStringLiteral("ONKEYPRESS");
                p.Zeichen = taste->text().left(1);
                PosteFormEreignis(c, std::move(p));
            }
            break;
        }
        default:
            break;
        }
        // The filter only watches: the widget still handles the event, so typing reaches an edit
        // field.
        return false;
    }

private:
    std::weak_ptr<TfsControl> m_Control;
    // False for buttons and check boxes, whose own clicked signal posts ONCLICK; it would come
    // twice otherwise.
    bool m_Klick;
};

} // namespace

void TScriptFormDialog::done(int r)
{
    if (!m_Erzwingen && Halten && Halten(r))
        return;
    // The dialog is reused when the form is shown again, so the next normal close must ask Halten
    // again.
    m_Erzwingen = false;
    // Read before QDialog::done hides the window and emits finished, so Left and Top are up to
    // date when the waits are answered.
    if (PlatzBeimSchliessen && isVisible())
        PlatzBeimSchliessen(FensterPlatz(this));
    QDialog::done(r);
}

void TScriptFormDialog::BeendeMit(int r)
{
    // Closing a hidden form would emit finished again and overwrite its ModalResult.
    if (!isVisible())
        return;
    m_Erzwingen = true;
    done(r);
}

void PosteControlEreignis(const std::weak_ptr<TfsControl>& control, const char* name)
{
    if (auto c = control.lock()) {
        TfsFormEreignis e;
        e.Name = QLatin1String(name);
        PosteFormEreignis(c, std::move(e));
    }
}

void BeobachteControlWidget(QWidget* w, std::weak_ptr<TfsControl> control, bool klick)
{
    // The widget is the filter's parent and deletes it.
    new TEreignisFilter(w, std::move(control), klick);
}
