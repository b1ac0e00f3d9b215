// Entry point of every test program: an offscreen application in Qt's test mode, so
// that no test reads or writes the user's settings or data folder. Test programs built
// without widgets (the thread suites under ThreadSanitizer) get a QGuiApplication.
// With LW_FENSTERMANAGER=openbox (the "...Openbox" suites, common/XvfbOpenbox.h) the
// application runs on its own Xvfb with openbox instead; both are started before the
// application connects and stopped after it is gone.
//
// The tests see the same machine wherever they run: the language, number and date formats of
// the C locale (with UTF-8), UTC as the local time, and no OpenGL driver of the machine (the
// offscreen platform draws without one; the window tiers, XvfbOpenbox.h).
#include "common/XvfbOpenbox.h"

#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#ifdef LW_TEST_WITHOUT_WIDGETS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

namespace {

// Before Qt and the servers the tests start read the environment.
void PinneUmgebung()
{
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    setenv("TZ", "UTC", 1);
    tzset();
    // With DISPLAY set, the offscreen platform would make OpenGL contexts on that display.
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
}

} // namespace

int main(int argc, char** argv)
{
    PinneUmgebung();
    TXvfbOpenbox fenstermanager;
    std::string fehler;
    if (!StarteFenstermanagerFallsVerlangt(fenstermanager, &fehler)) {
        std::fprintf(stderr, "Xvfb mit openbox: %s\n", fehler.c_str());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Lapwerk-ZT-Test"));
    TestApplication::setOrganizationName(QStringLiteral("LapwerkV2-Test"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
