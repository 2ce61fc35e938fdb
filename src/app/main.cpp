#include "AgentProcessManager.h"
#include "AppState.h"
#include "L10nEnvironment.h"
#include "MainWindow.h"
#include "terminal/IMETerminalView.h"
#include "theme/AppearanceController.h"
#include "theme/DesktopColorScheme.h"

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
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brindlow"));
    QApplication::setApplicationName(QStringLiteral("Brindlow"));

    DesktopColorScheme desktop;
    AppearanceController appearance(&desktop);
    appearance.start();

    // The store lives below the views, so the views' terminal is handed to its process manager here.
    AppState state;
    state.processManager().terminalFactory = [] { return new IMETerminalView; };

    MainWindow window;
    L10nEnvironment::followSetting(&window);
    window.show();
    return application.exec();
}
