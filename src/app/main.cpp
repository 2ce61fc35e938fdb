#include "BrindlowApp.h"
#include "NativeFileNames.h"
#include "WebEngineSwitches.h"
#include "controls/WindowDrawing.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <future>

#include <fontconfig/fontconfig.h>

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
    // Reading the font configuration (tens of files) takes longer than the application object takes to
    // make, and the window's first text waits for it: it starts here, beside that. Only once the
    // environment has its last new variable, as the reader looks variables up meanwhile; and with the
    // locale the application object sets, as it reads numbers: set again there, it changes nothing.
    std::setlocale(LC_ALL, "");
    const std::shared_future<void> fontConfiguration = std::async(std::launch::async, [] { FcInit(); }).share();
    QApplication application(argc, argv);
    WindowDrawing::settle();
    QApplication::setOrganizationName(QStringLiteral("Brindlow"));
    QApplication::setApplicationName(QStringLiteral("Brindlow"));

    BrindlowApp app(fontConfiguration);
    app.showMainWindow();
    return application.exec();
}
