#include "controls/WindowDrawing.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGlobal>

namespace WindowDrawing {

namespace {

constexpr char integrationVariable[] = "QT_XCB_GL_INTEGRATION";
constexpr char noIntegration[] = "none";

bool s_setHere = false;
bool s_settled = false;
bool s_openGL = true;

bool environmentAsksForNone()
{
    return qgetenv(integrationVariable) == noIntegration;
}

}  // namespace

void preferCpu()
{
    if (qEnvironmentVariableIsSet(integrationVariable))
        return;
    qputenv(integrationVariable, noIntegration);
    s_setHere = true;
}

void settle()
{
    if (s_settled)
        return;
    // The setting is the X11 platform's; elsewhere the windows draw as that platform does.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Qt reads the setting the first time it is asked about OpenGL, not before: asked now, its
        // answer holds for the rest of the process.
        QOpenGLContext::supportsThreadedOpenGL();
        s_openGL = !environmentAsksForNone();
    }
    s_settled = true;
    if (s_setHere) {
        qunsetenv(integrationVariable);
        s_setHere = false;
    }
}

bool throughOpenGL()
{
    return s_settled ? s_openGL : !environmentAsksForNone();
}

}  // namespace WindowDrawing
