#pragma once

#include "Settings.h"

#include <QString>

// The settings that only the views read and write, each with its stored key, its value type and the
// value read while none is stored.
struct ViewSettingKeys {
    // The primary pane's share of the split editor's width, written when a divider drag ends.
    static inline const SettingKey<double> secondaryPaneFraction {"secondaryPaneFraction", 0.5};
    // The sidebar's tabs as the user ordered them: tab names separated by commas.
    static inline const SettingKey<QString> sidebarTabOrder {"sidebarTabOrder",
                                                            QStringLiteral("Sessions,Agents,Skills,Schedules,Files,Shells")};
    // The cloud service's web page where scheduled remote runs are deleted; "Delete on Web..." opens it.
    // Empty until the user sets it.
    static inline const SettingKey<QString> cloudScheduleWebPage {"cloudScheduleWebPage", QString()};
};
