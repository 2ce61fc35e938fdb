// The Markdown preview of a 1 MB README, from the tab's first showing to its first section on the
// rendered page (the reported time, `first_section_ms`) and to all of its sections (`whole_ms`). The web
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

#include <algorithm>
#include <vector>

#include <algorithm>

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

QString sectionsScript()
{
    return QStringLiteral("document.documentElement.scrollHeight > 0 ? document.querySelectorAll('#content h2').length : 0");
}

// What one showing of the preview took, in milliseconds from the tab's showing, and what it showed.
struct Render {
    bool loaded = false;
    // The first of the README's sections laid out on the page.
    double firstSectionMs = 0;
    // All of them.
    double wholeMs = 0;
    // The sections shown in the end: 0 when none within 10 s (a page that only says the file is too large).
    int sections = 0;
};

// Shows the preview, waits for its page, then asks it how many of the README's sections it shows until
// it shows all `expected` (each answer comes after the preview's own scripts for the page).
Render renderOnce(RuntimeClock& clock, const OpenFile& file, int expected)
{
    QElapsedTimer timer;
    timer.start();
    MarkdownPreview preview(clock, AppPaths::resourcesDirectory());
    preview.widget()->resize(1000, 800);
    preview.widget()->show();
    preview.show(file, true);
    IsolatedWebView* view = preview.webView();
    bool finished = false;
    Render render;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool loaded) {
        finished = true;
        render.loaded = loaded;
    });
    while (!finished && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!render.loaded)
        return render;
    const qint64 asked = timer.elapsed();
    while (render.sections < expected && timer.elapsed() - asked < 10000) {
        render.sections = std::max(0, numberFromPage(view, sectionsScript()));
        if (render.sections > 0 && render.firstSectionMs == 0)
            render.firstSectionMs = timer.nsecsElapsed() / 1e6;
    }
    render.wholeMs = timer.nsecsElapsed() / 1e6;
    return render;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
    const int expected = int(text.count(QStringLiteral("\n## ")));
    // The engine's own start is the first preview's, not every README's.
    const Render first = renderOnce(clock, tab, expected);
    state.counters["sections"] = expected;
    state.counters["sections_shown"] = first.sections;
    if (!first.loaded || first.sections == 0) {
        state.SkipWithError("the page did not render the README: is there a display, and the web assets?");
        return;
    }
    std::vector<double> firstSection;
    std::vector<double> whole;
    for (auto _ : state) {
        const Render render = renderOnce(clock, tab, expected);
        if (!render.loaded || render.sections != expected) {
            state.SkipWithError("the page did not render the whole README");
            return;
        }
        firstSection.push_back(render.firstSectionMs);
        whole.push_back(render.wholeMs);
        state.SetIterationTime(render.firstSectionMs / 1000);
    }
    state.counters["bytes"] = text.toUtf8().size();
    state.counters["first_section_ms"] = median(firstSection);
    state.counters["whole_ms"] = median(whole);
    state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_MarkdownPreview_OpenToRendered)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
