// The chooser dialog of online designs: the category folders below the data folder's "Online"
// folder on the left, the designs of the chosen category (folders with "Vorschau.jpg") as
// 200 x 200 previews on the right. The result is the chosen design's path below "Online"
// (empty when the dialog was cancelled).
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QImage>

class QListWidget;
class QSplitter;
class QTreeWidget;

class TFormHoleNeuesOnlineDesign : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormHoleNeuesOnlineDesign(QWidget* parent = nullptr);
    ~TFormHoleNeuesOnlineDesign() override;

    QString Ergebnis;
    QTreeWidget* tv;
    QListWidget* lv;
    QSplitter* Splitter;

    // The preview of a design folder fitted and centred on a white 200 x 200 square ("tn_"
    // thumbnail first, else "Vorschau.jpg"; white when neither loads).
    static QImage LadeVorschau(const QString& ordner);

    void tvClick();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_Gewaehlt; // the chosen category below "Online"
};
