/*
 * Builds the controls for one penalty record and copies values between the two: SetzeWerte fills
 * the controls, HoleWerte reads them back. The choice of kind lives only in the three radio
 * buttons, which m_Arten keeps exclusive, so a record read back has exactly one kind on. The
 * standing time travels as an integer in tenths of a second, and both HoleWerte and eventFilter
 * put one second in place of an unusable entry. The XML functions work on a record alone and do
 * not touch the controls.
 */
#include "race/ui/FrBestrafung.h"

#include "core/ULkData.h"
#include "core/ui/LapwerkEdit.h"
#include "race/UBestrafungXml.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A QSpinBox clamps what it is given, so a record value of 150 is shown as 100 and HoleWerte then
// returns 100.
QSpinBox* Zahl(const QString& name, QWidget* parent)
{
    auto* e = new QSpinBox(parent);
    e->setObjectName(name);
    e->setRange(0, 100);
    return e;
}

QGroupBox* Panel(const QString& titel, const QString& hinweis, QWidget* parent)
{
    auto* p = new QGroupBox(titel, parent);
    p->setToolTip(hinweis);
    return p;
}

// All three buttons carry the same caption; the panel around each tells the user which kind it
// switches on, and the object name tells them apart in code.
QRadioButton* Aktivieren(const QString& name, const QString& hinweis, QWidget* parent)
{
    auto* r = new QRadioButton(QStringLiteral("Aktivieren"), parent);
    r->setObjectName(name);
    r->setToolTip(hinweis);
    return r;
}

} // namespace

TFrameBestrafung::TFrameBestrafung(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameBestrafung"));
    auto* layout = new QVBoxLayout(this);

    auto* runden = Panel(QStringLiteral("Rundenstrafe"),
                         QStringLiteral("Bei Rundenstrafe wird die Runde nicht gezählt bis Strafe "
                                        "abgeschlossen ist"),
                         this);
    rbRundenstrafe = Aktivieren(QStringLiteral("rbRundenstrafe"),
                                QStringLiteral("Anzahl Runden die nicht gezählt werden"), runden);
    eRundenstrafe = Zahl(QStringLiteral("eRundenstrafe"), runden);
    auto* l1 = new QHBoxLayout(runden);
    l1->addWidget(rbRundenstrafe);
    l1->addWidget(eRundenstrafe);
    l1->addWidget(new QLabel(QStringLiteral("Runde(n)"), runden));

    auto* zeit = Panel(QStringLiteral("Zeitstrafe"),
                       QStringLiteral("Macht nur SInn mit Slotabschaltung. Zeitstrafe schaltet den "
                                      "Slot bei Durchfahrt Start/Ziel ab"),
                       this);
    rbZeitstrafe = Aktivieren(QStringLiteral("rbZeitstrafe"),
                              QStringLiteral("Abschaltung des Slots für diese Zeit"), zeit);
    eZeitstrafe = Zahl(QStringLiteral("eZeitstrafe"), zeit);
    auto* l2 = new QHBoxLayout(zeit);
    l2->addWidget(rbZeitstrafe);
    l2->addWidget(eZeitstrafe);
    l2->addWidget(new QLabel(QStringLiteral("Sek."), zeit));

    auto* bxg = Panel(QStringLiteral("Boxengasse-Strafe"), QString(), this);
    rbBxgStrafe = Aktivieren(
        QStringLiteral("rbBxgStrafe"),
        QStringLiteral("Boxengasse muss angefahren werden innerhalb der nächsten Runden"), bxg);
    eBxgMussNachRunden = Zahl(QStringLiteral("eBxgMussNachRunden"), bxg);
    auto* l3 = new QGridLayout(bxg);
    l3->addWidget(rbBxgStrafe, 0, 0);
    l3->addWidget(new QLabel(QStringLiteral("Muss nach .... Runden angefahren werden"), bxg), 0, 1);
    l3->addWidget(eBxgMussNachRunden, 0, 2);

    // This panel and the next are children of the pit-lane panel and span the three columns of its
    // grid, since their values belong to that kind only.
    auto* standzeit = Panel(QStringLiteral("Strafzeit in der Boxengasse"), QString(), bxg);
    seBxgStrafzeit = new TLkEdit(standzeit);
    seBxgStrafzeit->setObjectName(QStringLiteral("seBxgStrafzeit"));
    // With one decimal place the integer value counts tenths: SetzeValue(10) below shows 1.0
    // seconds. The limits, by contrast, are given as text in seconds.
    seBxgStrafzeit->SetzeAnzahlNkSt(1);
    seBxgStrafzeit->SetzeMinValue(QStringLiteral("0.0"));
    seBxgStrafzeit->SetzeMaxValue(QStringLiteral("1000.0"));
    seBxgStrafzeit->SetzeMinMaxCheck(true);
    seBxgStrafzeit->SetzeValue(10);
    // Lets eventFilter see the focus leaving this field; the other controls are not watched.
    seBxgStrafzeit->installEventFilter(this);
    cbAuftankenNachBxStrafe =
        new QCheckBox(QStringLiteral("Tanken nach Strafe ermöglichen"), standzeit);
    cbAuftankenNachBxStrafe->setObjectName(QStringLiteral("cbAuftankenNachBxStrafe"));
    auto* l4 = new QGridLayout(standzeit);
    l4->addWidget(seBxgStrafzeit, 0, 0);
    l4->addWidget(new QLabel(QStringLiteral("Sek."), standzeit), 0, 1);
    l4->addWidget(cbAuftankenNachBxStrafe, 1, 0, 1, 2);
    l3->addWidget(standzeit, 1, 0, 1, 3);

    auto* nicht = Panel(QStringLiteral("Strafe bei Nichtbeachtung"), QString(), bxg);
    cbBxgDisq = new QCheckBox(QStringLiteral("Disqualifikation"), nicht);
    cbBxgDisq->setObjectName(QStringLiteral("cbBxgDisq"));
    eBxgRundenStrafe = Zahl(QStringLiteral("eBxgRundenStrafe"), nicht);
    eBxgRundenAbzugNachRennende = Zahl(QStringLiteral("eBxgRundenAbzugNachRennende"), nicht);
    auto* l5 = new QGridLayout(nicht);
    l5->addWidget(cbBxgDisq, 0, 0, 1, 2);
    l5->addWidget(new QLabel(QStringLiteral("Rundenstrafe"), nicht), 1, 0);
    l5->addWidget(eBxgRundenStrafe, 1, 1);
    l5->addWidget(new QLabel(QStringLiteral("Rundenabzug nach Rennende"), nicht), 2, 0);
    l5->addWidget(eBxgRundenAbzugNachRennende, 2, 1);
    l3->addWidget(nicht, 2, 0, 1, 3);

    // The buttons lie in different panels: one group makes them exclusive.
    m_Arten = new QButtonGroup(this);
    // A QButtonGroup is exclusive by default, so adding the buttons is enough.
    m_Arten->addButton(rbRundenstrafe);
    m_Arten->addButton(rbZeitstrafe);
    m_Arten->addButton(rbBxgStrafe);

    layout->addWidget(runden);
    layout->addWidget(zeit);
    layout->addWidget(bxg);
    // Runs last because it needs the radio buttons and their group. The number fields it does not
    // set start at 0, the standing time at one second.
    SetzeStandardwerte();
}

// Resets only the kind and the lap count. Called on a filled form, it leaves the values of the
// other two kinds as they are.
void TFrameBestrafung::SetzeStandardwerte()
{
    rbRundenstrafe->setChecked(true);
    eRundenstrafe->setValue(2);
}

// If a record has both bZeitStrafe and bBxgStrafe set, the time penalty is shown, and a later
// HoleWerte writes bBxgStrafe as 0.
void TFrameBestrafung::SetzeWerte(const tBestrafung& b)
{
    // One kind: the first that is on, the lap penalty when none is.
    QRadioButton* art = b.bRundenStrafe ? rbRundenstrafe
                        : b.bZeitStrafe ? rbZeitstrafe
                        : b.bBxgStrafe  ? rbBxgStrafe
                                        : rbRundenstrafe;
    // Checking one button is enough, as the group unchecks the other two.
    art->setChecked(true);
    cbBxgDisq->setChecked(b.bBxgDisq != 0);
    cbAuftankenNachBxStrafe->setChecked(b.bAuftankenNachBxStrafe != 0);
    eRundenstrafe->setValue(b.RundenStrafe);
    eZeitstrafe->setValue(b.ZeitStrafe);
    eBxgMussNachRunden->setValue(b.BxgMussNachRunden);
    eBxgRundenStrafe->setValue(b.BxgRundenStrafe);
    eBxgRundenAbzugNachRennende->setValue(b.BxgRundenAbzugNachRennende);
    // The record's tenths go in unconverted: 155 appears as 15.5 seconds.
    seBxgStrafzeit->SetzeValue(b.BxgStrafzeit);
}

// The numbers of the kinds that are off are written too, so they survive a change of kind. Fields
// of the record not named here keep their values.
void TFrameBestrafung::HoleWerte(tBestrafung& b) const
{
    b.bRundenStrafe = rbRundenstrafe->isChecked() ? 1 : 0;
    b.bZeitStrafe = rbZeitstrafe->isChecked() ? 1 : 0;
    b.bBxgStrafe = rbBxgStrafe->isChecked() ? 1 : 0;
    b.bBxgDisq = cbBxgDisq->isChecked() ? 1 : 0;
    b.bAuftankenNachBxStrafe = cbAuftankenNachBxStrafe->isChecked() ? 1 : 0;
    b.RundenStrafe = eRundenstrafe->value();
    b.ZeitStrafe = eZeitstrafe->value();
    b.BxgMussNachRunden = eBxgMussNachRunden->value();
    b.BxgRundenStrafe = eBxgRundenStrafe->value();
    b.BxgRundenAbzugNachRennende = eBxgRundenAbzugNachRennende->value();
    // Value() is already the text in tenths, rounded.
    bool ok = false;
    const int zehntel = seBxgStrafzeit->Value(&ok);
    // A text of 12.5 gives 125. If the text cannot be read as a number, 10 is stored, the same
    // second that eventFilter enters for an empty field.
    b.BxgStrafzeit = ok ? zehntel : 10;
}

void TFrameBestrafung::LeseXML(TXMLHelper& xml, tBestrafung& b)
{
    LeseBestrafungXml(xml, b);
}

void TFrameBestrafung::SchreibeXML(TXMLHelper& xml, const tBestrafung& b)
{
    SchreibeBestrafungXml(xml, b);
}

// Text made of blanks counts as empty. The event is passed on in every case, so the field still
// does its own focus handling.
bool TFrameBestrafung::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Leaving the standing time empty means one second.
    if (objekt == seBxgStrafzeit && ereignis->type() == QEvent::FocusOut &&
        seBxgStrafzeit->text().trimmed().isEmpty())
        seBxgStrafzeit->SetzeValue(10);
    return QWidget::eventFilter(objekt, ereignis);
}
