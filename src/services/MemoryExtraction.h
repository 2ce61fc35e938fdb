#pragma once

#include "Agent.h"
#include "AgentModel.h"
#include "CLIProviderType.h"

#include <QString>

// What the store asks of the memory extractor when a session has ended. Both operations run on the
// extraction worker, return when the extraction is over and never fail: they log their own failures.
class MemoryExtraction {
public:
    virtual ~MemoryExtraction() = default;

    virtual void extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                                       CLIProviderType provider, const AgentModel& model) = 0;
    virtual void extractFromTerminalText(const QString& terminalText, const QString& agentName, const Agent& agent,
                                         CLIProviderType provider, const AgentModel& model) = 0;
    // Ends a running extraction's tool run, so that the extraction returns soon; later ones fail at once.
    virtual void stop() {}
};
