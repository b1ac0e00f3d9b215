// The property editor's page of bars ("tankbar", "progressbar"): position, size, orientation,
// number, sort, option, add-on variable and the four colours, whose captions follow the bar's
// kind. Like the editor's own pages it changes the element in memory, marks it changed, posts
// "PropEditorObjChanged" to the designer and rebuilds the element's XML text (ElementText).
//
// The kind list is display only: a bar's kind is changed in the XML text.
//
// Main thread only.
#pragma once

#include "core/ULkFarbe.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFarbFeld;
class TGrafBaseClass;

class TFramePropEditorProgressbar : public QWidget
{
    Q_OBJECT
public:
    explicit TFramePropEditorProgressbar(QWidget* parent = nullptr);

    // Fills the page from the bar (no element is edited meanwhile), then edits it.
    void ZeigeBalken(TGrafBaseClass* objekt, QObject* ziel);
    void Vergiss() { m_Objekt = nullptr; }
    TGrafBaseClass* Objekt() const { return m_Objekt; }
    void ObjektGeaendert();

    QComboBox* cbVariablentyp = nullptr;
    QComboBox* cbDarstellung = nullptr;
    QSpinBox* edLinks = nullptr;
    QSpinBox* edOben = nullptr;
    QSpinBox* edBreite = nullptr;
    QSpinBox* edHoehe = nullptr;
    QCheckBox* cbSort = nullptr;
    QSpinBox* edNr = nullptr;
    QGroupBox* grpOption = nullptr;
    QLineEdit* edOption = nullptr;
    QGroupBox* grpAddon = nullptr;
    QLineEdit* edAddon = nullptr;
    TFarbFeld* ffRahmen = nullptr; // lc
    TFarbFeld* ffFarbe2 = nullptr; // nc
    TFarbFeld* ffFarbe3 = nullptr; // tc
    TFarbFeld* ffFarbe4 = nullptr; // opt1c
    QLabel* lblFarbe2 = nullptr;
    QLabel* lblFarbe3 = nullptr;
    QLabel* lblFarbe4 = nullptr;

signals:
    // The element's XML text, rebuilt after filling and after every edit.
    void ElementText(const QString& text);

private:
    void Beschrifte(int art);

    TGrafBaseClass* m_Objekt = nullptr;
    QObject* m_Ziel = nullptr;
};
