// The Markdown preview of a 1 MB README, from the tab's first showing to the rendered page. The web
// engine needs a display: run it under a virtual one,
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./bench/preview_bench
// (as root also with QTWEBENGINE_DISABLE_SANDBOX=1). It prints the milliseconds per page against the
// goal of 500.

#include "AppPaths.h"
#include "SystemRuntimeClock.h"
#include "preview/IsolatedWebView.h"
#include "preview/MarkdownPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A README of about `bytes` bytes: sections of headings, paragraphs with inline marks, lists, a table
// and a fenced code block, as long project documents are written.
QString readme(qsizetype bytes)
{
    const QString section = QStringLiteral(
        "## Section %1\n\n"
        "This part explains how the **service** reads its `config.toml`, which [options](#options) it takes "
        "and what it does when a value is missing; see the *notes* below for the edge cases.\n\n"
        "- Start the worker with `make run`\n- Stop it with Ctrl+C\n- Logs go to `/var/log/app-%1.log`\n\n"
        "| key | default | meaning |\n|---|---|---|\n| port | 8080 | where it listens |\n| retries | 3 | tries per request |\n\n"
        "```python\ndef handle_%1(request, retries=3):\n    for attempt in range(retries):\n"
        "        if request.ready:\n            return {'status': 200}\n    raise RuntimeError('gave up')\n```\n\n");
    QString text = QStringLiteral("# Project\n\n");
    text.reserve(bytes + section.size());
    for (int number = 0; text.size() + section.size() < bytes; ++number)
        text += section.arg(number);
    return text;
}

OpenFile readmeTab(const QString& path, const QString& content)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.content = content;
    file.viewMode = FileViewMode::Preview;
    return file;
}

// Waits for the page's answer to a script; -1 when none came within 10 s.
int numberFromPage(IsolatedWebView* view, const QString& script)
{
    int answer = -1;
    bool answered = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        answer = value.toInt();
        answered = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return answer;
}

// Shows the preview and waits for its page: true when it finished loading. `sections` is then how
// many of the README's headings the page shows (none for a page that only says the file is too large).
bool renderOnce(RuntimeClock& clock, const OpenFile& file, int* sections = nullptr)
{
    MarkdownPreview preview(clock, AppPaths::resourcesDirectory());
    preview.widget()->resize(1000, 800);
    preview.widget()->show();
    preview.show(file, true);
    IsolatedWebView* view = preview.webView();
    bool finished = false;
    bool ok = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool loaded) {
        finished = true;
        ok = loaded;
    });
    QElapsedTimer waited;
    waited.start();
    while (!finished && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (sections && finished && ok)
        *sections = numberFromPage(view, QStringLiteral("document.querySelectorAll('h2').length"));
    return finished && ok;
}

void BM_MarkdownPreview_OpenToRendered(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("README.md"));
    const QString text = readme(state.range(0) * 1000 * 1000);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    SystemRuntimeClock clock;
    const OpenFile tab = readmeTab(path, text);
    // The engine's own start is the first preview's, not every README's.
    int sections = 0;
    if (!renderOnce(clock, tab, &sections)) {
        state.SkipWithError("the page did not render: is there a display, and the web assets?");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!renderOnce(clock, tab)) {
            state.SkipWithError("the page did not render");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["bytes"] = text.toUtf8().size();
    // The README's sections the page shows: 0 means the preview did not render the file at all.
    state.counters["sections_shown"] = sections;
    state.counters["sections"] = text.count(QStringLiteral("\n## "));
    state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_MarkdownPreview_OpenToRendered)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
