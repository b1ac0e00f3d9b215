// Entry point of every test program: an offscreen application in Qt's test mode, so
// that no test reads or writes the user's settings or data folder. Test programs built
// without widgets (the thread suites under ThreadSanitizer) get a QGuiApplication.
// With LW_FENSTERMANAGER=openbox (the "...Openbox" suites, common/XvfbOpenbox.h) the
// application runs on its own Xvfb with openbox instead; both are started before the
// application connects and stopped after it is gone.
#include "common/XvfbOpenbox.h"

#include <QStandardPaths>
#include <cstdio>
#include <gtest/gtest.h>

#ifdef LW_TEST_WITHOUT_WIDGETS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char** argv)
{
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
