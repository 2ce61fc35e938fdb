#pragma once

#include "BackgroundWorker.h"
#include "CLIProviderType.h"
#include "GitBranch.h"
#include "GitChangedFile.h"
#include "GitStatus.h"
#include "Result.h"
#include "RuntimeClock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CommitMessageGenerator;
class GitService;

// What git says about the single project in scope, and the git actions on it. Owned by the store, which
// refreshes it when the scope or the repository changes and installs the hooks that tie it to the rest
// of the store; lives on the GUI thread. Every git run happens on a worker; its answer is taken on the
// GUI thread only while it is the latest of its kind and the project it was asked for is still the one
// in scope.
//
// Each field has a getter, a setter and a change signal named after it. The status, which has no
// equality, is announced on every assignment; the other fields only when they change.
class GitState : public QObject {
    Q_OBJECT

public:
    // What the state needs of the store; each is called on the GUI thread except resolveTool.
    struct Hooks {
        // The single project's folder in scope now; nothing for the home or all scope.
        std::function<std::optional<QString>()> scopeFolder;
        // Reloads what a change of the working tree can change: agents, skills, the file tree.
        std::function<void()> reloadWorkingTree;
        // The path of the agent tool, or nothing; called on a worker.
        std::function<std::optional<QString>(CLIProviderType)> resolveTool;
    };
    // Whether the action succeeded, or why not.
    using Done = std::function<void(const Result<void>& outcome)>;
    // The proposed message (which may be empty), or why there is none.
    using MessageDone = std::function<void(const Result<QString>& message)>;

    explicit GitState(RuntimeClock& clock, QObject* parent = nullptr);
    ~GitState() override;
    // Stops the running git and tool processes, refuses later runs and waits for the workers; the hooks
    // are dropped, so nothing calls into the store afterwards. The store calls it before it goes.
    void shutDown();

    bool isRepository() const { return m_isRepository; }
    void setIsRepository(bool value);
    const std::optional<GitStatus>& status() const { return m_status; }
    void setStatus(const std::optional<GitStatus>& value);
    const QList<GitBranch>& branches() const { return m_branches; }
    void setBranches(const QList<GitBranch>& value);
    const QList<GitChangedFile>& changedFiles() const { return m_changedFiles; }
    void setChangedFiles(const QList<GitChangedFile>& value);
    // A commit, push or pull of this state runs.
    bool isOperationInProgress() const { return m_operationsRunning > 0; }
    // What the last push or pull that succeeded moved; announced on every assignment, as the same
    // result may come twice.
    struct Transfer {
        enum class Kind { Pushed, Pulled };
        Kind kind = Kind::Pushed;
        qint64 commits = 0;
        bool operator==(const Transfer& other) const { return kind == other.kind && commits == other.commits; }
    };
    const std::optional<Transfer>& lastTransfer() const { return m_lastTransfer; }
    void setLastTransfer(const std::optional<Transfer>& value);
    // Why the last action failed, shown until dismissed or until a commit, push or pull succeeds.
    const std::optional<Failure>& lastError() const { return m_lastError; }
    void setLastError(const std::optional<Failure>& value);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Replace the runners (tests give them short time limits).
    void setServices(std::shared_ptr<GitService> git, std::shared_ptr<CommitMessageGenerator> generator);

    // Asks git about `folder`. Without a folder (no single project in scope) it is no repository and has
    // no status or branches, at once.
    void refresh(const std::optional<QString>& folder);
    // refresh() for the scope's folder now.
    void refreshStatus();
    // refreshStatus() once a burst of reports (files a session wrote, one by one) has ended.
    void refreshStatusSoon();
    // Lists the branches while the scope's folder is a repository; otherwise keeps the list.
    void refreshBranches();
    // Lists the changed files while the scope's folder is a repository; otherwise empties the list.
    void refreshChangedFiles();

    // The branch actions. Without a project in scope they succeed without running git. On success the
    // working tree and the status are reloaded; on failure nothing is.
    void switchBranch(const QString& name, Done done);
    void createBranch(const QString& name, Done done);
    // Creates `localName` tracking `remoteBranch` (for example origin/feature) and switches to it.
    void checkoutRemoteBranch(const QString& remoteBranch, const QString& localName, Done done);
    // Commit (stages everything first), push, pull. Without a project in scope they succeed without
    // running git. Success clears the last error and reloads what the action changed.
    void commitAll(const QString& message, Done done);
    void push(Done done);
    void pull(Done done);
    // Asks the tool chosen in the settings for a commit message for the uncommitted changes. Fails at
    // once without a project in scope, and before running git when the tool is not found.
    void generateCommitMessage(MessageDone done);

    // Whether a burst of changes inside the repository's .git entry that ended `quietFor` ago came from
    // an action of this state (running, or just ended), which reloads by itself.
    bool changedByOwnAction(std::chrono::milliseconds quietFor) const;

signals:
    void isRepositoryChanged();
    void statusChanged();
    void branchesChanged();
    void changedFilesChanged();
    void isOperationInProgressChanged();
    void lastErrorChanged();
    void lastTransferChanged();

private:
    // Runs `work` on a worker and hands its result to `then` on the GUI thread, unless this is gone.
    template <typename Value>
    void inBackground(std::function<Value()> work, std::function<void(const Value&)> then);
    void runAction(const QString& folder, std::function<Result<void>(GitService&)> action,
                   std::function<void()> afterSuccess, Done done);
    void runBranchAction(std::function<Result<void>(GitService&, const QString&)> action, Done done);
    void runRepositoryAction(std::function<Result<void>(GitService&, const QString&)> action,
                             std::function<void()> afterSuccess, Done done);
    // push() and pull(): the action, then the status and what moved.
    void runTransfer(Transfer::Kind kind, std::function<Result<void>(GitService&, const QString&, qint64& moved)> action,
                     std::function<void()> afterSuccess, Done done);
    std::optional<QString> scopeFolder() const;
    bool isScopeFolder(const QString& folder) const { return scopeFolder() == folder; }
    void reloadWorkingTree();

    RuntimeClock& m_clock;
    Hooks m_hooks;
    bool m_isRepository {false};
    std::optional<GitStatus> m_status;
    QList<GitBranch> m_branches;
    QList<GitChangedFile> m_changedFiles;
    int m_operationsRunning = 0;
    std::optional<Failure> m_lastError;
    std::optional<Transfer> m_lastTransfer;
    std::unique_ptr<RuntimeTimer> m_refreshSoon;
    // Which of the refreshes of each kind started so far may still assign its answer.
    NewestRequest m_refreshes;
    NewestRequest m_branchLists;
    NewestRequest m_changedFileLists;
    // Actions that change the repository: how many run, and when the last one ended.
    int m_actionsRunning = 0;
    std::optional<RuntimeClock::Instant> m_lastActionEnd;
    std::shared_ptr<GitService> m_git;
    std::shared_ptr<CommitMessageGenerator> m_generator;
    // Declared last: destroyed (and waited for) first, while everything its tasks use is still there.
    BackgroundWorker m_workers;
};
