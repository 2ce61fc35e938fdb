/*
 * Sorts the words after a sub-command into options, switches and positionals in one pass from left
 * to right, stopping at the first word it cannot accept.
 */
#include "CommandLine.h"

Result<CommandLine, HelperFailure> CommandLine::parse(const std::vector<std::string>& words,
                                                      const std::set<std::string>& optionNames,
                                                      const std::set<std::string>& switchNames)
{
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        // A lone "-" or "-x" is too short or lacks the two dashes, so it counts as positional.
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            line.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        // A switch written with a value, such as "--beside=1", does not match here and ends as an
        // unknown option unless optionNames lists it too.
        if (switchNames.count(name) && equals == std::string::npos) {
            line.switches.insert(name);
        } else if (optionNames.count(name)) {
            if (equals != std::string::npos) {
                line.options[name] = word.substr(equals + 1);
            } else if (index + 1 < words.size()) {
                // The next word is consumed whatever it looks like: "--name --beside" stores
                // "--beside" as the value of name.
                line.options[name] = words[++index];
            } else {
                return HelperFailure {"--" + name + " needs a value"};
            }
        } else {
            return HelperFailure {"unknown option " + word};
        }
    }
    return line;
}
