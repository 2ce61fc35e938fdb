/*
 * Asks a command-line tool to write a commit message for a diff. generate() puts the instruction
 * and the diff in a prompt file inside a fresh temporary folder, builds the command line for the
 * chosen tool, runs it, and turns the result into either printable text or a `GenerationFailed`
 * error. The two tools answer differently: `claude` prints JSON on standard output, while `codex`
 * writes its message to an answer file. That file has to be read before the folder goes at the end
 * of the call.
 */
#include "CommitMessageGenerator.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "CLIPathResolver.h"
#include "LoginShell.h"
#include "ToolOutputText.h"
#include "Utf8Text.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QString toolName(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? QStringLiteral("codex exec") : QStringLiteral("claude -p");
}

// A name that tells the files of one request apart, as the tools' own users know them.
QString fileName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + QStringLiteral(".txt");
}

// How many of a failing tool's last lines its failure shows.
constexpr int kFailureLines = 6;

// The tool's own words about a failure: the text of `claude`'s JSON answer, else its last lines on
// standard error, else on standard output.
QString toolWords(bool codex, const ToolRun::Result& run)
{
    if (!codex) {
        // No separate check for broken JSON is needed: an unparsable output gives an empty object,
        // whose "result" is undefined and not a string, so the code falls through to the streams
        // below.
        const QJsonValue result = QJsonDocument::fromJson(run.standardOutput).object().value(QStringLiteral("result"));
        if (result.isString() && !result.toString().trimmed().isEmpty())
            return ToolOutputText::lastLines(result.toString().toUtf8(), kFailureLines);
    }
    const QString error = ToolOutputText::lastLines(run.standardError, kFailureLines);
    // codexCommandLine() sends the standard output of `codex` to /dev/null, so for that tool this
    // fallback can only show what something else in the shell printed.
    return error.isEmpty() ? ToolOutputText::lastLines(run.standardOutput, kFailureLines) : error;
}

// What the user can do about a failure the tool describes, where that is known.
QString nextStep(CLIProviderType provider, const QString& words)
{
    // The words are lowered once, so each phrase compared below must be written in lower case.
    // "Invalid API key" then matches "invalid api key".
    const QString lower = words.toLower();
    const bool loggedOut = lower.contains(QStringLiteral("/login")) || lower.contains(QStringLiteral("invalid api key"))
        || lower.contains(QStringLiteral("not logged in")) || lower.contains(QStringLiteral("codex login"))
        || lower.contains(QStringLiteral("401 unauthorized"));
    // Also the way out when the tool said nothing, since empty words contain none of the phrases.
    if (!loggedOut)
        return QString();
    return provider == CLIProviderType::Codex
        ? QStringLiteral("Log in with the tool: run \"codex login\" in a terminal, then generate again.")
        : QStringLiteral("Log in with the tool: run \"claude\" in a terminal and enter /login, then generate again.");
}

}  // namespace

const QString& CommitMessageGenerator::instruction()
{
    // generate() appends the diff directly to this text, so the "Git diff:" line and its line feed
    // must stay at the end.
    static const QString text = QStringLiteral(
        "You are a commit message generator. Given the following git diff, write a concise, conventional commit "
        "message (subject line only, max 72 chars). Do NOT include any explanation, markdown formatting, or quotes. "
        "Output ONLY the commit message text.\n"
        "\n"
        "Example outputs:\n"
        "- fix: resolve null pointer in user auth flow\n"
        "- feat: add dark mode toggle to settings\n"
        "- refactor: extract validation logic into shared util\n"
        "\n"
        "Git diff:\n");
    return text;
}

// Maps the model choice to the name that the tool's command line takes. Inherit counts as Haiku,
// so it gives "gpt-5.4-mini" for `codex` and "haiku" for `claude`. Sonnet and Opus differ for
// `claude` but share "gpt-5.4" for `codex`. A custom name is passed on unchanged to either tool.
QString CommitMessageGenerator::modelId(CLIProviderType provider, const AgentModel& model)
{
    const bool codex = provider == CLIProviderType::Codex;
    switch (model.modelCase()) {
    case AgentModel::Case::Inherit:
    case AgentModel::Case::Haiku: return codex ? QStringLiteral("gpt-5.4-mini") : QStringLiteral("haiku");
    case AgentModel::Case::Sonnet: return codex ? QStringLiteral("gpt-5.4") : QStringLiteral("sonnet");
    case AgentModel::Case::Opus: return codex ? QStringLiteral("gpt-5.4") : QStringLiteral("opus");
    case AgentModel::Case::Custom: return model.rawValue();
    }
    // Reached only if the case is none of those listed; a new case without a branch of its own
    // would be treated like a custom name.
    return model.rawValue();
}

QString CommitMessageGenerator::claudeCommandLine(const QString& toolPath, const AgentModel& model,
                                                  const QString& promptFile)
{
    // quoteAll() covers the whole tool call, including the model, whose custom form can be
    // arbitrary text. The pipe stays outside the quotes because the shell has to interpret it.
    return QStringLiteral("cat ") + LoginShell::quote(promptFile) + QStringLiteral(" | ")
           + LoginShell::quoteAll({toolPath, QStringLiteral("-p"), QStringLiteral("--model"),
                                   modelId(CLIProviderType::Claude, model), QStringLiteral("--output-format"),
                                   QStringLiteral("json"), QStringLiteral("--setting-sources"), QString()});
}

QString CommitMessageGenerator::codexCommandLine(const QString& toolPath, const AgentModel& model,
                                                 const QString& promptFile, const QString& answerFile)
{
    // The message comes back through the file after "-o", so standard output is discarded. The
    // redirection is added after the quoted words, or the shell would pass it on as an argument.
    // It binds to `codex` alone and leaves standard error untouched, which toolWords() needs for
    // explaining a failure.
    return QStringLiteral("cat ") + LoginShell::quote(promptFile) + QStringLiteral(" | ")
           + LoginShell::quoteAll({toolPath, QStringLiteral("exec"), QStringLiteral("--ephemeral"), QStringLiteral("--sandbox"),
                                   QStringLiteral("read-only"), QStringLiteral("--skip-git-repo-check"),
                                   QStringLiteral("--color"), QStringLiteral("never"), QStringLiteral("-m"),
                                   modelId(CLIProviderType::Codex, model), QStringLiteral("-o"), answerFile})
           + QStringLiteral(" >/dev/null");
}

QString CommitMessageGenerator::parseClaudeResult(const QByteArray& output)
{
    // Output that is not valid UTF-8 gives an empty message instead of garbled text.
    const std::optional<QString> text = Utf8Text::decode(output);
    if (!text)
        return QString();
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (document.isObject()) {
        const QJsonValue result = document.object().value(QStringLiteral("result"));
        // An output of {"result":" fix: typo "} gives "fix: typo".
        if (result.isString())
            return result.toString().trimmed();
    }
    // Reached when the output is no JSON object or has no text under "result"; the whole output
    // then counts as the message, so a plain "fix: typo" is accepted too.
    return text->trimmed();
}

Result<QString, CommitMessageError> CommitMessageGenerator::generate(CLIProviderType provider,
                                                                           const QString& toolPath,
                                                                           const AgentModel& model,
                                                                           const QString& diffSummary)
{
    // Gives each failure below the same kind and provider, so only the wording differs.
    const auto failed = [provider](const QString& text) {
        return CommitMessageError {CommitMessageError::Kind::GenerationFailed, provider, text};
    };
    // The diff may hold secrets: its files live in a folder of their own that only this user can enter,
    // made afresh, so that nothing can wait at the answer's path. It goes, with them, on every path.
    const QString privateFolder = AppPaths::privateTemporaryDirectory();
    if (privateFolder.isEmpty())
        return failed(QStringLiteral("no private temporary folder could be made. Check that the temporary folder is "
                                     "yours and writable."));
    // Qt replaces the XXXXXX with random characters and deletes the folder with its contents when
    // this object is destroyed. It must therefore outlive both the run and the reading of the
    // answer.
    QTemporaryDir folder(privateFolder + QStringLiteral("/commit_msg_XXXXXX"));
    if (!folder.isValid())
        return failed(QStringLiteral("could not make a temporary folder in %1 (%2)").arg(privateFolder, folder.errorString()));
    const bool codex = provider == CLIProviderType::Codex;
    // The files are told apart by prefix: for `codex` the prompt is "commit_msg_in_" and the
    // answer "commit_msg_out_", each followed by eight hex digits. With `claude` the answer path
    // is made up but not used.
    const QString promptFile = folder.filePath(fileName(codex ? QStringLiteral("commit_msg_in_") : QStringLiteral("commit_msg_")));
    const QString answerFile = folder.filePath(fileName(QStringLiteral("commit_msg_out_")));
    AtomicFile::Options privateFile;
    // Owner read and write only, set for the prompt file because it holds the whole diff.
    privateFile.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (const Result<void> written = AtomicFile::write(promptFile, (instruction() + diffSummary).toUtf8(), privateFile);
        !written.ok())
        return failed(QStringLiteral("could not write the prompt file: ") + written.error());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), CLIPathResolver::augmentedPATH(toolPath));
    const QString command = codex ? codexCommandLine(toolPath, model, promptFile, answerFile)
                                  : claudeCommandLine(toolPath, model, promptFile);
    // Blocks until the tool ends, is stopped or reaches the time limit. The checks that follow go
    // from the outside in: stopped, not started, timed out, then the exit code, so each failure is
    // described by its most direct cause.
    const ToolRun::Result run = m_toolRun.run(command, environment);
    if (run.stopped)
        return failed(toolName(provider) + QStringLiteral(" was stopped because Brindlow is quitting"));
    if (!run.started)
        return failed(QStringLiteral("the login shell %1 could not be started").arg(LoginShell::program()));
    // Dividing by 1000.0 keeps fractions: a limit of 1500 ms is shown as 1.5 s.
    if (run.timedOut)
        return failed(QStringLiteral("%1 did not finish within %2 s and was stopped")
                          .arg(toolName(provider))
                          .arg(QString::number(m_toolRun.timeLimit().count() / 1000.0)));
    if (run.exitCode != 0) {
        QString text = QStringLiteral("%1 exited with code %2").arg(toolName(provider)).arg(run.exitCode);
        // These words serve twice: they are shown to the user, and nextStep() searches them for
        // signs of a missing login. A failure can thus read as the exit code, the tool's last
        // lines, a blank line and the advice.
        const QString words = toolWords(codex, run);
        if (!words.isEmpty())
            text += QStringLiteral(":\n") + words;
        const QString step = nextStep(provider, words);
        if (!step.isEmpty())
            text += QStringLiteral("\n\n") + step;
        return failed(text);
    }
    // The message goes into a text field and a commit: nothing in it may act on a terminal that shows
    // the log, turn the text around, or cut it short at a NUL.
    if (!codex)
        return ToolOutputText::printable(parseClaudeResult(run.standardOutput)).trimmed();
    // Declared after `folder`, so it is destroyed first and the file is closed before the folder
    // is removed.
    QFile answer(answerFile);
    // The tool has exited with 0 by now, so a missing answer file is not treated as a failure: the
    // caller receives a success with an empty message, as it does for an answer that is not UTF-8.
    if (!answer.open(QIODevice::ReadOnly))
        return QString();
    return ToolOutputText::printable(Utf8Text::decode(answer.readAll()).value_or(QString())).trimmed();
}
