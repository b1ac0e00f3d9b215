/*
 * Builds an on-screen keyboard that types into one given line edit. Each button ends up in Taste,
 * which either switches the capitals or edits the target. The labels of the character keys are
 * also what they type, so ZeigeBeschriftung keeps them in step with m_Gross. Neither window nor
 * buttons take the focus, so it stays with the field being filled.
 */
#include "datacenter/ui/FrFahrerTastatur.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFrameFahrerTastatur::TFrameFahrerTastatur(QWidget* owner, QLineEdit* ziel)
    : QWidget(owner, Qt::Tool | Qt::WindowDoesNotAcceptFocus), m_Ziel(ziel)
{
    setObjectName(QStringLiteral("FahrerTastatur"));
    setWindowTitle(QStringLiteral("Bildschirmtastatur"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QStringList reihen = {QStringLiteral("1234567890ß"), QStringLiteral("qwertzuiopü"),
                                QStringLiteral("asdfghjklöä"), QStringLiteral("yxcvbnm-.")};
    auto* layout = new QVBoxLayout(this);
    for (const QString& reihe : reihen) {
        auto* zeile = new QHBoxLayout;
        for (const QChar c : reihe) {
            auto* knopf = new QToolButton(this);
            knopf->setText(QString(c));
            knopf->setFocusPolicy(Qt::NoFocus);
            knopf->setMinimumSize(32, 32);
            // The label is read at the click, not captured, so the key follows the current
            // capitals. The special keys below capture their fixed name instead.
            connect(knopf, &QToolButton::clicked, this, [this, knopf] { Taste(knopf->text()); });
            // Only character keys are collected, so relabelling never touches "Shift", "Leer" or
            // "Zurück".
            m_Zeichen << knopf;
            zeile->addWidget(knopf);
        }
        zeile->addStretch();
        layout->addLayout(zeile);
    }
    auto* sonder = new QHBoxLayout;
    for (const QString& name :
         {QStringLiteral("Shift"), QStringLiteral("Leer"), QStringLiteral("Zurück")}) {
        auto* knopf = new QToolButton(this);
        knopf->setText(name);
        knopf->setFocusPolicy(Qt::NoFocus);
        knopf->setMinimumHeight(32);
        connect(knopf, &QToolButton::clicked, this, [this, name] { Taste(name); });
        sonder->addWidget(knopf, name == QLatin1String("Leer") ? 4 : 1);
    }
    layout->addLayout(sonder);
}

void TFrameFahrerTastatur::Taste(const QString& taste)
{
    // Handled before the target check, so it switches even without a target.
    if (taste == QLatin1String("Shift")) {
        m_Gross = !m_Gross;
        ZeigeBeschriftung();
        return;
    }
    if (!m_Ziel)
        return;
    if (taste == QLatin1String("Leer")) {
        // QLineEdit's insert replaces selected text, and backspace deletes a selection as a whole.
        m_Ziel->insert(QStringLiteral(" "));
    } else if (taste == QStringLiteral("Zurück")) {
        m_Ziel->backspace();
    } else {
        // ß has no capital on a German keyboard; toUpper would make "SS".
        m_Ziel->insert(m_Gross && taste != QStringLiteral("ß") ? taste.toUpper() : taste);
        // Shift lasts for one character: Shift, a, b gives "Ab". Space and backspace leave it on.
        if (m_Gross) {
            m_Gross = false;
            ZeigeBeschriftung();
        }
    }
}

void TFrameFahrerTastatur::ZeigeBeschriftung()
{
    for (QToolButton* knopf : m_Zeichen) {
        const QString t = knopf->text();
        if (t == QStringLiteral("ß"))
            continue;
        knopf->setText(m_Gross ? t.toUpper() : t.toLower());
    }
}
