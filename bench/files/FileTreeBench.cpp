#include "AppState.h"
#include "FileTreeActions.h"
#include "FileTreeLoader.h"
#include "FileTreeService.h"
#include "SystemRuntimeClock.h"
#include "files/FileTreeView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// The listing of one folder level, on whichever thread runs it (the worker in the app).
void BM_FileTree_ListFolder(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("list%1").arg(state.range(0)), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FileTreeService().loadChildren(folder));
}
BENCHMARK(BM_FileTree_ListFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A folder of range(0) entries is opened in a shown tree. Timed: from the click's store call until the
// rows are in the view and painted, the worker's listing included ("first rows appear"). The counter
// gui_ms is the longest the GUI thread was held at once on the way.
void BM_FileTree_OpenFolder(benchmark::State& state)
{
    const QString folder = makeFolder(QStringLiteral("open%1").arg(state.range(0)), int(state.range(0)));
    SystemRuntimeClock clock;
    AppState store(clock);
    FileTreeView view({store.fileTree(), store.fileActions(), store.fileTabs(), store.panes(), store.files(), store.scope(), store.editorPreferences()});
    view.resize(300, 800);
    view.show();
    double longestHold = 0;
    for (auto _ : state) {
        const auto node = std::make_shared<FileNode>(QStringLiteral("big"), QUrl::fromLocalFile(folder), true);
        store.fileTree().setRoots({node});
        settle();
        QElapsedTimer hold;
        hold.start();
        store.fileActions().toggleExpanded(node);
        settle();
        longestHold = std::max(longestHold, hold.nsecsElapsed() / 1e6);
        store.fileActions().finishListings();
        QElapsedTimer handover;
        handover.start();
        settle();
        view.viewport()->repaint();
        longestHold = std::max(longestHold, handover.nsecsElapsed() / 1e6);
        if (!node->children || node->children->size() != state.range(0))
            state.SkipWithError("the folder did not list");
    }
    state.counters["gui_ms"] = longestHold;
}
BENCHMARK(BM_FileTree_OpenFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const auto node = std::make_shared<FileNode>(QStringLiteral("big"), QUrl::fromLocalFile(folder), true);
    store.fileTree().setRoots({node});
    settle();
    store.fileActions().toggleExpanded(node);
    store.fileActions().finishListings();
    settle();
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
