// The web element of a race screen ("webbrowser"). A web view is not available in this build,
// so the element shows a placeholder in its box: a grey panel with the page address. In the
// designer it is the yellow box the designer has always shown.
#pragma once

#include "screens/UGrafBaseClass.h"

class TGrafWebBrowser : public TGrafBaseClass
{
public:
    explicit TGrafWebBrowser(const TRbElement& element);

    const QString& HttpLink() const { return Element.HttpLink; }

    // The placeholder (or the designer's yellow box) into the buffer.
    void Zeichne(TGrafKontext& kontext) override;
    // The designer's yellow box: filled, with a 5-pixel yellow pen.
    void ZeichneDesigner(TGrafKontext& kontext);

    // Caption of the placeholder.
    static const QString PlatzhalterText;
};
