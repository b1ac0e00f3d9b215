// The two-button template bar that editors embed: "Laden" and "Speichern" open the template
// list dialog (TFormObjectSaveDialog) for the bar's object type and hand the chosen name to the
// owner's callback. A callback that is not set is not called; an empty name calls none.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QGroupBox;
class QPushButton;

class TFrameObjectSaveDialog : public QFrame
{
    Q_OBJECT
public:
    TFrameObjectSaveDialog(QWidget* owner, quint8 typ, const QString& titel);

    // Changes the group box caption only; the dialogs keep the title given at creation.
    void SetzeTitel(const QString& text);

    std::function<void(const QString& name)> OnVorlageLaden;
    std::function<void(const QString& name)> OnVorlageSpeichern;

    QGroupBox* gbTitel = nullptr;
    QPushButton* btnLaden = nullptr;
    QPushButton* btnSpeichern = nullptr;

private:
    void ZeigeDialog(bool speichern);

    quint8 m_Typ = 0;
    QString m_Titel;
};
