/*
 * Runs git work on background workers and keeps the latest answers as observable state on the GUI
 * thread. A refresh takes a ticket, captures the scope's folder and the git service, and assigns
 * its result only if both ticket and folder still hold. Branch actions go straight to runAction,
 * while commit, push and pull pass through runRepositoryAction first, which adds the progress
 * count and the clearing of the last error. Both read the folder once at the start, so an action
 * finishes on the project it was asked for even if the scope moves on. Reloads after an action are
 * started from its success callback, before the caller's `done` runs.
 */
#include "GitState.h"

#include "AgentModel.h"
#include "CommitMessageGenerator.h"
#include "GitService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "StoreField.h"

#include <QPointer>

namespace {

// The defaults are the answer for a folder git gives no snapshot of: no repository and no status.
struct GitRefreshResult {
    bool isRepository = false;
    std::optional<GitStatus> status;
};

// A change inside .git reaches the watcher a moment after the action that made it has ended.
constexpr std::chrono::milliseconds kOwnChangeMargin {1500};

// At most this many git and tool runs at once: a hung remote must not hold every worker.
constexpr int kWorkerCount = 4;

// A session reports its writes one file at a time: the status is read once they pause this long.
constexpr std::chrono::milliseconds kReportedWritesQuiet {300};

// Turns the git service's GitError into the failure type of a plain Result<void>, so that every
// action can share one signature and one `done` callback.
Result<void> describe(const Result<void, GitError>& outcome)
{
    if (outcome.ok())
        return {};
    return failureOf(outcome.reason());
}

}  // namespace

// The clock is held by reference and must outlive the state. The timer's callback looks up the
// scope's folder when it fires, so a scope change during the pause refreshes the new project.
GitState::GitState(RuntimeClock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_git(std::make_shared<GitService>()),
      m_generator(std::make_shared<CommitMessageGenerator>()),
      m_workers(kWorkerCount)
{
    m_refreshSoon = m_clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { refreshStatus(); });
}

GitState::~GitState()
{
    shutDown();
}

// The processes are stopped before the wait, otherwise the wait would last as long as the slowest
// git or tool run. With the hooks gone scopeFolder() is empty and matches no folder, so a result
// that still arrives is not assigned and triggers no reload. The destructor calls this again,
// after the store may already have done so.
void GitState::shutDown()
{
    m_git->stop();
    m_generator->stop();
    m_hooks = {};
    m_workers.waitForWork();
}

// Tasks already started hold their own shared pointer to the old services and finish with them;
// only later runs use the new ones.
void GitState::setServices(std::shared_ptr<GitService> git, std::shared_ptr<CommitMessageGenerator> generator)
{
    m_git = std::move(git);
    m_generator = std::move(generator);
}

void GitState::setIsRepository(bool value)
{
    StoreField::assignIfChanged(*this, m_isRepository, value, &GitState::isRepositoryChanged);
}

void GitState::setStatus(const std::optional<GitStatus>& value)
{
    StoreField::assignAndNotify(*this, m_status, value, &GitState::statusChanged);
}

void GitState::setBranches(const QList<GitBranch>& value)
{
    StoreField::assignIfChanged(*this, m_branches, value, &GitState::branchesChanged);
}

void GitState::setChangedFiles(const QList<GitChangedFile>& value)
{
    StoreField::assignIfChanged(*this, m_changedFiles, value, &GitState::changedFilesChanged);
}

void GitState::setLastError(const std::optional<Failure>& value)
{
    StoreField::assignIfChanged(*this, m_lastError, value, &GitState::lastErrorChanged);
}

void GitState::setLastTransfer(const std::optional<Transfer>& value)
{
    StoreField::assignAndNotify(*this, m_lastTransfer, value, &GitState::lastTransferChanged);
}

// Each call starts the pause over: reports at 0, 200 and 400 ms lead to one refresh at about 700
// ms.
void GitState::refreshStatusSoon()
{
    m_refreshSoon->start(kReportedWritesQuiet);
}

// `work` runs off the GUI thread, so it must use captured copies and never the state's members.
// Its result is moved into the returned closure, which then runs `then` on the GUI thread, where
// members may be touched.
template <typename Value>
void GitState::inBackground(std::function<Value()> work, std::function<void(const Value&)> then)
{
    m_workers.run([work = std::move(work), then = std::move(then)]() -> BackgroundWorker::Finish {
        Value result = work();
        return [then, result = std::move(result)] { then(result); };
    });
}

// A missing hook counts as no project in scope, which is the case before setHooks and after
// shutDown.
std::optional<QString> GitState::scopeFolder() const
{
    return m_hooks.scopeFolder ? m_hooks.scopeFolder() : std::nullopt;
}

void GitState::refreshStatus()
{
    refresh(scopeFolder());
}

void GitState::reloadWorkingTree()
{
    if (m_hooks.reloadWorkingTree)
        m_hooks.reloadWorkingTree();
}

void GitState::refresh(const std::optional<QString>& folder)
{
    // Taken before the folder check, so that a call without a folder also outdates a refresh still
    // running; its late answer would otherwise refill the state cleared below.
    const NewestRequest::Ticket request = m_refreshes.next();
    if (!folder) {
        setIsRepository(false);
        setStatus(std::nullopt);
        setBranches({});
        return;
    }
    inBackground<GitRefreshResult>(
        [git = m_git, folder = *folder] {
            GitRefreshResult result;
            if (const std::optional<GitService::Snapshot> snapshot = git->snapshot(folder)) {
                result.isRepository = true;
                result.status = snapshot->status;
            }
            return result;
        },
        [this, request, folder = *folder](const GitRefreshResult& result) {
            // The ticket alone is not enough: the scope can change before a new refresh is
            // started, and the old project's answer would still be the newest.
            if (!m_refreshes.isNewest(request) || !isScopeFolder(folder))
                return;
            // Set before the status, so that whoever reacts to statusChanged already reads the
            // matching repository flag.
            setIsRepository(result.isRepository);
            setStatus(result.status);
            if (!result.isRepository)
                setBranches({});
        });
}

void GitState::refreshBranches()
{
    const std::optional<QString> folder = scopeFolder();
    // The flag is the answer of the last refresh, so nothing is listed until one has found a
    // repository.
    if (!folder || !m_isRepository)
        return;
    const NewestRequest::Ticket request = m_branchLists.next();
    inBackground<QList<GitBranch>>([git = m_git, folder = *folder] { return git->listBranches(folder); },
                                   [this, request, folder = *folder](const QList<GitBranch>& branches) {
                                       if (m_branchLists.isNewest(request) && isScopeFolder(folder))
                                           setBranches(branches);
                                   });
}

void GitState::refreshChangedFiles()
{
    // Taken ahead of the guard because the early return assigns too: a listing still running must
    // not replace the emptied list.
    const NewestRequest::Ticket request = m_changedFileLists.next();
    const std::optional<QString> folder = scopeFolder();
    if (!folder || !m_isRepository) {
        setChangedFiles({});
        return;
    }
    inBackground<QList<GitChangedFile>>([git = m_git, folder = *folder] { return git->changedFiles(folder); },
                                        [this, request, folder = *folder](const QList<GitChangedFile>& files) {
                                            if (m_changedFileLists.isNewest(request) && isScopeFolder(folder))
                                                setChangedFiles(files);
                                        });
}

// The shared end of all repository-changing actions. `afterSuccess` needs success and an unchanged
// scope, whereas `done` is told the outcome in either case, so a caller waiting on it is not left
// hanging by a project switch.
void GitState::runAction(const QString& folder, std::function<Result<void>(GitService&)> action,
                         std::function<void()> afterSuccess, Done done)
{
    // Counted from the request on, so an action still waiting for a free worker already counts as
    // running.
    ++m_actionsRunning;
    inBackground<Result<void>>(
        [git = m_git, action = std::move(action)] { return action(*git); },
        [this, folder, afterSuccess = std::move(afterSuccess), done = std::move(done)](const Result<void>& outcome) {
            --m_actionsRunning;
            m_lastActionEnd = m_clock.monotonicNow();
            // A result for a project no longer in scope changes nothing here: the new scope was loaded afresh.
            if (outcome.ok() && isScopeFolder(folder))
                afterSuccess();
            if (done)
                done(outcome);
        });
}

// Without a folder `done` is called before this returns, so callers must be ready for an immediate
// answer.
void GitState::runBranchAction(std::function<Result<void>(GitService&, const QString&)> action, Done done)
{
    const std::optional<QString> folder = scopeFolder();
    if (!folder) {
        if (done)
            done({});
        return;
    }
    runAction(*folder, [action = std::move(action), folder = *folder](GitService& git) { return action(git, folder); },
              [this] {
                  reloadWorkingTree();
                  refreshStatus();
              },
              std::move(done));
}

void GitState::switchBranch(const QString& name, Done done)
{
    runBranchAction([name](GitService& git, const QString& folder) { return describe(git.switchBranch(name, folder)); },
                    std::move(done));
}

void GitState::createBranch(const QString& name, Done done)
{
    runBranchAction([name](GitService& git, const QString& folder) { return describe(git.createBranch(name, folder)); },
                    std::move(done));
}

void GitState::checkoutRemoteBranch(const QString& remoteBranch, const QString& localName, Done done)
{
    runBranchAction(
        [remoteBranch, localName](GitService& git, const QString& folder) {
            return describe(git.checkoutRemoteBranch(remoteBranch, localName, folder));
        },
        std::move(done));
}

// Failures are passed to `done`; the last error is only cleared here. The progress count is
// lowered in the wrapped `done` rather than in the success callback, because that one is skipped
// on failure or after a scope change and the count would stay raised.
void GitState::runRepositoryAction(std::function<Result<void>(GitService&, const QString&)> action,
                                   std::function<void()> afterSuccess, Done done)
{
    const std::optional<QString> folder = scopeFolder();
    if (!folder) {
        if (done)
            done({});
        return;
    }
    // Only the steps from 0 to 1 and back to 0 are announced: with a push started during a commit
    // the count goes 1, 2, 1, 0 and the signal comes twice. The count has already changed when the
    // signal is sent, so listeners read the new value.
    if (m_operationsRunning++ == 0)
        emit isOperationInProgressChanged();
    runAction(*folder, [action = std::move(action), folder = *folder](GitService& git) { return action(git, folder); },
              [this, afterSuccess = std::move(afterSuccess)] {
                  setLastError(std::nullopt);
                  afterSuccess();
              },
              [this, done = std::move(done), folder = *folder](const Result<void>& outcome) {
                  if (--m_operationsRunning == 0)
                      emit isOperationInProgressChanged();
                  // A failure may come from a status that was out of date: show the one git has now.
                  if (!outcome.ok() && isScopeFolder(folder))
                      refreshStatus();
                  if (done)
                      done(outcome);
              });
}

void GitState::runTransfer(Transfer::Kind kind,
                           std::function<Result<void>(GitService&, const QString&, qint64& moved)> action,
                           std::function<void()> afterSuccess, Done done)
{
    // Written on the worker before its result is handed over, read on the GUI thread after.
    auto moved = std::make_shared<qint64>(0);
    runRepositoryAction([action = std::move(action), moved](GitService& git, const QString& folder) {
                            return action(git, folder, *moved);
                        },
                        [this, kind, moved, afterSuccess = std::move(afterSuccess)] {
                            afterSuccess();
                            setLastTransfer(Transfer {kind, *moved});
                        },
                        std::move(done));
}

void GitState::commitAll(const QString& message, Done done)
{
    runRepositoryAction(
        [message](GitService& git, const QString& folder) { return describe(git.commitAll(message, folder)); },
        [this] {
            refreshStatus();
            refreshChangedFiles();
            reloadWorkingTree();
        },
        std::move(done));
}

void GitState::push(Done done)
{
    runTransfer(
        Transfer::Kind::Pushed,
        [](GitService& git, const QString& folder, qint64& moved) {
            // The branch is the one checked out now, not the one a status read earlier showed; on a
            // detached HEAD no upstream can be set up.
            const std::optional<QString> branch = git.currentBranch(folder);
            // Counted before the push, since afterwards the commits are no longer unpushed.
            moved = git.unpushedCommits(folder);
            return describe(git.push(folder, branch));
        },
        [this] { refreshStatus(); }, std::move(done));
}

void GitState::pull(Done done)
{
    runTransfer(
        Transfer::Kind::Pulled,
        [](GitService& git, const QString& folder, qint64& moved) {
            // The commit before the pull is the mark the new ones are counted from, so it has to
            // be read first.
            const std::optional<QString> before = git.headCommit(folder);
            const Result<void> pulled = describe(git.pull(folder));
            if (pulled.ok())
                moved = git.commitsSince(folder, before);
            return pulled;
        },
        [this] {
            refreshStatus();
            reloadWorkingTree();
        },
        std::move(done));
}

// The settings are read here on the GUI thread and handed to the worker as values. This bypasses
// runAction, as it changes nothing in the repository: it neither shows as an operation in progress
// nor counts as an own change. `done` is called unchecked and must not be empty.
void GitState::generateCommitMessage(MessageDone done)
{
    const std::optional<QString> folder = scopeFolder();
    if (!folder) {
        // The provider setting has not been read at this point, so the provider in this error says
        // nothing about the user's choice.
        done(failureOf(CommitMessageError {CommitMessageError::Kind::NoProject, CLIProviderType::Claude, {}}));
        return;
    }
    // Any value other than "codex", an unset one included, selects Claude.
    const CLIProviderType provider = Settings::shared().value(SharedSettingKeys::commitMessageProvider) == QLatin1String("codex")
                                         ? CLIProviderType::Codex
                                         : CLIProviderType::Claude;
    const AgentModel model = AgentModel::from(Settings::shared().value(
        provider == CLIProviderType::Codex ? SharedSettingKeys::commitMessageCodexModel : SharedSettingKeys::commitMessageClaudeModel));
    inBackground<Result<QString>>(
        [git = m_git, generator = m_generator, resolve = m_hooks.resolveTool, provider, model,
         folder = *folder]() -> Result<QString> {
            const std::optional<QString> tool = resolve ? resolve(provider) : std::nullopt;
            if (!tool)
                return failureOf(CommitMessageError {CommitMessageError::Kind::CliNotFound, provider, {}});
            const QString summary = git->diffSummary(folder, CommitMessageGenerator::kDiffCharacterLimit);
            const auto message = generator->generate(provider, *tool, model, summary);
            if (!message.ok())
                return failureOf(message.reason());
            return message.value();
        },
        std::move(done));
}

// True when the burst ended no later than 1500 ms after the last action did. With `quietFor` 500
// ms and the clock at 10000 ms, the burst ended at 9500: an action that ended at 8200 covers it
// (up to 9700), one that ended at 7900 does not (up to 9400). Before any action has ended or is
// running, the answer is false.
bool GitState::changedByOwnAction(std::chrono::milliseconds quietFor) const
{
    if (m_actionsRunning > 0)
        return true;
    return m_lastActionEnd && m_clock.monotonicNow() - quietFor <= *m_lastActionEnd + kOwnChangeMargin;
}
