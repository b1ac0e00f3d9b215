/*
 * Turns a line edit into a checked number field whose text is the only store of the number.
 * Gaining the focus swaps in the highlight colours; leaving it restores the normal ones and runs
 * PruefeEingabe, which either rewrites the text or shows a timed hint. The last valid text is kept
 * alongside as the value that Escape returns to.
 */
#include "core/ui/LapwerkEdit.h"

#include "core/UKonvertierung.h"
#include "core/ui/SchnellHilfe.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

const QString LkEditAusserhalbDerGrenzen = QStringLiteral("Eingabe ausserhalb der Grenzen");
const QString LkEditNichtNumerisch = QStringLiteral("Eingabe nicht Numerisch");

namespace {

// Indexed by the number of decimals, so it must cover the whole range that SetzeAnzahlNkSt clamps
// to, 0 to 3.
constexpr int kZehnerPotenz[] = {1, 10, 100, 1000};

// A number as the field reads it: "," and "." both as decimal separator, surrounding blanks
// allowed; an empty text is 0.
bool LeseZahl(const QString& text, double& wert)
{
    if (text.trimmed().isEmpty()) {
        wert = 0.0;
        return true;
    }
    // NaN has to be refused here: it compares false with both limits and would pass the range
    // check.
    return TextZuFloat(text, wert) && std::isfinite(wert);
}

} // namespace

TLkEdit::TLkEdit(QWidget* parent) : QLineEdit(parent)
{
    QFont schrift(QStringLiteral("MS Sans Serif"), 8);
    schrift.setBold(true);
    setFont(schrift);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    m_HinweisTimer = new QTimer(this);
    m_HinweisTimer->setSingleShot(true);
    m_HinweisTimer->setInterval(3000);
    connect(m_HinweisTimer, &QTimer::timeout, this, &TLkEdit::SchliesseHinweis);
}

void TLkEdit::SetzeAnzahlNkSt(int anzahl)
{
    m_AnzahlNkSt = std::clamp(anzahl, 0, 3);
    double wert = 0.0;
    // LeseZahl reads an empty text as 0, so it is excluded first; otherwise an empty field would
    // turn into "0".
    if (!text().trimmed().isEmpty() && LeseZahl(text(), wert))
        setText(Formatiert(wert));
}

void TLkEdit::SetzeMinMaxCheck(bool an)
{
    m_MinMaxCheck = an;
    if (!m_FreeHintText.isEmpty())
        setToolTip(m_FreeHintText);
}

void TLkEdit::SetzeFreeHintText(const QString& text)
{
    m_FreeHintText = text;
    if (!m_FreeHintText.isEmpty())
        setToolTip(m_FreeHintText);
}

int TLkEdit::Value(bool* ok) const
{
    // The text is read as the number it shows, so "12,5" with two decimals is 1250, whether or
    // not the check has rewritten it as "12,50" yet.
    double wert = 0.0;
    // Unlike in PruefeEingabe, an empty text is no number here and gives ok false.
    const bool gelesen = !text().trimmed().isEmpty() && LeseZahl(text(), wert);
    const double skaliert = gelesen ? wert * kZehnerPotenz[m_AnzahlNkSt] : 0.0;
    // Tested before the conversion, because casting a double outside the int range is undefined.
    // With three decimals "3000000" scales to 3000000000, which is too large, so the result is 0
    // with ok false.
    const bool imBereich = gelesen && skaliert >= std::numeric_limits<int>::min() &&
                           skaliert <= std::numeric_limits<int>::max();
    if (ok)
        *ok = imBereich;
    return imBereich ? int(Runden(skaliert)) : 0;
}

void TLkEdit::SetzeValue(int wert)
{
    const int teiler = kZehnerPotenz[m_AnzahlNkSt];
    // Widened before taking the absolute value, since that of the smallest int does not fit an
    // int.
    const qint64 betrag = std::abs(qint64(wert));
    QString text = QString::number(betrag / teiler);
    // The remainder is padded with zeros: -1205 with two decimals gives 12 and 5, hence "12,05"
    // and then "-12,05". Adding the sign last also keeps it for -5, which becomes "-0,05".
    if (m_AnzahlNkSt > 0)
        text += QLatin1Char(',') +
                QStringLiteral("%1").arg(betrag % teiler, m_AnzahlNkSt, 10, QLatin1Char('0'));
    if (wert < 0)
        text.prepend(QLatin1Char('-'));
    setText(text);
    m_LetzterGueltigerText = text;
}

QString TLkEdit::Formatiert(double wert) const
{
    return QString::number(wert, 'f', m_AnzahlNkSt).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool TLkEdit::PruefeEingabe()
{
    if (!m_MinMaxCheck)
        return true;
    double wert = 0.0, min = 0.0, max = 0.0;
    if (!LeseZahl(text(), wert) || !LeseZahl(m_MinValue, min) || !LeseZahl(m_MaxValue, max)) {
        ZeigeHinweis(LkEditNichtNumerisch);
        return false;
    }
    // The typed value is compared before it is rounded: with no decimals and a maximum of 100,
    // "100,4" is refused although it would be shown as "100".
    if (wert < min || wert > max) {
        ZeigeHinweis(LkEditAusserhalbDerGrenzen + QStringLiteral(" [Min=") + Formatiert(min) +
                     QStringLiteral(" Max=") + Formatiert(max) + QLatin1Char(']'));
        return false;
    }
    // setText also clears the modified flag, so Escape right after a passed check goes on to the
    // dialog.
    setText(Formatiert(wert));
    return true;
}

TSchnellHilfe* TLkEdit::SchnellHilfe() const
{
    return m_Hinweis && m_Hinweis->isVisible() ? m_Hinweis.data() : nullptr;
}

void TLkEdit::ZeigeHinweis(const QString& text)
{
    if (!m_Hinweis)
        m_Hinweis = new TSchnellHilfe(this);
    m_Hinweis->Zeige(text, mapToGlobal(QPoint(0, height() + 1)));
    // Restarts a running timer, so a new hint gets its full time.
    m_HinweisTimer->start();
}

void TLkEdit::SchliesseHinweis()
{
    m_HinweisTimer->stop();
    if (m_Hinweis) {
        m_Hinweis->hide();
        m_Hinweis->deleteLater();
        // deleteLater acts only once the event loop runs again; clearing the pointer now makes the
        // next ZeigeHinweis create a new hint instead of reusing the dying one.
        m_Hinweis = nullptr;
    }
}

void TLkEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_HatFokus = true;
    // The normal colours are taken once only. After a window switch the field gets another
    // focus-in while still highlighted, and reading the palette again would save the highlight as
    // normal.
    if (m_ErsterEintritt) {
        m_ErsterEintritt = false;
        m_NormalFarbe = palette().color(QPalette::Base);
        m_NormalSchriftFarbe = palette().color(QPalette::Text);
        m_LetzterGueltigerText = text();
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Base, SelBackColor);
    pal.setColor(QPalette::Text, SelForeColor);
    setPalette(pal);
}

void TLkEdit::focusOutEvent(QFocusEvent* event)
{
    // Switching to another window or opening a menu leaves the field where it is.
    const bool verlassen =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // A focus-out without focus-in comes from a focus change that another field took back
    // while it was under way; this field never had the focus then.
    if (verlassen && m_HatFokus) {
        m_HatFokus = false;
        QPalette pal = palette();
        pal.setColor(QPalette::Base, m_NormalFarbe);
        pal.setColor(QPalette::Text, m_NormalSchriftFarbe);
        setPalette(pal);
        // Must come before the check, which may open a new hint that has to stay visible.
        SchliesseHinweis();
        // A field that goes away with its window is not checked.
        if (isVisible() && window()->isVisible()) {
            if (PruefeEingabe()) {
                m_LetzterGueltigerText = text();
            } else {
                QApplication::beep();
                if (isEnabled())
                    setFocus(Qt::OtherFocusReason);
                else
                    setText(m_LetzterGueltigerText);
            }
        }
    }
    QLineEdit::focusOutEvent(event);
}

void TLkEdit::keyPressEvent(QKeyEvent* event)
{
    // Handled before the read-only test, so text can still be copied out of a read-only field.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (isModified() && !isReadOnly()) {
            // This clears the modified flag too, so a second Escape takes the other branch and
            // reaches the dialog.
            setText(m_LetzterGueltigerText);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    if (isReadOnly()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (FocusReturn) {
            focusNextChild();
            event->accept();
            return;
        }
        // Without a receiver the check is not run here. With the limits check on, it rewrites the
        // text first, so the signal carries the formatted number.
        if (isSignalConnected(QMetaMethod::fromSignal(&TLkEdit::OnAcceptReturn)) && PruefeEingabe())
            emit OnAcceptReturn(this, text());
    }
    QLineEdit::keyPressEvent(event);
}
