#pragma once

#include "GitBranch.h"
#include "GitChangedFile.h"
#include "GitError.h"
#include "GitStatus.h"
#include "ToolRun.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The one place Brindlow talks to git: `git` started directly (no shell) in a project folder, one
// process per step, with the login shell's PATH. No run can hang or wait for the user: input is
// /dev/null, git and ssh may not prompt, and a run that outlives the time limit is stopped with its
// whole process group. Every call blocks until git ends: call it off the GUI thread. Holds no state
// between calls; stop() ends the running git processes and refuses every later run (at quit).
//
// What only reads (the repository test, the status, the branches, the summary for a commit message)
// starts no program that the repository's own config names: no fsmonitor, no hooks, no external diff
// or text conversion, and the repository's filter drivers without their commands. A folder the user
// merely selects may come from anywhere. The user's own switch, commit, push and pull run git as it
// is configured, hooks included. Branch names are passed so that git can only read them as names.
class GitService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::minutes(2);
    // `git diff HEAD` is read no further than this many bytes per character of the summary's limit.
    static constexpr qint64 kDiffBytesPerCharacter = 8;

    explicit GitService(std::chrono::milliseconds timeLimit = kDefaultTimeLimit) : m_toolRun(timeLimit) {}
    GitService(const GitService&) = delete;
    GitService& operator=(const GitService&) = delete;

    // How a run's environment is set up.
    enum class RunKind {
        // The user reads the output: git speaks the user's language.
        Action,
        // The output is parsed: git speaks English (LC_ALL=C).
        Query,
        // A parsed read that runs while the user may work in a terminal: it never takes index.lock and
        // never rewrites the index (GIT_OPTIONAL_LOCKS=0).
        BackgroundQuery,
    };

    struct RunResult {
        // Standard output and standard error in the order written, decoded lossily from UTF-8.
        QString output;
        // -1 when git could not start, was stopped or ran out of time (the output then says which).
        int exitStatus = -1;
        bool outputLimitReached = false;
    };

    RunResult run(const QStringList& arguments, const QString& folder, RunKind kind, qint64 outputLimit = 0);
    // A run that only reads: run() of `arguments` behind the options that keep the repository's config
    // from starting programs (see readOnlyOptions()), asked afresh of `folder`'s config.
    RunResult read(const QStringList& arguments, const QString& folder, qint64 outputLimit = 0);

    bool isGitRepository(const QString& folder);

    // What one `git status` says: the status and the changed files, in git's order.
    struct Snapshot {
        GitStatus status;
        QList<GitChangedFile> changedFiles;
    };
    // None when the folder is not a git work tree (or git fails).
    std::optional<Snapshot> snapshot(const QString& folder);
    // Empty when git fails.
    QList<GitChangedFile> changedFiles(const QString& folder);
    // Newest commit first, local and remote mixed; a remote's HEAD pointer is left out. Empty when git fails.
    QList<GitBranch> listBranches(const QString& folder);

    // Each fails with git's trimmed output.
    Result<void, GitError> switchBranch(const QString& name, const QString& folder);
    Result<void, GitError> createBranch(const QString& name, const QString& folder);
    // Creates `localName` tracking `remoteBranch` (for example origin/feature) and switches to it.
    Result<void, GitError> checkoutRemoteBranch(const QString& remoteBranch, const QString& localName,
                                                const QString& folder);
    // Stages everything, then commits; a failed staging commits nothing.
    Result<void, GitError> commitAll(const QString& message, const QString& folder);
    // Pushes; when git says the branch has no upstream and `branch` is given, pushes once more to
    // origin, setting the upstream.
    Result<void, GitError> push(const QString& folder, const std::optional<QString>& branch);
    Result<void, GitError> pull(const QString& folder);

    // The branch checked out now; none on a detached HEAD or when git fails.
    std::optional<QString> currentBranch(const QString& folder);
    // The commits on HEAD that no remote branch known here has: what a push sends.
    qint64 unpushedCommits(const QString& folder);
    // The commit HEAD names; none before the first commit or when git fails.
    std::optional<QString> headCommit(const QString& folder);
    // The commits HEAD has that `commit` does not (all of HEAD's without one); 0 when git fails.
    qint64 commitsSince(const QString& folder, const std::optional<QString>& commit);

    // The changes for a commit message: the changed files' statistics, the untracked files and the diff
    // against HEAD, cut after `maxCharacters` user-perceived characters (and "\n... (truncated)").
    // Git's complaints (no commits yet, not a repository) become part of the text.
    QString diffSummary(const QString& folder, int maxCharacters);

    void stop() { m_toolRun.stop(); }

    // The argument lists of the branch actions: a branch name that looks like an option (`--orphan=x`,
    // `-fd`) is still read as a name.
    static QStringList switchArguments(const QString& name);
    static QStringList createArguments(const QString& name);
    static QStringList trackArguments(const QString& remoteBranch, const QString& localName);
    static QStringList pushUpstreamArguments(const QString& branch);

    // The environment of a run of `kind` on top of `base`, with `path` as PATH.
    static QProcessEnvironment environment(const QProcessEnvironment& base, const QString& path, RunKind kind);
    // Parses `git status --porcelain=v1 -b -z`. A path in `blockOnlyChanges` changed in the work tree by
    // nothing but this app's temporary block (see TemporaryAgentsMd): that change is not listed.
    static Snapshot parseStatus(const QByteArray& porcelain, const QSet<QByteArray>& blockOnlyChanges = {});
    // The options put before the command of a run that only reads: fsmonitor off, hooks nowhere, and
    // each of `filterDrivers` without its clean, smudge and process commands and not required.
    static QStringList readOnlyOptions(const QStringList& filterDrivers);
    // The filter drivers defined in the repository's own config (its local and work tree files, and
    // what they include), from `git config -z --show-scope --get-regexp`. The user's global and system
    // drivers are the user's own choice and are kept.
    static QStringList repositoryFilterDrivers(const QByteArray& configListing);
    // Parses the lines of the branch listing this service asks for (see listBranches()).
    static QList<GitBranch> parseBranches(const QString& listing);
    // The first `maxCharacters` grapheme clusters of `text`, with the truncation mark when cut or when
    // `cutEarlier` says the text itself was already cut short.
    static QString limitDiff(const QString& text, int maxCharacters, bool cutEarlier);

private:
    RunResult run(ToolRun::Invocation invocation);
    ToolRun::Invocation invocation(const QStringList& arguments, const QString& folder, RunKind kind) const;
    // The trimmed output of a read about refs and commits, which touches no file of the work tree; none
    // when git fails or says nothing.
    std::optional<QString> refAnswer(const QStringList& arguments, const QString& folder);
    // readOnlyOptions() for the filter drivers `folder`'s repository config defines now.
    QStringList readOnlyOptionsFor(const QString& folder);
    // The paths (relative to the top of the work tree) among `changed` whose change in the work tree
    // is only this app's temporary block.
    QSet<QByteArray> blockOnlyChanges(const QString& folder, const QStringList& options, const QByteArray& porcelain);
    // Puts the project's own text of each AGENTS.md that holds this app's block into the index in place
    // of what `add -A` staged.
    Result<void, GitError> unstageTemporaryBlocks(const QString& folder);

    ToolRun m_toolRun;
};
