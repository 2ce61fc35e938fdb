/*
 * Checks the split of a text into the header between two --- markers and the trimmed body after
 * them, through one table that gives both expected parts.
 */
#include "Frontmatter.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

class FrontmatterTest : public TempHomeTest {};

TEST_F(FrontmatterTest, SplitsHeaderAndBody)
{
    struct Case {
        const char* name;
        QString text;
        // No value means no complete header was found, and the body is then the whole text
        // unchanged. An empty string means the markers enclose nothing.
        std::optional<QString> header;
        QString body;
    };
    const QString noOpening = QStringLiteral("name: x\n---\nbody");
    const QString unclosed = QStringLiteral("---\nname: x\nbody");
    // Markers match as prefixes. In "---- notes" the first three dashes close the header and the
    // body starts at the fourth, giving "- notes"; text after the opening dashes becomes the first
    // header line.
    const Case cases[] = {
        {"plain", "---\nname: x\n---\n\nBody text\n", QStringLiteral("name: x"), "Body text"},
        {"leading blank lines", "\n\n  \n---\nname: x\n---\nB", QStringLiteral("name: x"), "B"},
        {"body trimmed", "---\na: 1\n---\n\n\n  B\n\n", QStringLiteral("a: 1"), "B"},
        {"empty header", "---\n---\nB", QStringLiteral(""), "B"},
        {"closing line with text", "---\na: 1\n---- notes\nrest", QStringLiteral("a: 1"), "- notes\nrest"},
        {"opening line with text", "--- x\na: 1\n---\nB", QStringLiteral("x\na: 1"), "B"},
        {"crlf", "---\r\na: 1\r\n---\r\nB\r\n", QStringLiteral("a: 1"), "B"},
        {"no opening", noOpening, std::nullopt, noOpening},
        {"no closing", unclosed, std::nullopt, unclosed},
    };
    for (const auto& c : cases) {
        const Frontmatter split = Frontmatter::split(c.text);
        EXPECT_EQ(split.header, c.header) << c.name;
        EXPECT_EQ(split.body, c.body) << c.name;
    }
}
