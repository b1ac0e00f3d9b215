// TFormShowImage: a picture at its own size, in a window with the system menu only.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QLabel;

class TFormShowImage : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormShowImage(QWidget* parent = nullptr);

    // Window caption and the file shown when the window is shown.
    void SetzeBild(const QString& datei, const QString& titel);
    // Loads the file and sizes the client area to it (a metafile drawn within
    // MetafileAnzeigeGrenze, a larger raster picture read within the screen); a file that
    // cannot be read or claims too large a picture (BegrenzeBild) is shown as a plain message.
    // False in that case.
    bool LadeBild();

    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_Datei;
};
