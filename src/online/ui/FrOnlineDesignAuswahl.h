// The online design chooser frame of the set-up page: the chosen design's preview picture and
// display name, and the button that opens the chooser dialog. A design is the path of its
// folder below the data folder's "Online" folder (category folders and design joined by "\").
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

class TFrameOnlineDesignAuswahl : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameOnlineDesignAuswahl(QWidget* parent = nullptr);

    // Keeps and shows the design; forgets it when it cannot be shown.
    void SetzeDesign(const QString& design);
    QString HoleDesign() const { return m_Design; }
    // Shows the design's preview and name; false (both cleared) when the preview cannot be
    // loaded. An empty design clears both.
    bool ZeigeDesign(const QString& design);

    QPushButton* btnChangeScreen;
    QLabel* Image1;
    QLabel* sName;

private:
    void btnChangeScreenClick();
    QString m_Design;
};

// The folder of a design: data folder + "Online/" + the design ("\" read as "/").
QString OnlineDesignOrdner(const QString& design);
