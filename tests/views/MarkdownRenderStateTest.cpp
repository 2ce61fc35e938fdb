#include "preview/MarkdownRenderState.h"

#include <gtest/gtest.h>

namespace {

using Request = MarkdownRenderState::Request;
using Cover = MarkdownRenderState::Cover;

Request request(const QString& file, const QString& text, bool dark = true)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/notes/") + file);
    return Request {url, text, QUrl::fromLocalFile(QStringLiteral("/notes/")), dark, dark ? QStringLiteral("#1E1E1E") : QStringLiteral("#F5EFE6")};
}

}  // namespace

TEST(MarkdownRenderStateTest, RendersOnlyWhileShownAndOnlyWhenTheRequestChanged)
{
    MarkdownRenderState state;
    // Opened in source mode: nothing loads.
    auto decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), false);
    EXPECT_FALSE(decision.render);
    EXPECT_FALSE(decision.keepScrollPosition);

    // First shown: a render under a plain cover (no page of this file yet).
    decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), true);
    EXPECT_TRUE(decision.render);
    EXPECT_EQ(decision.cover, Cover::Plain);
    // While it loads the same request changes nothing.
    EXPECT_FALSE(state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), true).render);
    state.loadFinished(true);
    EXPECT_FALSE(state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), true).render);

    // Typing in the source while hidden renders nothing, but the position is kept on the way out.
    decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), false);
    EXPECT_TRUE(decision.keepScrollPosition);
    EXPECT_FALSE(state.update(request(QStringLiteral("a.md"), QStringLiteral("# AB")), false).render);

    // Back with the text unchanged: the page stays, only the position is restored.
    state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), false);
    decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A")), true);
    EXPECT_FALSE(decision.render);
    EXPECT_TRUE(decision.restoreScrollPosition);

    // A theme change while shown: the old page's picture covers the new render.
    decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A"), false), true);
    EXPECT_TRUE(decision.render);
    EXPECT_TRUE(decision.keepScrollPosition);
    EXPECT_EQ(decision.cover, Cover::Snapshot);
    state.loadFinished(true);

    // Shown again with changed text of the same file: rendered with nothing covering the old page.
    state.update(request(QStringLiteral("a.md"), QStringLiteral("# A"), false), false);
    decision = state.update(request(QStringLiteral("a.md"), QStringLiteral("# A2"), false), true);
    EXPECT_TRUE(decision.render);
    EXPECT_EQ(decision.cover, Cover::None);
}

TEST(MarkdownRenderStateTest, AFailedLoadKeepsTheOldPageAndTheNextUpdateTriesAgain)
{
    MarkdownRenderState state;
    state.update(request(QStringLiteral("a.md"), QStringLiteral("one")), true);
    state.loadFinished(true);
    state.update(request(QStringLiteral("a.md"), QStringLiteral("two")), true);
    state.loadFinished(false);
    ASSERT_TRUE(state.rendered().has_value());
    EXPECT_EQ(state.rendered()->content, QStringLiteral("one"));
    EXPECT_FALSE(state.pending().has_value());
    EXPECT_TRUE(state.update(request(QStringLiteral("a.md"), QStringLiteral("two")), true).render);
}

TEST(MarkdownRenderStateTest, GoingBackToTheRenderedTextWhileAnotherLoadsRendersItAgain)
{
    MarkdownRenderState state;
    state.update(request(QStringLiteral("a.md"), QStringLiteral("one")), true);
    state.loadFinished(true);
    state.update(request(QStringLiteral("a.md"), QStringLiteral("two")), true);
    // The text is back at "one" before "two" finished: "two" must not be the page left standing.
    EXPECT_TRUE(state.update(request(QStringLiteral("a.md"), QStringLiteral("one")), true).render);
    state.loadFinished(true);
    EXPECT_EQ(state.rendered()->content, QStringLiteral("one"));
}
