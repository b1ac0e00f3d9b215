// The driver editor's on-screen keyboard: a small QWERTZ keyboard in a tool window that types
// into one line edit (letters, digits, umlauts, space, backspace, shift).
//
// Window thread only.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TFrameFahrerTastatur : public QWidget
{
    Q_OBJECT
public:
    TFrameFahrerTastatur(QWidget* owner, QLineEdit* ziel);

    // Types one key as a click would: a character, "Shift", "Leer" or "Zurück".
    void Taste(const QString& taste);
    bool Gross() const { return m_Gross; }

private:
    void ZeigeBeschriftung();

    QLineEdit* m_Ziel;
    QList<QToolButton*> m_Zeichen;
    bool m_Gross = false;
};
