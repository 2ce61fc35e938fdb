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
    // Ten columns: "x" * 25 takes three rows, eight wide characters take two; eight rows in all.
    const QStringList lines = {
        QStringLiteral("zero"), QString(25, QLatin1Char('x')), QStringLiteral("日本語日本語日本"),
        QStringLiteral("six"), QStringLiteral("seven"),
    };
    struct Case {
        const char* name;
        int rowsBelow;
        int rowCount;
        QStringList visible;
    };
    const Case cases[] = {
        {"at the bottom", 0, 2, {lines[3], lines[4]}},
        {"a wide line's first row", 1, 3, {lines[2], lines[3]}},
        {"scrolled back to the top", 5, 3, {lines[0], lines[1]}},
        {"a line whose first row is above is left out", 2, 3, {lines[2]}},
        {"a viewport taller than the output", 0, 20, lines},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(TerminalPromptReader::visibleLines(lines, testCase.rowsBelow, testCase.rowCount, 10), testCase.visible)
            << testCase.name;
    }
    EXPECT_EQ(TerminalPromptReader::cellWidth(QStringLiteral("a日\u276F")), 4);
}

TEST(TerminalPromptReaderTest, LinesWrittenAtAnotherWidthAboveTheViewportDoNotMoveIt)
{
    // Rows written while the screen was 80 columns wide, read at 40: the emulator keeps them as they
    // were (a padded row stays one row, a wrapped line keeps its rows), so counting them at the new
    // width would be wrong; the rows in view are found all the same.
    const QStringList lines = {
        QString(200, QLatin1Char('w')), QStringLiteral("> old prompt") + QString(68, QLatin1Char(' ')),
        QStringLiteral("answer"), QStringLiteral("> new prompt"),
    };
    EXPECT_EQ(TerminalPromptReader::visibleLines(lines, 0, 2, 40), (QStringList{lines[2], lines[3]}));
    EXPECT_EQ(TerminalPromptReader::promptFrom(TerminalPromptReader::visibleLines(lines, 0, 2, 40)),
              QStringLiteral("new prompt"));
}
