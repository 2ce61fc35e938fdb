#pragma once

#include "Agent.h"

#include <QString>
#include <QUuid>

#include <optional>

// What the extraction of one ended session works from, fixed when the session ends.
struct MemoryExtractionJob {
    QUuid sessionId;
    // The tool's own identifier of the session, which names its transcript.
    std::optional<QString> resumeId;
    std::optional<QString> workingDirectory;
    Agent agent;
    std::optional<QString> terminalText;
};
