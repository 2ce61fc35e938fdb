#include "terminal/TerminalPromptReader.h"

#include <gtest/gtest.h>

namespace {

struct PromptCase {
    const char* name;
    QStringList rows;
    std::optional<QString> prompt;
};

}  // namespace

TEST(TerminalPromptReaderTest, FindsThePromptOnTheLowestRowThatHasOne)
{
    const QString longWords = QString(130, QLatin1Char('w'));
    const PromptCase cases[] = {
        {"no prompt", {QStringLiteral("plain output"), QString()}, std::nullopt},
        {"angle prompt", {QStringLiteral("> fix the bug  ")}, QStringLiteral("fix the bug")},
        {"ornament with no-break space", {QStringLiteral("\u276F\u00A0run tests")}, QStringLiteral("run tests")},
        {"ornament with space", {QStringLiteral("\u276F run tests")}, QStringLiteral("run tests")},
        {"blanks before the marker", {QStringLiteral("   > indented")}, QStringLiteral("indented")},
        {"NUL characters removed", {QStringLiteral("> a\u0000b")}, QStringLiteral("ab")},
        {"box-drawing rule is no prompt", {QStringLiteral("> \u2500\u2500\u2500\u2500")}, std::nullopt},
        {"hyphen rule is no prompt", {QStringLiteral("> -----")}, std::nullopt},
        {"a spaced rule is text", {QStringLiteral("> -- --")}, QStringLiteral("-- --")},
        {"marker alone is no prompt", {QStringLiteral(">   ")}, std::nullopt},
        {"marker without its space", {QStringLiteral(">text")}, std::nullopt},
        {"lower row wins",
         {QStringLiteral("> first"), QStringLiteral("output"), QStringLiteral("\u276F second"), QStringLiteral("status")},
         QStringLiteral("second")},
        {"a rule below keeps the prompt above", {QStringLiteral("> keep me"), QStringLiteral("> ----")},
         QStringLiteral("keep me")},
        {"cut to 120 characters", {QStringLiteral("> ") + longWords}, QString(120, QLatin1Char('w'))},
    };
    for (const PromptCase& testCase : cases)
        EXPECT_EQ(TerminalPromptReader::promptFrom(testCase.rows), testCase.prompt) << testCase.name;
}

TEST(TerminalPromptReaderTest, CutDoesNotSplitACharacter)
{
    // 119 letters and an emoji made of two UTF-16 units: the emoji is the 120th character and stays whole.
    const QString text = QString(119, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    const auto prompt = TerminalPromptReader::promptFrom({QStringLiteral("> ") + text});
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, QString(119, QLatin1Char('a')) + QStringLiteral("\U0001F600"));
}

TEST(TerminalPromptReaderTest, VisibleLinesCountWrappedAndWideLinesAsSeveralRows)
{
    // Ten columns: "x" * 25 takes three rows, eight wide characters take two.
    const QStringList lines = {
        QStringLiteral("zero"), QString(25, QLatin1Char('x')), QStringLiteral("日本語日本語日本"),
        QStringLiteral("six"), QStringLiteral("seven"),
    };
    EXPECT_EQ(TerminalPromptReader::visibleLines(lines, 0, 3, 10), (QStringList{lines[0], lines[1]}));
    EXPECT_EQ(TerminalPromptReader::visibleLines(lines, 4, 3, 10), (QStringList{lines[2], lines[3]}));
    EXPECT_EQ(TerminalPromptReader::visibleLines(lines, 6, 10, 10), (QStringList{lines[3], lines[4]}));
    EXPECT_EQ(TerminalPromptReader::cellWidth(QStringLiteral("a日\u276F")), 4);
}
