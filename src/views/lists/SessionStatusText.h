#pragma once

#include "AgentProcessStatus.h"
#include "L10n.h"

#include <QString>

// The word for a session's state in the interface language, as every session row shows it.
QString sessionStatusText(const AgentProcessStatus& status, const L10n& l10n);
