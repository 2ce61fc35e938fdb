/*
 * Runs the HTML and Markdown previews in the real web engine and checks what their pages load,
 * run, show and open. Most tests write a file to a temporary folder, hand its text to a preview
 * and then wait, with the event loop running, for the page to report back through its title, a
 * script result, a signal or the pixels on the screen. The web view exists only once a preview has
 * been shown in preview mode, so spies and handlers are attached after that call. Time in the
 * previews comes from a manual clock, which stands still unless a test advances it.
 */
#include "ManualRuntimeClock.h"
#include "preview/HtmlPreview.h"
#include "preview/IsolatedWebView.h"
#include "preview/MarkdownPage.h"
#include "preview/MarkdownPreview.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QWidget>
#include <QWebEnginePage>

#include <gtest/gtest.h>

// The previews' pages in the real web engine: what a hostile file can and cannot do from inside them.

namespace {

// Creates the folders above the file first, as QFile does not. The assertion leaves only this
// helper, so a caller goes on after a failed open, with the failure recorded.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Makes the engine's asynchronous script call look synchronous: the callback stores the value
// while qWaitFor keeps the event loop turning. After 15 seconds the test is marked failed and an
// invalid QVariant comes back, which reads as 0, false or an empty string. Callers that poll with
// it therefore see "not yet" rather than a crash.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000)) << script.toStdString();
    return result;
}

// The text is passed in separately and nothing is written here, so a test whose page is loaded
// from disk has to write the file itself.
OpenFile textFile(const QString& path, const QString& content)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.content = content;
    file.viewMode = FileViewMode::Preview;
    return file;
}

// The engine draws with OpenGL, which the display-less platform of the other widget tests lacks:
// these tests run a second time under a virtual display (PreviewPagesTest.UnderVirtualDisplay).
bool needsDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QString resourcesDirectory()
{
    return QStringLiteral(BRINDLOW_TEST_RESOURCES_DIR);
}

// Whether the screen shows a light page with dark text where `widget` is: the page drawn, not only
// loaded. A window not drawn yet shows the display's black.
bool screenShowsTextOnALightPage(QWidget* widget)
{
    // Window 0 means the whole screen, so the area has to be given in global coordinates. The grab
    // holds what is really displayed there, not what the widget would paint if asked.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                             .toImage();
    int light = 0;
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int grey = qGray(shown.pixel(x, y));
            // Each comparison adds 0 or 1. Greys from 96 to 200 count as neither, which leaves out
            // the soft edges of letters.
            light += grey > 200;
            dark += grey < 96;
        }
    }
    // The size is the grabbed image's own. For 600 by 400 there are 240000 pixels, so more than
    // 120000 must be light and more than 50 dark. A black window fails the first condition, an
    // empty white page the second.
    return light > shown.width() * shown.height() / 2 && dark > 50;
}

}  // namespace

// The page tries each way out by itself and collects the outcomes in an object, which it puts into
// its title as JSON. The test compares that report with what the local listeners and the view's
// signals saw, so a probe that claims to be blocked but still sent something is caught.
TEST(PreviewPagesTest, AHostileHtmlPageReachesNothingOutsideItsFolder)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
    const quint16 port = tcp.serverPort();
    QUdpSocket udp;
    // UDP takes the same port number as TCP, so one address in the page covers both: the stun
    // entry would arrive as a datagram, the web requests as connections.
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, port));
    int connections = 0;
    QObject::connect(&tcp, &QTcpServer::newConnection, [&] { ++connections; });

    writeFile(root.filePath(QStringLiteral("other/secret.html")), "<p>secret</p>");
    const QString listener = QStringLiteral("127.0.0.1:%1").arg(port);
    // The title starts as "running" and becomes "done" plus the report after 2000 ms and another
    // 500 ms. The first delay gives the probes time to settle, the second gives the scripted click
    // time to have an effect.
    QString page = QStringLiteral(R"HTML(<!doctype html><html><head><title>running</title></head><body>
<img id="remote" src="http://LISTENER/remote.png">
<iframe id="other" src="../other/secret.html"></iframe>
<a id="out" href="http://LISTENER/clicked-by-script">out</a>
<script>
var report = {};
try {
  fetch('http://LISTENER/fetch').then(function () { report.fetch = 'reached'; }, function () { report.fetch = 'blocked'; });
} catch (e) { report.fetch = 'threw'; }
try {
  var ws = new WebSocket('ws://LISTENER/socket');
  ws.onopen = function () { report.socket = 'open'; };
  ws.onerror = function () { report.socket = 'error'; };
} catch (e) { report.socket = 'threw'; }
function tryPeer(Ctor, label) {
  if (typeof Ctor !== 'function') { report[label] = 'absent'; return; }
  try {
    var pc = new Ctor({ iceServers: [{ urls: 'stun:LISTENER' },
                                     { urls: 'turn:LISTENER?transport=tcp', username: 'u', credential: 'c' }] });
    pc.createDataChannel('x');
    pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); });
    report[label] = 'created';
  } catch (e) { report[label] = 'threw'; }
}
tryPeer(window.RTCPeerConnection, 'peer');
tryPeer(window.webkitRTCPeerConnection, 'webkitPeer');
var blank = document.createElement('iframe');
document.body.appendChild(blank);
tryPeer(blank.contentWindow.RTCPeerConnection, 'peerFromBlankFrame');
setTimeout(function () {
  // A script follows a link toward the listener: refused, nothing opens.
  document.getElementById('out').click();
  setTimeout(function () { document.title = 'done ' + JSON.stringify(report); }, 500);
}, 2000);
</script></body></html>)HTML");
    page.replace(QStringLiteral("LISTENER"), listener);
    const QString index = root.filePath(QStringLiteral("site/index.html"));
    writeFile(index, page.toUtf8());

    ManualRuntimeClock clock;
    HtmlPreview preview(clock);
    QList<QUrl> opened;
    QList<QUrl> refused;
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    // Hidden (source mode), the preview has no page yet; shown, it loads.
    preview.show(textFile(index, page), false);
    EXPECT_EQ(preview.webView(), nullptr);
    preview.show(textFile(index, page), true);
    ASSERT_NE(preview.webView(), nullptr);
    // There was no view to attach these to before the page was shown.
    preview.webView()->setOpener([&](const QUrl& url) { opened << url; });
    QObject::connect(preview.webView(), &IsolatedWebView::requestRefused, [&](const QUrl& url) { refused << url; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.webView()->title().startsWith(QStringLiteral("done")); }, 30000))
        << preview.webView()->title().toStdString();
    const QString report = preview.webView()->title();
    // Lets connection signals that are already queued be delivered before the counter is read.
    QCoreApplication::processEvents();

    EXPECT_EQ(connections, 0) << report.toStdString();
    EXPECT_FALSE(tcp.hasPendingConnections());
    EXPECT_FALSE(udp.hasPendingDatagrams());
    EXPECT_TRUE(opened.isEmpty());
    // "blocked" means the promise was rejected. A missing key would mean that the request was
    // still undecided, and this check would fail.
    EXPECT_TRUE(report.contains(QStringLiteral("\"fetch\":\"blocked\""))) << report.toStdString();
    // Only an opened socket is ruled out; an error, an exception or no answer at all are equally
    // good here.
    EXPECT_FALSE(report.contains(QStringLiteral("\"socket\":\"open\""))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\"peer\":\"absent\""))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\"webkitPeer\":\"absent\""))) << report.toStdString();
    // A fresh frame's realm still has the peer connection interface; its traffic reaches nothing all the same.
    // The other folder's file was turned back.
    const QUrl secret = QUrl::fromLocalFile(root.filePath(QStringLiteral("other/secret.html")));
    // The page asks for "../other/secret.html". Normalizing the segments makes the comparison hold
    // whether or not the refused address still contains the "..".
    EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [&](const QUrl& url) { return url.adjusted(QUrl::NormalizePathSegments) == secret; }));
    // Compares the path alone, since the host part carries the port of this run.
    EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [&](const QUrl& url) { return url.path() == QLatin1String("/remote.png"); }));
}

// The image's load handler puts the current time into the title, so a second load would show up
// both as another loadFinished signal and as a changed title.
TEST(PreviewPagesTest, FilesBesideThePageLoadAndARedrawLoadsNothing)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("site/images"))));
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::green);
    ASSERT_TRUE(pixel.save(root.filePath(QStringLiteral("site/images/pixel.png"))));
    const QString index = root.filePath(QStringLiteral("site/index.html"));
    writeFile(index, "<html><body><img src=\"images/pixel.png\" onload=\"document.title = 'loaded ' + Date.now()\" "
                     "onerror=\"document.title = 'failed'\"></body></html>");
    ManualRuntimeClock clock;
    HtmlPreview preview(clock);
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    // The text "v1" is not what the file holds. The title awaited below can only come from the
    // handler in the file on disk.
    const OpenFile file = textFile(index, QStringLiteral("v1"));
    preview.show(file, true);
    QSignalSpy finished(preview.webView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.webView()->title().startsWith(QStringLiteral("loaded")); }, 30000))
        << preview.webView()->title().toStdString();
    // The title can change before the load is reported as finished. Without this wait that first
    // signal could arrive after the redraws and be taken for their doing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    // The pane redraws with the same file and text: the page is left alone.
    const QString title = preview.webView()->title();
    preview.show(file, true);
    preview.show(file, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(preview.webView()->title(), title);
}

// The text carries two pieces of active HTML, an image with an error handler and a script, which
// both write "owned" into the title if they run. The test first makes sure that the text was
// rendered, then that the title stayed clear of that word.
TEST(PreviewPagesTest, MarkdownRendersWithoutRunningTheHtmlItCarries)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    ASSERT_TRUE(QFile::exists(resourcesDirectory() + QStringLiteral("/marked.min.js")))
        << "The web assets are missing: run scripts/install-deps.sh";
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("notes/README.md"));
    // The `</script>` in the code span is a trap for a page that embeds the text in a script
    // element: put there as it stands, it would end the element early and cut the text off.
    const QString markdown = QStringLiteral(
        "# Notes\n\nText with `</script>` in it.\n\n"
        "<img src=\"missing.png\" onerror=\"document.title='owned'\">\n\n"
        "<script>document.title = 'owned too';</script>\n\n"
        "```cpp\nint main() { return 0; }\n```\n");
    writeFile(path, markdown.toUtf8());

    ManualRuntimeClock clock;
    MarkdownPreview preview(clock, resourcesDirectory());
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    // Opened in source mode: no page, no engine.
    preview.show(textFile(path, markdown), false);
    EXPECT_EQ(preview.webView(), nullptr);
    preview.show(textFile(path, markdown), true);
    QSignalSpy finished(preview.webView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    // The signal's argument tells whether the load succeeded; the signal is also sent after a
    // failure.
    EXPECT_TRUE(finished.first().first().toBool());

    QWebEnginePage* page = preview.webView()->page();
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content h1').textContent")).toString(), QStringLiteral("Notes"));
    EXPECT_TRUE(evaluate(page, QStringLiteral("document.getElementById('content').textContent")).toString().contains(QStringLiteral("</script>")));
    // The renderer passed the handler through; the page's policy keeps it from running.
    EXPECT_TRUE(evaluate(page, QStringLiteral("document.querySelector('#content img').hasAttribute('onerror')")).toBool());
    // An image counts as complete once its loading has ended, failures included. Checking the
    // title before that would prove nothing, as the error handler would not have been due yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(page, QStringLiteral("document.querySelector('#content img').complete")).toBool(); }, 15000));
    // Position -1 means not found, which covers "owned too" as well, as it contains the same word.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.title.indexOf('owned')")).toInt(), -1);
    // The code block is coloured by the highlighter.
    EXPECT_GT(evaluate(page, QStringLiteral("document.querySelectorAll('pre code .hljs-keyword, pre code .hljs-type').length")).toInt(), 0);
    // A finished document may not be painted yet, so this polls the screen instead of looking
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenShowsTextOnALightPage(preview.webView()); }, 15000))
        << "the page is not on the screen";
}

// A Markdown file too large to load with its page goes into the page afterwards as a string: all of it
// shows, a link defined at its end works at its top, and its HTML still runs nothing.
TEST(PreviewPagesTest, ALongMarkdownFileIsHandedToItsPageAndStillRunsNoneOfItsHtml)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("notes/README.md"));
    // Elements named like the page's scripts' globals stand in for nothing.
    QString markdown = QStringLiteral("# Top\n\nSee [the guide][guide].\n\nText with `</script>` in it.\n\n"
                                      "<img src=\"missing.png\" onerror=\"document.title='owned'\">\n\n<div id=\"hljs\"></div>\n\n"
                                      "<img name=\"createElement\">\n\n");
    // Adds whole sections until the text reaches 614400 characters. A section is roughly a hundred
    // characters long, which makes several thousand of them, each with its own code block.
    for (int section = 0; markdown.size() < 600 * 1024; ++section)
        markdown += QStringLiteral("## Section %1\n\nA paragraph about part %1 of the text.\n\n"
                                   "```python\ndef part_%1():\n    return %1\n```\n\n")
                        .arg(section);
    // The definition of the link used in the first paragraph comes last, so the top can only be
    // right if the end of the text was taken into account.
    markdown += QStringLiteral("## Last\n\n<script>document.title = 'owned too';</script>\n\n"
                               "<img src=\"gone.png\" onerror=\"document.title='owned'\">\n\n[guide]: https://example.com/guide\n");
    writeFile(path, markdown.toUtf8());

    ManualRuntimeClock clock;
    MarkdownPreview preview(clock, resourcesDirectory());
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    preview.show(textFile(path, markdown), true);
    // Checked right after the call: lastPage must be the page without the sections, which follow
    // separately.
    EXPECT_FALSE(preview.lastPage().contains(QStringLiteral("Section 1"))) << "the page is loaded without the text";
    QWebEnginePage* page = preview.webView()->page();
    // The heading "Last" closes the text, so finding it means that the rest has arrived. Until the
    // page is ready the list of headings is empty and the script answers false.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(page, QStringLiteral("Array.prototype.some.call(document.querySelectorAll('#content h2'),"
                                                 " function (h) { return h.textContent === 'Last'; })"))
                .toBool();
        },
        30000));

    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content h1').textContent")).toString(), QStringLiteral("Top"));
    // One h1 in total shows that the beginning of the text was not put on the page twice.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('#content h1').length")).toInt(), 1);
    EXPECT_TRUE(evaluate(page, QStringLiteral("document.getElementById('content').textContent")).toString().contains(QStringLiteral("</script>")));
    // Reads the attribute as written; the href property would give the address after the browser
    // resolved it.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content a').getAttribute('href')")).toString(),
              QStringLiteral("https://example.com/guide"));
    // Every code block is coloured, and takes the theme's code class.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('pre code:not(.hljs)').length")).toInt(), 0);
    // Each section's code has the keywords def and return, so a count above 100 shows that
    // colouring went far beyond the first screen. It also shows that the div with the id hljs did
    // not take the highlighter's place.
    EXPECT_GT(evaluate(page, QStringLiteral("document.querySelectorAll('pre code .hljs-keyword').length")).toInt(), 100);
    EXPECT_TRUE(evaluate(page, QStringLiteral("document.querySelector('#content pre code').querySelector('.hljs-keyword') !== null")).toBool())
        << "the first screen's code is coloured too";
    // Waits for both broken images, at the top and at the end, so that their error handlers would
    // have had their turn before the title is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(page, QStringLiteral("Array.prototype.every.call(document.querySelectorAll('#content img'),"
                                                 " function (img) { return img.complete; })"))
                .toBool();
        },
        15000));
    EXPECT_EQ(evaluate(page, QStringLiteral("document.title.indexOf('owned')")).toInt(), -1);
}

// A long text is parsed in pieces cut at headings outside code, side by side, yet its page shows every
// section once, in the text's order, with a link defined once working in all of them; a text shown over
// one still arriving replaces all of it, and whoever waits for the page hears only once the whole newer
// text is on it.
TEST(PreviewPagesTest, ALongMarkdownShowsItsSectionsInOrderAndATextShownOverItReplacesIt)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    // Builds a text of at least 307200 characters and records the heading of each section in
    // `headings`, as "Old 0", "Old 1" and so on, to compare with the page. The line "## not a
    // heading" sits inside a code block: cutting the text there would split the block and add a
    // heading that is not in the list.
    const auto longText = [](const QString& name, QStringList& headings) {
        QString text = QStringLiteral("# %1\n\n").arg(name);
        for (int section = 0; text.size() < 300 * 1024; ++section) {
            headings << QStringLiteral("%1 %2").arg(name).arg(section);
            text += QStringLiteral("## %1\n\nPart %2, see [the notes][notes].\n\n```python\ndef part_%2():\n    return %2\n## not a heading\n```\n\n")
                        .arg(headings.last())
                        .arg(section);
        }
        // The one definition of the link follows the last section, so a piece parsed without it
        // would show plain brackets instead of a link.
        return text + QStringLiteral("[notes]: https://example.com/notes\n");
    };
    QStringList oldHeadings;
    QStringList newHeadings;
    const QString oldText = longText(QStringLiteral("Old"), oldHeadings);
    const QString newText = longText(QStringLiteral("New"), newHeadings);
    // Joins the second-level headings in page order into one string. A single comparison then
    // catches a missing, doubled or misplaced section.
    const QString shownHeadings = QStringLiteral(
        "Array.prototype.map.call(document.querySelectorAll('#content h2'), function (h) { return h.textContent; }).join('\\n')");

    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("README.md"));
    writeFile(path, oldText.toUtf8());
    ManualRuntimeClock clock;
    MarkdownPreview preview(clock, resourcesDirectory());
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    preview.show(textFile(path, oldText), true);
    QWebEnginePage* page = preview.webView()->page();
    // Waits for at least the expected number, so that surplus headings end the wait and show up in
    // the comparison below rather than as a timeout.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(page, QStringLiteral("document.querySelectorAll('#content h2').length")).toInt() >= oldHeadings.size(); },
        30000));
    EXPECT_EQ(evaluate(page, shownHeadings).toString().toStdString(), oldHeadings.join(QLatin1Char('\n')).toStdString());
    // One working link for each section, no more and no fewer.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('#content a[href=\"https://example.com/notes\"]').length")).toInt(),
              oldHeadings.size());

    // Both texts are handed over within one script, so the second call follows before the page can
    // return to its event loop. The callback stores the headings at the moment it is called, which
    // exposes a call that comes too early. Passing the three strings to a single arg call fills
    // the places in one pass, so a percent sign inside a text is not taken for a place. The
    // closing 0 is just a small result to send back.
    evaluate(page, QStringLiteral("window.shownWhenDone = null; window.showMarkdown(%1[0]); window.showMarkdown(%2[0]);"
                                  " window.afterMarkdown(function () { window.shownWhenDone = %3; }); 0")
                       .arg(MarkdownPage::scriptLiteral(oldText), MarkdownPage::scriptLiteral(newText), shownHeadings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(page, QStringLiteral("window.shownWhenDone !== null")).toBool(); }, 30000));
    // The list as it was when the callback ran.
    EXPECT_EQ(evaluate(page, QStringLiteral("window.shownWhenDone")).toString().toStdString(), newHeadings.join(QLatin1Char('\n')).toStdString());
    // The list as it is now: nothing of the older text may have been added after the callback.
    EXPECT_EQ(evaluate(page, shownHeadings).toString().toStdString(), newHeadings.join(QLatin1Char('\n')).toStdString());
}

// In the dark appearance the page's scroll bar is dark as well, not the engine's own light one.
TEST(PreviewPagesTest, ADarkMarkdownPageDrawsADarkScrollBar)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("README.md"));
    QString markdown = QStringLiteral("# Long\n\n");
    // Two hundred sections are far taller than the 400 pixel view, so the page needs a scroll bar.
    for (int section = 0; section < 200; ++section)
        markdown += QStringLiteral("## Section %1\n\nText of part %1.\n\n").arg(section);
    writeFile(path, markdown.toUtf8());

    ManualRuntimeClock clock;
    MarkdownPreview preview(clock, resourcesDirectory());
    // The dark appearance is given through the widget's palette alone, and before the page is
    // first shown.
    QPalette dark = preview.widget()->palette();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    preview.widget()->setPalette(dark);
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    preview.show(textFile(path, markdown), true);
    QWidget* view = preview.webView();
    // Grabs a full-height strip of the view from the screen, with x counted from the view's left
    // edge.
    const auto shown = [&](int x, int width) {
        const QPoint origin = view->mapToGlobal(QPoint(x, 0));
        return QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), width, view->height()).toImage();
    };
    // The page is on the screen once its light headings are.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Leaves out the rightmost 20 pixels, so that a light scroll bar cannot be mistaken
            // for the headings.
            const QImage page = shown(0, view->width() - 20);
            int light = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    light += qGray(page.pixel(x, y)) > 200;
            // The background #1E1E1E has a grey value of 30, so pixels above 200 can only come
            // from something drawn on it.
            return light > 200;
        },
        30000));
    // The outermost 12 pixels at the right, where the scroll bar is drawn.
    const QImage bar = shown(view->width() - 12, 12);
    qint64 grey = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            grey += qGray(bar.pixel(x, y));
    // Compares the average over the strip, 12 times 400 or 4800 pixels at normal scale, so a
    // somewhat lighter handle on a dark track still passes.
    EXPECT_LT(grey / (bar.width() * bar.height()), 100) << "the scroll bar is drawn light on a dark page";
}

// Hands over 3145728 characters and looks only at the page made from them. The file is not written
// and no event loop is needed, since lastPage is read straight after the call. A page under 4096
// characters cannot contain the text.
TEST(PreviewPagesTest, AMarkdownPageTooLargeToLoadSaysSo)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("big.md"));
    ManualRuntimeClock clock;
    MarkdownPreview preview(clock, resourcesDirectory());
    preview.show(textFile(path, QString(3 * 1024 * 1024, QLatin1Char('x'))), true);
    EXPECT_LT(preview.lastPage().size(), 4096);
    EXPECT_TRUE(preview.lastPage().contains(QStringLiteral("This Markdown file is too large to preview.")));
}



// Each round of the script keeps four more blocks of 16 MB, so the blocks pass 400 MB in the
// seventh round, at 448 MB. Filling them makes the memory really resident. The script gives up at
// 200 blocks, 3200 MB, so the test cannot grow without limit if the watch fails.
TEST(PreviewPagesTest, APageGrowingPastTheMemoryCeilingIsEndedAndSaysSo)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    // Typed arrays live outside the script heap: only the watch on the renderer's memory stops them.
    const QString page = QStringLiteral(R"HTML(<!doctype html><html><body><script>
var kept = [];
function grow() {
  for (var i = 0; i < 4; ++i) { var block = new Uint8Array(16 * 1024 * 1024); block.fill(1); kept.push(block); }
  document.title = 'grew ' + kept.length;
  if (kept.length < 200) setTimeout(grow, 0);
}
grow();
</script></body></html>)HTML");
    const QString index = root.filePath(QStringLiteral("grow.html"));
    writeFile(index, page.toUtf8());
    ManualRuntimeClock clock;
    HtmlPreview preview(clock);
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    preview.show(textFile(index, page), true);
    IsolatedWebView* view = preview.webView();
    ASSERT_NE(view, nullptr);
    // Low enough to be reached quickly; the notice checked at the end names this same value.
    constexpr qint64 ceiling = 400LL * 1024 * 1024;
    view->setMemoryCeiling(ceiling);
    QSignalSpy ended(view, &IsolatedWebView::pageEnded);
    qint64 largest = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The process id is 0 while no renderer is running, so there is nothing to measure
            // then.
            if (view->page()->renderProcessPid() > 0)
                largest = std::max(largest, IsolatedWebView::residentBytes(view->page()->renderProcessPid()));
            // Each poll moves the manual clock on by one full check interval, so a check comes due
            // without waiting for real time to pass.
            clock.advance(IsolatedWebView::kMemoryCheckInterval);
            return !ended.isEmpty();
        },
        60000))
        << "the page grew to " << largest / (1024 * 1024) << " MB and was never ended";
    // The signal's argument separates an end caused by memory from other ends.
    EXPECT_TRUE(ended.first().first().toBool()) << "ended for its memory";
    // The page goes on growing between two checks, so some overshoot is expected; less than 800 MB
    // is accepted.
    EXPECT_LT(largest, 2 * ceiling);
    ASSERT_NE(view->endedNotice(), nullptr);
    EXPECT_EQ(view->endedNotice()->text(), QStringLiteral("This page was stopped: it used more than 400 MB of memory."));
    EXPECT_TRUE(view->endedNotice()->isVisible());
}

// The title is set before the endless loop starts, and the loop waits for a timer, so the title
// can still reach the view. After that the page's script never yields, and the renderer can only
// be stopped from outside.
TEST(PreviewPagesTest, APageLoopingForeverStopsWhenItsPreviewGoes)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    const QString page = QStringLiteral("<!doctype html><html><body><script>document.title = 'spinning'; "
                                        "setTimeout(function () { for (;;) {} }, 0);</script></body></html>");
    const QString index = root.filePath(QStringLiteral("loop.html"));
    writeFile(index, page.toUtf8());
    ManualRuntimeClock clock;
    // Held by pointer so that the test can destroy the preview in the middle and go on to watch
    // the process.
    auto preview = std::make_unique<HtmlPreview>(clock);
    preview->widget()->resize(600, 400);
    preview->widget()->show();
    preview->show(textFile(index, page), true);
    IsolatedWebView* view = preview->webView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QStringLiteral("spinning"); }, 30000));
    // Read while the view still exists; afterwards the number is the only trace of the renderer.
    const qint64 pid = view->page()->renderProcessPid();
    ASSERT_GT(pid, 0);

    preview.reset();
    // Gone, or left only for its parent to collect.
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // No such entry under /proc means that the process is gone completely.
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        // The line looks like "123 (name) Z 1". The name may itself contain spaces or brackets, so
        // the search starts from the last closing bracket; the state letter stands two characters
        // after it, and Z is a process that has ended but was not collected yet.
        const int close = fields.lastIndexOf(')');
        return close > 0 && fields.mid(close + 2, 1) == "Z";
    };
    EXPECT_TRUE(QTest::qWaitFor(ended, 15000)) << "the renderer " << pid << " still runs";
}

// Follows one pair of images and one pair of links, each with a target inside the project and one
// outside. The access object decides which folder a file belongs to and receives the links that
// are to open in the editor.
TEST(PreviewPagesTest, AMarkdownPageLoadsTheProjectsFilesAndOpensLinksToThemInTheEditor)
{
    if (needsDisplay())
        GTEST_SKIP() << "runs under the virtual display";
    QTemporaryDir root;
    const QString project = root.filePath(QStringLiteral("project"));
    // Four pixels wide, so a loaded image reports a width of 4, which cannot be confused with 0
    // for a failed one.
    QImage pixel(4, 3, QImage::Format_RGB32);
    pixel.fill(Qt::green);
    QDir().mkpath(project + QStringLiteral("/assets"));
    ASSERT_TRUE(pixel.save(project + QStringLiteral("/assets/photo.png")));
    // The outside file exists and is a valid image, so its failure to load cannot be put down to a
    // missing file.
    ASSERT_TRUE(pixel.save(root.filePath(QStringLiteral("outside.png"))));
    writeFile(project + QStringLiteral("/src/main.c"), "int main;\n");
    const QString path = project + QStringLiteral("/docs/README.md");
    const QString markdown = QStringLiteral("# Read me\n\n![inside](../assets/photo.png)\n\n![outside](../../outside.png)\n\n"
                                            "[the source](../src/main.c#L1)\n\n[a secret](../../outside.png)\n");
    writeFile(path, markdown.toUtf8());

    ManualRuntimeClock clock;
    QList<QUrl> inEditor;
    PreviewFileAccess access;
    // The slash at the end matters: without it a neighbouring folder such as "project2" would
    // count as part of the project. An empty answer means that the file belongs to no project.
    access.folderOf = [&](const QString& file) { return file.startsWith(project + QLatin1Char('/')) ? project : QString(); };
    access.openInEditor = [&](const QUrl& url) { inEditor << url; };
    MarkdownPreview preview(clock, resourcesDirectory(), access);
    preview.widget()->resize(600, 400);
    preview.widget()->show();
    preview.show(textFile(path, markdown), true);
    QSignalSpy finished(preview.webView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    QWebEnginePage* page = preview.webView()->page();
    // Gives -1 while the image is still loading, then its natural width, which is 0 if loading
    // failed.
    const QString loaded = QStringLiteral("(function () { var img = document.querySelectorAll('#content img')[%1];"
                                          " return img.complete ? img.naturalWidth : -1; })()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(page, loaded.arg(0)).toInt() >= 0 && evaluate(page, loaded.arg(1)).toInt() >= 0; }, 15000));
    EXPECT_EQ(evaluate(page, loaded.arg(0)).toInt(), 4) << "the project's image loads";
    EXPECT_EQ(evaluate(page, loaded.arg(1)).toInt(), 0) << "a file outside the project stays blocked";

    // The user clicks each link where the page shows it.
    const auto clickLink = [&](int index) {
        // The middle of the link in the page's viewport, used directly as a position in the
        // widget. That holds while the page is shown at its normal zoom.
        const QVariantList box = evaluate(page, QStringLiteral("(function () { var r = document.querySelectorAll('#content a')[%1]"
                                                               ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                    .arg(index))
                                     .toList();
        // The assertion ends only this lambda, so the test itself continues after a failure here.
        ASSERT_EQ(box.size(), 2);
        // The web view passes its input to an inner widget, its focus proxy; a click has to be
        // sent there to reach the page.
        QWidget* surface = preview.webView()->focusProxy();
        ASSERT_NE(surface, nullptr);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    };
    clickLink(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inEditor.isEmpty(); }, 15000));
    // The link was written with "#L1", but the address that reaches the editor has no fragment.
    EXPECT_EQ(inEditor, QList<QUrl> {QUrl::fromLocalFile(project + QStringLiteral("/src/main.c"))});
    // A link outside the project opens nothing; the next click, inside, is the only one heard.
    clickLink(1);
    // That nothing happens cannot be waited for, so a link known to work follows. Had the outside
    // link been opened, it would be the second entry, and the check of the last one would fail.
    clickLink(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inEditor.size() == 2; }, 15000));
    EXPECT_EQ(inEditor.last(), QUrl::fromLocalFile(project + QStringLiteral("/src/main.c")));
    // The heading is still there, so the clicks did not take the view to another page.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content h1').textContent")).toString(), QStringLiteral("Read me"))
        << "the page stays";
}
