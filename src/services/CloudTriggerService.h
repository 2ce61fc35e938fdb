#pragma once

class CLIPathResolver;

// Lists and changes the scheduled remote runs through the `claude` tool, found through the resolver it
// shares with the process manager.
class CloudTriggerService {
public:
    explicit CloudTriggerService(CLIPathResolver& claudePathResolver) : m_claudePathResolver(claudePathResolver) {}

private:
    CLIPathResolver& m_claudePathResolver;
};
