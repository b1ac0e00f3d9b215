// The property editor's page of graphics (frames, boxes and pictures): position; for frames
// and boxes size, number, sort, colour (or the lane colour), line width; for pictures the
// file; for all the default (or transparent) colour and the add-on variable of the colour.
// Every edit changes the element in memory, marks it changed and posts "PropEditorObjChanged".
//
// The panels of frames and boxes and those of pictures are switched only when the shown
// element's shape differs from the one shown before. The kind list is display only.
//
// Main thread only.
#pragma once

#include "core/ULkFarbe.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QCheckBox;
class TFarbFeld;
class TGrafBaseClass;

class TFramePropEditorGrafik : public QWidget
{
    Q_OBJECT
public:
    explicit TFramePropEditorGrafik(QWidget* parent = nullptr);

    // The design file; its folder is where pictures must come from.
    QString DesignDatei;

    void ZeigeGrafik(TGrafBaseClass* objekt, QObject* ziel);
    void Vergiss() { m_Objekt = nullptr; }
    TGrafBaseClass* Objekt() const { return m_Objekt; }
    void ObjektGeaendert();
    // "..." of "Grafikdatei".
    void WaehleDatei();
    // How often the panels were switched (they are switched only on a change of shape).
    int PanelWechsel() const { return m_PanelWechsel; }

    QComboBox* cbVariablentyp = nullptr;
    QSpinBox* edLinks = nullptr;
    QSpinBox* edOben = nullptr;
    QWidget* pnlGroesse = nullptr;
    QSpinBox* edBreite = nullptr;
    QSpinBox* edHoehe = nullptr;
    QWidget* pnlNr = nullptr;
    QSpinBox* edNr = nullptr;
    QCheckBox* cbSort = nullptr;
    QWidget* pnlFarbe = nullptr;
    QComboBox* cbFarbModus = nullptr;
    TFarbFeld* ffFarbe = nullptr;
    QWidget* pnlLinie = nullptr;
    QSpinBox* edLinienBreite = nullptr;
    QLabel* lblDefault = nullptr;
    TFarbFeld* ffDefault = nullptr;
    QWidget* pnlDatei = nullptr;
    QLineEdit* edDatei = nullptr;
    QLineEdit* edAddon = nullptr;

private:
    void SchaltePanels(int form);

    TGrafBaseClass* m_Objekt = nullptr;
    QObject* m_Ziel = nullptr;
    int m_LetzteForm = -1;
    int m_PanelWechsel = 0;
};
