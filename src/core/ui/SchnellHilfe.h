// The small yellow hint under an input field: a topmost popup that never takes the focus and
// shows one text in black on light yellow, wrapped at words, "&" shown as it is.
//
// Window thread only.
#pragma once

#include <QString>
#include <QWidget>

class TSchnellHilfe : public QWidget
{
    Q_OBJECT

public:
    explicit TSchnellHilfe(QWidget* parent = nullptr);

    QString Text() const { return m_Text; }
    // Sets the text, sizes the hint to it (text width + 6 by text height + 4) and shows it with
    // its top-left corner at position (screen coordinates), moved so that it stays on the
    // screen there.
    void Zeige(const QString& text, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Text;
};
