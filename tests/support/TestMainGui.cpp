#include "NativeFileNames.h"
#include "WebEngineSwitches.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char* argv[])
{
    // Widget tests run without a display, in CI and on a developer's machine alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web previews' engine shares one GL context, set up before the application is.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A widget with a style sheet of its own keeps following the palette of its parent and of the
    // appearance, as every other widget does; by default it would keep the colours of the moment its
    // sheet was applied.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    // The engine's sandbox refuses to start as root, as CI runs the tests; only the tests turn it off.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineSwitches::install();
    NativeFileNames::install();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
