#include "ManualRuntimeClock.h"
#include "preview/HtmlPreviewLoader.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct LoaderRun {
    ManualRuntimeClock clock;
    QStringList calls;
    HtmlPreviewLoader loader {clock, HtmlPreviewLoader::Actions {[this](const QUrl& url) { calls << QStringLiteral("load ") + url.fileName(); },
                                                               [this] { calls << QStringLiteral("reload"); }}};
};

const QUrl kPage = QUrl::fromLocalFile(QStringLiteral("/site/index.html"));
const QUrl kMoved = QUrl::fromLocalFile(QStringLiteral("/site/moved.html"));

}  // namespace

TEST(HtmlPreviewLoaderTest, LoadsOnceReloadsOnATextChangeAndLoadsAnotherFileAfresh)
{
    LoaderRun run;
    run.loader.update(kPage, QStringLiteral("<p>1</p>"));
    EXPECT_EQ(run.calls, QStringList {QStringLiteral("load index.html")});
    // A redraw with the same file and text loads nothing.
    run.loader.update(kPage, QStringLiteral("<p>1</p>"));
    EXPECT_EQ(run.calls.size(), 1);

    run.clock.advance(1000);
    run.loader.update(kPage, QStringLiteral("<p>2</p>"));
    EXPECT_EQ(run.calls.last(), QStringLiteral("reload"));

    run.loader.update(kMoved, QStringLiteral("<p>2</p>"));
    EXPECT_EQ(run.calls.last(), QStringLiteral("load moved.html"));

    // Hidden and shown again: the file is loaded afresh even with the text unchanged.
    run.loader.reset();
    run.loader.update(kMoved, QStringLiteral("<p>2</p>"));
    EXPECT_EQ(run.calls, (QStringList {QStringLiteral("load index.html"), QStringLiteral("reload"), QStringLiteral("load moved.html"),
                                       QStringLiteral("load moved.html")}));
}

TEST(HtmlPreviewLoaderTest, ABurstOfWritesReloadsAtMostTwiceASecondAndEndsOnTheLastText)
{
    LoaderRun run;
    run.loader.update(kPage, QStringLiteral("v0"));
    run.calls.clear();
    // An agent writes the file every 50 ms for two seconds.
    for (int write = 1; write <= 40; ++write) {
        run.clock.advance(50);
        run.loader.update(kPage, QStringLiteral("v%1").arg(write));
    }
    const int duringBurst = run.calls.size();
    EXPECT_LE(duringBurst, 4);
    EXPECT_GE(duringBurst, 3);
    // The last write still gets its reload once the interval has passed, and nothing after.
    run.clock.advance(500);
    EXPECT_EQ(run.calls.size(), duringBurst + 1);
    run.clock.advance(5000);
    EXPECT_EQ(run.calls.size(), duringBurst + 1);
    EXPECT_EQ(run.calls.count(QStringLiteral("reload")), run.calls.size());
}

TEST(HtmlPreviewLoaderTest, AChangeAfterAQuietSpellReloadsAtOnce)
{
    LoaderRun run;
    run.loader.update(kPage, QStringLiteral("a"));
    run.clock.advance(500);
    run.loader.update(kPage, QStringLiteral("b"));
    EXPECT_EQ(run.calls.size(), 2);
    // 100 ms later: held back until 500 ms after the last reload.
    run.clock.advance(100);
    run.loader.update(kPage, QStringLiteral("c"));
    EXPECT_EQ(run.calls.size(), 2);
    run.clock.advance(399);
    EXPECT_EQ(run.calls.size(), 2);
    run.clock.advance(1);
    EXPECT_EQ(run.calls.size(), 3);
    // A pending reload is dropped when another file is loaded meanwhile.
    run.loader.update(kPage, QStringLiteral("d"));
    run.loader.update(kMoved, QStringLiteral("d"));
    run.clock.advance(1000);
    EXPECT_EQ(run.calls.last(), QStringLiteral("load moved.html"));
    EXPECT_EQ(run.calls.size(), 4);
}
