/*
 * Shows a delayed hint using two single-shot timers: HinweisGeaendert resets everything and starts
 * the first, Zeige sizes and places the window and starts the second, which hides it. A new hint
 * therefore restarts the full delay.
 */
#include "screens/ui/UMenuItemHint.h"

#include <QCursor>
#include <QFontMetrics>

TMenuItemHint::TMenuItemHint(QWidget* owner) : QLabel(owner, Qt::ToolTip)
{
    setObjectName(QStringLiteral("MenuItemHint"));
    // Showing the hint must not take activation away from the window being worked in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    m_Zeigen.setSingleShot(true);
    m_Zeigen.setInterval(ZeigenNachMs);
    m_Verbergen.setSingleShot(true);
    m_Verbergen.setInterval(VerbergenNachMs);
    connect(&m_Zeigen, &QTimer::timeout, this, &TMenuItemHint::Zeige);
    connect(&m_Verbergen, &QTimer::timeout, this, &TMenuItemHint::hide);
}

void TMenuItemHint::HinweisGeaendert(const QString& text)
{
    // Must come before m_Text is set, because Verbirg clears it as well as stopping both timers.
    Verbirg();
    m_Text = text;
    if (!text.isEmpty())
        m_Zeigen.start();
}

void TMenuItemHint::Verbirg()
{
    m_Zeigen.stop();
    m_Verbergen.stop();
    m_Text.clear();
    hide();
}

void TMenuItemHint::Zeige()
{
    if (m_Text.isEmpty())
        return;
    setText(m_Text);
    // The huge rectangle leaves room for the text's natural size. A text of 90 by 15 pixels gives
    // a window of 96 by 19.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, m_Text);
    setFixedSize(text.width() + 6, text.height() + 4);
    move(QCursor::pos() + QPoint(Abstand, Abstand));
    show();
    raise();
    m_Verbergen.start();
}
