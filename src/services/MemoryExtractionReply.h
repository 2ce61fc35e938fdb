#pragma once

#include "CLIProviderType.h"
#include "MemoryAction.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// Reads the memory actions out of an extraction run's output: `codex` answers with JSON Lines events,
// the last agent message holding the reply; `claude` wraps its reply in {"result": ...}. The reply's
// JSON object runs from its first "{" to its last "}". Logs what it finds to the extraction log.
namespace MemoryExtractionReply {

// The actions in the reply's order (entries that do not qualify are left out), or what went wrong.
Result<QList<MemoryAction>> parse(const QByteArray& output, CLIProviderType provider);

}  // namespace MemoryExtractionReply
