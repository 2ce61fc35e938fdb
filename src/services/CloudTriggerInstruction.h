#pragma once

#include "CloudTrigger.h"
#include "CloudTriggerCreateRequest.h"
#include "CloudTriggerError.h"

#include <QString>

#include <variant>

// The English instructions that have the `claude` tool's RemoteTrigger tool act on the cloud service.
// Every value goes inside double quotes with its backslashes and double quotes escaped, so that no value
// can end its quotes early; values meant to be one line (names, ids, cron expressions, models,
// environments) are refused when they hold a line break. Only the prompt may span lines. Lines are
// joined by single line feeds, with none after the last.
namespace CloudTriggerInstruction {

using Built = Result<QString, CloudTriggerError>;

QString list();
Built run(const QString& triggerId);
// Switches the trigger to the opposite of the `enabled` of this copy.
Built toggle(const CloudTrigger& trigger);
// The environment "default" when the request has none, the model "sonnet" when it has none.
Built create(const CloudTriggerCreateRequest& request);
// Name, cron expression, enabled state, model ("sonnet" when none) and prompt; never the environment.
Built update(const CloudTrigger& trigger);

// `value` with a backslash before every backslash and double quote.
QString escaped(const QString& value);

}  // namespace CloudTriggerInstruction
