// A popup menu with a shaded side bar on its left edge that carries a vertical caption (the
// race screen's "Bestrafung" menu).
//
// Threading: main thread.
#pragma once

#include <QColor>
#include <QMenu>

class TLwBalkenMenue : public QMenu
{
    Q_OBJECT
public:
    explicit TLwBalkenMenue(QWidget* parent = nullptr);

    // Caption of the side bar (empty: the bar is drawn without text) and its colour.
    void SetzeBalkenText(const QString& text, const QColor& farbe = Qt::red);
    QString BalkenText() const { return m_Text; }

    static constexpr int BalkenBreite = 22;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Text;
    QColor m_Farbe = Qt::red;
};
