#pragma once

#include "GitBranch.h"
#include "GitChangedFile.h"
#include "GitError.h"
#include "GitStatus.h"
#include "ToolRun.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The one place Brindlow talks to git: `git` started directly (no shell) in a project folder, one
// process per step, with the login shell's PATH. No run can hang or wait for the user: input is
// /dev/null, git and ssh may not prompt, and a run that outlives the time limit is stopped with its
// whole process group. Every call blocks until git ends: call it off the GUI thread. Holds no state
// between calls; stop() ends the running git processes and refuses every later run (at quit).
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

    // Each is nothing on success, else the failure with git's trimmed output.
    std::optional<GitError> switchBranch(const QString& name, const QString& folder);
    std::optional<GitError> createBranch(const QString& name, const QString& folder);
    // Creates `localName` tracking `remoteBranch` (for example origin/feature) and switches to it.
    std::optional<GitError> checkoutRemoteBranch(const QString& remoteBranch, const QString& localName,
                                                 const QString& folder);
    // Stages everything, then commits; a failed staging commits nothing.
    std::optional<GitError> commitAll(const QString& message, const QString& folder);
    // Pushes; when git says the branch has no upstream and `branch` is given, pushes once more to
    // origin, setting the upstream.
    std::optional<GitError> push(const QString& folder, const std::optional<QString>& branch);
    std::optional<GitError> pull(const QString& folder);

    // The changes for a commit message: the changed files' statistics, the untracked files and the diff
    // against HEAD, cut after `maxCharacters` user-perceived characters (and "\n... (truncated)").
    // Git's complaints (no commits yet, not a repository) become part of the text.
    QString diffSummary(const QString& folder, int maxCharacters);

    void stop() { m_toolRun.stop(); }

    // The environment of a run of `kind` on top of `base`, with `path` as PATH.
    static QProcessEnvironment environment(const QProcessEnvironment& base, const QString& path, RunKind kind);
    // Parses `git status --porcelain=v1 -b -z`.
    static Snapshot parseStatus(const QByteArray& porcelain);
    // Parses the lines of the branch listing this service asks for (see listBranches()).
    static QList<GitBranch> parseBranches(const QString& listing);
    // The first `maxCharacters` grapheme clusters of `text`, with the truncation mark when cut or when
    // `cutEarlier` says the text itself was already cut short.
    static QString limitDiff(const QString& text, int maxCharacters, bool cutEarlier);

private:
    ToolRun m_toolRun;
};
