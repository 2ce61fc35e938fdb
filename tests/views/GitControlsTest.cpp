/*
 * Drives the git controls of the top bar at two levels. Some tests set statuses, branches and
 * errors directly on a GitState and read the widgets at once; others run real git in a temporary
 * repository and wait with advanceUntil() until the state has caught up. Time-limited effects,
 * such as the reload mark and the transfer note, follow the manual clock, so a test moves them by
 * exact amounts. The rest covers search, keyboard, alerts and readable colours.
 */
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
#include "theme/ColorContrast.h"
#include "theme/ThemePalettes.h"

#include <QApplication>
#include <QClipboard>
#include <QHoverEvent>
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

// Splits a full ref as the list needs it: "refs/heads/feature/login" gives the name
// "feature/login", and "refs/remotes/origin/topic" gives "topic" with the remote "origin". Slashes
// inside a branch name are kept, because section() runs from its start field to the end.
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

// Section headers are rows without a branch and get a "# " in front, so one list comparison checks
// the headers, the branches and their order together.
QStringList rows(const BranchListModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << (model.branch(row) ? QString() : QStringLiteral("# ")) + model.index(row).data().toString();
    return texts;
}

GitStatus statusOf(const QString& branchName, bool dirty, qint64 ahead = 0, qint64 behind = 0)
{
    // The last flag is set just for the name "HEAD", which git reports in place of a branch name
    // when no branch is checked out.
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
    // The search is trimmed and ignores case, so " Feat " finds "my-feat", and blank text filters
    // nothing. origin/main is missing from the first case because a local main exists. "origin"
    // finds nothing: the name of the remote is not searched, only that of the branch.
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
        // Set before a test body runs, so that the commits made by the repository helpers and by
        // the app both find an identity in the environment.
        for (const auto& [name, value] : GitTestRepository::identity())
            setEnvironment(name, value);
    }
};

TEST_F(GitControlsTest, BranchButtonListAndReload)
{
    GitState git(m_clock);
    BranchSelectorView selector(git, m_clock);
    // With no status yet, the button shows an en dash where the branch name will be.
    EXPECT_TRUE(selector.branchButton()->text().contains(QChar(0x2013)));
    EXPECT_TRUE(selector.dirtyDot()->isHidden());
    git.setStatus(statusOf(QStringLiteral("HEAD"), true));
    EXPECT_TRUE(selector.branchButton()->text().contains(QStringLiteral("HEAD")));
    EXPECT_FALSE(selector.dirtyDot()->isHidden());

    git.setBranches({branch("refs/heads/main", true, "first"), branch("refs/heads/dev"), branch("refs/remotes/origin/main"),
                     branch("refs/remotes/origin/topic")});
    EXPECT_EQ(rows(*selector.branchModel()), (QStringList {"# Local", "main", "dev", "# Remote", "topic"}));
    // Row 1 is main, the current branch. Without item flags it can be neither selected nor chosen,
    // just like a header.
    EXPECT_EQ(selector.branchModel()->flags(selector.branchModel()->index(1)), Qt::NoItemFlags);
    EXPECT_EQ(selector.branchModel()->index(4).data(BranchListModel::RemoteNameRole).toString(), "origin");
    selector.searchField()->setText(QStringLiteral("top"));
    // A section left without matches loses its header too, so "# Local" is gone.
    EXPECT_EQ(rows(*selector.branchModel()), (QStringList {"# Remote", "topic"}));

    selector.reloadButton()->click();
    EXPECT_TRUE(selector.isRefreshing());
    // The reload mark stays for 500 ms of clock time: still there at 499, gone one millisecond
    // later.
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
    // The language is set on the parent window, and the selector inside it takes its texts from
    // there; the Japanese button texts and titles below depend on it.
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    auto* selector = new BranchSelectorView(state.git(), m_clock, &window);
    ASSERT_TRUE(advanceUntil([&] { return state.git().status().has_value(); }));

    // With changes, a local branch is switched to only after the question.
    GitTestRepository::write(project.folderPath() + QStringLiteral("/x"), "x");
    // The new file was written behind the app's back, so the status has to be asked for again
    // before the selector can know of changes.
    state.git().refreshStatus();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status()->hasUncommittedChanges; }));
    selector->chooseBranch(branch("refs/heads/dev"));
    ASSERT_TRUE(selector->alert());
    // Cancel is the default button, so pressing Return by habit does not switch branches with
    // uncommitted changes.
    EXPECT_EQ(selector->alert()->defaultButton()->text(), QStringLiteral("キャンセル"));
    selector->alert()->defaultButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selector->alert(); }));
    // Waits for git to come to rest before the branch is read. Without this, a switch started in
    // spite of the cancel could still be under way and the check would pass too early.
    ASSERT_TRUE(settleGit());
    EXPECT_EQ(state.git().status()->currentBranch, "main");

    selector->chooseBranch(branch("refs/heads/dev"));
    ASSERT_TRUE(selector->alert());
    // The confirming button is found by its text, since the alert offers direct access only to its
    // default button.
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
    // The dialog enables its button for this name although it has spaces around it; the branch
    // that git then reports is "topic", without them.
    selector->newBranchDialog()->nameField()->setText(QStringLiteral("  topic "));
    selector->newBranchDialog()->createButton()->click();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status()->currentBranch == QLatin1String("topic"); }));

    // A failure shows the selector's alert with git's words as plain text (a remote branch: no question).
    selector->chooseBranch(branch("refs/remotes/origin/<b>gone</b>"));
    ASSERT_TRUE(advanceUntil([&] { return selector->alert() && selector->alert()->windowTitle() == QStringLiteral("ブランチ切り替えに失敗"); }));
    // The informative text may be read as rich text, so git's words must arrive escaped: "<b>gone"
    // appears as "&lt;b&gt;gone".
    EXPECT_TRUE(selector->alert()->informativeText().contains(QStringLiteral("&lt;b&gt;gone")));
    selector->alert()->close();
}

TEST_F(GitControlsTest, ActionsBarFollowsTheStatus)
{
    GitState git(m_clock);
    GitActionsView bar(git, m_clock);
    EXPECT_FALSE(bar.commitButton()->isEnabled());
    EXPECT_TRUE(bar.errorButton()->isHidden());

    git.setStatus(statusOf(QStringLiteral("main"), true, 3, 0));
    EXPECT_TRUE(bar.commitButton()->isEnabled());
    EXPECT_TRUE(bar.pushButton()->text().contains(QStringLiteral(" 3 Push")));
    // Pull is 0 behind and shows no number at all, while push, 3 ahead, carries its count.
    EXPECT_FALSE(bar.pullButton()->text().contains(QStringLiteral("0")));
    // A button with something to transfer is written in the normal text colour; the one with
    // nothing to do has a different colour.
    EXPECT_EQ(bar.pushButton()->palette().color(QPalette::ButtonText), bar.palette().color(QPalette::WindowText));
    EXPECT_NE(bar.pullButton()->palette().color(QPalette::ButtonText), bar.palette().color(QPalette::WindowText));

    git.setLastError(Failure(QStringLiteral("Push failed: <i>no</i>")));
    EXPECT_FALSE(bar.errorButton()->isHidden());
    GitErrorPopover* error = bar.errorPopover();
    EXPECT_EQ(error->errorLabel()->text(), QStringLiteral("Push failed: <i>no</i>"));
    EXPECT_EQ(error->errorLabel()->textFormat(), Qt::PlainText);
    error->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Push failed: <i>no</i>"));
    // Dismissing clears the error in GitState itself, and the error button hides because it
    // follows that state.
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
    // However many files there are, the list stays within 150 and has to scroll, so 5000 entries
    // cannot push the message field off the popover.
    EXPECT_LE(popover.fileList()->height(), 150);

    popover.messageField()->setPlainText(QStringLiteral(" \t "));
    EXPECT_FALSE(popover.commitButton()->isEnabled());
    // Spaces and tabs alone count as blank, but line breaks do not, so this message can be
    // committed as far as the button is concerned. It also makes the field three lines tall, the
    // measure for the next check.
    popover.messageField()->setPlainText(QStringLiteral("\n\n"));
    EXPECT_TRUE(popover.commitButton()->isEnabled());
    const int threeLines = popover.messageField()->height();
    popover.messageField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    EXPECT_GT(popover.messageField()->height(), threeLines);
    // Nine lines would need about three times the height of three; staying below that shows that
    // the field stops growing at some point.
    EXPECT_LT(popover.messageField()->height(), threeLines * 3);
}

TEST_F(GitControlsTest, TopBarCommitsWithAGeneratedMessage)
{
    const Project project = registerProject(QStringLiteral("repo"));
    GitTestRepository::make(project.folderPath());
    // Set before the store starts. Its value is the message that the generate button is expected
    // to put into the field further down.
    setEnvironment("STANDIN_CLAUDE_RESULT", "feat: x");
    AppState& state = startStore();
    TopBarView bar(state.scope(), state.git(), state.panes(), state.navigation(), state.clock());
    state.scope().loadProject(project);
    GitTestRepository::write(project.folderPath() + QStringLiteral("/README"), "changed\n");
    state.git().refreshStatus();
    ASSERT_TRUE(advanceUntil([&] { return state.git().status() && state.git().status()->hasUncommittedChanges; }));
    auto* actions = bar.findChild<GitActionsView*>();
    ASSERT_TRUE(actions);
    // The bar is never shown, so isVisible() would be false for its children. isVisibleTo() asks
    // whether they would be visible if it were.
    EXPECT_TRUE(actions->isVisibleTo(&bar));

    actions->commitButton()->click();
    CommitPopover* popover = actions->commitPopover();
    // The popover fills its file list after the click, so the test waits for the one changed file
    // before it goes on.
    ASSERT_TRUE(advanceUntil([&] { return popover->fileModel()->rowCount() == 1; }));
    popover->generateButton()->click();
    // The button is disabled while a message is being generated, which keeps a second request from
    // starting; it comes back once the text is in.
    EXPECT_FALSE(popover->generateButton()->isEnabled());
    ASSERT_TRUE(advanceUntil([&] { return popover->messageField()->toPlainText() == QStringLiteral("feat: x"); }));
    EXPECT_TRUE(popover->generateButton()->isEnabled());
    popover->commitButton()->click();
    ASSERT_TRUE(advanceUntil([&] { return !state.git().status()->hasUncommittedChanges; }));
    EXPECT_EQ(GitTestRepository::lastSubject(project.folderPath()), "feat: x");
}

namespace {

// The largest contrast a pixel of `area` in `shot` has against `surface`.
double bestContrast(const QImage& shot, const QRect& area, const QColor& surface)
{
    // 1.0 is the contrast of a colour with itself, the lowest there is. It is also the result when
    // the area lies wholly outside the shot, so a misplaced area fails the checks instead of
    // passing them.
    double best = 1.0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, ColorContrast::ratio(shot.pixelColor(x, y), surface));
    }
    return best;
}

void hover(QAbstractItemView* view, const QModelIndex& index)
{
    const QPoint at = view->visualRect(index).center();
    // The event goes straight to the viewport, so the row is drawn hovered without moving the real
    // pointer. The old position differs by one point, to make it a genuine move.
    QHoverEvent move(QEvent::HoverMove, at, at - QPoint(1, 1));
    QApplication::sendEvent(view->viewport(), &move);
}

}  // namespace

TEST_F(GitControlsTest, BranchRowsStayReadableHoveredAndKeepTheirRemoteBadgeReadable)
{
    for (const ThemePalettes::Kind kind : {ThemePalettes::Dark, ThemePalettes::Light, ThemePalettes::Claude}) {
        SCOPED_TRACE(int(kind));
        GitState git(m_clock);
        BranchSelectorView selector(git, m_clock);
        QListView* list = selector.branchList();
        list->setPalette(ThemePalettes::palette(kind));
        list->resize(280, 300);
        git.setBranches({branch("refs/heads/main", true, "first"), branch("refs/remotes/origin/topic", false, "Add the topic")});
        // The headers take rows too: "# Local", main, "# Remote", topic, which puts topic at row
        // 3.
        const QModelIndex remote = selector.branchModel()->index(3);
        ASSERT_EQ(remote.data().toString(), "topic");
        hover(list, remote);
        const QImage shot = list->grab().toImage();
        const QRect row = list->visualRect(remote);
        // The hovered row's fill, at its left end where nothing is written.
        const QColor fill = shot.pixelColor(row.left() + 3, row.top() + 2);
        // Row 0 is a header and not hovered, so its colour at the same spot is the reference. If
        // both were equal, the contrast checks would not be testing a hovered row.
        ASSERT_NE(fill, shot.pixelColor(row.left() + 3, list->visualRect(selector.branchModel()->index(0)).top() + 2))
            << "the row is drawn hovered";
        const int nameLine = QFontMetrics(QFont(list->font().family(), -1)).height();
        // Covers the lower part of the row, where the subject is written. The half name line added
        // to the top is taken off the height again, so the area ends one pixel short of the row's
        // bottom whatever the font.
        const QRect subject(row.left() + 30, row.top() + 5 + nameLine / 2 + 6, 80, row.height() - nameLine / 2 - 12);
        EXPECT_GE(bestContrast(shot, subject, fill), 3.0) << "the subject shows on the hovered row";
        // The badge's capsule ends 10 points from the right; its fill is taken just inside that end.
        const QColor badgeFill = shot.pixelColor(row.right() - 10 - 3, row.center().y());
        // Runs from 50 to 15 points left of the row's right edge, and so stays inside the capsule
        // and clear of its rounded end.
        const QRect badgeText(row.right() - 10 - 40, row.center().y() - 4, 36, 8);
        EXPECT_GE(bestContrast(shot, badgeText, badgeFill), 3.0) << "the origin badge can be read";
    }
}

TEST_F(GitControlsTest, BranchButtonCarriesItsDotAndTheListTakesTheKeyboard)
{
    GitState git(m_clock);
    BranchSelectorView selector(git, m_clock);
    selector.resize(selector.sizeHint());
    git.setStatus(statusOf(QStringLiteral("feature"), true));
    // The selector is not in a layout here, so it has to be resized by hand again after the status
    // has changed the text of the button.
    selector.resize(selector.sizeHint());
    QToolButton* button = selector.branchButton();
    QWidget* dot = selector.dirtyDot();
    ASSERT_FALSE(dot->isHidden());
    // The dot sits inside the button, after the name and before the chevron.
    EXPECT_EQ(dot->parentWidget(), button);
    EXPECT_TRUE(button->rect().contains(dot->geometry()));
    const QFontMetrics metrics(button->font());
    EXPECT_GT(dot->x(), metrics.horizontalAdvance(QStringLiteral("feature")));
    // 0x25BE is the small triangle at the button's right end; the dot has to end before the space
    // that this character needs.
    EXPECT_LT(dot->geometry().right(), button->width() - metrics.horizontalAdvance(QChar(0x25BE)));

    // "+ Create New Branch..." is written from the left.
    QToolButton* create = selector.createRow();
    // Made much wider than its text, so that centred text would start well to the right of where
    // left-aligned text does.
    create->resize(280, create->sizeHint().height());
    const QImage row = create->grab().toImage();
    const QColor background = row.pixelColor(row.width() - 2, row.height() / 2);
    // The full width stands for "no ink found". It also keeps the outer loop going: the break
    // below leaves only the inner loop, and the changed value then ends the search. A blank row
    // keeps the full width and fails the check.
    int firstInk = row.width();
    for (int x = 0; x < row.width() && firstInk == row.width(); ++x) {
        for (int y = 0; y < row.height(); ++y) {
            if (ColorContrast::ratio(row.pixelColor(x, y), background) > 2.0) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_LT(firstInk, 30);

    // Down moves among the branches the search leaves (over headers and the current branch), Return
    // chooses one: with changes in the tree, that asks first.
    git.setBranches({branch("refs/heads/main", true), branch("refs/heads/dev"), branch("refs/heads/feature/a"),
                     branch("refs/remotes/origin/feature/b")});
    selector.searchField()->setText(QStringLiteral("feat"));
    // The keys go to the search field, which passes them on to the list, so the user can type and
    // choose without changing focus. "feat" leaves feature/a and feature/b with a header between
    // them, and the second Down has to jump over that header.
    QTest::keyClick(selector.searchField(), Qt::Key_Down);
    EXPECT_EQ(selector.branchList()->currentIndex().data().toString(), "feature/a");
    QTest::keyClick(selector.searchField(), Qt::Key_Down);
    EXPECT_EQ(selector.branchList()->currentIndex().data().toString(), "feature/b");
    QTest::keyClick(selector.searchField(), Qt::Key_Up);
    EXPECT_EQ(selector.branchList()->currentIndex().data().toString(), "feature/a");
    QTest::keyClick(selector.searchField(), Qt::Key_Return);
    // The question comes up because the status set at the start of this test still says that there
    // are changes.
    ASSERT_TRUE(selector.alert());
    selector.alert()->close();
}

TEST(GitControlsPieces, ChangedFileNamesShowOnOneLine)
{
    ChangedFilesModel model;
    // A raw line break would spread a name over two lines, and control characters would not be
    // visible. They are shown as escapes: the line feed as \n, the tab as \t and the escape
    // character as \x1b.
    model.setFiles({{QStringLiteral("??"), QStringLiteral("two\nlines.txt")}, {QStringLiteral("M"), QStringLiteral("tab\there\x1b.md")}});
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("two\\nlines.txt"));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("tab\\there\\x1b.md"));
}

TEST_F(GitControlsTest, PushAndPullSayTheyRunAndWhatTheyMoved)
{
    const Project project = registerProject(QStringLiteral("repo"));
    GitTestRepository::make(project.folderPath());
    GitTestRepository::addBareOrigin(project.folderPath(), home() + QStringLiteral("/remote.git"));
    AppState& state = startStore();
    state.scope().loadProject(project);
    QWidget window;
    L10nEnvironment::set(&window, L10n {AppLanguage::En});
    auto* bar = new GitActionsView(state.git(), m_clock, &window);
    ASSERT_TRUE(advanceUntil([&] { return state.git().status().has_value(); }));

    bar->performPush();
    // Checked before any event is handled, so the button and the note must change within
    // performPush() itself and not when git answers.
    EXPECT_TRUE(bar->pushButton()->text().startsWith(QChar(0x25CC)));
    EXPECT_EQ(bar->transferNote()->text(), QStringLiteral("Pushing…"));
    EXPECT_FALSE(bar->transferNote()->isHidden());
    ASSERT_TRUE(advanceUntil([&] { return !bar->isPushing(); }));
    EXPECT_EQ(bar->transferNote()->text(), QStringLiteral("Pushed 1 commit"));
    EXPECT_FALSE(bar->transferNote()->isHidden());
    // The result stays for a while and hides by itself once the clock has moved on by 5000 ms.
    m_clock.advance(5000);
    EXPECT_TRUE(bar->transferNote()->isHidden());

    // The language changes while the bar is alive, and its next note must already use the new one.
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    bar->performPull();
    EXPECT_EQ(bar->transferNote()->text(), QStringLiteral("プル中…"));
    ASSERT_TRUE(advanceUntil([&] { return !bar->isPulling(); }));
    EXPECT_EQ(bar->transferNote()->text(), QStringLiteral("すでに最新です"));

    // A failure opens the error instead.
    git(project.folderPath(), {"remote", "set-url", "origin", home() + QStringLiteral("/gone.git")});
    bar->performPull();
    ASSERT_TRUE(advanceUntil([&] { return !bar->isPulling(); }));
    EXPECT_TRUE(bar->transferNote()->isHidden());
    ASSERT_TRUE(state.git().lastError());
    EXPECT_TRUE(bar->errorPopover()->isVisible());
    bar->errorPopover()->hide();
}

TEST_F(GitControlsTest, AFailedCommitKeepsItsMessageForTheNextTry)
{
    const Project project = registerProject(QStringLiteral("repo"));
    GitTestRepository::make(project.folderPath());
    AppState& state = startStore();
    state.scope().loadProject(project);
    ASSERT_TRUE(advanceUntil([&] { return state.git().status().has_value(); }));
    QWidget anchor;
    CommitPopover popover(state.git());
    popover.open(&anchor);
    // Nothing to commit: git refuses.
    popover.messageField()->setPlainText(QStringLiteral("feat: keep me"));
    // The tree is clean after make(), and git will not make an empty commit unless told to.
    popover.performCommit();
    ASSERT_TRUE(advanceUntil([&] { return state.git().lastError().has_value(); }));
    EXPECT_TRUE(state.git().lastError()->message.startsWith(QStringLiteral("Commit failed: ")));
    // The first opening after the failure brings the message back. Hiding the popover without a
    // commit then drops it, so the next opening starts empty.
    popover.open(&anchor);
    EXPECT_EQ(popover.messageField()->toPlainText(), QStringLiteral("feat: keep me"));
    popover.hide();
    popover.open(&anchor);
    EXPECT_EQ(popover.messageField()->toPlainText(), QString());
    popover.hide();
}
