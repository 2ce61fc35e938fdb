#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"
#include "CommitMessageError.h"
#include "ToolRun.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// Asks `claude` or `codex`, in one print-mode run through the login shell, for a commit message for a
// summary of the changes. The prompt (and, for `codex`, its answer) goes through files in a fresh
// folder inside the private temporary folder, which is removed whatever happens. A run that outlives
// the time limit is stopped with its whole process group; stop() ends a running one at quit. Blocks its
// caller: use it from a worker thread.
class CommitMessageGenerator {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::minutes(3);
    // The diff part of the prompt is cut after this many characters.
    static constexpr int kDiffCharacterLimit = 8000;

    explicit CommitMessageGenerator(std::chrono::milliseconds timeLimit = kDefaultTimeLimit) : m_toolRun(timeLimit) {}

    // The message, trimmed (it may be empty), or why there is none.
    Result<QString, CommitMessageError> generate(CLIProviderType provider, const QString& toolPath,
                                                 const AgentModel& model, const QString& diffSummary);
    void stop() { m_toolRun.stop(); }

    // The fixed instruction the summary follows.
    static const QString& instruction();
    // The model argument each tool gets; `inherit` means the small model of the tool.
    static QString modelId(CLIProviderType provider, const AgentModel& model);
    // The command lines for the login shell; every value is quoted as one shell word.
    static QString claudeCommandLine(const QString& toolPath, const AgentModel& model, const QString& promptFile);
    static QString codexCommandLine(const QString& toolPath, const AgentModel& model, const QString& promptFile,
                                    const QString& answerFile);
    // The "result" text of `claude`'s JSON answer, trimmed; else the whole output trimmed; empty for
    // output that is not UTF-8.
    static QString parseClaudeResult(const QByteArray& output);

private:
    ToolRun m_toolRun;
};
