/*
 * Shows the disclaimer and holds back the accept button until a countdown has run out. The first
 * show starts a one-second timer; each tick lowers m_Rest and the visible number, and the tick
 * that reaches zero stops the timer and swaps the number for the button.
 */
#include "core/ui/FoHaftung.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const HaftungsText =
    "Haftungsausschluß\n\n"
    "AddOns und Rennbildschirme des Update-Service werden von Anwendern und Entwicklern "
    "bereitgestellt. Sie werden ohne Gewähr und ohne jede Haftung für Schäden an Rechner, "
    "Daten, Rennbahn oder angeschlossenen Geräten geliefert.\n\n"
    "AddOns sind Skripte, die während eines Rennens Ausgänge schalten und Renndaten ändern "
    "können. Installieren Sie nur Pakete, deren Herkunft Sie vertrauen, und sichern Sie vorher "
    "Ihr Datenverzeichnis.\n\n"
    "Mit \"Ich akzeptiere\" bestätigen Sie, dass Sie diese Bedingungen gelesen haben und die "
    "Pakete auf eigene Verantwortung verwenden.";

} // namespace

// The label can show m_Rest here because the member's initial value is set before the constructor
// body runs, so the display starts at 10.
TFrmHaftung::TFrmHaftung(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmHaftung"));
    setWindowTitle(QStringLiteral("Haftungsausschluß"));

    Memo = new QPlainTextEdit(Inhalt);
    Memo->setReadOnly(true);
    Memo->setPlainText(QString::fromUtf8(HaftungsText));
    lblCountdown = new QLabel(QString::number(m_Rest), Inhalt);
    QFont f = lblCountdown->font();
    f.setPointSize(16);
    f.setBold(true);
    lblCountdown->setFont(f);
    lblCountdown->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(Memo, 1);
    layout->addWidget(lblCountdown);

    // "Ich akzeptiere" on the default button, hidden until the countdown has run out.
    btnSave->setText(QStringLiteral("Ich akzeptiere"));
    btnSave->setIcon(QIcon());
    btnSave->setMinimumWidth(140);
    btnSave->hide();
    btnCancel->setText(QStringLiteral("Ich akzeptiere nicht"));
    btnCancel->setIcon(QIcon());
    btnCancel->setMinimumWidth(140);
    cbaktiviert->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmHaftung::Timer1Timer);
}

void TFrmHaftung::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Starting a running timer again would begin its current second anew, so these are
    // skipped. Once m_Rest is 0, showing the dialog again starts no countdown.
    if (!e->spontaneous() && m_Rest > 0)
        Timer1->start();
}

void TFrmHaftung::Timer1Timer()
{
    // Keeps a further direct call from driving the number below zero.
    if (m_Rest <= 0)
        return;
    --m_Rest;
    lblCountdown->setText(QString::number(m_Rest));
    // Reached on the tenth tick: the first turns 10 into 9, the tenth 1 into 0.
    if (m_Rest == 0) {
        Timer1->stop();
        lblCountdown->hide();
        btnSave->show();
    }
}
