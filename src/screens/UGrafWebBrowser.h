// The web element of a race screen ("webbrowser"): a web page shown in the element's box.
//
// The page itself is shown by a view that the window lays over the screen (TWebAnsicht, made
// in the ui layer on QtWebEngine), so this object and the screen stay free of widgets. A
// screen gets the views from the factory its window installs (TLwScreen::SetzeWebAnsichtFabrik);
// without one - a build without QtWebEngine, a screen drawn into a picture - the element draws
// a placeholder in its box: a grey panel with the page address. In the designer it is the
// yellow box the designer has always shown, and no page is loaded.
//
// Threading: the window thread only.
#pragma once

#include "screens/UGrafBaseClass.h"

#include <QPoint>
#include <functional>
#include <memory>

// A page view over the screen's window.
class TWebAnsicht
{
public:
    virtual ~TWebAnsicht() = default;
    // Loads the page (an address as typed: "www.example.org", "https://...", a local file).
    // Each time a page has loaded it is scrolled by scrollX, scrollY pixels and, with
    // scrollbarsVerbergen, its scroll bars are hidden.
    virtual void Lade(const QString& adresse, bool scrollbarsVerbergen, int scrollX,
                      int scrollY) = 0;
    // Box in the window's client coordinates, and whether the view shows.
    virtual void Platziere(const QRect& rechteck, bool sichtbar) = 0;
};

// Makes a hidden view on the window with that object name; nullptr when the window can show
// no pages.
using TWebAnsichtFabrik = std::function<std::unique_ptr<TWebAnsicht>(const QString& name)>;

class TGrafWebBrowser : public TGrafBaseClass
{
public:
    explicit TGrafWebBrowser(const TRbElement& element);
    ~TGrafWebBrowser() override;

    const QString& HttpLink() const { return Element.HttpLink; }

    // Makes the element's view ("MyWebBrowser" + section index) and loads "httplink" into it;
    // false when the factory gives none (the placeholder stays).
    bool ErzeugeAnsicht(const TWebAnsichtFabrik& fabrik);
    bool HatAnsicht() const { return static_cast<bool>(m_Ansicht); }
    // Puts the view at the box moved by `ursprung` (the screen's origin in the window).
    void PlatziereAnsicht(const QPoint& ursprung, bool sichtbar);

    // With a view nothing (the view covers the box); otherwise the placeholder, in the
    // designer the yellow box.
    void Zeichne(TGrafKontext& kontext) override;
    // The designer's yellow box: filled, with a 5-pixel yellow pen.
    void ZeichneDesigner(TGrafKontext& kontext);

    // Caption of the placeholder.
    static const QString PlatzhalterText;

private:
    std::unique_ptr<TWebAnsicht> m_Ansicht;
};
