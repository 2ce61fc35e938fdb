/*
 * Chooses the English and Japanese wording for a session's status and lets the given `L10n` pick
 * between them.
 */
#include "lists/SessionStatusText.h"

QString sessionStatusText(const AgentProcessStatus& status, const L10n& l10n)
{
    switch (status.statusCase()) {
    case AgentProcessStatus::Case::Running:
        return l10n.text(QStringLiteral("Thinking..."), QStringLiteral("考え中..."));
    case AgentProcessStatus::Case::WaitingForInput:
        return l10n.text(QStringLiteral("Ready"), QStringLiteral("待機中"));
    case AgentProcessStatus::Case::Background:
        return l10n.text(QStringLiteral("Background"), QStringLiteral("BG実行中"));
    // Leaves the switch for the last return, which also answers for a value outside the listed
    // cases.
    case AgentProcessStatus::Case::Stopped:
        break;
    }
    return l10n.text(QStringLiteral("Stopped"), QStringLiteral("停止"));
}
