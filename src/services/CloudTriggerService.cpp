/*
 * Carries out trigger operations by running the `claude` tool once for each. A public method hands
 * a job to start(), which runs it on a worker; the job builds an instruction, execute() writes it
 * to a file, runs the tool and extracts the reply text, and the outcome travels back to the
 * caller's `done`. Jobs share the path resolver and the `ToolRun`, and they hold a plain `this`,
 * which is why the destructor must wait for them.
 */
#include "CloudTriggerService.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "CLIPathResolver.h"
#include "CloudTriggerInstruction.h"
#include "CloudTriggerReply.h"
#include "CloudToolFailure.h"
#include "LoginShell.h"
#include "Logger.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

namespace {

const Logger kLog(QStringLiteral("CloudTriggerService"));

// The instruction file of one run; removed when the run is over, however it ends.
class InstructionFile {
public:
    InstructionFile() = default;
    ~InstructionFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    // Two copies would own the same path, and the first one destroyed would delete the file while
    // the other still needed it.
    InstructionFile(const InstructionFile&) = delete;
    InstructionFile& operator=(const InstructionFile&) = delete;

    // Writes `instruction` to a new file readable by this user only.
    Result<void> write(const QString& instruction)
    {
        const QString folder = AppPaths::privateTemporaryDirectory();
        if (folder.isEmpty())
            return Failure(QStringLiteral("Could not write the cloud-trigger instruction: there is no private temporary "
                                          "folder. Check that $XDG_RUNTIME_DIR or $TMPDIR is a folder of your own."));
        // The token is the first eight hex digits of a random UUID, so overlapping operations get
        // different names. createNew() is used rather than a plain write, and its failure ends the
        // operation.
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
        const QString path = QDir(folder).filePath(QStringLiteral("cloud_trigger_%1.txt").arg(token));
        AtomicFile::Options options;
        options.createParentDirectories = false;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (const auto created = AtomicFile::createNew(path, instruction.toUtf8(), options); !created.ok())
            return Failure(QStringLiteral("Could not write the cloud-trigger instruction to %1: %2").arg(folder, created.error()));
        // Set only after the file was created, so the destructor never removes a file that this
        // object did not make.
        m_path = path;
        return {};
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace

CloudTriggerService::CloudTriggerService(CLIPathResolver& claudePathResolver, std::chrono::milliseconds timeLimit)
    : m_claudePathResolver(claudePathResolver), m_toolRun(timeLimit), m_workers(QThread::idealThreadCount())
{
}

CloudTriggerService::~CloudTriggerService()
{
    // The order matters: stopping first ends the running tools, so the wait does not last until
    // their time limit. The wait must finish before the members go, because the jobs use
    // `m_toolRun` and the resolver through `this`.
    m_toolRun.stop();
    m_workers.waitForWork();
}

void CloudTriggerService::stop()
{
    // Does not wait for the workers. Their jobs go on to execute(), which sees `run.stopped` and
    // reports the request as stopped.
    m_toolRun.stop();
}

QString CloudTriggerService::commandLine(const QString& claudePath, const QString& instructionFile)
{
    // The instruction reaches the tool on standard input, so only the two paths need shell
    // quoting. A shell by default reports the status of the last command in a pipeline, so the
    // exit code seen by execute() is that of `claude`, not of `cat`.
    return QStringLiteral("cat ") + LoginShell::quote(instructionFile) + QStringLiteral(" | ")
        + LoginShell::quote(claudePath)
        + QStringLiteral(" -p --tools RemoteTrigger --output-format json --setting-sources '' --model haiku");
}

// The outer function runs `work` on a worker and the closure it returns delivers the outcome
// through `done`. Callers name T explicitly, since it cannot be deduced from a lambda passed as a
// std::function.
template <typename T>
void CloudTriggerService::start(std::function<Outcome<T>()> work, QObject* context, Done<T> done)
{
    m_workers.runFor(context, [work = std::move(work), done = std::move(done)]() -> BackgroundWorker::Finish {
        Outcome<T> outcome = work();
        return [done, outcome = std::move(outcome)] { done(outcome); };
    });
}

CloudTriggerService::Outcome<QString> CloudTriggerService::executeBuilt(const Outcome<QString>& instruction)
{
    // A refused instruction ends here, before the tool is looked up or a file is written.
    if (!instruction.ok())
        return instruction.reason();
    return execute(instruction.value());
}

CloudTriggerService::Outcome<QString> CloudTriggerService::execute(const QString& instruction)
{
    const std::optional<QString> claudePath = m_claudePathResolver.resolve(CLIProviderType::Claude);
    if (!claudePath)
        return CloudTriggerError::claudeNotFound();

    // Must stay in scope until the run is over: `cat` reads the file during the run, and the
    // destructor deletes it on each return below.
    InstructionFile file;
    if (const Result<void> written = file.write(instruction); !written.ok())
        return CloudTriggerError {CloudTriggerError::Kind::System, written.error()};

    // The PATH is changed in a copy made for this run; the application's own environment stays as
    // it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), CLIPathResolver::augmentedPATH(*claudePath));
    const ToolRun::Result run = m_toolRun.run(commandLine(*claudePath, file.path()), environment);
    // Tested before the other flags, so a run ended by stop() is reported as a shutdown whatever
    // they hold.
    if (run.stopped)
        return CloudTriggerError {CloudTriggerError::Kind::System,
                                  QStringLiteral("The cloud-trigger request was stopped because Brindlow is quitting.")};
    if (!run.started)
        return CloudTriggerError {CloudTriggerError::Kind::System,
                                  QStringLiteral("Could not start the login shell %1 to run claude. Check the SHELL "
                                                 "setting of your account.")
                                      .arg(LoginShell::program())};
    // Has to come before the exit code check, so that a run cut off by the time limit is explained
    // as such and not as an ordinary failure of the tool.
    if (run.timedOut) {
        kLog.warning(QStringLiteral("claude did not finish within %1 s and was stopped")
                         .arg(m_toolRun.timeLimit().count() / 1000.0));
        // The stop counts as the terminating signal's status, as a stopped shell would report it.
        CloudTriggerError error = CloudTriggerError::exitStatus(15);
        error.message += QStringLiteral("\nclaude did not answer within %1 s and was stopped. Check the network "
                                        "connection, then try again.")
                             .arg(m_toolRun.timeLimit().count() / 1000);
        return error;
    }
    if (run.exitCode != 0) {
        kLog.warning(QStringLiteral("claude -p exited with code %1").arg(run.exitCode));
        CloudTriggerError error = CloudTriggerError::exitStatus(run.exitCode);
        error.message = CloudToolFailure::describe(error.message, run.standardOutput, run.standardError);
        return error;
    }
    // An exit code of 0 does not prove a usable answer. When the envelope cannot be read, the
    // error keeps its kind and only its message is rebuilt, from both output streams.
    Outcome<QString> reply = CloudTriggerReply::resultText(run.standardOutput);
    if (reply.ok())
        return reply;
    CloudTriggerError error = reply.reason();
    error.message = CloudToolFailure::describe(error.message, run.standardOutput, run.standardError);
    return error;
}

void CloudTriggerService::listTriggers(QObject* context, Done<QList<CloudTrigger>> done)
{
    // Goes straight to execute(), because the list instruction is plain text that cannot be
    // refused.
    start<QList<CloudTrigger>>(
        [this]() -> Outcome<QList<CloudTrigger>> {
            const Outcome<QString> result = execute(CloudTriggerInstruction::list());
            if (!result.ok())
                return result.reason();
            if (std::optional<QList<CloudTrigger>> triggers = CloudTriggerReply::triggerList(result.value()))
                return std::move(*triggers);
            return CloudTriggerError::unreadableList();
        },
        context, std::move(done));
}

void CloudTriggerService::createTrigger(const CloudTriggerCreateRequest& request, QObject* context,
                                        Done<CloudTrigger> done)
{
    // The request is captured by value: the job runs later on another thread, when the caller's
    // reference may no longer be valid.
    start<CloudTrigger>(
        [this, request]() -> Outcome<CloudTrigger> {
            const Outcome<QString> result = executeBuilt(CloudTriggerInstruction::create(request));
            if (!result.ok())
                return result.reason();
            // Unlike updateTrigger(), a reply without a trigger is an error here, because the
            // caller is promised the created one.
            if (std::optional<CloudTrigger> created = CloudTriggerReply::trigger(result.value()))
                return std::move(*created);
            return CloudTriggerError::unreadableCreatedTrigger();
        },
        context, std::move(done));
}

void CloudTriggerService::updateTrigger(const CloudTrigger& trigger, QObject* context,
                                        Done<std::optional<CloudTrigger>> done)
{
    start<std::optional<CloudTrigger>>(
        [this, trigger]() -> Outcome<std::optional<CloudTrigger>> {
            const Outcome<QString> result = executeBuilt(CloudTriggerInstruction::update(trigger));
            if (!result.ok())
                return result.reason();
            // The optional is passed on as it is, so an empty one arrives in `done` as a success
            // without a trigger.
            return CloudTriggerReply::trigger(result.value());
        },
        context, std::move(done));
}

void CloudTriggerService::runTrigger(const QString& triggerId, QObject* context, Done<std::monostate> done)
{
    // `std::monostate` stands for a success that carries no data; only a failed run gives an
    // error.
    start<std::monostate>(
        [this, triggerId]() -> Outcome<std::monostate> {
            const Outcome<QString> result = executeBuilt(CloudTriggerInstruction::run(triggerId));
            if (!result.ok())
                return result.reason();
            return std::monostate {};
        },
        context, std::move(done));
}

void CloudTriggerService::toggleEnabled(const CloudTrigger& trigger, QObject* context, Done<std::monostate> done)
{
    start<std::monostate>(
        [this, trigger]() -> Outcome<std::monostate> {
            // The new state comes from the captured copy, not from the service. Two calls with the
            // same copy, say with `enabled` true, both ask for false and do not cancel out.
            const Outcome<QString> result = executeBuilt(CloudTriggerInstruction::toggle(trigger));
            if (!result.ok())
                return result.reason();
            return std::monostate {};
        },
        context, std::move(done));
}
