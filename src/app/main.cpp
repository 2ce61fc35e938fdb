#include "BrindlowApp.h"
#include "NativeFileNames.h"
#include "WebEngineSwitches.h"
#include "controls/WindowDrawing.h"

#include <QApplication>

#include <cstdio>

namespace {
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
}  // namespace

int main(int argc, char* argv[])
{
    if (!hasDisplay()) {
        std::fputs("Brindlow needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, "
                    "or start it under a virtual one with xvfb-run.\n",
                    stderr);
        return 1;
    }
    // The web previews' engine and its shared OpenGL context come with the first page preview
    // (PreviewLibraries), not with the start.
    // A widget with a style sheet of its own keeps following the palette of its parent and of the
    // appearance, as every other widget does; by default it would keep the colours of the moment its
    // sheet was applied.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    WebEngineSwitches::install();
    NativeFileNames::install();
    WindowDrawing::preferCpu();
    QApplication application(argc, argv);
    WindowDrawing::settle();
    QApplication::setOrganizationName(QStringLiteral("Brindlow"));
    QApplication::setApplicationName(QStringLiteral("Brindlow"));

    BrindlowApp app;
    app.showMainWindow();
    return application.exec();
}
