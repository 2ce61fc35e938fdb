#include "AppState.h"
#include "Project.h"
#include "WorkspaceScope.h"
#include "FileTreeActions.h"
#include "FileTreeLoader.h"
#include "FileTreeService.h"
#include "FileWatcherService.h"
#include "StoreServices.h"
#include "SystemRuntimeClock.h"
#include "files/FileTreeView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A folder under the throwaway home holding `entries` files (and a tenth as many sub-folders), and
// nothing else: the mark that it is complete sits beside it, as the tree would list it as a row.
QString makeFolder(const QString& name, int entries)
{
    const QString folder = QDir::homePath() + QStringLiteral("/bench/") + name;
    const QString complete = folder + QStringLiteral(".complete");
    if (QFileInfo::exists(complete))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int number = 0; number < entries; ++number) {
        const QString path = folder + QStringLiteral("/item%1").arg(number);
        if (number % 10 == 0)
            QDir().mkdir(path);
        else
            QFile(path + QStringLiteral(".txt")).open(QIODevice::WriteOnly);
    }
    QFile(complete).open(QIODevice::WriteOnly);
    return folder;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Lists the project around `folder` afresh and gives the folder's node, not listed yet: the tree's own
// listings (a window's activation lists it again) keep it, where a made-up root would be replaced.
std::shared_ptr<FileNode> freshFolderNode(AppState& store, const QString& folder)
{
    if (store.fileTree().roots().isEmpty()) {
        const QString around = QFileInfo(folder).path();
        store.scope().loadProject({QUuid::createUuid(), QStringLiteral("bench"), Project::directoryUrl(around), QDateTime::currentDateTimeUtc()});
    } else {
        if (const auto open = store.fileTree().findNode(QUrl::fromLocalFile(folder)); open && open->isExpanded)
            store.fileActions().toggleExpanded(open);
        store.fileActions().rebuild();
    }
    store.fileActions().finishListings();
    settle();
    return store.fileTree().findNode(QUrl::fromLocalFile(folder));
}

QModelIndex rowOf(QTreeView& view, const QString& folder)
{
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        if (index.data(Qt::EditRole).toString() == QFileInfo(folder).fileName())
            return index;
    }
    return {};
}

// The listing of one folder level, on whichever thread runs it (the worker in the app).
void BM_FileTree_ListFolder(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("list%1").arg(state.range(0)), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FileTreeService().loadChildren(folder));
}
BENCHMARK(BM_FileTree_ListFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Turns of the event loop until `shown` holds, each one timed: the longest is the longest hold of the
// GUI thread on the way.
template <typename Shown>
void runUntil(Shown shown, double& longestHold)
{
    QElapsedTimer turn;
    while (!shown()) {
        turn.start();
        QCoreApplication::processEvents();
        longestHold = std::max(longestHold, turn.nsecsElapsed() / 1e6);
    }
}

// Like runUntil(), until `rows` rows are under `parent`: the model hands a large folder over a piece at
// a time as the view reaches the end of what it has, so each turn asks for the next piece as scrolling
// to the end would, and that piece counts in the turn's hold. False when no row came for 30 s.
bool fillUntil(QTreeView& view, const QString& folder, int rows, double& longestHold)
{
    QAbstractItemModel& model = *view.model();
    QElapsedTimer turn;
    QElapsedTimer sinceLastRow;
    sinceLastRow.start();
    // Found again each turn: the root's own listing may replace the rows above the folder meanwhile.
    const auto parentNow = [&] { return rowOf(view, folder); };
    int had = model.rowCount(parentNow());
    while (model.rowCount(parentNow()) < rows) {
        turn.start();
        const QModelIndex parent = parentNow();
        if (model.canFetchMore(parent))
            model.fetchMore(parent);
        QCoreApplication::processEvents();
        longestHold = std::max(longestHold, turn.nsecsElapsed() / 1e6);
        if (model.rowCount(parentNow()) != had) {
            had = model.rowCount(parentNow());
            sinceLastRow.restart();
        } else if (sinceLastRow.elapsed() > 30000) {
            fprintf(stderr, "stuck at %d rows of %d, more to fetch: %d\n", had, rows, int(model.canFetchMore(parent)));
            return false;
        }
    }
    return true;
}

// A folder of range(0) entries is opened in a shown tree. Timed: from the click's store call until the
// first rows are in the view and painted, the worker's listing included ("first rows appear"). The
// counter gui_ms is the longest the GUI thread was held at once on the way; fill_gui_ms the longest
// after that, until every entry is a row.
void BM_FileTree_OpenFolder(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("open%1").arg(state.range(0)), int(state.range(0)));
    SystemRuntimeClock clock;
    AppState store(clock);
    FileTreeView view({store.fileTree(), store.fileActions(), store.fileTabs(), store.panes(), store.files(), store.scope(), store.editorPreferences()});
    view.resize(300, 800);
    view.show();
    double longestHold = 0;
    double longestFillHold = 0;
    for (auto _ : state) {
        const auto node = freshFolderNode(store, folder);
        const QModelIndex folderRow = rowOf(view, folder);
        if (!node || !folderRow.isValid()) {
            state.SkipWithError("the project did not list");
            break;
        }
        QElapsedTimer click;
        click.start();
        store.fileActions().toggleExpanded(node);
        longestHold = std::max(longestHold, click.nsecsElapsed() / 1e6);
        // Found again each turn: a listing of the root that lands meanwhile moves the folder's row, and
        // the index taken before the click would then name another row, or none, for ever.
        QElapsedTimer waited;
        waited.start();
        runUntil([&] { return view.model()->rowCount(rowOf(view, folder)) > 0 || waited.elapsed() > 30000; }, longestHold);
        if (view.model()->rowCount(rowOf(view, folder)) == 0) {
            state.SkipWithError("the folder's first rows never came");
            break;
        }
        QElapsedTimer paint;
        paint.start();
        view.viewport()->repaint();
        longestHold = std::max(longestHold, paint.nsecsElapsed() / 1e6);
        state.SetIterationTime(click.nsecsElapsed() / 1e9);
        if (!fillUntil(view, folder, int(state.range(0)), longestFillHold)) {
            state.SkipWithError("the folder's rows stopped coming");
            break;
        }
        if (!node->children || node->children->size() != state.range(0))
            state.SkipWithError("the folder did not list");
    }
    state.counters["gui_ms"] = longestHold;
    state.counters["fill_gui_ms"] = longestFillHold;
}
BENCHMARK(BM_FileTree_OpenFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();


// A project whose root folder holds 100,000 entries is chosen. Timed: from the choice until the first
// rows are painted, the tree's debounce included. gui_ms: the longest hold of the GUI thread on the way.
// fill_gui_ms: the longest hold after that, until every entry is a row of the tree and the folder
// watch has taken its first look at the root.
void BM_FileTree_OpenBigRoot(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("root100000"), 100000);
    const Project project {QUuid::createUuid(), QStringLiteral("root100000"), Project::directoryUrl(folder), QDateTime::currentDateTimeUtc()};
    SystemRuntimeClock clock;
    double longestHold = 0;
    double longestFillHold = 0;
    for (auto _ : state) {
        auto store = std::make_unique<AppState>(clock);
        FileTreeView view({store->fileTree(), store->fileActions(), store->fileTabs(), store->panes(), store->files(), store->scope(), store->editorPreferences()});
        view.resize(300, 800);
        view.show();
        settle();
        QElapsedTimer choice;
        choice.start();
        store->scope().loadProject(project);
        longestHold = std::max(longestHold, choice.nsecsElapsed() / 1e6);
        runUntil([&] { return view.model()->rowCount() > 0; }, longestHold);
        QElapsedTimer paint;
        paint.start();
        view.viewport()->repaint();
        longestHold = std::max(longestHold, paint.nsecsElapsed() / 1e6);
        state.SetIterationTime(choice.nsecsElapsed() / 1e9);
        FileWatcherService& watcher = store->services().fileWatcher();
        runUntil([&] { return view.model()->rowCount() == 100000 && !watcher.isLooking(); }, longestFillHold);
    }
    state.counters["gui_ms"] = longestHold;
    state.counters["fill_gui_ms"] = longestFillHold;
}
BENCHMARK(BM_FileTree_OpenBigRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The window becomes active again over a project whose root folder holds 100,000 entries, all of them
// rows, one selected: the tree lists the root again and merges it with what it shows. With range(0) 1,
// a file was added meanwhile. Timed: from the activation until the merged listing is in (or found
// unchanged). gui_ms: the longest hold of the GUI thread on the way.
void BM_FileTree_RelistBigRoot(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("root100000"), 100000);
    const Project project {QUuid::createUuid(), QStringLiteral("root100000"), Project::directoryUrl(folder), QDateTime::currentDateTimeUtc()};
    SystemRuntimeClock clock;
    AppState store(clock);
    FileTreeView view({store.fileTree(), store.fileActions(), store.fileTabs(), store.panes(), store.files(), store.scope(), store.editorPreferences()});
    view.resize(300, 800);
    view.show();
    store.scope().loadProject(project);
    double fillHold = 0;
    runUntil([&] { return view.model()->rowCount() >= 100000 && !store.services().fileWatcher().isLooking(); }, fillHold);
    const auto selected = store.fileTree().roots().at(500);
    store.fileTree().handleSelection(selected, false, false);
    double longestHold = 0;
    int added = 0;
    for (auto _ : state) {
        if (state.range(0) == 1)
            QFile(folder + QStringLiteral("/added%1.txt").arg(++added)).open(QIODevice::WriteOnly);
        const int rowsBefore = int(store.fileTree().roots().size());
        QElapsedTimer activation;
        activation.start();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(view.window(), &activate);
        longestHold = std::max(longestHold, activation.nsecsElapsed() / 1e6);
        runUntil([&] { return !store.fileActions().isFollowingDisk(); }, longestHold);
        state.SetIterationTime(activation.nsecsElapsed() / 1e9);
        if (int(store.fileTree().roots().size()) != rowsBefore + int(state.range(0))
            || store.fileTree().selectedNodes() != QList<std::shared_ptr<FileNode>> {selected}) {
            state.SkipWithError("the root did not follow the disk, or lost its selection");
            break;
        }
    }
    for (int number = 1; number <= added; ++number)
        QFile::remove(folder + QStringLiteral("/added%1.txt").arg(number));
    state.counters["gui_ms"] = longestHold;
}
BENCHMARK(BM_FileTree_RelistBigRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The baseline of the same run: Qt's own file system model in a bare tree view, from setting the root
// until its first rows are painted; fill_gui_ms as above, until the model holds every entry.
void BM_FileTree_OpenBigRootBaseline(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("root100000"), 100000);
    double longestHold = 0;
    double longestFillHold = 0;
    for (auto _ : state) {
        auto model = std::make_unique<QFileSystemModel>();
        QTreeView view;
        view.resize(300, 800);
        view.show();
        settle();
        QElapsedTimer choice;
        choice.start();
        model->setRootPath(folder);
        view.setModel(model.get());
        view.setRootIndex(model->index(folder));
        longestHold = std::max(longestHold, choice.nsecsElapsed() / 1e6);
        runUntil([&] { return model->rowCount(view.rootIndex()) > 0; }, longestHold);
        QElapsedTimer paint;
        paint.start();
        view.viewport()->repaint();
        longestHold = std::max(longestHold, paint.nsecsElapsed() / 1e6);
        state.SetIterationTime(choice.nsecsElapsed() / 1e9);
        // Bounded, should the model leave an entry out.
        QElapsedTimer fill;
        fill.start();
        runUntil([&] { return model->rowCount(view.rootIndex()) >= 100000 || fill.elapsed() > 20000; }, longestFillHold);
    }
    state.counters["gui_ms"] = longestHold;
    state.counters["fill_gui_ms"] = longestFillHold;
}
BENCHMARK(BM_FileTree_OpenBigRootBaseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A rebuild of a tree with 20 open folders of 1,000 entries. Timed: the GUI thread's part, the hand-over
// of the new roots to the model and the view, with expansion restored; the listing runs on the worker.
void BM_FileTree_RebuildHandOver(benchmark::State& state)
{
    const QString root = QDir::homePath() + QStringLiteral("/bench/rebuild");
    QSet<QUrl> expanded;
    for (int folder = 0; folder < 20; ++folder)
        expanded.insert(QUrl::fromLocalFile(makeFolder(QStringLiteral("rebuild/f%1").arg(folder), 1000)));
    SystemRuntimeClock clock;
    AppState store(clock);
    FileTreeView view({store.fileTree(), store.fileActions(), store.fileTabs(), store.panes(), store.files(), store.scope(), store.editorPreferences()});
    view.resize(300, 800);
    view.show();
    store.fileActions().finishListings();
    settle();
    for (auto _ : state) {
        state.PauseTiming();
        const auto roots = FileTreeLoader::build(root, expanded);
        state.ResumeTiming();
        store.fileTree().setRoots(roots);
        settle();
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_FileTree_RebuildHandOver)->Unit(benchmark::kMillisecond);

// One frame of scrolling through 100,000 rows: the scroll bar moves a page and the view repaints.
void BM_FileTree_ScrollFrame(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("open100000"), 100000);
    SystemRuntimeClock clock;
    AppState store(clock);
    FileTreeView view({store.fileTree(), store.fileActions(), store.fileTabs(), store.panes(), store.files(), store.scope(), store.editorPreferences()});
    view.resize(300, 800);
    view.show();
    const auto node = freshFolderNode(store, folder);
    if (!node) {
        state.SkipWithError("the project did not list");
        return;
    }
    store.fileActions().toggleExpanded(node);
    store.fileActions().finishListings();
    settle();
    double fillHold = 0;
    if (!fillUntil(view, folder, 100000, fillHold)) {
        state.SkipWithError("the folder's rows stopped coming");
        return;
    }
    QScrollBar* bar = view.verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % std::max(1, bar->maximum());
        bar->setValue(value);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_FileTree_ScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
