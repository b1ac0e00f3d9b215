/*
 * Builds one row of the box diagnosis from labels and, for an output, a switch button. The row
 * only displays what its setters are given; a click on btnAusEin reaches nothing but what is
 * connected from outside.
 */
#include "devices/ui/FrDeviceEinAusDiagnose.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TFrameDeviceEinAusDiagnose::TFrameDeviceEinAusDiagnose(QWidget* parent, bool ausgang, int nummer)
    : QWidget(parent), m_Ausgang(ausgang), m_Nummer(nummer)
{
    setObjectName((ausgang ? QStringLiteral("devListAusgang") : QStringLiteral("devListEingang")) +
                  QString::number(nummer));
    lblName = new QLabel(this);
    lblName->setMinimumWidth(160);
    lblZustand = new QLabel(this);
    lblZustand->setMinimumWidth(40);
    lblZustand->setAlignment(Qt::AlignCenter);
    lblAnalog = new QLabel(this);
    lblAnalog->hide();
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 1, 2, 1);
    l->addWidget(lblName);
    l->addWidget(lblZustand);
    l->addWidget(lblAnalog);
    // For an input row btnAusEin stays nullptr, so code that handles both kinds must test it
    // first.
    if (ausgang) {
        btnAusEin = new QPushButton(QStringLiteral("Aus/Ein"), this);
        l->addWidget(btnAusEin);
    }
    l->addStretch();
    // Both setters write to the labels, so they can run only after those exist. A new row reads
    // AUS.
    SetzeName(QString());
    SetzeZustand(false);
}

void TFrameDeviceEinAusDiagnose::SetzeName(const QString& anschluss)
{
    lblName->setText((m_Ausgang ? QStringLiteral("Ausgang ") : QStringLiteral("Eingang ")) +
                     QString::number(m_Nummer) + QStringLiteral("  ") + anschluss);
}

void TFrameDeviceEinAusDiagnose::SetzeZustand(bool an)
{
    m_An = an;
    lblZustand->setText(an ? QStringLiteral("EIN") : QStringLiteral("AUS"));
    // Both colours set: a skin's light text on the yellow field could not be read.
    lblZustand->setStyleSheet(an ? QStringLiteral("background-color: #c00000; color: white;")
                                 : QStringLiteral("background-color: yellow; color: black;"));
}

void TFrameDeviceEinAusDiagnose::SetzeAnalogwert(int wert)
{
    // Zero is a reading and is shown; a negative value hides the label and leaves its old text.
    lblAnalog->setVisible(wert >= 0);
    if (wert >= 0)
        lblAnalog->setText(QString::number(wert));
}
