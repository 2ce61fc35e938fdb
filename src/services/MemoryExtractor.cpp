/*
 * Turns ended sessions into stored memories by running a command-line agent tool over their text.
 * A transcript is read from the line where the last successful pass ended, optionally saved to the
 * agent's database, and sent to the tool; the actions in the reply are applied and the memory
 * index is rebuilt. Terminal text takes the same route from the tool run on, but has no saved
 * position. A transcript stays claimed from reading its position until saving the new one, so two
 * runs cannot work on the same lines at once.
 */
#include "MemoryExtractor.h"

#include "AgentMemoryService.h"
#include "CLIPathResolver.h"
#include "ExtractionOffsets.h"
#include "Logger.h"
#include "MemoryDatabase.h"
#include "MemoryDatabaseManager.h"
#include "MemoryDatabaseKey.h"
#include "MemoryExtractionLog.h"
#include "MemoryExtractionPrompt.h"
#include "MemoryExtractionReply.h"
#include "MemoryTranscript.h"
#include "RawValueEnum.h"
#include "ResumeIdentifier.h"
#include "RuntimeClock.h"
#include "TranscriptLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryFile>

namespace {

const Logger kLog(QStringLiteral("MemoryExtractor"));
const QString kEmDash = QString(QChar(0x2014));

void extractionLog(const QString& message)
{
    MemoryExtractionLog::shared().log(message);
}

// Compact JSON keeps an action on one line of the log, since line feeds inside its text are
// escaped.
QString describe(const MemoryAction& action)
{
    return QString::fromUtf8(QJsonDocument(action.toJson()).toJson(QJsonDocument::Compact));
}

CLIProviderType otherProvider(CLIProviderType provider)
{
    return provider == CLIProviderType::Claude ? CLIProviderType::Codex : CLIProviderType::Claude;
}

}  // namespace

// Holds a claim on the file for the whole pass. Without it, two runs could read the same start
// line and both extract the same part of the conversation.
void MemoryExtractor::extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                                            CLIProviderType provider, const AgentModel& model)
{
    // The absolute path is the key, so a relative and an absolute spelling of one file share a
    // claim.
    const QString key = QFileInfo(jsonlPath).absoluteFilePath();
    claimTranscript(key);
    extractNewLines(jsonlPath, agentName, agent, provider, model);
    releaseTranscript(key);
}

// The saved line count decides what is read and whether it is read again. It moves on when there
// was nothing to extract, when extraction is turned off and after a successful run; a failed run
// leaves it where it was.
void MemoryExtractor::extractNewLines(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                                      CLIProviderType provider, const AgentModel& model)
{
    const QString fileName = QFileInfo(jsonlPath).fileName();
    kLog.info(QStringLiteral("[%1] Extracting memories from transcript: %2").arg(agentName, fileName));
    extractionLog(QStringLiteral("[%1] Start: transcript %2, provider %3, model %4")
                      .arg(agentName, fileName, toRaw(provider), model.rawValue()));

    const QString offsetsFile = ExtractionOffsets::filePath(agent);
    // An agent without an offsets file is read from the first line each time, and saveOffset then
    // does nothing.
    const int startLine = offsetsFile.isEmpty() ? 0 : ExtractionOffsets::read(offsetsFile, fileName);
    const auto saveOffset = [&](int count) {
        if (!offsetsFile.isEmpty())
            ExtractionOffsets::save(offsetsFile, fileName, count);
    };

    QFile file(jsonlPath);
    MemoryTranscript::Conversation conversation;
    // A file that cannot be opened leaves the conversation empty, so the pass ends in the branch
    // for no new content.
    if (file.open(QIODevice::ReadOnly))
        conversation = MemoryTranscript::parse(file.readAll(), startLine);
    else
        kLog.warning(QStringLiteral("Failed to read transcript file: ") + jsonlPath);

    if (conversation.text.isEmpty()) {
        kLog.info(QStringLiteral("[%1] No new conversation content (offset %2, total %3 lines)")
                      .arg(agentName).arg(startLine).arg(conversation.totalLines));
        extractionLog(QStringLiteral("[%1] Skipped: no new conversation content (offset %2, total %3 lines)")
                          .arg(agentName).arg(startLine).arg(conversation.totalLines));
        // Lines that held no conversation are passed as well: with a start of 40 and a total of
        // 45, 45 is saved and those five lines are not parsed again. With equal numbers nothing
        // needs writing.
        if (startLine < conversation.totalLines)
            saveOffset(conversation.totalLines);
        return;
    }
    kLog.info(QStringLiteral("[%1] Parsed transcript: %2 chars (lines %3-%4)")
                  .arg(agentName).arg(conversation.text.size()).arg(startLine).arg(conversation.totalLines));

    // Comes before the extraction and does not depend on it, so the transcript is saved even if
    // extraction is off or fails.
    if (agent.memoryDbSyncEnabled)
        saveTranscriptToDatabase(QFileInfo(jsonlPath).completeBaseName(), agentName, conversation.text, agent);
    // The position moves on with extraction off, so turning it on later covers only lines added
    // after this pass.
    if (!agent.memoryExtractionEnabled) {
        saveOffset(conversation.totalLines);
        return;
    }
    // Saved only after success. If lines from 40 to a total of 100 fail, the position stays at 40
    // and the next pass takes them again, together with whatever was added since.
    if (runExtraction(conversation.text, agentName, agent, provider, model)) {
        saveOffset(conversation.totalLines);
        return;
    }
    kLog.warning(QStringLiteral("[%1] Skipping offset update due to extraction failure %2 will retry")
                     .arg(agentName, kEmDash));
    extractionLog(QStringLiteral("WARN: [%1] Offset not advanced %2 content will be retried next time")
                      .arg(agentName, kEmDash));
}

// Keeps no position and ignores the result of the run, so a failure here is logged but not
// retried.
void MemoryExtractor::extractFromTerminalText(const QString& terminalText, const QString& agentName,
                                              const Agent& agent, CLIProviderType provider, const AgentModel& model)
{
    if (!agent.memoryExtractionEnabled) {
        kLog.info(QStringLiteral("[%1] Extraction disabled, skipping terminal text extraction").arg(agentName));
        return;
    }
    kLog.info(QStringLiteral("[%1] Fallback: extracting from terminal text (%2 chars)")
                  .arg(agentName).arg(terminalText.size()));
    extractionLog(QStringLiteral("[%1] Start: terminal text fallback (%2 chars), provider %3, model %4")
                      .arg(agentName).arg(terminalText.size()).arg(toRaw(provider), model.rawValue()));
    const QString cleaned = MemoryTranscript::stripAnsi(terminalText);
    // Measured after the escape sequences are removed, so that colour codes and cursor movements
    // do not make a nearly empty session look long enough.
    if (cleaned.size() < kMinimumTerminalTextLength) {
        kLog.info(QStringLiteral("[%1] Skipped: text too short (%2 < %3)")
                      .arg(agentName).arg(cleaned.size()).arg(kMinimumTerminalTextLength));
        extractionLog(QStringLiteral("[%1] Skipped: terminal text too short (%2 < %3 chars)")
                          .arg(agentName).arg(cleaned.size()).arg(kMinimumTerminalTextLength));
        return;
    }
    runExtraction(cleaned, agentName, agent, provider, model);
}

// Finds the file of a Claude session among the project folders that belong to the working
// directory. Without a working directory it gives nothing and logs nothing; when the search fails
// it logs the path that was expected.
std::optional<QString> MemoryExtractor::resolveTranscriptPath(const QString& claudeSessionId,
                                                              const std::optional<QString>& workingDirectory)
{
    if (!workingDirectory || workingDirectory->isEmpty())
        return std::nullopt;
    const QString fileName = claudeSessionId + QStringLiteral(".jsonl");
    // The identifier comes from the tool's output: one that is no plain identifier names no transcript.
    if (ResumeIdentifier::isValid(claudeSessionId)) {
        // The first folder that holds the file wins, so the order of the folders matters.
        for (const QString& folder : TranscriptLocator::claudeProjectFolders(*workingDirectory)) {
            const QString path = folder + QLatin1Char('/') + fileName;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    // Built only for the messages below; nothing is opened at this path.
    const QString expected = QDir::homePath() + QStringLiteral("/.claude/projects/")
        + TranscriptLocator::claudeFolderName(*workingDirectory) + QLatin1Char('/') + fileName;
    Logger(QStringLiteral("MemoryExtractor")).warning(QStringLiteral("Transcript not found: ") + expected);
    MemoryExtractionLog::shared().log(QStringLiteral("WARN: Transcript not found: ") + expected);
    return std::nullopt;
}

// Meant to be called while another thread is inside runExtraction: the queue calls it from outside
// its worker to cut the wait for the tool short.
void MemoryExtractor::stop()
{
    m_toolRun.stop();
}

// Returns whether the caller may count the conversation as done. A failed tool run or index
// rebuild gives false; a single action that cannot be applied does not.
bool MemoryExtractor::runExtraction(const QString& conversation, const QString& agentName, const Agent& agent,
                                    CLIProviderType provider, const AgentModel& model)
{
    // Logs the reason in both logs and returns false, so that each failing exit is one statement.
    const auto fail = [&agentName](const QString& description) {
        kLog.warning(QStringLiteral("[%1] LLM extraction failed: %2").arg(agentName, description));
        extractionLog(QStringLiteral("ERROR: [%1] Extraction failed: %2").arg(agentName, description));
        return false;
    };
    // The index is loaded right before the call, so the prompt lists what earlier extractions
    // stored and the tool can avoid repeating it.
    const auto reply =
        callExtractionLLM(conversation, m_memoryService.loadMemoryIndex(agent), provider, model);
    if (!reply.ok())
        return fail(reply.error());
    const QList<MemoryAction>& actions = reply.value();
    kLog.info(QStringLiteral("[%1] LLM returned %2 memory action(s)").arg(agentName).arg(actions.size()));
    extractionLog(QStringLiteral("[%1] LLM returned %2 memory action(s)").arg(agentName).arg(actions.size()));
    for (const MemoryAction& action : actions) {
        // One failed action does not hold up the rest: if the second of three fails, the first and
        // third are still applied. As the conversation may then count as done and not be read
        // again, the user is told about the loss.
        if (const std::optional<QString> error = m_memoryService.applyMemoryAction(action, agent).failure()) {
            kLog.warning(QStringLiteral("[%1] Failed to apply action: %2").arg(agentName, *error));
            m_memoryService.tell(QStringLiteral("A memory the session of %1 left was not saved: %2").arg(agentName, *error));
            extractionLog(QStringLiteral("ERROR: [%1] Failed to apply action: %2").arg(agentName, *error));
            continue;
        }
        kLog.info(QStringLiteral("[%1] Applied action: %2").arg(agentName, describe(action)));
        extractionLog(QStringLiteral("[%1] Applied: %2").arg(agentName, describe(action).left(200)));
    }
    // Done once after all the actions rather than after each, and also when there were none. On
    // failure the actions already applied stay applied, though the run as a whole counts as
    // failed.
    if (const std::optional<QString> error = m_memoryService.rebuildIndex(agent).failure()) {
        m_memoryService.tell(QStringLiteral("The memory index of %1 was not updated: %2").arg(agentName, *error));
        return fail(*error);
    }
    kLog.info(QStringLiteral("[%1] Index rebuilt successfully").arg(agentName));
    extractionLog(QStringLiteral("[%1] Done: index rebuilt").arg(agentName));
    return true;
}

// Picks a tool, builds the prompt, runs the tool and parses its output. The first step that fails
// supplies the reason returned.
Result<QList<MemoryAction>> MemoryExtractor::callExtractionLLM(const QString& conversation,
                                                               const QString& existingMemories,
                                                               CLIProviderType provider, const AgentModel& model)
{
    const std::optional<std::pair<QString, CLIProviderType>> tool = resolveExtractionCLI(provider);
    if (!tool) {
        kLog.warning(QStringLiteral("No CLI path found for extraction, skipping"));
        return Failure {QStringLiteral("No CLI binary found (claude/codex)")};
    }
    // From here on usedProvider counts, not the one asked for, since the arguments, the model
    // identifier and the output format depend on the tool that really runs. If Claude is asked for
    // and only codex is found, the command and the parsing are both those of codex.
    const auto& [cliPath, usedProvider] = *tool;
    const QString prompt = MemoryExtractionPrompt::build(conversation, existingMemories);
    kLog.info(QStringLiteral("Calling %1 extraction (prompt length: %2 chars, model: %3)")
                  .arg(toRaw(usedProvider)).arg(prompt.size()).arg(model.rawValue()));
    extractionLog(QStringLiteral("Calling %1 at %2 (model %3, prompt %4 chars)")
                      .arg(toRaw(usedProvider), cliPath, model.rawValue())
                      .arg(prompt.size()));
    const Result<QByteArray> output = executeCLIExtraction(cliPath, usedProvider, model, prompt);
    if (!output.ok())
        return output.reason();
    const QByteArray& bytes = output.value();
    kLog.info(QStringLiteral("%1 returned %2 bytes").arg(toRaw(usedProvider)).arg(bytes.size()));
    return MemoryExtractionReply::parse(bytes, usedProvider);
}

// Tries the preferred tool first and then the other one, returning the path together with the
// provider it belongs to. A fallback leaves a warning in the extraction log, so that a run with an
// unexpected tool can be explained.
std::optional<std::pair<QString, CLIProviderType>> MemoryExtractor::resolveExtractionCLI(CLIProviderType preferred)
{
    if (const std::optional<QString> path = m_cliPathResolver.resolve(preferred))
        return std::make_pair(*path, preferred);
    const CLIProviderType other = otherProvider(preferred);
    if (const std::optional<QString> path = m_cliPathResolver.resolve(other)) {
        extractionLog(QStringLiteral("WARN: %1 CLI not found %2 falling back to %3 (%4)")
                          .arg(toRaw(preferred), kEmDash, toRaw(other), *path));
        return std::make_pair(*path, other);
    }
    extractionLog(QStringLiteral("ERROR: No CLI binary found for extraction (tried %1 and %2)")
                      .arg(toRaw(preferred), toRaw(other)));
    return std::nullopt;
}

// Runs the tool over a prompt file and returns its standard output. The outcome is checked in
// order: not started, timed out, then exit code, because the exit code says something about the
// tool only once the first two are ruled out.
Result<QByteArray> MemoryExtractor::executeCLIExtraction(const QString& cliPath, CLIProviderType provider,
                                                        const AgentModel& model, const QString& prompt)
{
    // The prompt holds the conversation: a temporary file is readable by the user only, and goes when
    // the run ends.
    QTemporaryFile promptFile(QDir::tempPath() + QStringLiteral("/memory_extract_XXXXXXXX.txt"));
    // The flush matters because another process reads the file: text still in Qt's buffer would be
    // missing from the prompt.
    if (!promptFile.open() || promptFile.write(prompt.toUtf8()) < 0 || !promptFile.flush())
        return Failure {QStringLiteral("Could not write the extraction prompt to %1: %2. Check that the temporary folder "
                              "is writable.")
            .arg(QDir::tempPath(), promptFile.errorString())};
    // Closing does not delete a QTemporaryFile; its destructor does. promptFile must therefore
    // stay in scope until the run below has returned, or `cat` would find no file.
    promptFile.close();

    const QString command =
        MemoryExtractionPrompt::commandLine(provider, cliPath, model, promptFile.fileName());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes a copy of the environment, so only the tool's run sees the new PATH and the
    // application keeps its own.
    environment.insert(QStringLiteral("PATH"), CLIPathResolver::augmentedPATH(cliPath));
    extractionLog(QStringLiteral("Executing: ") + command);

    const ToolRun::Result run = m_toolRun.run(command, environment);
    if (!run.started) {
        return Failure {run.stopped ? QStringLiteral("Extraction stopped because Brindlow is quitting")
                                    : QStringLiteral("Could not start the login shell %1 for %2").arg(cliPath, toRaw(provider))};
    }
    if (run.timedOut) {
        const QString error = QStringLiteral("%1 did not finish within %2 s and was stopped")
                                  .arg(toRaw(provider))
                                  .arg(m_toolRun.timeLimit().count() / 1000.0);
        // The limit is divided as a floating-point number, so a count of 1500 is reported as 1.5 s
        // rather than 1 s.
        kLog.warning(error);
        extractionLog(QStringLiteral("ERROR: ") + error);
        return Failure {error};
    }
    if (run.exitCode != 0) {
        // Keeps the end of the error output, where a tool's final message usually stands: of 4000
        // characters the last 1000 remain. Trimming first keeps trailing blank lines from using up
        // that space.
        QString stderrText = QString::fromUtf8(run.standardError).trimmed().right(1000);
        if (stderrText.isEmpty())
            stderrText = QStringLiteral("(no stderr)");
        kLog.warning(QStringLiteral("%1 extraction failed (exit %2): %3")
                         .arg(toRaw(provider)).arg(run.exitCode).arg(stderrText));
        extractionLog(QStringLiteral("ERROR: %1 exited %2: %3").arg(toRaw(provider)).arg(run.exitCode).arg(stderrText));
        return Failure {QStringLiteral("CLI exited with code %1: %2").arg(run.exitCode).arg(stderrText)};
    }
    extractionLog(QStringLiteral("%1 exited 0, stdout %2 bytes").arg(toRaw(provider)).arg(run.standardOutput.size()));
    return run.standardOutput;
}

// Returns nothing, because a transcript that cannot be saved must not hold up the extraction; the
// caller carries on either way.
void MemoryExtractor::saveTranscriptToDatabase(const QString& sessionId, const QString& agentName,
                                               const QString& content, const Agent& agent)
{
    const QString hash = MemoryDatabaseKey::forAgent(agent);
    // Without a key there is no database to choose, so the transcript is not saved.
    if (hash.isEmpty())
        return;
    // A database that does not open has been logged by the manager.
    const auto database = m_databaseManager.database(hash);
    if (!database.ok())
        return;
    if (const Result<void, MemoryDatabaseError> saved =
            database.value()->upsertTranscript(sessionId, sessionId, agentName, content, m_databaseManager.clock().now());
        !saved.ok()) {
        kLog.warning(QStringLiteral("[%1] Failed to save transcript: %2").arg(agentName, saved.error()));
        return;
    }
    kLog.info(QStringLiteral("[%1] Saved transcript to DB (%2 chars)").arg(agentName).arg(content.size()));
}

// Blocks while another run holds the same key; runs on other transcripts go ahead. Each claim
// needs one releaseTranscript with the same key, or later runs on that file wait forever.
void MemoryExtractor::claimTranscript(const QString& key)
{
    std::unique_lock lock(m_transcriptsMutex);
    // The wait gives up the mutex while sleeping and holds it again when the check passes, so the
    // check and the insert below are one step and two waiters cannot both claim the key.
    m_transcriptReleased.wait(lock, [&] { return !m_transcriptsInUse.contains(key); });
    m_transcriptsInUse.insert(key);
}

void MemoryExtractor::releaseTranscript(const QString& key)
{
    {
        // The inner block unlocks before the notification, so a woken thread does not run straight
        // into a held mutex.
        std::lock_guard lock(m_transcriptsMutex);
        m_transcriptsInUse.remove(key);
    }
    // Waiters may be after different keys. Waking just one could pick a thread whose transcript is
    // still in use and leave the one that could go on asleep.
    m_transcriptReleased.notify_all();
}
