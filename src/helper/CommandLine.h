#pragma once

#include "HelperFailure.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The words after the sub-command: options ("--name value" or "--name=value"), switches ("--beside")
// and the remaining positional words; "--" ends the options.
struct CommandLine {
    std::map<std::string, std::string> options;
    std::set<std::string> switches;
    std::vector<std::string> positionals;

    std::optional<std::string> option(const std::string& name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool hasSwitch(const std::string& name) const { return switches.count(name) > 0; }

    // Only the named options and switches are accepted; the failure is the usage error.
    static Result<CommandLine, HelperFailure> parse(const std::vector<std::string>& words,
                                                    const std::set<std::string>& optionNames,
                                                    const std::set<std::string>& switchNames);
};
