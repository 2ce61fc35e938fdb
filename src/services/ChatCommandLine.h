#pragma once

#include "ChatTurnConfig.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The login-shell command line and environment of one chat turn: `claude` in print mode with
// streaming JSON events, every outside word quoted for the shell, the prompt last behind "--" so that
// a message starting with "-" is never read as an option.
namespace ChatCommandLine {

// The variable that carries a prompt short enough for one environment entry.
inline const QString kPromptVariable = QStringLiteral("_QUILLMERE_CHAT_PROMPT");
// Longer prompts than this many UTF-8 bytes go through standard input instead (Linux refuses an
// environment entry of 128 KiB).
constexpr int kMaxEnvironmentPromptBytes = 64 * 1024;

struct Launch {
    // The words after `claude`, as the tool receives them (the prompt's word is the variable reference).
    QStringList arguments;
    // The text for `<shell> -l -c`.
    QString command;
    // What goes to standard input: the prompt when it is too long for the environment, else nothing.
    QByteArray standardInput;
    // Entries to set on top of the application's environment.
    QProcessEnvironment environment;
};

// `memoryFile` is the private file holding the memory block; empty when the turn has none.
// `path` is the PATH for the child.
Launch build(const ChatTurnConfig& config, const QString& claudePath, const QString& memoryFile, const QString& path);

// Whether `prompt` travels through standard input rather than the environment.
bool promptUsesStandardInput(const QString& prompt);

}  // namespace ChatCommandLine
