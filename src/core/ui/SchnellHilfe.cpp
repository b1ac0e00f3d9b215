/*
 * Sizes a frameless tooltip window to its text, moves it onto the screen under the requested point
 * and paints frame and text itself. The constants in Zeige and paintEvent belong together: the
 * extra pixels hold the border and its margin.
 */
#include "core/ui/SchnellHilfe.h"

#include "core/UFensterPlatz.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TSchnellHilfe::TSchnellHilfe(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SchnellHilfe"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

void TSchnellHilfe::Zeige(const QString& text, const QPoint& position)
{
    m_Text = text;
    // Flags 0 honour line breaks and count "&" as an ordinary character, as paintEvent draws it. A
    // text of 80 by 13 gives a hint of 86 by 17.
    const QSize textGroesse = fontMetrics().size(0, text);
    const QSize groesse(textGroesse.width() + 6, textGroesse.height() + 4);
    const QScreen* schirm = QGuiApplication::screenAt(position);
    if (!schirm && parentWidget())
        schirm = parentWidget()->screen();
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    const QPoint ort =
        schirm ? PlatziereImBildschirm(position, groesse, schirm->geometry()) : position;
    setGeometry(QRect(ort, groesse));
    show();
    raise();
    // A hint already visible at the same size would otherwise keep the old text.
    update();
}

void TSchnellHilfe::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(1, 1, -1, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               m_Text);
}
