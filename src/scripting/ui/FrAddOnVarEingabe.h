// One add-on on the add-on page: a check box captioned with the add-on name that activates
// the add-on; while checked, the inputs its "ConfigPackage.xml" defines (caption lines, drop-down
// lists, edits) in rows without gaps, and the quick start when "Version.xml" offers it. A right
// click on the check box, or the frame's pop-up menu, shows the package's "Info.txt".
//
// Window thread only.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

class TFrameAddOnVarEingabe : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ZeilenHoehe = 24;
    static constexpr int KopfHoehe = 30;

    TFrameAddOnVarEingabe(QWidget* owner, const QString& gruppe, const QString& paket);

    QString Gruppe;
    QString Paket;
    QString Ordner;    // data folder + "AddOn/" + group + "/" + package
    QString AddOnName; // group + "." + package
    QString InfoText;  // "Info.txt", every line ended by CR LF

    QCheckBox* sCheckBox = nullptr;
    QLabel* lblHinweis = nullptr; // beside the check box while the package has a hint
    QScrollArea* EingabeBox = nullptr; // only while inputs are shown
    QList<QWidget*> Eingaben;          // edits and lists (tag = input number)
    QPushButton* sSchnellstart = nullptr;
    QMenu* PopupMenu = nullptr; // on the frame and its captions
    QAction* ZeigeHilfe1 = nullptr;

    // Hint of the check box and InfoText.
    void LadeInfo();
    // Checked exactly when the add-on is in the session's active add-ons.
    void SetzeHaken();
    // Rebuilds the inputs for the check box's state.
    void Umschalten();
    // Activation into the session's active add-ons, values into the input variables.
    void SpeichereEingabe();
    // Lays the inputs out for the current width.
    void Anpassen();
    // "Info.txt" in the text viewer.
    void ZeigeHilfe();
    // "Starte AddOn": runs the add-on alone at once, with a test window.
    void Schnellstart();

    // The input number a control stands for (its tag).
    static int Tag(const QWidget* eingabe);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void BaueEingaben();
    void SetzeHoehe(int hoehe);
};
