// The window part of a race screen: the paint box that shows a TLwScreen (its back buffer,
// sub-screens, overlay and close mark) and passes the mouse on to it, and the screen's menu
// ("Bestrafung" during a race, "Mini-SerienRennen" otherwise).
//
// The race window and each extra-monitor window put one into their client area; the widget
// owns its TLwScreen. The data grids of the screen are shown in frames over it, switched by a
// "Maximieren" button. Repaints copy the back buffer only; drawing the screen is the owner's
// business (LadeScreen, Zeichne, Aktualisiere on its timer), except that the first paint of
// a freshly loaded screen draws it in full. Web elements show their pages in views over the
// widget (ULwWebAnsicht.h), placed and shown by the screen.
//
// Threading: main thread.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class TLwScreen;

class TLwScreenAnzeige : public QWidget
{
    Q_OBJECT
public:
    explicit TLwScreenAnzeige(QWidget* parent = nullptr);
    ~TLwScreenAnzeige() override;

    TLwScreen* Screen() const { return m_Screen; }

    // Opens the mini-series dialog modally; true when it reports a change. Installed by the
    // series windows; without it the menu item is shown disabled.
    static std::function<bool(QWidget*)> MiniSerienDialog;

    // Builds the screen's menu as it would pop up now (tests look at its items).
    class QMenu* ErzeugeMenue();

    // The data grids' frames (hidden until "Maximieren" is clicked) and that button (hidden
    // when the screen has no grid).
    const std::vector<QWidget*>& DatagridRahmen() const { return m_Rahmen; }
    QPushButton* MaximierenKnopf() const { return m_Maximieren; }

signals:
    // A driver was chosen from "Bestrafung" (also sent to the race window as
    // "MouseTastenbestrafung" with the FahrerID as wParam).
    void Tastenbestrafung(int fahrerID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StrafeGewaehlt(int fahrerID);
    void MiniSerieGewaehlt();
    void BaueDatagrids();
    void SchalteDatagrids();

    TLwScreen* m_Screen = nullptr; // owned (QObject child)
    bool m_Zeichnet = false;
    std::vector<QWidget*> m_Rahmen;
    QPushButton* m_Maximieren = nullptr;
};
