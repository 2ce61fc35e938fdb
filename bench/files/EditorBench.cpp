#include "AppState.h"
#include "FileTabsState.h"
#include "SystemRuntimeClock.h"
#include "editor/SyntaxHighlightTextView.h"
#include "files/FileEditorPane.h"
#include "FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Python source of just under `bytes` bytes, in lines of about 70 bytes on average (so 1 MB stays
// under the colouring limit of 20,000 lines).
QString pythonSource(qsizetype bytes)
{
    const QString chunk = QStringLiteral(
        "def handle_%1(request, retries=3):  # one of many handlers that the router calls in turn, each "
        "with the request it was given and the number of times it may try before it gives up on it\n"
        "    \"\"\"Answer one request, trying again on failure.\"\"\"\n"
        "    for attempt in range(retries):\n"
        "        if request.ready and attempt < 2:\n"
        "            return {'status': 200, 'body': request.body}  # done\n"
        "    raise RuntimeError(\"gave up after %d tries\" % retries)\n\n");
    QString text;
    text.reserve(bytes + chunk.size());
    for (int number = 0; text.size() + chunk.size() + 16 < bytes; ++number)
        text += chunk.arg(number);
    return text;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// From the text to its first painted screen: 1 MB is coloured, 8 MB is past the colouring limits.
void BM_Editor_FirstPaint(benchmark::State& state)
{
    const QString text = pythonSource(state.range(0) * 1000 * 1000);
    for (auto _ : state) {
        SyntaxHighlightTextView view;
        view.resize(900, 700);
        view.setLanguage(QStringLiteral("python"));
        view.show();
        view.setText(text);
        view.viewport()->repaint();
        state.PauseTiming();
        state.counters["coloured"] = view.highlightedLanguage().isEmpty() ? 0 : 1;
        view.hide();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Editor_FirstPaint)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the text to the last block coloured, through the event loop; "longest turn" is the longest the
// loop was kept from input by one chunk of colouring.
void BM_Editor_ColourWholeFile(benchmark::State& state)
{
    const QString text = pythonSource(1000 * 1000);
    double longest = 0;
    int turns = 0;
    for (auto _ : state) {
        SyntaxHighlightTextView view;
        view.resize(900, 700);
        view.setLanguage(QStringLiteral("python"));
        view.show();
        view.setText(text);
        view.viewport()->repaint();
        QElapsedTimer turn;
        while (view.colouringPending()) {
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            ++turns;
        }
        state.PauseTiming();
        view.hide();
        settle();
        state.ResumeTiming();
    }
    state.counters["longest turn ms"] = longest;
    state.counters["turns"] = double(turns) / state.iterations();
}
BENCHMARK(BM_Editor_ColourWholeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// One typed character in the middle of an open 1 MB file in the file editor pane: the editor's
// edit, the tab's text handed to the store and the repaint.
void BM_Editor_KeystrokeInOpenFile(benchmark::State& state)
{
    const QString folder = QDir::homePath() + QStringLiteral("/bench/editor");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/big.py");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pythonSource(1000 * 1000).toUtf8()) < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    SystemRuntimeClock clock;
    AppState store(clock);
    store.files().openFile(QUrl::fromLocalFile(path));
    QElapsedTimer waited;
    waited.start();
    while (store.fileTabs().openFiles().isEmpty() && waited.elapsed() < 10000)
        settle();
    if (store.fileTabs().openFiles().isEmpty()) {
        state.SkipWithError("the file did not open");
        return;
    }
    FileEditorPane pane(store.fileTabs(), store.panes(), store.scope(), store.editorPreferences(), store.files(),
                        store.fileTabs().openFiles().first().paneId);
    pane.resize(900, 700);
    pane.show();
    settle();
    SyntaxHighlightTextView* editor = pane.editor();
    QTextCursor cursor(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
    editor->setTextCursor(cursor);
    editor->centerCursor();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(editor, &press);
        editor->viewport()->repaint();
    }
    if (!store.fileTabs().openFiles().first().hasChanges)
        state.SkipWithError("the store did not take the edit");
}
BENCHMARK(BM_Editor_KeystrokeInOpenFile)->Unit(benchmark::kMillisecond);

}  // namespace
