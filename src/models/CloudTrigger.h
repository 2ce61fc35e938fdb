#pragma once

#include <QString>

// A scheduled remote run as the cloud service describes it. The cloud triggers' own work fills in the
// record; panes hold a copy while its editor tab is open.
struct CloudTrigger {
    // The service's identifier of the trigger.
    QString id;

    bool operator==(const CloudTrigger& other) const { return id == other.id; }
    bool operator!=(const CloudTrigger& other) const { return !(*this == other); }
};
