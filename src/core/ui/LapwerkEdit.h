// TLkEdit: a numeric input field with a number of decimals, limits checked when the field is
// left, its own colours while it has the focus and a small yellow hint (TSchnellHilfe) that
// says for three seconds what is wrong with the input.
//
// The number is kept as text with the decimal comma; Value is the number as an integer scaled
// by 10 to the power AnzahlNkSt ("12,34" with two decimals is 1234). Input accepts "," and "."
// as decimal separator.
//
// Keys: Ctrl+C, Ctrl+V and Ctrl+X always work. Escape after a change brings back the last
// valid text (an unchanged field lets Escape through, so the dialog can still be cancelled). A
// read-only field swallows every other key. Enter moves to the next control with FocusReturn;
// otherwise, when OnAcceptReturn is connected and the check passes, OnAcceptReturn is emitted
// and Enter goes on to the dialog (its default button).
//
// Leaving the field (not switching windows) runs the check: passed, the text becomes the last
// valid text; failed, a beep, and the field takes the focus back (a disabled field gets its
// last valid text back instead).
//
// Window thread only.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>

class QTimer;
class TSchnellHilfe;

// The hint texts.
extern const QString LkEditAusserhalbDerGrenzen; // "Eingabe ausserhalb der Grenzen"
extern const QString LkEditNichtNumerisch;       // "Eingabe nicht Numerisch"

class TLkEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLkEdit(QWidget* parent = nullptr);

    // Decimals shown, 0 to 3 (other values are brought into that range). Setting it rewrites
    // the current text with that many decimals when it is a number.
    int AnzahlNkSt() const { return m_AnzahlNkSt; }
    void SetzeAnzahlNkSt(int anzahl);

    // Limits as texts ("," or "."); an empty limit counts as 0. Defaults "0.0" and "1000.0".
    QString MinValue() const { return m_MinValue; }
    QString MaxValue() const { return m_MaxValue; }
    void SetzeMinValue(const QString& wert) { m_MinValue = wert; }
    void SetzeMaxValue(const QString& wert) { m_MaxValue = wert; }

    // Check the limits when the field is left (default off: any text passes, unchanged).
    bool MinMaxCheck() const { return m_MinMaxCheck; }
    void SetzeMinMaxCheck(bool an);
    // When not empty, the field's tool tip.
    QString FreeHintText() const { return m_FreeHintText; }
    void SetzeFreeHintText(const QString& text);

    // Text and background colour while the field has the focus (black on yellow).
    QColor SelForeColor = Qt::black;
    QColor SelBackColor = Qt::yellow;
    // Enter moves the focus to the next control.
    bool FocusReturn = false;
    // Stored for the form; the field does nothing with it.
    bool MussFeld = false;

    // The text as an integer scaled by 10^AnzahlNkSt, rounded (halves to even). A text that is
    // no number gives 0 and ok false.
    int Value(bool* ok = nullptr) const;
    // Shows wert / 10^AnzahlNkSt with AnzahlNkSt decimals and the decimal comma; this text is
    // also the new last valid text.
    void SetzeValue(int wert);

    // The check run when the field is left: true when MinMaxCheck is off, or when text and
    // limits are numbers and the text lies within the limits; the text is then rewritten with
    // AnzahlNkSt decimals (empty counts as 0). On failure the hint says why.
    bool PruefeEingabe();

    QString LetzterGueltigerText() const { return m_LetzterGueltigerText; }
    // The hint while it is shown, else nullptr.
    TSchnellHilfe* SchnellHilfe() const;

signals:
    // Enter with a valid text.
    void OnAcceptReturn(QObject* sender, const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ZeigeHinweis(const QString& text);
    void SchliesseHinweis();
    QString Formatiert(double wert) const;

    int m_AnzahlNkSt = 0;
    QString m_MinValue = QStringLiteral("0.0");
    QString m_MaxValue = QStringLiteral("1000.0");
    bool m_MinMaxCheck = false;
    QString m_FreeHintText;

    bool m_ErsterEintritt = true;
    bool m_HatFokus = false; // between a focus-in and the focus-out that leaves the field
    QColor m_NormalFarbe, m_NormalSchriftFarbe;
    QString m_LetzterGueltigerText;
    QTimer* m_HinweisTimer = nullptr;
    QPointer<TSchnellHilfe> m_Hinweis;
};
