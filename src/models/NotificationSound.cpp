/*
 * Supplies the fixed list of sound names to offer and the name used by default.
 */
#include "NotificationSound.h"

const QStringList& NotificationSound::names()
{
    // Built on the first call and then shared by reference; the order here is the order callers
    // get.
    static const QStringList names = {
        QStringLiteral("complete"),
        QStringLiteral("message"),
        QStringLiteral("message-new-instant"),
        QStringLiteral("bell"),
        QStringLiteral("dialog-information"),
        QStringLiteral("dialog-warning"),
        QStringLiteral("window-attention"),
        QStringLiteral("window-question"),
        QStringLiteral("alarm-clock-elapsed"),
        QStringLiteral("phone-incoming-call"),
        QStringLiteral("service-login"),
        QStringLiteral("service-logout"),
        QStringLiteral("device-added"),
        QStringLiteral("camera-shutter"),
    };
    return names;
}

QString NotificationSound::defaultName()
{
    // Equal to the first entry of names(); change both together so the default stays among the
    // names offered.
    return QStringLiteral("complete");
}
