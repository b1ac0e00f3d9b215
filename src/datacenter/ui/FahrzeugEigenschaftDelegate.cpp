#include "datacenter/ui/FahrzeugEigenschaftDelegate.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "datacenter/UCarDataConfig.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr const char* DatumsFormat = "dd.MM.yyyy";

} // namespace

TFahrzeugEigenschaftDelegate::TFahrzeugEigenschaftDelegate(
    QObject* parent, std::function<const TCarDataOneProp*(int)> eigenschaft)
    : QStyledItemDelegate(parent), m_Eigenschaft(std::move(eigenschaft))
{
}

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
        box->setCurrentIndex(box->findText(text));
        return;
    }
    if (auto* datum = qobject_cast<QDateEdit*>(editor)) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(DatumsFormat));
        datum->setDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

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
