/*
 * Lets the user edit one shared set of search settings and records whether the search was
 * confirmed. The constructor fills the controls from ScriptSuche(), and Ok writes them back; the
 * dialog does no searching itself. Whoever opened it reads SucheBestaetigt, AlleErsetzen and the
 * other settings from the same object afterwards.
 */
#include "scripting/ui/FoScriptEngineSuche.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TScriptSucheEinstellung& ScriptSuche()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between dialogs.
    static TScriptSucheEinstellung einstellung;
    return einstellung;
}

TFrmScriptEngineSuche::TFrmScriptEngineSuche(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmScriptEngineSuche"));
    setWindowTitle(QStringLiteral("Suche"));
    const TScriptSucheEinstellung& s = ScriptSuche();
    edSuchText = new QLineEdit(s.SuchText, this);
    edErsetzText = new QLineEdit(s.ErsetzText, this);
    // A line number below 1 means none and is shown as an empty field, not as 0.
    edGeheZuZeile =
        new QLineEdit(s.GeheZuZeile < 1 ? QString() : QString::number(s.GeheZuZeile), this);
    cbErsetzen = new QCheckBox(QStringLiteral("Text ersetzen durch diesen"), this);
    cbErsetzen->setChecked(s.ErsetzenAktiv);
    rbVorwaerts = new QRadioButton(QStringLiteral("Vorwärtssuche"), this);
    rbRueckwaerts = new QRadioButton(QStringLiteral("Rückwärtssuche"), this);
    (s.SucheVorwaerts ? rbVorwaerts : rbRueckwaerts)->setChecked(true);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnAlleErsetzen = new QPushButton(QStringLiteral("Alle ersetzen"), this);
    // The check box got its state before toggled is connected, so the button's first visibility
    // has to be set by hand.
    btnAlleErsetzen->setVisible(s.ErsetzenAktiv);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Text der gesucht wird (Weiter mit F3)"), edSuchText);
    form->addRow(cbErsetzen, edErsetzText);
    form->addRow(QStringLiteral("Gehe in Zeile"), edGeheZuZeile);
    auto* richtung = new QHBoxLayout;
    richtung->addWidget(rbVorwaerts);
    richtung->addWidget(rbRueckwaerts);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnOk);
    knoepfe->addWidget(btnAlleErsetzen);
    knoepfe->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(richtung);
    layout->addLayout(knoepfe);

    connect(cbErsetzen, &QCheckBox::toggled, btnAlleErsetzen, &QPushButton::setVisible);
    connect(btnOk, &QPushButton::clicked, this, [this] { Ok(false); });
    connect(btnAlleErsetzen, &QPushButton::clicked, this, [this] { Ok(true); });
    connect(btnAbbrechen, &QPushButton::clicked, this, &TFrmScriptEngineSuche::Abbrechen);
}

void TFrmScriptEngineSuche::Ok(bool alleErsetzen)
{
    TScriptSucheEinstellung& s = ScriptSuche();
    s.SuchText = edSuchText->text();
    s.ErsetzText = edErsetzText->text();
    bool zahl = false;
    // Surrounding spaces are allowed: " 12 " gives 12. An empty field or "abc" fails to convert
    // and is stored as 0, so no line is asked for.
    const int zeile = edGeheZuZeile->text().trimmed().toInt(&zahl);
    s.GeheZuZeile = zahl ? zeile : 0;
    s.ErsetzenAktiv = cbErsetzen->isChecked();
    s.SucheVorwaerts = rbVorwaerts->isChecked();
    // Written on each confirmation, so a plain OK also clears the replace-all left from an earlier
    // opening.
    s.AlleErsetzen = alleErsetzen;
    s.SucheBestaetigt = true;
    accept();
}

void TFrmScriptEngineSuche::Abbrechen()
{
    // Only the confirmation is withdrawn; the texts and switches keep their last confirmed values,
    // and what was typed now is dropped.
    ScriptSuche().SucheBestaetigt = false;
    reject();
}
