#include "AppStateFixture.h"
#include "GitTestRepository.h"
#include "language/L10nEnvironment.h"
#include "window/TopBarView.h"
#include "git/BranchSelectorView.h"
#include "git/ChangedFilesModel.h"
#include "git/CommitPopover.h"
#include "git/GitActionsView.h"
#include "git/GitErrorPopover.h"
#include "git/NewBranchDialog.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using GitTestRepository::git;

namespace {

GitBranch branch(const QString& fullRef, bool current = false, const QString& subject = QString())
{
    GitBranch made;
    made.fullRef = fullRef;
    made.isRemote = fullRef.startsWith(QStringLiteral("refs/remotes/"));
    made.name = fullRef.section(QLatin1Char('/'), made.isRemote ? 3 : 2);
    if (made.isRemote)
        made.remoteName = fullRef.section(QLatin1Char('/'), 2, 2);
    made.isCurrent = current;
    if (!subject.isEmpty())
        made.lastCommitMessage = subject;
    return made;
}

QStringList names(const QList<GitBranch>& branches)
{
    QStringList listed;
    for (const GitBranch& each : branches)
        listed << each.name;
    return listed;
}

QStringList rows(const BranchListModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << (model.branch(row) ? QString() : QStringLiteral("# ")) + model.index(row).data().toString();
    return texts;
}

GitStatus statusOf(const QString& branchName, bool dirty, qint64 ahead = 0, qint64 behind = 0)
{
    return {branchName, dirty, ahead, behind, branchName == QLatin1String("HEAD")};
}

}  // namespace

TEST(GitControlsPieces, BranchSectionsFilterByNameAndHideRemoteCopies)
{
    const QList<GitBranch> branches {branch("refs/heads/main", true), branch("refs/heads/dev"),
                                     branch("refs/remotes/origin/main"), branch("refs/remotes/origin/topic"),
                                     branch("refs/heads/feature/login"), branch("refs/heads/my-feat")};
    struct Case {
        QString search;
        QStringList local;
        QStringList remote;
    };
    for (const Case& test : {Case {"  \t", {"main", "dev", "feature/login", "my-feat"}, {"topic"}},
                             Case {" Feat ", {"feature/login", "my-feat"}, {}},
                             Case {"origin", {}, {}},
                             Case {"top", {}, {"topic"}}}) {
        const BranchSections sections = BranchSections::build(branches, test.search);
        EXPECT_EQ(names(sections.local), test.local) << test.search.toStdString();
        EXPECT_EQ(names(sections.remote), test.remote) << test.search.toStdString();
    }
}

class GitControlsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        for (const auto& [name, value] : GitTestRepository::identity())
            setEnvironment(name, value);
    }
};

TEST_F(GitControlsTest, BranchButtonListAndReload)
{
    GitState git(m_clock);
    BranchSelectorView selector(git, m_clock);
    EXPECT_TRUE(selector.branchButton()->text().contains(QChar(0x2013)));
    EXPECT_TRUE(selector.dirtyDot()->isHidden());
    git.setStatus(statusOf(QStringLiteral("HEAD"), true));
    EXPECT_TRUE(selector.branchButton()->text().contains(QStringLiteral("HEAD")));
    EXPECT_FALSE(selector.dirtyDot()->isHidden());

    git.setBranches({branch("refs/heads/main", true, "first"), branch("refs/heads/dev"), branch("refs/remotes/origin/main"),
                     branch("refs/remotes/origin/topic")});
    EXPECT_EQ(rows(*selector.branchModel()), (QStringList {"# Local", "main", "dev", "# Remote", "topic"}));
    EXPECT_EQ(selector.branchModel()->flags(selector.branchModel()->index(1)), Qt::NoItemFlags);
    EXPECT_EQ(selector.branchModel()->index(4).data(BranchListModel::RemoteNameRole).toString(), "origin");
    selector.searchField()->setText(QStringLiteral("top"));
    EXPECT_EQ(rows(*selector.branchModel()), (QStringList {"# Remote", "topic"}));

    selector.reloadButton()->click();
    EXPECT_TRUE(selector.isRefreshing());
    m_clock.advance(499);
    EXPECT_TRUE(selector.isRefreshing());
    m_clock.advance(1);
    EXPECT_FALSE(selector.isRefreshing());
}

TEST_F(GitControlsTest, BranchSelectorSwitchesAsksFirstAndCreates)
{
    const Project project = registerProject(QStringLiteral("repo"));
    GitTestRepository::make(project.folderPath());
    git(project.folderPath(), {"branch", "dev"});
    AppState& state = startStore();
    state.scope().loadProject(project);
    QWidget window;
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    auto* selector = new BranchSelectorView(state.git(), m_clock, &window);
    ASSERT_TRUE(advanceUntil([&] { return state.git().status().has_value(); }));

    // With changes, a local branch is switched to only after the question.
    GitTestRepository::write(project.folderPath() + QStringLiteral("/x"), "x");
    state.git().refreshStatus();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status()->hasUncommittedChanges; }));
    selector->chooseBranch(branch("refs/heads/dev"));
    ASSERT_TRUE(selector->alert());
    EXPECT_EQ(selector->alert()->defaultButton()->text(), QStringLiteral("キャンセル"));
    selector->alert()->defaultButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selector->alert(); }));
    for (int i = 0; i < 3; ++i)
        advanceUntil([] { return false; });
    EXPECT_EQ(state.git().status()->currentBranch, "main");

    selector->chooseBranch(branch("refs/heads/dev"));
    ASSERT_TRUE(selector->alert());
    for (QAbstractButton* button : selector->alert()->buttons()) {
        if (button->text() == QStringLiteral("切り替え"))
            button->click();
    }
    ASSERT_TRUE(advanceUntil([&] { return state.git().status()->currentBranch == QLatin1String("dev"); }));

    // The sheet creates the branch under its trimmed name; a blank one cannot be created.
    selector->createRow()->click();
    ASSERT_TRUE(selector->newBranchDialog());
    EXPECT_FALSE(selector->newBranchDialog()->createButton()->isEnabled());
    selector->newBranchDialog()->nameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(selector->newBranchDialog()->createButton()->isEnabled());
    selector->newBranchDialog()->nameField()->setText(QStringLiteral("  topic "));
    selector->newBranchDialog()->createButton()->click();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status()->currentBranch == QLatin1String("topic"); }));

    // A failure shows the selector's alert with git's words as plain text (a remote branch: no question).
    selector->chooseBranch(branch("refs/remotes/origin/<b>gone</b>"));
    ASSERT_TRUE(advanceUntil([&] { return selector->alert() && selector->alert()->windowTitle() == QStringLiteral("ブランチ切り替えに失敗"); }));
    EXPECT_TRUE(selector->alert()->informativeText().contains(QStringLiteral("&lt;b&gt;gone")));
    selector->alert()->close();
}

TEST_F(GitControlsTest, ActionsBarFollowsTheStatus)
{
    GitState git(m_clock);
    GitActionsView bar(git);
    EXPECT_FALSE(bar.commitButton()->isEnabled());
    EXPECT_TRUE(bar.errorButton()->isHidden());

    git.setStatus(statusOf(QStringLiteral("main"), true, 3, 0));
    EXPECT_TRUE(bar.commitButton()->isEnabled());
    EXPECT_TRUE(bar.pushButton()->text().contains(QStringLiteral(" 3 Push")));
    EXPECT_FALSE(bar.pullButton()->text().contains(QStringLiteral("0")));
    EXPECT_EQ(bar.pushButton()->palette().color(QPalette::ButtonText), bar.palette().color(QPalette::WindowText));
    EXPECT_NE(bar.pullButton()->palette().color(QPalette::ButtonText), bar.palette().color(QPalette::WindowText));

    git.setLastError(QStringLiteral("Push failed: <i>no</i>"));
    EXPECT_FALSE(bar.errorButton()->isHidden());
    GitErrorPopover* error = bar.errorPopover();
    EXPECT_EQ(error->errorLabel()->text(), QStringLiteral("Push failed: <i>no</i>"));
    EXPECT_EQ(error->errorLabel()->textFormat(), Qt::PlainText);
    error->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Push failed: <i>no</i>"));
    error->dismissButton()->click();
    EXPECT_EQ(git.lastError(), std::nullopt);
    EXPECT_TRUE(bar.errorButton()->isHidden());
}

TEST_F(GitControlsTest, CommitPopoverListsManyFilesAndCommitsTheTrimmedMessage)
{
    GitState git(m_clock);
    CommitPopover popover(git);
    QList<GitChangedFile> files;
    for (int i = 0; i < 5000; ++i)
        files.append({QStringLiteral("M"), QStringLiteral("src/file%1.cpp").arg(i)});
    git.setChangedFiles(files.mid(0, 1));
    EXPECT_EQ(popover.countLabel()->text(), QStringLiteral("1 files changed"));
    git.setChangedFiles(files);
    EXPECT_EQ(popover.fileModel()->rowCount(), 5000);
    EXPECT_LE(popover.fileList()->height(), 150);

    popover.messageField()->setPlainText(QStringLiteral(" \t "));
    EXPECT_FALSE(popover.commitButton()->isEnabled());
    popover.messageField()->setPlainText(QStringLiteral("\n\n"));
    EXPECT_TRUE(popover.commitButton()->isEnabled());
    const int threeLines = popover.messageField()->height();
    popover.messageField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    EXPECT_GT(popover.messageField()->height(), threeLines);
    EXPECT_LT(popover.messageField()->height(), threeLines * 3);
}

TEST_F(GitControlsTest, TopBarCommitsWithAGeneratedMessage)
{
    const Project project = registerProject(QStringLiteral("repo"));
    GitTestRepository::make(project.folderPath());
    setEnvironment("STANDIN_CLAUDE_RESULT", "feat: x");
    AppState& state = startStore();
    TopBarView bar(state.scope(), state.git(), state.panes(), state.navigation(), state.clock());
    state.scope().loadProject(project);
    GitTestRepository::write(project.folderPath() + QStringLiteral("/README"), "changed\n");
    state.git().refreshStatus();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status() && state.git().status()->hasUncommittedChanges; }));
    auto* actions = bar.findChild<GitActionsView*>();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->isVisibleTo(&bar));

    actions->commitButton()->click();
    CommitPopover* popover = actions->commitPopover();
    ASSERT_TRUE(advanceUntil([&] { return popover->fileModel()->rowCount() == 1; }));
    popover->generateButton()->click();
    EXPECT_FALSE(popover->generateButton()->isEnabled());
    ASSERT_TRUE(advanceUntil([&] { return popover->messageField()->toPlainText() == QStringLiteral("feat: x"); }));
    EXPECT_TRUE(popover->generateButton()->isEnabled());
    popover->commitButton()->click();
    ASSERT_TRUE(advanceUntil([&] { return !state.git().status()->hasUncommittedChanges; }));
    EXPECT_EQ(GitTestRepository::lastSubject(project.folderPath()), "feat: x");
}
