// Page views for the web elements of race screens (TWebAnsicht, screens/UGrafWebBrowser.h),
// on QtWebEngine where the build has it. QtWebEngine's headers are included by the .cpp only.
//
// A process that shows pages needs Qt::AA_ShareOpenGLContexts set before its QApplication is
// made; run as root, Chromium's sandbox must be switched off (QTWEBENGINE_DISABLE_SANDBOX=1).
//
// Threading: the window thread only.
#pragma once

#include "screens/UGrafWebBrowser.h"

#include <memory>

class QWidget;

// True when this build can show pages (it was built with QtWebEngine).
bool WebAnsichtVerfuegbar();

// A hidden page view named `name` on `fenster`; nullptr when this build cannot show pages.
// The view is a child widget of the window; freeing the returned object frees it.
std::unique_ptr<TWebAnsicht> ErzeugeWebAnsicht(QWidget* fenster, const QString& name);
