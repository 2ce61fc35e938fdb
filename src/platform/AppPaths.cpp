#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

QString appSupportDirectory()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brindlow");
    QDir().mkpath(path);
    return path;
}

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brindlow/Brindlow.conf");
}

QString applicationId()
{
    return QStringLiteral(BRINDLOW_APP_ID);
}

}  // namespace AppPaths
