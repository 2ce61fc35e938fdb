/*
 * Checks how git output is parsed and how GitService acts on real repositories. The parsing tests
 * feed hand-written bytes or text to static functions and need no repository. The fixture tests
 * build one under the temporary home, let the service do the step under test, and then ask git
 * directly, through the git() helper, whether the repository really changed as the service said.
 * Failures are read through whyNot(), which yields the GitError or nothing. The tests also hold
 * reads and actions apart: reading must not start programs that a repository's config names, while
 * the user's own commit runs git as configured.
 */
#include "GitService.h"
#include "GitTestRepository.h"
#include "TempHomeTest.h"
#include "TemporaryAgentsMd.h"
#include "WhyNot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using GitTestRepository::git;

namespace {

// Builds one expected list entry, so that a table row can be compared as a whole with what the
// service returns. The code is the trimmed form: "M" stands for both "M " and " M" in git's
// output.
GitChangedFile changed(const char* code, const QString& path)
{
    return {QString::fromLatin1(code), path};
}

// Tells whether a process is still alive by its state in /proc. A killed process that its parent
// has not collected yet still has a stat file, such as "4242 (sleep) Z 1 ...", so a zombie counts
// as ended, and so does a file that cannot be opened. The pid must not be empty: /proc//stat is
// the system-wide file, which opens.
bool processRuns(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

}  // namespace

// Gives each test a fresh repository on branch main with a README in it, and a service with its
// default time limit.
class GitServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below already use its home() and environment.
        TempHomeTest::SetUp();
        // The identity is set before the repository is made and stays in the environment for the
        // test, because git refuses to commit without an author.
        for (const auto& [name, value] : GitTestRepository::identity())
            setEnvironment(name, value);
        m_repo = home() + QStringLiteral("/repo");
        GitTestRepository::make(m_repo);
    }

    QString m_repo;
    GitService m_git;
};

// Covers the branch header in its different shapes and the entries after it. A gone upstream gives
// 0 and 0 like a branch without one, a detached head is called "HEAD", and a branch without
// commits still has its name.
TEST(GitServiceParsing, StatusHeaderAndEntries)
{
    // One status output and what must come of it. The bytes are those of a NUL-separated listing,
    // where names stand unquoted, so a space in a name needs no special handling.
    struct Case {
        QByteArray porcelain;
        QString branch;
        qint64 ahead;
        qint64 behind;
        bool detached;
        QList<GitChangedFile> files;
    };
    // A length goes with each literal because a QByteArray built from the text alone would end at
    // the first \0, leaving only the header. In the codes only the padding goes: " M" becomes "M",
    // while "MM" keeps both letters.
    const QList<Case> cases {
        {QByteArray("## main...origin/main [ahead 3, behind 12]\0", 45), "main", 3, 12, false, {}},
        {QByteArray("## topic...origin/topic [gone]\0", 31), "topic", 0, 0, false, {}},
        {QByteArray("## feature/x\0?? new file.txt\0", 29), "feature/x", 0, 0, false,
         {changed("??", "new file.txt")}},
        {QByteArray("## HEAD (no branch)\0 M src/a.cpp\0", 34), "HEAD", 0, 0, true, {changed("M", "src/a.cpp")}},
        {QByteArray("## No commits yet on main\0A  a\0", 31), "main", 0, 0, false, {changed("A", "a")}},
        // A rename names the new path, then the old one as an entry of its own.
        {QByteArray("## main\0R  new name\0old name\0MM b\0", 34), "main", 0, 0, false,
         {changed("R", "old name -> new name"), changed("MM", "b")}},
        // A name that is not UTF-8 is kept, its bad byte replaced, rather than dropped.
        {QByteArray("## main\0?? caf\xe9.txt\0", 20), "main", 0, 0, false, {changed("??", QStringLiteral("caf\uFFFD.txt"))}},
    };
    for (const Case& test : cases) {
        const GitService::Snapshot snapshot = GitService::parseStatus(test.porcelain);
        EXPECT_EQ(snapshot.status.currentBranch, test.branch) << test.porcelain.toStdString();
        EXPECT_EQ(snapshot.status.ahead, test.ahead) << test.porcelain.toStdString();
        EXPECT_EQ(snapshot.status.behind, test.behind) << test.porcelain.toStdString();
        EXPECT_EQ(snapshot.status.isDetachedHead, test.detached) << test.porcelain.toStdString();
        EXPECT_EQ(snapshot.changedFiles, test.files) << test.porcelain.toStdString();
        // Untracked files count as uncommitted changes too: the flag is true exactly when the list
        // has an entry.
        EXPECT_EQ(snapshot.status.hasUncommittedChanges, !test.files.isEmpty());
    }
}

// Five lines give three branches. The remote's HEAD is dropped because it only points to another
// branch, and the last line because it has five fields instead of six: the tab before its subject
// is missing.
TEST(GitServiceParsing, BranchListing)
{
    // The fields are the full ref, the short name, the commit, its date, a star for the current
    // branch and the subject. The subject comes last so that it may hold tabs itself.
    const QString listing = QStringLiteral(
        "refs/heads/main\tmain\tabc\t2026-03-01T12:00:00+01:00\t*\tfirst\n"
        "refs/remotes/origin/HEAD\torigin\tabc\t2026-03-01T12:00:00+01:00\t \t\n"
        "refs/remotes/origin/feature/x\torigin/feature/x\tdef\t2026-03-01T12:00:00.250+00:00\t \tsub\twith tab\n"
        "refs/heads/odd\todd\t123\tnot a date\t \t\n"
        "refs/heads/short\tshort\tabc\t2026-03-01T12:00:00Z\t \n");
    const QList<GitBranch> branches = GitService::parseBranches(listing);
    ASSERT_EQ(branches.size(), 3);
    EXPECT_EQ(branches[0].name, "main");
    EXPECT_TRUE(branches[0].isCurrent);
    EXPECT_FALSE(branches[0].isRemote);
    EXPECT_EQ(branches[0].remoteName, std::nullopt);
    // Dates are compared as moments: 12:00 at +01:00 is 11:00 UTC.
    EXPECT_EQ(branches[0].lastCommitDate, QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC));
    // The remote's name is split off at the first slash only, so "origin/feature/x" is the branch
    // "feature/x" of "origin".
    EXPECT_EQ(branches[1].name, "feature/x");
    EXPECT_EQ(branches[1].remoteName, QStringLiteral("origin"));
    EXPECT_TRUE(branches[1].isRemote);
    EXPECT_EQ(branches[1].lastCommitMessage, QStringLiteral("sub\twith tab"));
    EXPECT_EQ(branches[1].lastCommitDate, QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(branches[2].name, "odd");
    // A date that cannot be read and an empty subject leave their fields unset; the branch itself
    // stays in the list.
    EXPECT_EQ(branches[2].lastCommitDate, std::nullopt);
    EXPECT_EQ(branches[2].lastCommitMessage, std::nullopt);

    // Equality sees a new commit message but id() does not, so a branch keeps its identity when
    // its contents are refreshed.
    GitBranch withSubject = branches[2];
    withSubject.lastCommitMessage = QStringLiteral("x");
    EXPECT_NE(withSubject, branches[2]);
    EXPECT_EQ(withSubject.id(), branches[2].id());
}

// Nobody can answer a prompt from a git started in the background, so git's own prompt and ssh's
// are off for all three kinds of run.
TEST(GitServiceParsing, EnvironmentNeverPromptsAndSpeaksEnglishWhereParsed)
{
    QProcessEnvironment base;
    base.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    for (const auto kind : {GitService::RunKind::Action, GitService::RunKind::Query, GitService::RunKind::BackgroundQuery}) {
        const QProcessEnvironment environment = GitService::environment(base, QStringLiteral("/x/bin"), kind);
        EXPECT_EQ(environment.value(QStringLiteral("PATH")), "/x/bin");
        EXPECT_EQ(environment.value(QStringLiteral("GIT_TERMINAL_PROMPT")), "0");
        EXPECT_EQ(environment.value(QStringLiteral("GIT_SSH_COMMAND")), "ssh -o BatchMode=yes");
        // LC_ALL overrides LANG, so both query kinds get untranslated output to parse although the
        // base environment asks for German. An action is not given "C".
        EXPECT_EQ(environment.value(QStringLiteral("LC_ALL")), kind == GitService::RunKind::Action ? "" : "C");
        // Only a background query carries this variable, which governs whether git takes locks it
        // could do without, such as the one for refreshing the index during a status.
        EXPECT_EQ(environment.contains(QStringLiteral("GIT_OPTIONAL_LOCKS")), kind == GitService::RunKind::BackgroundQuery);
    }
}

// The limit counts characters as the reader sees them, not QString's UTF-16 units. A text of
// exactly 8000 stays as it is; with one more it is cut to 8000 and marked.
TEST(GitServiceParsing, DiffLimitCountsWhatTheUserSees)
{
    const QString exact(8000, QLatin1Char('a'));
    EXPECT_EQ(GitService::limitDiff(exact, 8000, false), exact);
    EXPECT_EQ(GitService::limitDiff(exact + QLatin1Char('b'), 8000, false), exact + QStringLiteral("\n... (truncated)"));
    // An e with a combining accent and a family emoji count once each.
    const QString accent = QStringLiteral("e\u0301");
    // Three emoji joined by two zero-width joiners take 8 units, and the accented e takes 2.
    // Together they are 10 units but count as 2, so a limit of 2 keeps both whole and drops only
    // the "x".
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(GitService::limitDiff(accent + family + QStringLiteral("x"), 2, false),
              accent + family + QStringLiteral("\n... (truncated)"));
    EXPECT_EQ(GitService::limitDiff(accent + family, 2, false), accent + family);
    // Output already cut short by the byte limit is marked even when it fits.
    EXPECT_EQ(GitService::limitDiff(QStringLiteral("ab"), 8000, true), QStringLiteral("ab\n... (truncated)"));
}

// Runs one repository through clean, changed and detached states, and checks that folders without
// a working tree are turned away.
TEST_F(GitServiceTest, StatusOfFoldersAndWorkingTrees)
{
    EXPECT_FALSE(m_git.isGitRepository(home()));
    EXPECT_EQ(m_git.snapshot(home()), std::nullopt);
    // The .git folder belongs to a repository but is not a working tree, so it does not count as
    // one.
    EXPECT_FALSE(m_git.isGitRepository(m_repo + QStringLiteral("/.git")));

    std::optional<GitService::Snapshot> clean = m_git.snapshot(m_repo);
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->status.currentBranch, "main");
    EXPECT_FALSE(clean->status.hasUncommittedChanges);
    EXPECT_EQ(clean->status.ahead, 0);

    GitTestRepository::write(m_repo + QStringLiteral("/with space.txt"), "x");
    // git mv stages the rename, which is what lets status report one R entry. Renamed on disk
    // only, the file would show as a deletion and an untracked name.
    git(m_repo, {"mv", "README", "READ ME"});
    // A name that is not UTF-8: Qt cannot spell it, the system can.
    const QByteArray badName = QFile::encodeName(m_repo).append("/bad\xff.txt");
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The list is read before the badly named file is removed below, and is checked only
    // afterwards, so a failed check cannot leave that file behind.
    const QList<GitChangedFile> files = m_git.changedFiles(m_repo);
    // The temporary home's removal cannot spell that name either.
    ::unlink(badName.constData());
    EXPECT_EQ(files, (QList<GitChangedFile> {changed("R", "README -> READ ME"), changed("??", QStringLiteral("bad\uFFFD.txt")),
                                             changed("??", "with space.txt")}));

    // Detaching at the same commit leaves the uncommitted changes in place, so the last check
    // below expects them still.
    git(m_repo, {"checkout", "-q", "--detach"});
    const std::optional<GitService::Snapshot> detached = m_git.snapshot(m_repo);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->status.currentBranch, "HEAD");
    EXPECT_TRUE(detached->status.isDetachedHead);
    EXPECT_TRUE(detached->status.hasUncommittedChanges);
}

// Follows a branch from creation to tracking, and checks that local and remote branches end up in
// one list.
TEST_F(GitServiceTest, BranchesSwitchCreateAndTrack)
{
    const QString bare = home() + QStringLiteral("/remote.git");
    GitTestRepository::addBareOrigin(m_repo, bare);
    git(m_repo, {"push", "-q", "-u", "origin", "main"});
    // Makes a branch that exists only on the remote, for checkoutRemoteBranch() to fetch into a
    // local one later.
    git(m_repo, {"push", "-q", "origin", "main:refs/heads/shared"});
    git(m_repo, {"fetch", "-q"});

    EXPECT_TRUE(m_git.createBranch(QStringLiteral("topic"), m_repo).ok());
    // createBranch() also switches to the new branch, so no switch is needed in between.
    EXPECT_EQ(m_git.snapshot(m_repo)->status.currentBranch, "topic");
    // The same name a second time must fail, and the text must carry git's own words, which name
    // the branch.
    const std::optional<GitError> taken = whyNot(m_git.createBranch(QStringLiteral("topic"), m_repo));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->description().startsWith(QStringLiteral("Branch creation failed: ")));
    EXPECT_TRUE(taken->description().contains(QStringLiteral("topic")));

    EXPECT_TRUE(m_git.switchBranch(QStringLiteral("main"), m_repo).ok());
    ASSERT_FALSE(m_git.switchBranch(QStringLiteral("nope"), m_repo).ok());
    EXPECT_TRUE(m_git.checkoutRemoteBranch(QStringLiteral("origin/shared"), QStringLiteral("shared"), m_repo).ok());
    // Asks git for the upstream, since a branch of the right name that tracks nothing would look
    // the same in the service's answer.
    EXPECT_EQ(git(m_repo, {"rev-parse", "--abbrev-ref", "shared@{u}"}).trimmed(), "origin/shared");

    QStringList names;
    // Each branch becomes one string, with its remote in front and a star behind the current one,
    // so "shared*" also proves which branch is checked out. Sorting makes the check independent of
    // the order of the list.
    for (const GitBranch& branch : m_git.listBranches(m_repo))
        names << (branch.isRemote ? *branch.remoteName + QLatin1Char('/') : QString()) + branch.name + (branch.isCurrent ? "*" : "");
    names.sort();
    EXPECT_EQ(names, (QStringList {"main", "origin/main", "origin/shared", "shared*", "topic"}));
}

// Takes one commit through its whole life: made, pushed, overtaken by another clone, rejected, and
// merged by a pull.
TEST_F(GitServiceTest, CommitPushAndPullWithABareRemote)
{
    const QString bare = home() + QStringLiteral("/remote.git");
    GitTestRepository::addBareOrigin(m_repo, bare);
    // A translated git would not say "no upstream"; German is asked for, so that it would be missed.
    setEnvironment("LANG", "C.UTF-8");
    setEnvironment("LANGUAGE", "de");
    // Stops the test early if plain git does not speak German here, because the pushes below would
    // then pass without proving anything about the language.
    ASSERT_TRUE(git(m_repo, {"status"}).contains(QStringLiteral("Auf Branch")));

    GitTestRepository::write(m_repo + QStringLiteral("/a.txt"), "a");
    EXPECT_TRUE(m_git.commitAll(QStringLiteral("add a"), m_repo).ok());
    EXPECT_EQ(GitTestRepository::lastSubject(m_repo), "add a");
    // All changes are in the first commit, so a second one has nothing to record and git fails.
    const std::optional<GitError> empty = whyNot(m_git.commitAll(QStringLiteral("nothing"), m_repo));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind, GitError::Kind::CommitFailed);

    // Without a branch a missing upstream is a failure; with one it is set up on origin.
    const std::optional<GitError> noBranch = whyNot(m_git.push(m_repo, std::nullopt));
    ASSERT_TRUE(noBranch);
    EXPECT_TRUE(noBranch->description().startsWith(QStringLiteral("Push failed: ")));
    EXPECT_TRUE(m_git.push(m_repo, QStringLiteral("main")).ok());
    EXPECT_EQ(git(m_repo, {"rev-parse", "--abbrev-ref", "main@{u}"}).trimmed(), "origin/main");

    // Another clone moves the remote on: this one is behind, and its own new commit is rejected.
    const QString other = home() + QStringLiteral("/other");
    git(home(), {"clone", "-q", bare, other});
    GitTestRepository::write(other + QStringLiteral("/b.txt"), "b");
    git(other, {"add", "-A"});
    git(other, {"commit", "-q", "-m", "add b"});
    git(other, {"push", "-q"});
    // The local commit starts from before "add b", so pushing it is not a fast-forward and the
    // remote refuses it. The files differ, so the later merge has no conflict.
    GitTestRepository::write(m_repo + QStringLiteral("/c.txt"), "c");
    ASSERT_TRUE(m_git.commitAll(QStringLiteral("add c"), m_repo).ok());
    const std::optional<GitError> rejected = whyNot(m_git.push(m_repo, QStringLiteral("main")));
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->kind, GitError::Kind::PushFailed);
    EXPECT_TRUE(rejected->output.contains(QStringLiteral("rejected"))) << rejected->output.toStdString();

    // Without this fetch the repository would not know of the other clone's commit, and behind
    // would be 0. Afterwards each side has one commit that the other lacks.
    git(m_repo, {"fetch", "-q"});
    const GitStatus diverged = m_git.snapshot(m_repo)->status;
    EXPECT_EQ(diverged.ahead, 1);
    EXPECT_EQ(diverged.behind, 1);
    // Git declines to pull diverged branches until it is told how to join them; false chooses a
    // merge.
    git(m_repo, {"config", "pull.rebase", "false"});
    EXPECT_TRUE(m_git.pull(m_repo).ok());
    EXPECT_TRUE(QFile::exists(m_repo + QStringLiteral("/b.txt")));
}

// Killing git alone could leave its transport running, so the test looks for the transport's
// process after the push has given up.
TEST_F(GitServiceTest, ARemoteThatWaitsIsStoppedWithItsWholeGroup)
{
    // The remote's transport never answers, as one waiting for a password would.
    const QString pidFile = home() + QStringLiteral("/transport.pid");
    const QString transport = home() + QStringLiteral("/hang.sh");
    // The shell writes its own pid, and exec then turns that same process into sleep. The pid in
    // the file is therefore that of the process that hangs, not of a parent waiting for it.
    GitTestRepository::write(transport, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n");
    QFile::setPermissions(transport, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Git does not allow the ext transport, which runs any command, unless the config says so.
    git(m_repo, {"config", "protocol.ext.allow", "always"});
    git(m_repo, {"remote", "add", "origin", QStringLiteral("ext::") + transport});

    GitService shortLived(1s);
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<GitError> error = whyNot(shortLived.push(m_repo, QStringLiteral("main")));
    ASSERT_TRUE(error);
    // Ten seconds leaves room for a slow machine yet is well under the script's 30, so the push
    // cannot have ended because the sleep did.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_TRUE(error->output.contains(QStringLiteral("did not finish within 1 s"))) << error->output.toStdString();
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QString transportPid = QString::fromUtf8(pid.readAll()).trimmed();
    // A killed process may take a moment to go. The loop waits up to about 5 seconds, which
    // together with the 10 above is still less than the sleep.
    for (int attempt = 0; attempt < 1000 && processRuns(transportPid); ++attempt)
        QThread::msleep(5);
    EXPECT_FALSE(processRuns(transportPid));
}

TEST_F(GitServiceTest, DiffSummarySectionsAndAByteLimitedDiff)
{
    // A clean tree keeps both headings with nothing under them, while the section for untracked
    // files is left out altogether.
    EXPECT_EQ(m_git.diffSummary(m_repo, 8000), QStringLiteral("=== Changed files ===\n\n\n=== Diff ===\n"));

    GitTestRepository::write(m_repo + QStringLiteral("/README"), "hello\nworld\n");
    GitTestRepository::write(m_repo + QStringLiteral("/new.txt"), "n");
    const QString summary = m_git.diffSummary(m_repo, 8000);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("=== Changed files ===\n README | 1 +")));
    // Untracked files are listed by name between the two other sections, because git diff does not
    // show them.
    EXPECT_TRUE(summary.contains(QStringLiteral("\n\n=== Untracked files ===\nnew.txt\n\n=== Diff ===\ndiff --git")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("+world\n")));

    // A huge change is read only up to the limit, and the summary says it was cut.
    GitTestRepository::write(m_repo + QStringLiteral("/README"), QByteArray(2 * 1024 * 1024, 'x').replace(0, 1, "y"));
    const QString cut = m_git.diffSummary(m_repo, 100);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\n... (truncated)")));
    // The limit of 100 holds for the diff, not for the whole summary, so the headings and file
    // list come on top. The bound only shows that the 2 MiB line did not get through.
    EXPECT_LT(cut.size(), 1000);
}

namespace {

// A script that leaves a marker file named `name` in `markers`, then does `then`.
QString markerScript(const QString& folder, const QString& markers, const QString& name, const QByteArray& then)
{
    const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".sh");
    // The marker is made before `then` runs, so it is there even when the script goes on to fail.
    // The paths stand in single quotes and so must not contain one.
    GitTestRepository::write(path, "#!/bin/sh\ntouch '" + markers.toUtf8() + "/" + name.toUtf8() + "'\n" + then + "\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Names come back sorted, and an empty list means that no script has run since the markers were
// cleared.
QStringList markersIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Makes git compare the files' contents again, through their filters, at its next status.
void touchFiles(const QString& folder, const QStringList& names, int minutesAgo)
{
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Only the time changes, not the contents. Each call needs a time the index has not
        // recorded yet, or git would take the file as unchanged without reading it.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
    }
}

}  // namespace

// First proves that every configured program runs under plain git, then that the service's reads
// start none of them. Without the first half a mistyped setting would let the second pass.
TEST_F(GitServiceTest, ReadsRunNothingTheRepositoryConfigNames)
{
    // A work tree whose .git file points to a repository elsewhere, whose config names a program for
    // everything that can run one.
    const QString tree = home() + QStringLiteral("/downloaded");
    const QString markers = makeHomeFolder(QStringLiteral("markers"));
    const QString scripts = makeHomeFolder(QStringLiteral("scripts"));
    QDir().mkpath(tree);
    git(tree, {"init", "-q", "-b", "main", "--separate-git-dir", home() + QStringLiteral("/elsewhere.git")});
    GitTestRepository::write(tree + QStringLiteral("/.gitattributes"), "*.a filter=a\n*.b filter=b\n*.t diff=t\n");
    GitTestRepository::write(tree + QStringLiteral("/x.a"), "a\n");
    GitTestRepository::write(tree + QStringLiteral("/x.b"), "b\n");
    GitTestRepository::write(tree + QStringLiteral("/x.t"), "t\n");
    // The files are committed before the config is written, so no filter has had a part in what
    // the index holds.
    git(tree, {"add", "-A"});
    git(tree, {"commit", "-q", "-m", "first"});
    const QString hooks = makeHomeFolder(QStringLiteral("scripts/hooks"));
    // Git finds a hook by its file name, while the marker's name is fixed inside the script, so
    // the renamed script still leaves "hook".
    QFile::rename(markerScript(scripts, markers, QStringLiteral("hook"), ""), hooks + QStringLiteral("/post-index-change"));
    // The clean and smudge scripts pass the contents through unchanged, so running them never
    // makes a file look modified. The external diff prints nothing, so a summary that used it
    // would lack the changed line.
    const QList<std::pair<const char*, QString>> config {
        {"core.fsmonitor", markerScript(scripts, markers, QStringLiteral("fsmonitor"), "exit 1")},
        {"core.hooksPath", hooks},
        {"filter.a.clean", markerScript(scripts, markers, QStringLiteral("clean"), "cat")},
        {"filter.a.smudge", markerScript(scripts, markers, QStringLiteral("smudge"), "cat")},
        {"filter.a.required", QStringLiteral("true")},
        {"filter.b.process", markerScript(scripts, markers, QStringLiteral("process"), "exit 1")},
        {"diff.external", markerScript(scripts, markers, QStringLiteral("external"), "")},
        {"diff.t.textconv", markerScript(scripts, markers, QStringLiteral("textconv"), "cat \"$1\"")},
    };
    for (const auto& [key, value] : config)
        git(tree, {"config", QString::fromLatin1(key), value});
    GitTestRepository::write(tree + QStringLiteral("/x.t"), "t changed\n");

    // Each setting is live: git as configured runs its program.
    struct Live {
        const char* marker;
        QStringList arguments;
    };
    // Each row switches off filters it is not about. Filter a is marked required, so emptying its
    // clean command alone would be an error, and required=false goes with it. The textconv row
    // also needs --no-ext-diff, since an external diff would take over before any conversion.
    const QList<Live> live {
        {"fsmonitor", {"-c", "filter.b.process=", "status"}},
        {"clean", {"-c", "filter.b.process=", "status"}},
        {"hook", {"-c", "filter.b.process=", "status"}},
        {"process", {"-c", "filter.a.clean=", "-c", "filter.a.required=false", "status"}},
        {"external", {"-c", "filter.b.process=", "diff", "HEAD"}},
        {"textconv", {"-c", "filter.b.process=", "diff", "--no-ext-diff", "HEAD"}},
        {"smudge", {"-c", "filter.b.process=", "checkout", "--", "x.a"}},
    };
    // Raised before every use, so the rounds get the times 11 to 17 minutes ago and the service's
    // reads 18, and no two rounds share one.
    int minutesAgo = 10;
    for (const Live& each : live) {
        // Markers of the round before are removed, so that a marker can only come from this row's
        // command.
        for (const QString& marker : markersIn(markers))
            QFile::remove(markers + QLatin1Char('/') + marker);
        touchFiles(tree, {"x.a", "x.b"}, ++minutesAgo);
        // Smudge runs when git writes a file into the work tree, so the file must be gone for the
        // checkout to write it.
        if (QString::fromLatin1(each.marker) == QLatin1String("smudge"))
            QFile::remove(tree + QStringLiteral("/x.a"));
        git(tree, each.arguments, true);
        EXPECT_TRUE(markersIn(markers).contains(QString::fromLatin1(each.marker))) << each.marker;
    }
    for (const QString& marker : markersIn(markers))
        QFile::remove(markers + QLatin1Char('/') + marker);
    // Gives git a reason to filter the files again. If they still matched the index, the missing
    // markers below would prove nothing.
    touchFiles(tree, {"x.a", "x.b"}, ++minutesAgo);

    // What Brindlow reads of its own accord runs none of them, and still reads the same.
    EXPECT_TRUE(m_git.isGitRepository(tree));
    const std::optional<GitService::Snapshot> snapshot = m_git.snapshot(tree);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status.currentBranch, "main");
    // x.a and x.b have new times but the same contents, so comparing them without their filters
    // must still find them unchanged.
    EXPECT_EQ(snapshot->changedFiles, QList<GitChangedFile> {changed("M", "x.t")});
    EXPECT_EQ(m_git.changedFiles(tree), QList<GitChangedFile> {changed("M", "x.t")});
    EXPECT_EQ(m_git.listBranches(tree).size(), 1);
    const QString summary = m_git.diffSummary(tree, 8000);
    EXPECT_TRUE(summary.contains(QStringLiteral("+t changed"))) << summary.toStdString();
    // Checked once after all the reads, so a single program started by any of them fails the test.
    EXPECT_EQ(markersIn(markers), QStringList());

    // The user's own commit runs git as configured, hooks included.
    EXPECT_TRUE(m_git.commitAll(QStringLiteral("change t"), tree).ok());
    EXPECT_TRUE(markersIn(markers).contains(QStringLiteral("hook")));
}

// Only drivers from the local and worktree scopes are returned; global, system and command-line
// ones stay on, so the user's own LFS setup keeps working. Driver a has two entries but is named
// once.
TEST(GitServiceParsing, OnlyTheRepositorysOwnFilterDriversAreSwitchedOff)
{
    // Each entry is a scope, a NUL, the key, a line break, the value and a NUL. A driver's name
    // may hold dots itself: "filter.dotted.name.smudge" gives "dotted.name", all between the first
    // dot and the last.
    const char raw[] = "global\0filter.lfs.process\ngit-lfs filter-process\0"
                       "local\0filter.a.clean\nx\0local\0filter.a.required\ntrue\0"
                       "local\0filter.dotted.name.smudge\ny\0worktree\0filter.w.process\nz\0"
                       "system\0filter.s.clean\ns\0command\0filter.c.clean\nc\0";
    // Takes the size of the array, since the text is full of NULs, less the one that the language
    // adds at the end.
    const QByteArray listing(raw, sizeof(raw) - 1);
    EXPECT_EQ(GitService::repositoryFilterDrivers(listing), (QStringList {"a", "dotted.name", "w"}));
    EXPECT_EQ(GitService::readOnlyOptions({QStringLiteral("a")}),
              (QStringList {"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "-c", "filter.a.clean=", "-c",
                            "filter.a.smudge=", "-c", "filter.a.process=", "-c", "filter.a.required=false"}));
}

// A leading dash would be read as an option and a leading plus in a refspec as a forced push,
// unless the service passes the names so that git can only take them as names.
TEST_F(GitServiceTest, BranchNamesThatLookLikeOptionsAreNames)
{
    const QString bare = home() + QStringLiteral("/remote.git");
    GitTestRepository::addBareOrigin(m_repo, bare);
    git(m_repo, {"push", "-q", "-u", "origin", "main"});
    const QStringList names {"--orphan=x", "-fd", "+y"};
    for (const QString& name : names)
        git(m_repo, {"update-ref", QStringLiteral("refs/heads/") + name, "HEAD"});
    git(m_repo, {"push", "-q", "origin", "refs/heads/-fd:refs/heads/-fd"});
    git(m_repo, {"fetch", "-q"});

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(m_git.switchBranch(name, m_repo).ok());
        // HEAD is read as a full ref, which shows that this very branch is checked out and not
        // merely its commit.
        EXPECT_EQ(git(m_repo, {"symbolic-ref", "HEAD"}).trimmed(), QStringLiteral("refs/heads/") + name);
        // An orphan branch would have emptied the work tree.
        EXPECT_TRUE(QFile::exists(m_repo + QStringLiteral("/README")));
        // Pushing a branch without upstream sets it up under the same name, not as a forced push.
        EXPECT_TRUE(m_git.push(m_repo, name).ok());
        EXPECT_EQ(git(m_repo, {"for-each-ref", "--format=%(upstream)", QStringLiteral("refs/heads/") + name}).trimmed(),
                  QStringLiteral("refs/remotes/origin/") + name);
        // With "2" added, "-fd" becomes "-fd2", which is refused, and "+y" becomes "+y2", which is
        // a valid name and is made.
        const std::optional<GitError> created = whyNot(m_git.createBranch(name + QStringLiteral("2"), m_repo));
        if (name.startsWith(QLatin1Char('-'))) {
            // Git refuses to make such a name; the refusal is all that happens.
            ASSERT_TRUE(created);
            EXPECT_TRUE(created->output.contains(QStringLiteral("not a valid branch name"))) << created->output.toStdString();
            EXPECT_EQ(git(m_repo, {"symbolic-ref", "HEAD"}).trimmed(), QStringLiteral("refs/heads/") + name);
        } else {
            EXPECT_EQ(created, std::nullopt);
        }
    }
    EXPECT_TRUE(m_git.checkoutRemoteBranch(QStringLiteral("origin/-fd"), QStringLiteral("tracking"), m_repo).ok());
    EXPECT_EQ(git(m_repo, {"rev-parse", "--symbolic-full-name", "tracking@{u}"}).trimmed(), "refs/remotes/origin/-fd");
    // The oddest name is still there after all the switching and pushing.
    EXPECT_EQ(git(m_repo, {"for-each-ref", "--format=%(refname)", "refs/heads/--orphan=x"}).trimmed(), "refs/heads/--orphan=x");
}

// The block lies in the work tree while a session needs it, yet status, list and commits must act
// as if it were not there.
TEST_F(GitServiceTest, TheTemporaryAgentsMdBlockNeverReachesTheIndexOrTheList)
{
    const QString agentsMd = m_repo + QStringLiteral("/AGENTS.md");
    // A project without an AGENTS.md of its own: the file is only the block.
    ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("PROMPT and memories"), m_repo), TemporaryAgentsMd::Outcome::Written);
    std::optional<GitService::Snapshot> snapshot = m_git.snapshot(m_repo);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->changedFiles.isEmpty());
    EXPECT_FALSE(snapshot->status.hasUncommittedChanges);
    GitTestRepository::write(m_repo + QStringLiteral("/work.txt"), "w");
    EXPECT_EQ(m_git.changedFiles(m_repo), QList<GitChangedFile> {changed("??", "work.txt")});
    EXPECT_TRUE(m_git.commitAll(QStringLiteral("work"), m_repo).ok());
    // ls-files prints only tracked files, so no output means that the commit took work.txt and
    // left AGENTS.md out.
    EXPECT_EQ(git(m_repo, {"ls-files", "AGENTS.md"}).trimmed(), "");
    // The file held only the block, so removing the block removes the file.
    TemporaryAgentsMd::remove(m_repo);
    EXPECT_FALSE(QFile::exists(agentsMd));

    // A project with its own AGENTS.md: the user's lines are committed as they are, ours never.
    GitTestRepository::write(agentsMd, "# Our rules\n");
    ASSERT_TRUE(m_git.commitAll(QStringLiteral("rules"), m_repo).ok());
    ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("PROMPT"), m_repo), TemporaryAgentsMd::Outcome::Written);
    snapshot = m_git.snapshot(m_repo);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->changedFiles.isEmpty());
    QFile file(agentsMd);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Keep tests green.\n");
    // Closing writes the buffered line to disk, where git will look for it.
    file.close();
    // The file counts as changed now because the user's part differs from the commit; with the
    // block alone added it did not.
    EXPECT_EQ(m_git.changedFiles(m_repo), QList<GitChangedFile> {changed("M", "AGENTS.md")});
    EXPECT_TRUE(m_git.commitAll(QStringLiteral("more rules"), m_repo).ok());
    EXPECT_EQ(git(m_repo, {"show", "HEAD:AGENTS.md"}), "# Our rules\nKeep tests green.\n");
    // The block is still on disk at this point, so a commit without it must not leave the file
    // looking modified.
    EXPECT_TRUE(m_git.changedFiles(m_repo).isEmpty());
    TemporaryAgentsMd::remove(m_repo);
    // With the block taken out, the file on disk must match what was committed, byte for byte.
    EXPECT_TRUE(m_git.changedFiles(m_repo).isEmpty());
}
