// Git in a large repository and the git controls with many rows. The repository's size comes from
// BRINDLOW_BENCH_GIT_FILES (default 20000 files; the figures in the notes used 100000).

#include "GitService.h"
#include "GitState.h"
#include "SystemRuntimeClock.h"
#include "git/BranchListModel.h"
#include "git/BranchSections.h"
#include "git/CommitPopover.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Blocks until git exits: -1 waits without limit, where the default of 30 s could cut off the add
// or commit of a large repository. Arguments go to git as a list with no shell between, so they
// need no quoting.
void runGit(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(-1);
}

// Opening with WriteOnly empties an existing file, so a second write replaces the content. The
// QFile's destructor flushes and closes it, so a git run started afterwards sees every byte. The
// parent folder must exist already.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// One repository for the whole run: many committed files, one of them changed by a huge diff.
class LargeRepository {
public:
    // Built on the first call, which each benchmark makes before its timed loop, so the set-up
    // stays out of the figures. Later calls reuse the same folder, and it is removed when the
    // static is destroyed at exit.
    static LargeRepository& shared()
    {
        static LargeRepository repository;
        return repository;
    }
    QString folder() const { return m_folder.path(); }

private:
    LargeRepository()
    {
        // Set in this process's environment, which the git child processes inherit: without an
        // identity the commit below would fail on a machine that has none configured.
        qputenv("GIT_AUTHOR_NAME", "Bench");
        qputenv("GIT_AUTHOR_EMAIL", "bench@example.invalid");
        qputenv("GIT_COMMITTER_NAME", "Bench");
        qputenv("GIT_COMMITTER_EMAIL", "bench@example.invalid");
        // A value that is set but is not a number reads as 0, which leaves big.txt as the only
        // file.
        const int files = qEnvironmentVariableIsSet("BRINDLOW_BENCH_GIT_FILES")
                              ? qEnvironmentVariableIntValue("BRINDLOW_BENCH_GIT_FILES")
                              : 20000;
        runGit(folder(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        for (int i = 0; i < files; ++i) {
            // Integer division puts 1000 files in each folder: file 12345 becomes d12/f12345.txt,
            // and 20000 files fill d0 to d19.
            const QString sub = folder() + QStringLiteral("/d%1").arg(i / 1000);
            QDir().mkpath(sub);
            writeFile(sub + QStringLiteral("/f%1.txt").arg(i), QByteArray::number(i));
        }
        // Committed small first, so that the rewrite below is a change to a tracked file. A file
        // first written after the commit would be untracked and absent from a plain git diff.
        writeFile(folder() + QStringLiteral("/big.txt"), "start\n");
        runGit(folder(), {QStringLiteral("add"), QStringLiteral("-A")});
        runGit(folder(), {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("files")});
        QByteArray big;
        big.reserve(50 * 1024 * 1024);
        while (big.size() < 50 * 1024 * 1024)
            big += "a line of the big change that makes the diff fifty megabytes long\n";
        writeFile(folder() + QStringLiteral("/big.txt"), big);
        // Git status also refreshes the index's cached file data, so the first measured status
        // does not pay for that.
        runGit(folder(), {QStringLiteral("status"), QStringLiteral("--porcelain=v1")});
    }

    QTemporaryDir m_folder;
};

void BM_BareGitStatus(benchmark::State& state)
{
    const QString folder = LargeRepository::shared().folder();
    for (auto _ : state)
        runGit(folder, {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-b")});
}
BENCHMARK(BM_BareGitStatus)->Unit(benchmark::kMillisecond);

// What one refresh asks of git: the repository test and the status with its changed files.
void BM_StatusRefresh(benchmark::State& state)
{
    const QString folder = LargeRepository::shared().folder();
    GitService git;
    for (auto _ : state)
        benchmark::DoNotOptimize(git.snapshot(folder));
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMillisecond);

// The GUI thread's share of a refresh: starting it, and taking its answer.
void BM_StatusRefreshOnTheGuiThread(benchmark::State& state)
{
    const QString folder = LargeRepository::shared().folder();
    SystemRuntimeClock clock;
    GitState git(clock);
    // An answer is taken only for the folder in scope: the repository is the one.
    GitState::Hooks hooks;
    hooks.scopeFolder = [folder] { return std::optional<QString>(folder); };
    git.setHooks(std::move(hooks));
    for (auto _ : state) {
        git.refresh(folder);
        state.PauseTiming();
        bool answered = false;
        const auto connection = QObject::connect(&git, &GitState::statusChanged, [&] { answered = true; });
        // Sleeps until an event arrives instead of spinning. The answer has to come through this
        // thread's event loop.
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The lambda refers to this iteration's `answered`, so it must be disconnected before that
        // variable goes out of scope.
        QObject::disconnect(connection);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatusRefreshOnTheGuiThread)->Unit(benchmark::kMillisecond);

void BM_DiffSummaryOfFiftyMegabytes(benchmark::State& state)
{
    const QString folder = LargeRepository::shared().folder();
    GitService git;
    // The size comes from big.txt, which stays modified and uncommitted, so no benchmark sharing
    // the repository may commit or restore it.
    for (auto _ : state)
        benchmark::DoNotOptimize(git.diffSummary(folder, 8000));
}
BENCHMARK(BM_DiffSummaryOfFiftyMegabytes)->Unit(benchmark::kMillisecond);

void BM_CommitPopoverWithFiveThousandFiles(benchmark::State& state)
{
    SystemRuntimeClock clock;
    GitState git(clock);
    QList<GitChangedFile> files;
    for (int i = 0; i < 5000; ++i)
        files.append({QStringLiteral("M"), QStringLiteral("src/module%1/file%2.cpp").arg(i / 50).arg(i)});
    QWidget anchor;
    anchor.resize(200, 30);
    anchor.show();
    for (auto _ : state) {
        // Destroyed at the end of each iteration, before its parent `anchor`, so it is not deleted
        // twice. That destruction runs after timing resumes and is counted.
        CommitPopover popover(git, &anchor);
        git.setChangedFiles(files);
        popover.open(&anchor);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Emptied off the clock, so the next popover is again built over an empty list and then
        // receives all 5000 files.
        git.setChangedFiles({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommitPopoverWithFiveThousandFiles)->Unit(benchmark::kMillisecond);

// One keystroke in the branch search: the sections and the list's rows afresh.
void BM_BranchSearchKeystrokeOverFiveThousandBranches(benchmark::State& state)
{
    QList<GitBranch> branches;
    for (int i = 0; i < 5000; ++i) {
        GitBranch branch;
        // Odd numbers are remote, so half the branches are: 1 gives
        // refs/remotes/origin/feature/team1/branch-1, and 38 gives
        // refs/heads/feature/team1/branch-38.
        branch.isRemote = i % 2 == 1;
        branch.name = QStringLiteral("feature/team%1/branch-%2").arg(i % 37).arg(i);
        branch.fullRef = (branch.isRemote ? QStringLiteral("refs/remotes/origin/") : QStringLiteral("refs/heads/")) + branch.name;
        if (branch.isRemote)
            branch.remoteName = QStringLiteral("origin");
        branch.lastCommitMessage = QStringLiteral("change number %1").arg(i);
        branches.append(branch);
    }
    BranchListModel model;
    // Taken in turn, from text found in every name to text found in few, so the reported time is
    // an average over broad and narrow searches.
    const QStringList queries {QStringLiteral("t"), QStringLiteral("te"), QStringLiteral("team1"), QStringLiteral("team1/branch-1")};
    int next = 0;
    for (auto _ : state)
        model.setSections(BranchSections::build(branches, queries.at(next++ % queries.size())), L10n {});
}
BENCHMARK(BM_BranchSearchKeystrokeOverFiveThousandBranches)->Unit(benchmark::kMillisecond);

}  // namespace
