#include "terminal/TerminalLinkFinder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct LineCase {
    const char* line;
    const char* clickedOn;  // the first occurrence of this text holds the click
    std::optional<const char*> expected;
};

}  // namespace

TEST(TerminalLinkFinder, FindsThePathWordUnderTheClickWithoutSurroundingPunctuation)
{
    const LineCase cases[] = {
        {"see src/app.cpp:12:3.", "app", "src/app.cpp:12:3"},
        {"Update(src/foo.ts)", "foo", "src/foo.ts"},
        {"notes are in ~/notes, really", "notes,", "~/notes"},
        {"read README.md: it helps", "README", "README.md"},
        {"\u2502 lib/x.h \u2502", "x.h", "lib/x.h"},
        {"at main.rs:40 it fails", "main", "main.rs:40"},
        {"ok 'quoted/path.txt' done", "quoted", "quoted/path.txt"},
        {"visit https://example.com/a.html now", "example", std::nullopt},
        {"plain words only", "words", std::nullopt},
        {"a / b", "/", std::nullopt},
        {"two  spaces", " ", std::nullopt},
    };
    for (const LineCase& testCase : cases) {
        const QString line = QString::fromUtf8(testCase.line);
        const int index = line.indexOf(QString::fromUtf8(testCase.clickedOn));
        ASSERT_GE(index, 0) << testCase.line;
        const std::optional<QString> found = TerminalLinkFinder::pathInLine(line, index);
        if (testCase.expected) {
            ASSERT_TRUE(found.has_value()) << testCase.line;
            EXPECT_EQ(found->toStdString(), *testCase.expected);
        } else {
            EXPECT_FALSE(found.has_value()) << testCase.line << " gave " << found->toStdString();
        }
    }
}

TEST(TerminalLinkFinder, MapsViewportCellsOntoWrappedScrolledAndWideLines)
{
    const QStringList lines = {
        QStringLiteral("history"),
        QStringLiteral("aaaaaaaaa src/x.py"),  // wraps over two rows of ten columns
        QString::fromUtf8("\u65E5\u672C doc/z.md"),  // two wide characters take four cells
        QStringLiteral("last"),
        QString::fromUtf8("e\u0301 a/b"),  // a combining accent takes no cell of its own
    };
    // Seven rows; the viewport shows the six from the first row of the wrapped line down.
    const auto pathAt = [&lines](int row, int column) { return TerminalLinkFinder::pathAt(lines, 0, 6, 10, row, column); };
    EXPECT_EQ(pathAt(1, 2), QStringLiteral("src/x.py"));
    EXPECT_EQ(pathAt(0, 3), std::nullopt);
    EXPECT_EQ(pathAt(2, 5), QStringLiteral("doc/z.md"));
    EXPECT_EQ(pathAt(2, 1), std::nullopt);
    EXPECT_EQ(pathAt(3, 1), QStringLiteral("doc/z.md"));
    EXPECT_EQ(pathAt(5, 2), QStringLiteral("a/b"));
    // Past the end of a line, and below the viewport.
    EXPECT_EQ(pathAt(3, 5), std::nullopt);
    EXPECT_EQ(pathAt(6, 0), std::nullopt);
    // Scrolled back by two rows, a viewport of four rows begins with the wrapped line.
    EXPECT_EQ(TerminalLinkFinder::pathAt(lines, 2, 4, 10, 0, 2), std::nullopt);
    EXPECT_EQ(TerminalLinkFinder::pathAt(lines, 2, 4, 10, 1, 2), QStringLiteral("src/x.py"));
    EXPECT_EQ(TerminalLinkFinder::pathAt(lines, 2, 4, 10, 3, 1), QStringLiteral("doc/z.md"));
    // A line written at a wider screen far above the viewport does not move it.
    const QStringList wideAbove = QStringList{QString(95, QLatin1Char('w'))} + lines;
    EXPECT_EQ(TerminalLinkFinder::pathAt(wideAbove, 0, 6, 10, 5, 2), QStringLiteral("a/b"));
    EXPECT_EQ(TerminalLinkFinder::pathAt(wideAbove, 0, 6, 10, 1, 2), QStringLiteral("src/x.py"));
}
