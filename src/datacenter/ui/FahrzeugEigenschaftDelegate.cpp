/*
 * Builds, fills and reads back the editors of a property grid whose column 0 holds the property's
 * name and column 1 its value. The type text found through m_Eigenschaft picks the editor; when
 * filling and reading back, the widget's own class decides which branch runs. Text fields are held
 * to kXlsMaxText while they are edited, and number texts are parsed once more before they reach
 * the model. A text that fails that check is never written, so the cell stays as it was.
 */
#include "datacenter/ui/FahrzeugEigenschaftDelegate.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/UTabellenDatei.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Used for display, for parsing the cell's text and for writing it back; the three must agree, or
// a stored date would not be read again when its editor opens.
constexpr const char* DatumsFormat = "dd.MM.yyyy";

} // namespace

TFahrzeugEigenschaftDelegate::TFahrzeugEigenschaftDelegate(
    QObject* parent, std::function<const TCarDataOneProp*(int)> eigenschaft)
    : QStyledItemDelegate(parent), m_Eigenschaft(std::move(eigenschaft))
{
}

// Connected once for each new field; the connection ends with the field or the delegate, whichever
// goes first.
void TFahrzeugEigenschaftDelegate::BegrenzeLaenge(QLineEdit* feld, const QString& name) const
{
    // A line edit cuts what it is given at its maximum length without a word (32,767 characters
    // by default). The field takes any length, and what goes beyond a cell's limit is cut here
    // and said: the end of what was just inserted (the cursor stands after it), as the line
    // edit itself would cut.
    feld->setMaxLength(std::numeric_limits<int>::max());
    connect(feld, &QLineEdit::textChanged, this, [this, feld, name](const QString& text) {
        const qsizetype zuViel = text.size() - kXlsMaxText;
        if (zuViel <= 0)
            return;
        // With a full field and 3 characters pasted at position 10, the cursor stands at 13 and
        // zuViel is 3, so positions 10 to 12 go and the cursor returns to 10. The lower bound
        // zuViel keeps the start of the cut from falling below 0.
        const qsizetype ende = std::max<qsizetype>(feld->cursorPosition(), zuViel);
        // This emits textChanged again; the nested call finds the text exactly at the limit and
        // returns, so there is one message for each cut. It also moves the cursor to the end,
        // which is why it is set again afterwards.
        feld->setText(QString(text).remove(ende - zuViel, zuViel));
        feld->setCursorPosition(int(ende - zuViel));
        const QString meldung =
            QStringLiteral("Der Wert von \"%1\" hätte %2 Zeichen; ein Wert fasst höchstens %3. "
                           "Die letzten %4 Zeichen des eingefügten Textes wurden weggelassen.")
                .arg(name)
                .arg(text.size())
                .arg(kXlsMaxText)
                .arg(zuViel);
        // After the edit has finished: a box inside it would take the focus from the field in
        // the middle of its change.
        QTimer::singleShot(0, this, [meldung] { ZeigeWarnung(meldung); });
    });
}

// Empty when there is no lookup function or the row has no property; such a row then gets the
// plain text field and no number check.
QString TFahrzeugEigenschaftDelegate::Typ(const QModelIndex& index) const
{
    const TCarDataOneProp* p = m_Eigenschaft ? m_Eigenschaft(index.row()) : nullptr;
    return p ? p->Typ() : QString();
}

QWidget* TFahrzeugEigenschaftDelegate::createEditor(QWidget* parent,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    if (index.column() != 1)
        return nullptr;
    const QString typ = Typ(index);
    if (typ == QLatin1String("PIC"))
        return nullptr;
    if (typ == QLatin1String("COMBO")) {
        auto* box = new QComboBox(parent);
        // No null check is needed here: Typ can only have returned "COMBO" from a property that
        // exists.
        box->addItems(m_Eigenschaft(index.row())->set.split(QLatin1Char('|')));
        return box;
    }
    if (typ == QLatin1String("DATE")) {
        auto* datum = new QDateEdit(parent);
        datum->setDisplayFormat(QString::fromLatin1(DatumsFormat));
        datum->setCalendarPopup(true);
        return datum;
    }
    auto* feld = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (feld)
        BegrenzeLaenge(feld, index.model()->index(index.row(), 0).data().toString());
    // The patterns only restrict typing. A lone "-" or "9999999999", which is beyond an int, still
    // matches, so PruefeWert has to parse the text at the end.
    if (feld && typ == QLatin1String("INTEGER"))
        feld->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[+-]?\\d{0,10}")), feld));
    else if (feld && typ == QLatin1String("FLOAT"))
        feld->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[+-]?\\d*([.,]\\d*)?")), feld));
    return feld;
}

void TFahrzeugEigenschaftDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text that is not among the choices gives index -1, so the box opens with nothing
        // selected rather than on the first choice.
        box->setCurrentIndex(box->findText(text));
        return;
    }
    if (auto* datum = qobject_cast<QDateEdit*>(editor)) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(DatumsFormat));
        // An empty or unreadable cell opens on today's date.
        datum->setDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Surrounding blanks are ignored for the check only; setModelData stores the text as it was typed.
// Empty text passes for every type, so a number cell can be cleared, and types other than the two
// number types are not checked.
bool TFahrzeugEigenschaftDelegate::PruefeWert(const QString& typ, const QString& name,
                                              const QString& text)
{
    const QString wert = text.trimmed();
    if (wert.isEmpty())
        return true;
    if (typ == QLatin1String("INTEGER")) {
        int zahl = 0;
        if (TextZuInt(wert, zahl))
            return true;
        ZeigeFehler(QStringLiteral("\"") + text + QStringLiteral("\" ist keine ganze Zahl: ") +
                    name + QStringLiteral(" behält seinen Wert."));
        return false;
    }
    if (typ == QLatin1String("FLOAT")) {
        double zahl = 0;
        if (StrToFloatTolerant(wert, zahl))
            return true;
        ZeigeFehler(QStringLiteral("\"") + text + QStringLiteral("\" ist keine Zahl: ") + name +
                    QStringLiteral(" behält seinen Wert."));
        return false;
    }
    return true;
}

void TFahrzeugEigenschaftDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                const QModelIndex& index) const
{
    QString text;
    // The text is taken by the editor's class; an editor of another kind is left to the base class
    // and skips PruefeWert.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* datum = qobject_cast<QDateEdit*>(editor))
        text = datum->date().toString(QString::fromLatin1(DatumsFormat));
    else if (auto* feld = qobject_cast<QLineEdit*>(editor))
        text = feld->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    const QString name = model->index(index.row(), 0).data().toString();
    if (!PruefeWert(Typ(index), name, text))
        return;
    model->setData(index, text, Qt::EditRole);
}
