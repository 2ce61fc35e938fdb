#include "../EventLoopTurns.h"
#include "AppState.h"
#include "FileTabsState.h"
#include "OpenFileReader.h"
#include "StoreServices.h"
#include "SystemRuntimeClock.h"
#include "theme/UiFont.h"
#include "editor/SyntaxHighlightTextView.h"
#include "files/FileEditorPane.h"
#include "FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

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

// A file of `megabytes` MB of Python in the bench's home.
QString writeSourceFile(int megabytes)
{
    const QString folder = QDir::homePath() + QStringLiteral("/bench/editor");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/big%1.py").arg(megabytes);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pythonSource(megabytes * 1000 * 1000).toUtf8()) < 0)
        return QString();
    return path;
}

// The first tab of the store once the file has opened in it; none when it did not within 10 s.
std::optional<OpenFile> openAndWait(AppState& store, const QString& path)
{
    store.files().openFile(QUrl::fromLocalFile(path));
    store.services().openFileReader().waitForReads();
    QElapsedTimer waited;
    waited.start();
    while (store.fileTabs().openFiles().isEmpty() && waited.elapsed() < 10000)
        settle();
    if (store.fileTabs().openFiles().isEmpty())
        return std::nullopt;
    return store.fileTabs().openFiles().first();
}

double milliseconds(std::chrono::nanoseconds duration)
{
    return duration.count() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The event loop's turns until nothing is left to do (colouring, repaints), not timed.
void drain()
{
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

// Opening a file in the file editor pane, against a bare QPlainTextEdit given the same text, alternately
// in one run: the longest turn of the event loop from the file's text arriving (read and decoded on the
// reader's thread) until everything it set off is done, the first paint and the colouring included.
// The reported time is the pane's; `bare_ms` the bare editor's median, `ratio` the pane's median over it.
void BM_Editor_OpenInPane(benchmark::State& state)
{
    const QString path = writeSourceFile(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    SystemRuntimeClock clock;
    AppState store(clock);
    std::vector<double> pane;
    std::vector<double> bare;
    for (auto _ : state) {
        auto view = std::make_unique<FileEditorPane>(store.fileTabs(), store.panes(), store.scope(), store.editorPreferences(),
                                                     store.files(), PaneID::Primary);
        view->resize(900, 700);
        view->show();
        drain();
        store.files().openFile(QUrl::fromLocalFile(path));
        store.services().openFileReader().waitForReads();
        pane.push_back(milliseconds(longestTurnUntilIdle(std::chrono::steady_clock::now())));
        state.SetIterationTime(pane.back() / 1000);
        const bool shown = view->editor()->document()->characterCount() == text.size() + 1;
        if (!shown || store.fileTabs().openFiles().size() != 1) {
            state.SkipWithError("the file did not open in the pane");
            return;
        }
        store.files().closeFileTab(store.fileTabs().openFiles().first().id);
        view.reset();
        drain();

        auto plain = std::make_unique<QPlainTextEdit>();
        plain->setFont(UiFont::monospaced(12));
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        plain->resize(900, 700);
        plain->show();
        drain();
        QMetaObject::invokeMethod(plain.get(), [&plain, &text] { plain->setPlainText(text); }, Qt::QueuedConnection);
        bare.push_back(milliseconds(longestTurnUntilIdle(std::chrono::steady_clock::now())));
        plain.reset();
        drain();
    }
    state.counters["pane_ms"] = median(pane);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(pane) / std::max(0.001, median(bare));
    state.counters["goal_ratio"] = 1.2;
}
BENCHMARK(BM_Editor_OpenInPane)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// What a key costs the GUI thread: `frame` is the key's own handling and the repaint it asks for;
// `laterTurn` the longest of the turns after it until the loop is idle (the colouring the edit set
// going, a chunk a turn).
struct KeystrokeTimes {
    double frame = 0;
    double laterTurn = 0;
};

KeystrokeTimes keystroke(QPlainTextEdit* editor)
{
    const auto started = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(editor, &release);
    editor->viewport()->repaint();
    KeystrokeTimes times;
    times.frame = milliseconds(std::chrono::steady_clock::now() - started);
    times.laterTurn = milliseconds(longestTurnUntilIdle(std::chrono::steady_clock::now()));
    return times;
}

void caretToMiddle(QPlainTextEdit* editor)
{
    editor->setFocus();
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2)));
    editor->centerCursor();
    drain();
}

// One typed character at a time in the middle of an open file in the file editor pane (the tab marked
// changed at the first key, the store told), against the editor view alone with the same text,
// alternately in one run. The reported time is the pane's; the counters give the median and the worst
// keystroke of each (the key and its repaint), the longest turn after any key, and `ratio` the pane's
// median over the view's.
void BM_Editor_KeystrokeInOpenFile(benchmark::State& state)
{
    const QString path = writeSourceFile(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    SystemRuntimeClock clock;
    AppState store(clock);
    const std::optional<OpenFile> opened = openAndWait(store, path);
    if (!opened) {
        state.SkipWithError("the file did not open");
        return;
    }
    FileEditorPane pane(store.fileTabs(), store.panes(), store.scope(), store.editorPreferences(), store.files(), opened->paneId);
    pane.resize(900, 700);
    pane.show();
    SyntaxHighlightTextView alone;
    alone.resize(900, 700);
    alone.setLanguage(QStringLiteral("python"));
    alone.setText(opened->content);
    alone.show();
    drain();
    SyntaxHighlightTextView* editor = pane.editor();
    caretToMiddle(editor);
    caretToMiddle(&alone);
    std::vector<double> inPane;
    std::vector<double> viewAlone;
    double laterTurn = 0;
    double aloneLaterTurn = 0;
    for (auto _ : state) {
        const KeystrokeTimes pane = keystroke(editor);
        const KeystrokeTimes single = keystroke(&alone);
        inPane.push_back(pane.frame);
        viewAlone.push_back(single.frame);
        laterTurn = std::max(laterTurn, pane.laterTurn);
        aloneLaterTurn = std::max(aloneLaterTurn, single.laterTurn);
        state.SetIterationTime(pane.frame / 1000);
    }
    if (!store.fileTabs().openFiles().first().hasChanges || !store.fileTabs().openFiles().first().content.contains(QStringLiteral("aaaa")))
        state.SkipWithError("the store did not take the edit");
    state.counters["median_ms"] = median(inPane);
    state.counters["worst_ms"] = *std::max_element(inPane.begin(), inPane.end());
    state.counters["alone_median_ms"] = median(viewAlone);
    state.counters["alone_worst_ms"] = *std::max_element(viewAlone.begin(), viewAlone.end());
    state.counters["later_turn_ms"] = laterTurn;
    state.counters["alone_later_turn_ms"] = aloneLaterTurn;
    state.counters["ratio"] = median(inPane) / std::max(0.001, median(viewAlone));
}
BENCHMARK(BM_Editor_KeystrokeInOpenFile)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
