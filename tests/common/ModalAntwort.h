// Test helper: answers the first modal window that opens while it lives. It looks every 10 ms
// on the window thread, so it finds a window that opens inside a menu's click or behind other
// waits (a zero timer would fire before).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

class TModalAntwort
{
public:
    // antwort gets the modal window and returns true once it has answered it.
    explicit TModalAntwort(std::function<bool(QWidget*)> antwort)
    {
        m_Uhr.setInterval(10);
        QObject::connect(&m_Uhr, &QTimer::timeout, [this, antwort] {
            if (QWidget* fenster = QApplication::activeModalWidget(); fenster && antwort(fenster)) {
                m_Uhr.stop();
                m_Beantwortet = true;
            }
        });
        m_Uhr.start();
    }
    bool Beantwortet() const { return m_Beantwortet; }

private:
    QTimer m_Uhr;
    bool m_Beantwortet = false;
};
