/*
 * Joins the app support folder and a file name derived from the application id into one socket
 * path.
 */
#include "SessionControlSocketPath.h"

#include "AppPaths.h"
#include "SessionControlProtocol.h"

namespace SessionControlProtocol {

QString defaultSocketPath()
{
    const std::string fileName = socketFileName(AppPaths::applicationId().toStdString());
    return AppPaths::appSupportDirectory() + QLatin1Char('/') + QString::fromStdString(fileName);
}

}  // namespace SessionControlProtocol
