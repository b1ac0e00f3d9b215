// TMenuItemHint: the designer's hint window. Whenever the hint at the cursor changes (a menu
// entry or a widget with a status tip), the window hides; a non-empty hint shows 500 ms later
// at the mouse cursor + 16 pixels right and down, sized to its text (width + 6, height + 4),
// and hides itself 5000 ms after showing.
//
// Window thread only.
#pragma once

#include <QLabel>
#include <QTimer>

class TMenuItemHint : public QLabel
{
    Q_OBJECT
public:
    static constexpr int ZeigenNachMs = 500;
    static constexpr int VerbergenNachMs = 5000;
    static constexpr int Abstand = 16;

    explicit TMenuItemHint(QWidget* owner);

    // The hint at the cursor changed (empty: none).
    void HinweisGeaendert(const QString& text);
    // Hides the window and forgets the pending hint.
    void Verbirg();

private:
    void Zeige();

    QString m_Text;
    QTimer m_Zeigen;
    QTimer m_Verbergen;
};
