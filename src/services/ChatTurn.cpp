/*
 * Runs one turn of the tool, from finding the executable to reporting the outcome. start has a
 * worker run prepare, then launch starts the child through the login shell; readOutput passes its
 * bytes through the line splitter to the parser and emits advanced. An exit status alone does not
 * end the turn: the output must be drained too. Every ending goes through finish, which emits
 * ended once and schedules the object's deletion.
 */
#include "ChatTurn.h"

#include "AppPaths.h"
#include "CLIPathResolver.h"
#include "ChatCommandLine.h"
#include "ChatStreamParser.h"
#include "Logger.h"
#include "LoginShell.h"
#include "SpawnedProcess.h"

#include <QFile>
#include <QTemporaryFile>

#include <csignal>

#include <sys/wait.h>

namespace {

Logger log()
{
    return Logger(QStringLiteral("ChatTurn"));
}

constexpr qsizetype kKeptOutputTail = 16 * 1024;

// Appends `bytes` and keeps the last kKeptOutputTail bytes.
void appendTail(QByteArray& tail, const QByteArray& bytes)
{
    tail += bytes;
    // With 16,000 bytes held and 1,000 added, the oldest 616 go, leaving 16,384.
    if (tail.size() > kKeptOutputTail)
        tail.remove(0, tail.size() - kKeptOutputTail);
}

// The memory block in a file only this user can read, as a command line or an environment would show it
// to every process of the machine.
QString writeMemoryFile(const QString& memoryContext)
{
    const QString folder = AppPaths::privateTemporaryDirectory(QStringLiteral("chat"));
    if (folder.isEmpty())
        return QString();
    QTemporaryFile file(folder + QStringLiteral("/memory-XXXXXX.md"));
    // The file must outlast this object, as the child reads it later; removeMemoryFile deletes it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // Set before the write, so the memory text is never in the file under wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = memoryContext.toUtf8();
    // A partly written file is deleted, so the tool never gets half a memory block.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

}  // namespace

ChatTurn::ChatTurn(RuntimeClock& clock, ChatTurnConfig config)
    : m_clock(clock), m_config(std::move(config)), m_preparation(1, nullptr, BackgroundWorker::Leftover::LeaveIt)
{
}

ChatTurn::~ChatTurn()
{
    removeMemoryFile();
}

// Works from the given config and touches no member of the turn, as it runs on the worker.
ChatTurn::Prepared ChatTurn::prepare(const ChatTurnConfig& config)
{
    Prepared prepared;
    prepared.claudePath = config.claudePath;
    if (prepared.claudePath.isEmpty()) {
        const std::optional<QString> found = CLIPathResolver().resolve(CLIProviderType::Claude);
        if (!found) {
            prepared.error = QStringLiteral("the claude tool was not found. Install it, or set its path in Settings.");
            return prepared;
        }
        prepared.claudePath = *found;
    }
    prepared.path = CLIPathResolver::augmentedPATH(prepared.claudePath);
    if (config.memoryContext && !config.resumeId) {
        prepared.memoryFile = writeMemoryFile(*config.memoryContext);
        if (prepared.memoryFile.isEmpty())
            log().warning(QStringLiteral("The memory block could not be written to a private file; the turn runs without it"));
    }
    return prepared;
}

void ChatTurn::start()
{
    m_preparation.run([this, config = m_config]() -> BackgroundWorker::Finish {
        const Prepared prepared = prepare(config);
        return [this, prepared] { launch(prepared); };
    });
}

void ChatTurn::launch(const Prepared& prepared)
{
    // Stored before the early exits, so that finish deletes the file on those paths too.
    m_memoryFile = prepared.memoryFile;
    // stop came during the preparation. The outcome has neither a launch nor an error, so the
    // manager removes the empty reply without a message.
    if (m_stopped) {
        finish(Outcome {});
        return;
    }
    if (!prepared.error.isEmpty()) {
        Outcome outcome;
        outcome.launchError = prepared.error;
        finish(outcome);
        return;
    }
    const ChatCommandLine::Launch line =
        ChatCommandLine::build(m_config, prepared.claudePath, m_memoryFile, prepared.path);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted over the application's environment, so the turn's entries win where a name is in
    // both.
    environment.insert(line.environment);
    SpawnedChild::Launch launch;
    launch.program = LoginShell::program();
    launch.arguments = LoginShell::arguments(line.command);
    launch.environment = environment.toStringList();
    if (m_config.workingDirectory && !m_config.workingDirectory->isEmpty())
        launch.workingDirectory = *m_config.workingDirectory;

    auto* process = new SpawnedProcess(m_clock, this);
    m_process = process;
    connect(process, &SpawnedProcess::outputReady, this, &ChatTurn::readOutput);
    connect(process, &SpawnedProcess::errorOutputReady, this,
            [this, process] { appendTail(m_errorOutput, process->readAllStandardError()); });
    connect(process, &SpawnedProcess::ended, this, [this, process](int waitStatus) {
        appendTail(m_errorOutput, process->readAllStandardError());
        // A child ended by a signal gives that signal's number, so SIGTERM shows as 15 and counts
        // as a failure.
        m_exitStatus = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : WTERMSIG(waitStatus);
        readOutput();
    });
    // The prompt that is too long for the environment is written as the tool reads it, then its input
    // ends; without one the tool reads an empty input.
    const Result<void> started = process->start(launch, line.standardInput);
    if (!started.ok()) {
        Outcome outcome;
        outcome.launchError = started.error();
        finish(outcome);
    }
}

void ChatTurn::readOutput()
{
    if (!m_process || m_ended)
        return;
    bool moved = false;
    for (const QByteArray& line : m_lines.push(m_process->read(kReadPerTurn))) {
        const int objectLines = m_state.objectLines;
        // The call stands left of "||" so that each line is parsed even after `moved` is true.
        moved = ChatStreamParser::parseLine(line, m_state) || moved;
        // An unchanged count means the line was no JSON object; it is kept to explain a turn
        // without a reply.
        if (m_state.objectLines == objectLines)
            appendTail(m_unreadOutput, line + '\n');
    }
    if (moved)
        emit advanced();
    if (m_process->bytesAvailable() > 0) {
        // The rest is read from the event loop, so long output does not hold up other events. The
        // flag allows one queued read at a time, and the return below puts off the end until
        // everything is read.
        if (!m_readQueued) {
            m_readQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_readQueued = false;
                readOutput();
            }, Qt::QueuedConnection);
        }
        return;
    }
    if (m_exitStatus) {
        Outcome outcome;
        outcome.launched = true;
        outcome.status = *m_exitStatus;
        // A tail cut inside a character is read from the next whole one.
        outcome.errorText = QString::fromUtf8(m_errorOutput).trimmed();
        outcome.unreadOutput = QString::fromUtf8(m_unreadOutput).trimmed();
        finish(outcome);
    }
}

// Empties the text but leaves hasText set, so a final result does not repeat what was already
// taken.
QString ChatTurn::takeText()
{
    QString text;
    text.swap(m_state.currentText);
    return text;
}

// Does not finish the turn: a running child still ends through its ended signal, and a turn not
// yet launched is finished by launch.
void ChatTurn::stop()
{
    if (m_stopped || m_ended)
        return;
    m_stopped = true;
    if (m_process && m_process->isRunning())
        m_process->signalGroup(SIGTERM);
    // The tool read it as it started; it must not outlive the turn, whenever that ends.
    removeMemoryFile();
}

// The state is copied in here, so callers set just the launch and exit fields. deleteLater is
// needed because this runs inside the turn's own handlers.
void ChatTurn::finish(Outcome outcome)
{
    if (m_ended)
        return;
    m_ended = true;
    removeMemoryFile();
    outcome.state = m_state;
    emit ended(outcome);
    deleteLater();
}

// Clearing the name makes repeated calls harmless: stop, finish and the destructor each call this.
void ChatTurn::removeMemoryFile()
{
    if (m_memoryFile.isEmpty())
        return;
    QFile::remove(m_memoryFile);
    m_memoryFile.clear();
}
