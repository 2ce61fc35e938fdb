/*
 * Runs GitState against real repositories on disk. SetUp makes one, opens it as the project in
 * scope and waits for the first status, so a test starts from a known branch. Actions and
 * refreshes end later, through callbacks and signals, so tests start them, let advanceUntil drive
 * the clock and events, and then look at the state. Changing the scope is different: it clears the
 * shown values at once, and answers still under way for the old scope must not bring them back.
 */
#include "AppStateFixture.h"
#include "FileWatcherService.h"
#include "GitTestRepository.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "StoreServices.h"
#include "WorkspaceScope.h"

#include <QFutureWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using GitTestRepository::git;

class GitStateTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base comes first, since registering a project and setting variables rely on the
        // fixture being ready.
        AppStateFixture::SetUp();
        // The identity has to be in the environment before make runs, because git refuses to
        // commit without an author and make leaves a first commit behind.
        for (const auto& [name, value] : GitTestRepository::identity())
            setEnvironment(name, value);
        m_project = registerProject(QStringLiteral("repo"));
        m_folder = m_project.folderPath();
        GitTestRepository::make(m_folder);
        startStore();
        m_state->scope().loadProject(m_project);
        // The status is read asynchronously. Waiting here lets a test dereference status() in its
        // first line, and a failed ASSERT in SetUp keeps the test body from running on an empty
        // one.
        ASSERT_TRUE(advanceUntil([&] { return status().has_value(); }));
    }

    GitState& gitState() const { return m_state->git(); }
    // Empty while no status is known, as at home or just after a change of project, so check it
    // before dereferencing.
    const std::optional<GitStatus>& status() const { return gitState().status(); }

    // Runs a git action of the state and waits for its end; its error, if any.
    std::optional<QString> finish(const std::function<void(GitState::Done)>& action)
    {
        // The callback writes to these locals by reference, so the function has to stay until it
        // has run. No error means success, which is why callers compare the result with
        // std::nullopt.
        bool ended = false;
        std::optional<QString> error;
        action([&](const Result<void>& outcome) {
            ended = true;
            error = outcome.failure();
        });
        EXPECT_TRUE(advanceUntil([&] { return ended; }));
        return error;
    }

    Project m_project;
    QString m_folder;
};

TEST_F(GitStateTest, TheScopeDecidesWhatIsShownAndWhatIsWatched)
{
    EXPECT_TRUE(gitState().isRepository());
    EXPECT_EQ(status()->currentBranch, "main");
    EXPECT_FALSE(status()->hasUncommittedChanges);
    // The one watched path is the .git directory itself, not the HEAD file inside it.
    EXPECT_EQ(m_state->services().gitHeadWatcher().watchedPaths(), QStringList {m_folder + QStringLiteral("/.git")});

    // Loads the branches first, so that the empty list after selectHome shows they were dropped
    // and not merely never read.
    gitState().refreshBranches();
    ASSERT_TRUE(advanceUntil([&] { return !gitState().branches().isEmpty(); }));

    m_state->scope().selectHome();
    // Checked without waiting: leaving the project has to clear the repository, status, branches
    // and watched path before selectHome returns.
    EXPECT_FALSE(gitState().isRepository());
    EXPECT_EQ(status(), std::nullopt);
    EXPECT_TRUE(gitState().branches().isEmpty());
    EXPECT_TRUE(m_state->services().gitHeadWatcher().watchedPaths().isEmpty());
    // Without a project the actions do nothing and succeed.
    GitTestRepository::write(m_folder + QStringLiteral("/x"), "x");
    EXPECT_EQ(finish([&](GitState::Done done) { gitState().commitAll(QStringLiteral("no"), done); }), std::nullopt);
    // The new file x would give a commit something to take, so a subject that is still "first"
    // shows that none was made.
    EXPECT_EQ(GitTestRepository::lastSubject(m_folder), "first");
    gitState().refreshChangedFiles();
    EXPECT_TRUE(gitState().changedFiles().isEmpty());

    // A folder that is no repository is no error.
    const Project plain = registerProject(QStringLiteral("plain"));
    m_state->scope().loadProject(plain);
    EXPECT_TRUE(advanceUntil([&] { return !gitState().isRepository() && !status(); }));
    EXPECT_TRUE(m_state->services().gitHeadWatcher().watchedPaths().isEmpty());
}

TEST_F(GitStateTest, AnotherProjectShowsNothingOfTheRepositoryLeftUntilItsOwnIsRead)
{
    const Project other = registerProject(QStringLiteral("other"));
    GitTestRepository::make(other.folderPath());
    // Both repositories would otherwise report "main", and a status left over from the first could
    // not be told from the second one's own.
    git(other.folderPath(), {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("topic")});

    m_state->scope().loadProject(other);
    // No events run between loadProject and these checks, so they see the state before the new
    // repository has answered.
    EXPECT_FALSE(gitState().isRepository()) << "the branch and changes of the project left would stand for this one";
    EXPECT_EQ(status(), std::nullopt);
    ASSERT_TRUE(advanceUntil([&] { return status().has_value(); }));
    EXPECT_EQ(status()->currentBranch, "topic");
}

TEST_F(GitStateTest, AnAnswerForAnotherScopeIsDropped)
{
    GitTestRepository::write(m_folder + QStringLiteral("/x"), "x");
    // With x on disk the project has an uncommitted change, so a late answer that was accepted
    // would show up as a status and a non-empty list.
    gitState().refreshStatus();
    gitState().refreshChangedFiles();
    m_state->scope().selectHome();
    // The answers of the refreshes started for the project arrive after the change of scope.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gitState().findChildren<QFutureWatcherBase*>().isEmpty(); }, 10000));
    // The wait above ends when GitState has no future watcher left among its children, that is,
    // when the reads are over. Checking earlier would pass simply because nothing had arrived yet.
    EXPECT_FALSE(gitState().isRepository());
    EXPECT_EQ(status(), std::nullopt);
    EXPECT_TRUE(gitState().changedFiles().isEmpty());
}

TEST_F(GitStateTest, ChangesMadeInATerminalShowWithinOneRefresh)
{
    QSignalSpy refreshed(&gitState(), &GitState::statusChanged);
    QProcess shell;
    shell.setWorkingDirectory(m_folder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("git switch -q -c topic; touch x")});
    // This blocks without running the event loop, so the switch and the new file are both on disk
    // before a change notice can be handled. The switch writes inside the watched .git directory
    // while x lies outside it, and one status read shows both.
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_TRUE(advanceUntil([&] { return status() && status()->currentBranch == QLatin1String("topic"); }));
    EXPECT_TRUE(status()->hasUncommittedChanges);
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(GitStateTest, BranchActionsReloadOnSuccessAndReportFailures)
{
    EXPECT_EQ(finish([&](GitState::Done done) { gitState().createBranch(QStringLiteral("topic"), done); }), std::nullopt);
    // The callback tells that the git command ended; the status may still be on its way, so the
    // branch gets a wait of its own.
    ASSERT_TRUE(advanceUntil([&] { return status()->currentBranch == QLatin1String("topic"); }));

    const std::optional<QString> failed =
        finish([&](GitState::Done done) { gitState().switchBranch(QStringLiteral("missing"), done); });
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->startsWith(QStringLiteral("Branch switch failed: ")));
    // A failed switch leaves the shown branch as it was.
    EXPECT_EQ(status()->currentBranch, "topic");

    EXPECT_EQ(finish([&](GitState::Done done) { gitState().switchBranch(QStringLiteral("main"), done); }), std::nullopt);
    EXPECT_TRUE(advanceUntil([&] { return status()->currentBranch == QLatin1String("main"); }));
}

TEST_F(GitStateTest, CommitClearsTheErrorAndCausesNoExtraRefresh)
{
    GitTestRepository::write(m_folder + QStringLiteral("/new.txt"), "n");
    gitState().setLastError(Failure(QStringLiteral("Push failed: earlier")));
    gitState().refreshChangedFiles();
    ASSERT_TRUE(advanceUntil([&] { return gitState().changedFiles().size() == 1; }));

    // Created only after the changed files have arrived, so signals from the preparation are not
    // counted.
    QSignalSpy refreshed(&gitState(), &GitState::statusChanged);
    bool ended = false;
    gitState().commitAll(QStringLiteral("add new"), [&](const Result<void>& outcome) {
        EXPECT_EQ(outcome.failure(), std::nullopt);
        ended = true;
    });
    // The flag is up as soon as commitAll returns, before events run, and so can keep a second
    // action from being offered meanwhile.
    EXPECT_TRUE(gitState().isOperationInProgress());
    // The callback, the emptied list and the refresh may come in different orders, so all three
    // are awaited together. A count that jumped past 1 would never meet the condition and would
    // fail here.
    ASSERT_TRUE(advanceUntil([&] { return ended && gitState().changedFiles().isEmpty() && refreshed.count() == 1; }));
    EXPECT_FALSE(gitState().isOperationInProgress());
    EXPECT_EQ(gitState().lastError(), std::nullopt);
    EXPECT_EQ(GitTestRepository::lastSubject(m_folder), "add new");
    EXPECT_FALSE(status()->hasUncommittedChanges);
    // The commit's own changes inside .git bring no second refresh.
    ASSERT_TRUE(settleGit());
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(GitStateTest, GeneratedMessageComesFromTheChosenTool)
{
    // This text comes back below as the proposed message.
    setEnvironment("STANDIN_CLAUDE_RESULT", "feat: x");
    GitTestRepository::write(m_folder + QStringLiteral("/README"), "changed\n");
    bool ended = false;
    QString message;
    std::optional<QString> error;
    gitState().generateCommitMessage([&](const Result<QString>& proposed) {
        ended = true;
        // The value is read only from a successful result; on failure the message stays empty and
        // error holds the reason.
        message = proposed.ok() ? proposed.value() : QString();
        error = proposed.failure();
    });
    ASSERT_TRUE(advanceUntil([&] { return ended; }));
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(message, "feat: x");

    m_state->scope().selectHome();
    ended = false;
    gitState().generateCommitMessage([&](const Result<QString>& proposed) {
        ended = true;
        error = proposed.failure();
    });
    // No wait here: without a project the call is refused before it returns, and the callback has
    // already run.
    EXPECT_TRUE(ended);
    EXPECT_EQ(error, QStringLiteral("Open a project that is a git repository to generate a commit message"));
}
