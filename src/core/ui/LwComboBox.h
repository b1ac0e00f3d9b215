// TLwComboBox: a picture combo box with colours of its own while it is disabled: without an
// image list a disabled box is filled with DisabledColor and shows its text at (1, 1) in
// DisabledTextColor. Enabled, or with an image list, it looks like its base.
//
// Window thread only.
#pragma once

#include "core/ui/LwPictureComboBox.h"

class TLwComboBox : public TLwPictureComboBox
{
    Q_OBJECT

public:
    explicit TLwComboBox(QWidget* parent = nullptr);

    QColor DisabledColor() const { return m_DisabledColor; }
    void SetzeDisabledColor(const QColor& farbe);
    QColor DisabledTextColor() const { return m_DisabledTextColor; }
    void SetzeDisabledTextColor(const QColor& farbe);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_DisabledColor;
    QColor m_DisabledTextColor;
};
