#include "GitService.h"

#include "LoginShellPath.h"

#include <QDir>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <future>

namespace {

// The PATH when the login shell could not tell its own.
const QString kFallbackPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
const QString kBranchFormat = QStringLiteral("--format=%(refname)%09%(refname:short)%09%(objectname:short)%09"
                                             "%(committerdate:iso-strict)%09%(HEAD)%09%(subject)");

QString loginShellPath()
{
    return LoginShellPath::shared().value().value_or(kFallbackPath);
}

QString gitProgram(const QString& path)
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("git"), path.split(QLatin1Char(':'), Qt::SkipEmptyParts));
    return found.isEmpty() ? QStringLiteral("/usr/bin/git") : found;
}

std::optional<GitError> failure(GitError::Kind kind, const GitService::RunResult& result)
{
    if (result.exitStatus == 0)
        return std::nullopt;
    return GitError {kind, result.output.trimmed()};
}

qint64 countAfter(const QString& header, const QString& word)
{
    const int at = header.indexOf(word);
    if (at < 0)
        return 0;
    int end = at + word.size();
    while (end < header.size() && header.at(end).isDigit())
        ++end;
    return header.mid(at + word.size(), end - at - word.size()).toLongLong();
}

void parseHeader(const QString& header, GitStatus& status)
{
    static const QString noCommits = QStringLiteral("No commits yet on ");
    static const QString initialCommit = QStringLiteral("Initial commit on ");
    if (header.startsWith(noCommits)) {
        status.currentBranch = header.mid(noCommits.size());
    } else if (header.startsWith(initialCommit)) {
        status.currentBranch = header.mid(initialCommit.size());
    } else if (header.startsWith(QStringLiteral("HEAD (no branch)"))) {
        status.currentBranch = QStringLiteral("HEAD");
    } else {
        // "main...origin/main [ahead 1, behind 2]": a branch name never holds "..." or a blank.
        const QString head = header.section(QLatin1Char(' '), 0, 0);
        status.currentBranch = head.section(QStringLiteral("..."), 0, 0);
        const int bracket = header.indexOf(QStringLiteral(" ["));
        if (bracket >= 0) {
            const QString counts = header.mid(bracket);
            status.ahead = countAfter(counts, QStringLiteral("ahead "));
            status.behind = countAfter(counts, QStringLiteral("behind "));
        }
    }
    status.isDetachedHead = status.currentBranch == QLatin1String("HEAD");
}

}  // namespace

QProcessEnvironment GitService::environment(const QProcessEnvironment& base, const QString& path, RunKind kind)
{
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("PATH"), path);
    // Git must never wait for an answer: not for a password on the terminal, not for ssh's questions
    // about a host key or a passphrase (ssh asks on the terminal, not on standard input).
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("ssh -o BatchMode=yes"));
    if (kind != RunKind::Action)
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    if (kind == RunKind::BackgroundQuery)
        environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    return environment;
}

GitService::RunResult GitService::run(const QStringList& arguments, const QString& folder, RunKind kind,
                                      qint64 outputLimit)
{
    const QString path = loginShellPath();
    ToolRun::Invocation invocation;
    invocation.program = gitProgram(path);
    invocation.arguments = arguments;
    invocation.environment = environment(QProcessEnvironment::systemEnvironment(), path, kind);
    invocation.workingDirectory = folder;
    invocation.mergeChannels = true;
    invocation.outputLimit = outputLimit;
    const ToolRun::Result run = m_toolRun.run(invocation);

    RunResult result;
    result.output = QString::fromUtf8(run.standardOutput);
    result.outputLimitReached = run.outputLimitReached;
    if (run.stopped)
        result.output = QStringLiteral("git was stopped because Brindlow is quitting");
    else if (!run.started)
        result.output = QStringLiteral("git could not be started (%1). Check that git is installed.").arg(invocation.program);
    else if (run.timedOut)
        result.output += QStringLiteral("\ngit did not finish within %1 s and was stopped. Check the remote's address "
                                        "and that it does not ask for a password.")
                             .arg(QString::number(m_toolRun.timeLimit().count() / 1000.0));
    else
        result.exitStatus = run.exitCode;
    return result;
}

bool GitService::isGitRepository(const QString& folder)
{
    const RunResult result = run({QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")}, folder,
                                 RunKind::BackgroundQuery);
    return result.exitStatus == 0 && result.output.trimmed() == QLatin1String("true");
}

std::optional<GitService::Snapshot> GitService::snapshot(const QString& folder)
{
    if (!isGitRepository(folder))
        return std::nullopt;
    const QString path = loginShellPath();
    ToolRun::Invocation invocation;
    invocation.program = gitProgram(path);
    invocation.arguments = QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-b"),
                                        QStringLiteral("-z")};
    invocation.environment = environment(QProcessEnvironment::systemEnvironment(), path, RunKind::BackgroundQuery);
    invocation.workingDirectory = folder;
    // The names are raw bytes here, not text: they are parsed before they are decoded.
    const ToolRun::Result result = m_toolRun.run(invocation);
    if (!result.started || result.timedOut || result.exitCode != 0)
        return std::nullopt;
    return parseStatus(result.standardOutput);
}

QList<GitChangedFile> GitService::changedFiles(const QString& folder)
{
    const std::optional<Snapshot> current = snapshot(folder);
    return current ? current->changedFiles : QList<GitChangedFile>();
}

GitService::Snapshot GitService::parseStatus(const QByteArray& porcelain)
{
    Snapshot snapshot;
    const QList<QByteArray> entries = porcelain.split('\0');
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray& entry = entries.at(i);
        if (entry.isEmpty())
            continue;
        if (entry.startsWith("## ")) {
            parseHeader(QString::fromUtf8(entry.mid(3)), snapshot.status);
            continue;
        }
        if (entry.size() < 4)
            continue;
        QString code = QString::fromLatin1(entry.left(2)).trimmed();
        if (code.isEmpty())
            code = QStringLiteral("??");
        QString path = QString::fromUtf8(entry.mid(3));
        // A rename or copy is followed by its original name as an entry of its own.
        if ((entry.at(0) == 'R' || entry.at(0) == 'C' || entry.at(1) == 'R' || entry.at(1) == 'C') && i + 1 < entries.size())
            path = QString::fromUtf8(entries.at(++i)) + QStringLiteral(" -> ") + path;
        snapshot.changedFiles.append({code, path});
    }
    snapshot.status.hasUncommittedChanges = !snapshot.changedFiles.isEmpty();
    return snapshot;
}

QList<GitBranch> GitService::listBranches(const QString& folder)
{
    const RunResult result = run({QStringLiteral("branch"), QStringLiteral("--all"),
                                  QStringLiteral("--sort=-committerdate"), kBranchFormat},
                                 folder, RunKind::BackgroundQuery);
    if (result.exitStatus != 0)
        return {};
    return parseBranches(result.output);
}

QList<GitBranch> GitService::parseBranches(const QString& listing)
{
    static const QString remotes = QStringLiteral("refs/remotes/");
    QList<GitBranch> branches;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 6)
            continue;
        GitBranch branch;
        branch.fullRef = fields.at(0);
        if (branch.fullRef.endsWith(QStringLiteral("/HEAD")))
            continue;
        branch.isRemote = branch.fullRef.startsWith(remotes);
        branch.isCurrent = fields.at(4).trimmed() == QLatin1String("*");
        branch.name = fields.at(1);
        if (branch.isRemote) {
            const QString remote = branch.fullRef.mid(remotes.size()).section(QLatin1Char('/'), 0, 0);
            branch.remoteName = remote;
            if (branch.name.startsWith(remote + QLatin1Char('/')))
                branch.name = branch.name.mid(remote.size() + 1);
        }
        QDateTime date = QDateTime::fromString(fields.at(3), Qt::ISODateWithMs);
        if (!date.isValid())
            date = QDateTime::fromString(fields.at(3), Qt::ISODate);
        if (date.isValid())
            branch.lastCommitDate = date;
        // The subject comes last, so that a tab inside it cannot shift the other fields.
        const QString subject = fields.mid(5).join(QLatin1Char('\t'));
        if (!subject.isEmpty())
            branch.lastCommitMessage = subject;
        branches.append(branch);
    }
    return branches;
}

std::optional<GitError> GitService::switchBranch(const QString& name, const QString& folder)
{
    return failure(GitError::Kind::SwitchFailed, run({QStringLiteral("switch"), name}, folder, RunKind::Action));
}

std::optional<GitError> GitService::createBranch(const QString& name, const QString& folder)
{
    return failure(GitError::Kind::CreateFailed,
                   run({QStringLiteral("switch"), QStringLiteral("-c"), name}, folder, RunKind::Action));
}

std::optional<GitError> GitService::checkoutRemoteBranch(const QString& remoteBranch, const QString& localName,
                                                         const QString& folder)
{
    return failure(GitError::Kind::SwitchFailed,
                   run({QStringLiteral("switch"), QStringLiteral("-c"), localName, QStringLiteral("--track"), remoteBranch},
                       folder, RunKind::Action));
}

std::optional<GitError> GitService::commitAll(const QString& message, const QString& folder)
{
    if (auto staged = failure(GitError::Kind::StageFailed, run({QStringLiteral("add"), QStringLiteral("-A")}, folder, RunKind::Action)))
        return staged;
    return failure(GitError::Kind::CommitFailed,
                   run({QStringLiteral("commit"), QStringLiteral("-m"), message}, folder, RunKind::Action));
}

std::optional<GitError> GitService::push(const QString& folder, const std::optional<QString>& branch)
{
    // Git's own words are matched here, so it speaks English.
    const RunResult first = run({QStringLiteral("push")}, folder, RunKind::Query);
    if (first.exitStatus == 0)
        return std::nullopt;
    if (!first.output.contains(QStringLiteral("no upstream")) || !branch)
        return failure(GitError::Kind::PushFailed, first);
    return failure(GitError::Kind::PushFailed,
                   run({QStringLiteral("push"), QStringLiteral("--set-upstream"), QStringLiteral("origin"), *branch},
                       folder, RunKind::Query));
}

std::optional<GitError> GitService::pull(const QString& folder)
{
    return failure(GitError::Kind::PullFailed, run({QStringLiteral("pull")}, folder, RunKind::Action));
}

QString GitService::diffSummary(const QString& folder, int maxCharacters)
{
    // The three reads are independent: run side by side, the summary takes as long as the slowest.
    auto stat = std::async(std::launch::async, [&] {
        return run({QStringLiteral("diff"), QStringLiteral("--stat"), QStringLiteral("HEAD")}, folder, RunKind::BackgroundQuery);
    });
    auto untracked = std::async(std::launch::async, [&] {
        return run({QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard")}, folder,
                   RunKind::BackgroundQuery);
    });
    const RunResult diff = run({QStringLiteral("diff"), QStringLiteral("HEAD")}, folder, RunKind::BackgroundQuery,
                               qint64(maxCharacters) * kDiffBytesPerCharacter + 1);
    QString summary = QStringLiteral("=== Changed files ===\n") + stat.get().output + QLatin1Char('\n');
    const QString untrackedNames = untracked.get().output.trimmed();
    if (!untrackedNames.isEmpty())
        summary += QStringLiteral("\n=== Untracked files ===\n") + untrackedNames + QLatin1Char('\n');
    summary += QStringLiteral("\n=== Diff ===\n");
    return summary + limitDiff(diff.output, maxCharacters, diff.outputLimitReached);
}

QString GitService::limitDiff(const QString& text, int maxCharacters, bool cutEarlier)
{
    static const QString mark = QStringLiteral("\n... (truncated)");
    if (text.size() <= maxCharacters && !cutEarlier)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    int end = 0;
    while (counted < maxCharacters) {
        const int next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++counted;
    }
    if (end >= text.size() && !cutEarlier)
        return text;
    return text.left(end) + mark;
}
