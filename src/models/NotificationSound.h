#pragma once

#include <QString>
#include <QStringList>

// The sounds a desktop notification of the agent tool's hooks can play: names of the freedesktop
// sound theme, which the sound player looks up in the desktop's sound theme. Stored and shown as
// the names themselves; the empty text means no sound.
class NotificationSound {
public:
    // The names offered, in picker order.
    static const QStringList& names();
    // The sound of a notification nobody has chosen one for.
    static QString defaultName();
};
