// The cell editors of the car property grid: column 1 gets the editor of its property's data
// type ("COMBO" a drop-down list of the choices, "DATE" a date editor, "INTEGER" and "FLOAT"
// number fields, anything else a text field); picture rows and column 0 get none. A number
// field's text that is no number of its kind is refused with a German message and the cell
// keeps its value. A field holds at most the characters of an .xls cell (kXlsMaxText): what is
// typed or pasted beyond is cut, and a German message names the property and the cut.
//
// Window thread only.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;
struct TCarDataOneProp;

class TFahrzeugEigenschaftDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // eigenschaft: the template property of a grid row (nullptr: none, a text cell).
    TFahrzeugEigenschaftDelegate(QObject* parent,
                                 std::function<const TCarDataOneProp*(int zeile)> eigenschaft);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // The stored text of an editor's value, or false after the message when the text cannot
    // be taken (public for the grid's own checks).
    static bool PruefeWert(const QString& typ, const QString& name, const QString& text);

private:
    QString Typ(const QModelIndex& index) const;
    void BegrenzeLaenge(QLineEdit* feld, const QString& name) const;

    std::function<const TCarDataOneProp*(int)> m_Eigenschaft;
};
