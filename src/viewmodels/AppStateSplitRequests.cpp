#include "AppState.h"

#include "AgentProcessManager.h"
#include "SessionHistoryService.h"

namespace {

// The prompt as it is typed into the new session. It goes in as pasted text, so a line break does not
// submit it early; control characters are dropped, as they would act as keys (an escape sequence could
// even end the paste and turn the rest into keystrokes).
QString typedForm(const QString& prompt)
{
    QString normalized = prompt;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString typed;
    typed.reserve(normalized.size());
    for (const QChar character : normalized) {
        const ushort code = character.unicode();
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (!control || character == QLatin1Char('\n') || character == QLatin1Char('\t'))
            typed.append(character);
    }
    return typed;
}

}  // namespace

SessionControlResponse AppState::handleSessionSplitRequest(const SessionControlRequest&)
{
    return SessionControlResponse::failure("split is not available yet");
}

void AppState::deliverPendingHandoffPrompt(const QUuid& sessionId)
{
    const auto pending = m_pendingHandoffPrompts.find(sessionId);
    if (pending == m_pendingHandoffPrompts.end())
        return;
    const QString prompt = pending.value();
    m_pendingHandoffPrompts.erase(pending);
    emit pendingHandoffPromptsChanged();
    if (SessionTerminal* terminal = m_processManager->terminalView(sessionId)) {
        terminal->sendAsInput(typedForm(prompt));
        terminal->sendText(QStringLiteral("\r"));
    }
    m_processManager->handlePromptSubmitted(sessionId, prompt);
    m_sessionHistoryService->setInitialPrompt(sessionId, prompt);
}

void AppState::dropPendingHandoffPrompt(const QUuid& sessionId)
{
    if (m_pendingHandoffPrompts.remove(sessionId) > 0)
        emit pendingHandoffPromptsChanged();
}
