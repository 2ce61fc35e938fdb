/*
 * Runs git in a given folder and turns what it prints into branches, changed files, counts, a diff
 * summary or an error. invocation() prepares a run; run() merges both output channels and puts a
 * stop, a failed start or a timeout into words, while code that needs exact bytes calls m_toolRun
 * itself. Status, diff and branch reads first list the filter drivers the repository defines and
 * switch them off; actions run with the configuration as it is. A file changed only by this app's
 * temporary block is left out of the status, and the block is taken out of the index between
 * staging and committing.
 */
#include "GitService.h"

#include "LoginShellPath.h"
#include "TemporaryAgentsMd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <future>

namespace {

// The PATH when the login shell could not tell its own.
const QString kFallbackPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
// Six fields parted by tabs (%09), in the order parseBranches() indexes them; a field added or
// moved here must be moved there too.
const QString kBranchFormat = QStringLiteral("--format=%(refname)%09%(refname:short)%09%(objectname:short)%09"
                                             "%(committerdate:iso-strict)%09%(HEAD)%09%(subject)");

QString loginShellPath()
{
    return LoginShellPath::shared().value().value_or(kFallbackPath);
}

// The status entries of files named AGENTS.md, which may hold this app's temporary block.
bool listsAnAgentsMd(const QByteArray& porcelain)
{
    // A plain search of the raw bytes: a name such as OLD_AGENTS.md matches too, which only costs
    // the further lookups in blockOnlyChanges().
    return porcelain.contains("AGENTS.md");
}

// Options for every run that only reads, whatever the repository defines.
QStringList fixedReadOnlyOptions()
{
    // Both settings can make git start a program during a plain read: core.fsmonitor may name a
    // command, and core.hooksPath says where hooks are found. Given with -c, they outrank the
    // repository's config files.
    return {QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"), QStringLiteral("-c"),
            QStringLiteral("core.hooksPath=/dev/null")};
}

QString gitProgram(const QString& path)
{
    // Searched along the given PATH, not this process's own, so that git itself and the helpers it
    // starts are looked up in the same folders.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("git"), path.split(QLatin1Char(':'), Qt::SkipEmptyParts));
    return found.isEmpty() ? QStringLiteral("/usr/bin/git") : found;
}

// Exit status 0 gives an empty Result, which stands for success; anything else becomes an error of
// the given kind with the run's trimmed output.
Result<void, GitError> failure(GitError::Kind kind, const GitService::RunResult& result)
{
    if (result.exitStatus == 0)
        return {};
    return GitError {kind, result.output.trimmed()};
}

// Reads the digits right after the word: in " [ahead 1, behind 2]" the word "behind " starts at 11
// and ends before 18, so one digit is taken and the result is 2. A missing word gives 0.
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
    // Git's wording for a branch without commits differs between versions, so both are tried. They
    // match only because queries run with LC_ALL=C.
    static const QString noCommits = QStringLiteral("No commits yet on ");
    static const QString initialCommit = QStringLiteral("Initial commit on ");
    if (header.startsWith(noCommits)) {
        status.currentBranch = header.mid(noCommits.size());
    } else if (header.startsWith(initialCommit)) {
        status.currentBranch = header.mid(initialCommit.size());
    } else if (header.startsWith(QStringLiteral("HEAD (no branch)"))) {
        // This name also marks the state: the last line of the function turns it into
        // isDetachedHead.
        status.currentBranch = QStringLiteral("HEAD");
    } else {
        // "main...origin/main [ahead 1, behind 2]": a branch name never holds "..." or a blank.
        const QString head = header.section(QLatin1Char(' '), 0, 0);
        status.currentBranch = head.section(QStringLiteral("..."), 0, 0);
        const int bracket = header.indexOf(QStringLiteral(" ["));
        if (bracket >= 0) {
            // A side that git leaves out counts as 0, and so do both for "[gone]", which git
            // prints when the upstream branch no longer exists.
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
    // In batch mode ssh fails where it would have asked. The insert replaces a value from the base
    // environment, and git prefers this variable to core.sshCommand.
    environment.insert(QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("ssh -o BatchMode=yes"));
    // parseHeader() and push() match git's English words, so queries need the C locale. An
    // action's output is meant for the user and keeps the user's language.
    if (kind != RunKind::Action)
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Without this, git status may take the index lock to save refreshed file times, and a git
    // action running at the same moment could fail on that lock.
    if (kind == RunKind::BackgroundQuery)
        environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    return environment;
}

// Fills in what every run shares. Output limit, standard input and channel merging stay as ToolRun
// sets them, for the caller to change before the run.
ToolRun::Invocation GitService::invocation(const QStringList& arguments, const QString& folder, RunKind kind) const
{
    const QString path = loginShellPath();
    ToolRun::Invocation invocation;
    invocation.program = gitProgram(path);
    invocation.arguments = arguments;
    invocation.environment = environment(QProcessEnvironment::systemEnvironment(), path, kind);
    invocation.workingDirectory = folder;
    return invocation;
}

// The result must stand before the subcommand, because -c is an option of git itself. A driver
// named lfs adds filter.lfs.clean=, filter.lfs.smudge=, filter.lfs.process= and
// filter.lfs.required=false, each after its own -c.
QStringList GitService::readOnlyOptions(const QStringList& filterDrivers)
{
    QStringList options = fixedReadOnlyOptions();
    for (const QString& driver : filterDrivers) {
        // An empty command is no command; a driver that is required would then fail the run.
        for (const char* key : {"clean=", "smudge=", "process=", "required=false"})
            options << QStringLiteral("-c") << QStringLiteral("filter.") + driver + QLatin1Char('.') + QLatin1String(key);
    }
    return options;
}

QStringList GitService::repositoryFilterDrivers(const QByteArray& configListing)
{
    // Each entry: the scope, NUL, the key, a line feed and the value, NUL.
    QStringList drivers;
    // The closing NUL leaves one empty field at the end; the loop's i + 1 bound keeps it from
    // being read as half a pair.
    const QList<QByteArray> fields = configListing.split('\0');
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray& scope = fields.at(i);
        // These scopes belong to the user, the machine or the command line. Drivers defined only
        // there keep running; a name the repository defines as well is still collected.
        if (scope == "global" || scope == "system" || scope == "command")
            continue;
        const QByteArray key = fields.at(i + 1).left(fields.at(i + 1).indexOf('\n'));
        // filter.<driver>.<variable>, where the driver's name may hold dots itself.
        const int last = key.lastIndexOf('.');
        // "filter." is 7 characters long. In "filter.lfs.clean" the last dot is at 10, so the 3
        // characters from 7 on give "lfs"; in "filter.clean" it is at 6 and there is no driver
        // name.
        if (!key.startsWith("filter.") || last <= 7)
            continue;
        const QString driver = QString::fromUtf8(key.mid(7, last - 7));
        // A driver usually sets several variables, each an entry of its own, but is wanted once.
        if (!drivers.contains(driver))
            drivers.append(driver);
    }
    return drivers;
}

// Costs one git run, made with the fixed options alone because the drivers are not known yet. When
// no key matches, git prints nothing and the result is just those fixed options.
QStringList GitService::readOnlyOptionsFor(const QString& folder)
{
    const ToolRun::Result listing = m_toolRun.run(
        invocation(fixedReadOnlyOptions()
                       + QStringList {QStringLiteral("config"), QStringLiteral("-z"), QStringLiteral("--show-scope"),
                                      QStringLiteral("--includes"), QStringLiteral("--get-regexp"), QStringLiteral("^filter\\.")},
                   folder, RunKind::BackgroundQuery));
    return readOnlyOptions(repositoryFilterDrivers(listing.standardOutput));
}

// Each call makes two git runs, the config listing and then the read. Code with several reads in a
// row fetches the options once instead, as snapshot() and diffSummary() do.
GitService::RunResult GitService::read(const QStringList& arguments, const QString& folder, qint64 outputLimit)
{
    return run(readOnlyOptionsFor(folder) + arguments, folder, RunKind::BackgroundQuery, outputLimit);
}

GitService::RunResult GitService::run(const QStringList& arguments, const QString& folder, RunKind kind,
                                      qint64 outputLimit)
{
    ToolRun::Invocation invocation = this->invocation(arguments, folder, kind);
    invocation.outputLimit = outputLimit;
    return run(std::move(invocation));
}

GitService::RunResult GitService::run(ToolRun::Invocation invocation)
{
    // Git explains its failures on standard error; merged, that text reaches the user through the
    // output. It also means that warnings may stand among the lines a caller parses.
    invocation.mergeChannels = true;
    const ToolRun::Result run = m_toolRun.run(invocation);

    RunResult result;
    result.output = QString::fromUtf8(run.standardOutput);
    result.outputLimitReached = run.outputLimitReached;
    // exitStatus is set only when git ran to its end; in the three cases before that it keeps its
    // initial value. A timeout adds its note to what git had printed, while the other two replace
    // the output.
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
    // The fixed options are enough here, since rev-parse reads no file contents and so runs no
    // filter.
    const RunResult result = run(fixedReadOnlyOptions() + QStringList {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")},
                                 folder, RunKind::BackgroundQuery);
    // Inside the .git folder the command succeeds but prints "false", so the exit status alone
    // does not answer the question.
    return result.exitStatus == 0 && result.output.trimmed() == QLatin1String("true");
}

// No value means that the folder is no work tree or that git status failed; a repository without
// changes gives a snapshot with an empty list.
std::optional<GitService::Snapshot> GitService::snapshot(const QString& folder)
{
    if (!isGitRepository(folder))
        return std::nullopt;
    // Fetched once and handed on to blockOnlyChanges(), which saves a second config listing.
    const QStringList options = readOnlyOptionsFor(folder);
    // The names are raw bytes here, not text: they are parsed before they are decoded.
    const ToolRun::Result result = m_toolRun.run(
        invocation(options + QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-b"),
                                          QStringLiteral("-z")},
                   folder, RunKind::BackgroundQuery));
    if (!result.started || result.timedOut || result.exitCode != 0)
        return std::nullopt;
    return parseStatus(result.standardOutput, blockOnlyChanges(folder, options, result.standardOutput));
}

// Returns paths as raw bytes relative to the top folder, the form in which git status -z prints
// them, so that parseStatus() can compare them directly.
QSet<QByteArray> GitService::blockOnlyChanges(const QString& folder, const QStringList& options, const QByteArray& porcelain)
{
    if (!listsAnAgentsMd(porcelain))
        return {};
    const RunResult top = run(options + QStringList {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, folder,
                              RunKind::BackgroundQuery);
    if (top.exitStatus != 0)
        return {};
    // Status paths count from the top of the work tree even when the given folder lies below it,
    // so the blocks' paths are made relative to the top.
    const QDir topFolder(QFileInfo(top.output.trimmed()).canonicalFilePath());
    QSet<QByteArray> hidden;
    for (const TemporaryAgentsMd::HeldBlock& block : TemporaryAgentsMd::heldBlocks(topFolder.path())) {
        const QByteArray relative = QFile::encodeName(topFolder.relativeFilePath(block.path));
        // An Unknown block cannot be proved to be the only change, so its file stays listed. The
        // search in the status output saves a cat-file run for files git does not report.
        if (block.without == TemporaryAgentsMd::HeldBlock::Without::Unknown || !porcelain.contains(relative))
            continue;
        // What the index holds for the file; a file the index lacks is new, and only the block when the
        // project has no such file of its own.
        ToolRun::Invocation indexed = invocation(
            options + QStringList {QStringLiteral("cat-file"), QStringLiteral("blob"), QLatin1Char(':') + QFile::decodeName(relative)},
            folder, RunKind::BackgroundQuery);
        const ToolRun::Result index = m_toolRun.run(indexed);
        const bool inIndex = index.started && !index.timedOut && index.exitCode == 0;
        // If the index holds "a" and the file without its block is "a" as well, the file is
        // hidden; had the user changed it to "b", the bytes would differ and it would stay listed.
        const bool onlyTheBlock = inIndex ? block.without == TemporaryAgentsMd::HeldBlock::Without::ProjectText
                                                && index.standardOutput == block.projectText
                                          : block.without == TemporaryAgentsMd::HeldBlock::Without::NoFile;
        if (onlyTheBlock)
            hidden.insert(relative);
    }
    return hidden;
}

// The empty list stands for no changes as well as for no repository or a failed run; use
// snapshot() where the difference matters.
QList<GitChangedFile> GitService::changedFiles(const QString& folder)
{
    const std::optional<Snapshot> current = snapshot(folder);
    return current ? current->changedFiles : QList<GitChangedFile>();
}

// An entry is two code characters, a blank and the path: " M src/a.cpp" has the codes " M" and its
// path from index 3. The first code is the index side, the second the work tree side.
GitService::Snapshot GitService::parseStatus(const QByteArray& porcelain, const QSet<QByteArray>& blockOnlyChanges)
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
        // The shortest entry with a path has two codes, a blank and one character.
        if (entry.size() < 4)
            continue;
        QByteArray codes = entry.left(2);
        if (blockOnlyChanges.contains(entry.mid(3))) {
            // Only the work tree side changed by the block drops out; what is staged stays listed.
            if (codes == "??" || codes.at(0) == ' ')
                continue;
            // "MM" becomes "M ", so the file is still listed for its staged change.
            codes[1] = ' ';
        }
        // Trimming drops the side: " M" and "M " both become "M".
        QString code = QString::fromLatin1(codes).trimmed();
        if (code.isEmpty())
            code = QStringLiteral("??");
        // For a rename, "R  new.txt" followed by "old.txt" becomes "old.txt -> new.txt". Moving i
        // on consumes the old name, which would otherwise be read as an entry with codes of its
        // own.
        QString path = QString::fromUtf8(entry.mid(3));
        // A rename or copy is followed by its original name as an entry of its own.
        if ((entry.at(0) == 'R' || entry.at(0) == 'C' || entry.at(1) == 'R' || entry.at(1) == 'C') && i + 1 < entries.size())
            path = QString::fromUtf8(entries.at(++i)) + QStringLiteral(" -> ") + path;
        snapshot.changedFiles.append({code, path});
    }
    // Taken from the filtered list, so a file changed only by the temporary block does not count
    // as uncommitted work.
    snapshot.status.hasUncommittedChanges = !snapshot.changedFiles.isEmpty();
    return snapshot;
}

// Newest commit first, an order parseBranches() keeps. A failed run gives an empty list.
QList<GitBranch> GitService::listBranches(const QString& folder)
{
    const RunResult result = read({QStringLiteral("branch"), QStringLiteral("--all"),
                                   QStringLiteral("--sort=-committerdate"), kBranchFormat},
                                  folder);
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
        // A warning from git may stand among the lines, as run() merges the channels; without five
        // tabs it is dropped.
        if (fields.size() < 6)
            continue;
        GitBranch branch;
        branch.fullRef = fields.at(0);
        // refs/remotes/origin/HEAD only points at the remote's default branch, which has a line of
        // its own.
        if (branch.fullRef.endsWith(QStringLiteral("/HEAD")))
            continue;
        branch.isRemote = branch.fullRef.startsWith(remotes);
        branch.isCurrent = fields.at(4).trimmed() == QLatin1String("*");
        branch.name = fields.at(1);
        // "refs/remotes/origin/feature/x" with the short name "origin/feature/x" gives the remote
        // "origin" and the name "feature/x".
        if (branch.isRemote) {
            const QString remote = branch.fullRef.mid(remotes.size()).section(QLatin1Char('/'), 0, 0);
            branch.remoteName = remote;
            if (branch.name.startsWith(remote + QLatin1Char('/')))
                branch.name = branch.name.mid(remote.size() + 1);
        }
        QDateTime date = QDateTime::fromString(fields.at(3), Qt::ISODateWithMs);
        if (!date.isValid())
            date = QDateTime::fromString(fields.at(3), Qt::ISODate);
        // An unreadable date leaves lastCommitDate as GitBranch starts it, and the branch is still
        // listed.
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

// After --end-of-options a name that starts with a dash is taken as a name and not as an option.
QStringList GitService::switchArguments(const QString& name)
{
    return {QStringLiteral("switch"), QStringLiteral("--end-of-options"), name};
}

// Joined by "=", the name is the option's value even when it starts with a dash.
QStringList GitService::createArguments(const QString& name)
{
    return {QStringLiteral("switch"), QStringLiteral("--create=") + name};
}

QStringList GitService::trackArguments(const QString& remoteBranch, const QString& localName)
{
    return {QStringLiteral("switch"), QStringLiteral("--create=") + localName, QStringLiteral("--track"),
            QStringLiteral("--end-of-options"), remoteBranch};
}

// A refspec without a colon goes to the same name on the remote: refs/heads/main updates main on
// origin. With the upstream set, a later plain push finds its target.
QStringList GitService::pushUpstreamArguments(const QString& branch)
{
    // The full name also keeps a leading "+" from reading as a forced push.
    return {QStringLiteral("push"), QStringLiteral("--set-upstream"), QStringLiteral("origin"),
            QStringLiteral("--end-of-options"), QStringLiteral("refs/heads/") + branch};
}

Result<void, GitError> GitService::switchBranch(const QString& name, const QString& folder)
{
    return failure(GitError::Kind::SwitchFailed, run(switchArguments(name), folder, RunKind::Action));
}

Result<void, GitError> GitService::createBranch(const QString& name, const QString& folder)
{
    return failure(GitError::Kind::CreateFailed, run(createArguments(name), folder, RunKind::Action));
}

Result<void, GitError> GitService::checkoutRemoteBranch(const QString& remoteBranch, const QString& localName,
                                                        const QString& folder)
{
    return failure(GitError::Kind::SwitchFailed, run(trackArguments(remoteBranch, localName), folder, RunKind::Action));
}

// The order matters: add -A stages the temporary blocks along with everything else,
// unstageTemporaryBlocks() corrects the index, and the commit then takes the index, not the work
// tree. A failing step ends the sequence, and what was staged until then stays staged.
Result<void, GitError> GitService::commitAll(const QString& message, const QString& folder)
{
    if (auto staged = failure(GitError::Kind::StageFailed, run({QStringLiteral("add"), QStringLiteral("-A")}, folder, RunKind::Action));
        !staged.ok())
        return staged;
    if (auto unstaged = unstageTemporaryBlocks(folder); !unstaged.ok())
        return unstaged;
    // Read from standard input, a message is taken whole or refused: an argument would end at a NUL.
    ToolRun::Invocation commit = invocation({QStringLiteral("commit"), QStringLiteral("--file=-")}, folder, RunKind::Action);
    commit.standardInput = message.toUtf8();
    return failure(GitError::Kind::CommitFailed, run(std::move(commit)));
}

Result<void, GitError> GitService::push(const QString& folder, const std::optional<QString>& branch)
{
    // Git's own words are matched here, so it speaks English.
    const RunResult first = run({QStringLiteral("push")}, folder, RunKind::Query);
    if (first.exitStatus == 0)
        return {};
    // Only a missing upstream is worth a second try, and only when the caller named the branch;
    // other refusals are returned as git gave them.
    if (!first.output.contains(QStringLiteral("no upstream")) || !branch)
        return failure(GitError::Kind::PushFailed, first);
    return failure(GitError::Kind::PushFailed, run(pushUpstreamArguments(*branch), folder, RunKind::Query));
}

Result<void, GitError> GitService::pull(const QString& folder)
{
    return failure(GitError::Kind::PullFailed, run({QStringLiteral("pull")}, folder, RunKind::Action));
}

// For short answers that need no file contents, so the filter drivers are not looked up. A failed
// run and an empty answer both give no value.
std::optional<QString> GitService::refAnswer(const QStringList& arguments, const QString& folder)
{
    const RunResult result = run(fixedReadOnlyOptions() + arguments, folder, RunKind::BackgroundQuery);
    if (result.exitStatus != 0 || result.output.trimmed().isEmpty())
        return std::nullopt;
    return result.output.trimmed();
}

// With a detached HEAD symbolic-ref fails, which gives no value; a branch without commits is still
// named.
std::optional<QString> GitService::currentBranch(const QString& folder)
{
    return refAnswer({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")},
                     folder);
}

// Counts the commits of HEAD that no remote-tracking branch reaches, as of the last fetch or push.
// With no such branch every commit of HEAD counts; a failed run gives 0.
qint64 GitService::unpushedCommits(const QString& folder)
{
    return refAnswer({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD"), QStringLiteral("--not"),
                      QStringLiteral("--remotes")},
                     folder)
        .value_or(QString())
        .toLongLong();
}

// Has no value while the repository has no commits.
std::optional<QString> GitService::headCommit(const QString& folder)
{
    return refAnswer({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"), QStringLiteral("HEAD")},
                     folder);
}

// Made to take an earlier headCommit(): if that was A and B and C followed, the result is 2.
// Without a commit, the whole history of HEAD is counted.
qint64 GitService::commitsSince(const QString& folder, const std::optional<QString>& commit)
{
    QStringList arguments {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")};
    if (commit)
        arguments << QStringLiteral("--not") << *commit;
    return refAnswer(arguments, folder).value_or(QString()).toLongLong();
}

// Changes index entries only; the files on disk keep their blocks. It has to run after staging,
// since a later add would put the blocks back.
Result<void, GitError> GitService::unstageTemporaryBlocks(const QString& folder)
{
    const RunResult top = run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, folder, RunKind::Query);
    if (top.exitStatus != 0)
        return {};
    const QDir topFolder(QFileInfo(top.output.trimmed()).canonicalFilePath());
    for (const TemporaryAgentsMd::HeldBlock& block : TemporaryAgentsMd::heldBlocks(topFolder.path())) {
        const QString relative = topFolder.relativeFilePath(block.path);
        RunResult staged;
        switch (block.without) {
        case TemporaryAgentsMd::HeldBlock::Without::ProjectText: {
            // Stores the text as an object without touching the file. --path applies the
            // conversions, such as line endings, that git add would use for that path.
            ToolRun::Invocation hash = invocation({QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--stdin"),
                                                   QStringLiteral("--path=") + relative},
                                                  topFolder.path(), RunKind::Query);
            hash.standardInput = block.projectText;
            const ToolRun::Result hashed = m_toolRun.run(hash);
            if (!hashed.started || hashed.timedOut || hashed.exitCode != 0)
                return GitError {GitError::Kind::StageFailed, QString::fromUtf8(hashed.standardError).trimmed()};
            // --cacheinfo takes the mode as given instead of reading the file, so the executable
            // bit has to be carried over here.
            const QString mode = QFileInfo(block.path).isExecutable() ? QStringLiteral("100755") : QStringLiteral("100644");
            // Without --add, update-index refuses a path the index does not hold yet.
            staged = run({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"), mode,
                          QString::fromLatin1(hashed.standardOutput.trimmed()), relative},
                         topFolder.path(), RunKind::Action);
            break;
        }
        case TemporaryAgentsMd::HeldBlock::Without::NoFile:
            // --force-remove drops the entry although the file still exists on disk, where plain
            // --remove would keep it.
            staged = run({QStringLiteral("update-index"), QStringLiteral("--force-remove"), QStringLiteral("--"), relative},
                         topFolder.path(), RunKind::Action);
            break;
        case TemporaryAgentsMd::HeldBlock::Without::Unknown:
            // What is ours cannot be told apart: the file stays as the last commit has it.
            staged = run({QStringLiteral("--literal-pathspecs"), QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--"), relative}, topFolder.path(),
                         RunKind::Action);
            // When the reset fails, the file is taken out of the index instead; --ignore-unmatch
            // lets that succeed if it is not there. Literal pathspecs keep wildcard characters in
            // the name from matching other files.
            if (staged.exitStatus != 0)
                staged = run({QStringLiteral("--literal-pathspecs"), QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("--cached"), QStringLiteral("--ignore-unmatch"),
                              QStringLiteral("--"), relative},
                             topFolder.path(), RunKind::Action);
            break;
        }
        // The first failure ends the loop, and commitAll() then makes no commit.
        if (auto failed = failure(GitError::Kind::StageFailed, staged); !failed.ok())
            return failed;
    }
    return {};
}

// Uses m_toolRun from three threads at once, so its run() must allow that. The threads hold
// references to locals and parameters; a std::async future waits for its thread when destroyed, so
// these outlive them.
QString GitService::diffSummary(const QString& folder, int maxCharacters)
{
    const QStringList options = readOnlyOptionsFor(folder);
    // Keeps external diff programs and text converters named in the configuration from running.
    const QStringList diffOptions {QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv")};
    // The three reads are independent: run side by side, the summary takes as long as the slowest.
    auto stat = std::async(std::launch::async, [&] {
        return run(options + diffOptions + QStringList {QStringLiteral("--stat"), QStringLiteral("HEAD")}, folder,
                   RunKind::BackgroundQuery);
    });
    auto untracked = std::async(std::launch::async, [&] {
        return run(options + QStringList {QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard")},
                   folder, RunKind::BackgroundQuery);
    });
    // Compared with HEAD, staged and unstaged changes both show. The limit counts bytes while
    // limitDiff() counts characters, hence the factor; qint64 keeps the product from overflowing
    // an int.
    const RunResult diff = run(options + diffOptions + QStringList {QStringLiteral("HEAD")}, folder, RunKind::BackgroundQuery,
                               qint64(maxCharacters) * kDiffBytesPerCharacter + 1);
    QString summary = QStringLiteral("=== Changed files ===\n") + stat.get().output + QLatin1Char('\n');
    const QString untrackedNames = untracked.get().output.trimmed();
    // The diff leaves untracked files out, so they appear by name only.
    if (!untrackedNames.isEmpty())
        summary += QStringLiteral("\n=== Untracked files ===\n") + untrackedNames + QLatin1Char('\n');
    summary += QStringLiteral("\n=== Diff ===\n");
    return summary + limitDiff(diff.output, maxCharacters, diff.outputLimitReached);
}

// Counts characters as the reader sees them, so a cut never splits a surrogate pair or parts a
// letter from its accent. Text already cut by the byte limit gets the mark even when it is short.
QString GitService::limitDiff(const QString& text, int maxCharacters, bool cutEarlier)
{
    static const QString mark = QStringLiteral("\n... (truncated)");
    // Each visible character takes at least one UTF-16 unit, so text with no more units than the
    // limit fits without counting.
    if (text.size() <= maxCharacters && !cutEarlier)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    int end = 0;
    // With a limit of 2 and the text a, e, combining accent, b, the boundaries passed are 1 and 3,
    // so the first three units are kept. At the end of the text the finder returns -1.
    while (counted < maxCharacters) {
        const int next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++counted;
    }
    // Text may have more units than the limit and still no more visible characters; it is then
    // returned whole.
    if (end >= text.size() && !cutEarlier)
        return text;
    return text.left(end) + mark;
}
