/*
 * Checks reading YAML into YamlValue trees and writing values back out as text. The loader tests
 * cover typing, order, aliases, errors with a location, limits on cost, and the source text kept
 * for top-level keys. The writer's round-trip tests feed text through the loader, so a loader
 * fault can show up as a writer failure. Generators in the middle build texts that sit at a limit
 * or just past it.
 */
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "YamlLoader.h"
#include "YamlWriter.h"
#include "WhyNot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives the root value, or a null value with a recorded failure if the text does not load. Because
// of that failure, a test expecting null cannot pass on text that was refused.
YamlValue loadRoot(const QString& text)
{
    const Result<YamlDocument> loaded = YamlLoader::load(text);
    const QString error = loaded.failure().value_or(QString());
    const auto document = valueOf(loaded);
    EXPECT_TRUE(document.has_value()) << error.toStdString();
    return document ? document->root : YamlValue();
}

}  // namespace

class YamlLoaderTest : public TempHomeTest {};
class YamlWriterTest : public TempHomeTest {};

TEST_F(YamlLoaderTest, PlainScalarsAreTypedQuotedOnesStayStrings)
{
    // Plain text is typed, with yes as true and 0x1F as 31, while quotes or the !!str tag keep a
    // string. A date stays a string too, and an empty value is null just like the tilde.
    const YamlValue root = loadRoot(QStringLiteral(
        "a: 42\nb: \"42\"\nc: true\nd: 'false'\ne: ~\nf:\ng: 1.5\nh: -7\ni: yes\nj: hello world\n"
        "k: 0x1F\nl: .inf\nm: !!str 12\nn: 2024-01-01\no: |\n  line one\n  line two\n"));
    ASSERT_TRUE(root.isStringKeyedMap());
    EXPECT_EQ(root.value("a")->toInt(), 42);
    EXPECT_EQ(root.value("b")->toString(), "42");
    EXPECT_TRUE(root.value("c")->isBool() && root.value("c")->toBool());
    EXPECT_EQ(root.value("d")->toString(), "false");
    EXPECT_TRUE(root.value("e")->isNull());
    EXPECT_TRUE(root.value("f")->isNull());
    EXPECT_DOUBLE_EQ(root.value("g")->toDouble(), 1.5);
    EXPECT_EQ(root.value("h")->toInt(), -7);
    EXPECT_TRUE(root.value("i")->toBool());
    EXPECT_EQ(root.value("j")->toString(), "hello world");
    EXPECT_EQ(root.value("k")->toInt(), 31);
    EXPECT_TRUE(std::isinf(root.value("l")->toDouble()));
    EXPECT_EQ(root.value("m")->toString(), "12");
    EXPECT_EQ(root.value("n")->toString(), "2024-01-01");
    EXPECT_EQ(root.value("o")->toString(), "line one\nline two\n");
}

TEST_F(YamlLoaderTest, CollectionsKeepOrderAndAliasesResolve)
{
    // The key 42 is read as a number, so the map is not string-keyed, although value still finds
    // the other keys by text.
    const YamlValue root = loadRoot(QStringLiteral(
        "zeta: [a, b]\nalpha:\n  - &x {k: v}\n  - *x\n  - 3\n42: number key\n"));
    ASSERT_TRUE(root.isMap());
    EXPECT_FALSE(root.isStringKeyedMap());
    ASSERT_EQ(root.entries().size(), 3u);
    EXPECT_EQ(root.entries()[0].key.toString(), "zeta");
    EXPECT_EQ(root.entries()[1].key.toString(), "alpha");
    EXPECT_EQ(root.entries()[2].key.toInt(), 42);
    EXPECT_EQ(*root.value("zeta")->toStringList(), QStringList({"a", "b"}));
    const auto& items = root.value("alpha")->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], items[1]);
    EXPECT_EQ(items[1].value("k")->toString(), "v");
    // The list holds maps and a number, so it gives no string list at all instead of a partial
    // one.
    EXPECT_FALSE(root.value("alpha")->toStringList().has_value());
}

TEST_F(YamlLoaderTest, RejectsBrokenTextWithALocation)
{
    const Result<YamlDocument> unclosed = YamlLoader::load(QStringLiteral("a: [unclosed\nb: c"));
    const QString error = unclosed.failure().value_or(QString());
    EXPECT_FALSE(valueOf(unclosed).has_value());
    EXPECT_TRUE(error.contains("line")) << error.toStdString();
    EXPECT_FALSE(valueOf(YamlLoader::load(QStringLiteral("a: *nowhere"))).has_value());
}

namespace {

// `levels` anchored lists of `width` items, each level's items all aliases of the level before.
QString aliasBomb(int levels, int width)
{
    // With width 9, each level multiplies the expanded size by about nine while the text grows by
    // one short line: nine levels stand for 9^9, or 387420489, leaves.
    QStringList leaves;
    for (int item = 0; item < width; ++item)
        leaves.append(QStringLiteral("x"));
    QString text = QStringLiteral("a0: &a0 [%1]\n").arg(leaves.join(QLatin1Char(',')));
    for (int level = 1; level < levels; ++level) {
        QStringList aliases;
        for (int item = 0; item < width; ++item)
            aliases.append(QStringLiteral("*a%1").arg(level - 1));
        // QString::arg replaces each occurrence of the lowest marker, so the first call fills both
        // places of %1.
        text += QStringLiteral("a%1: &a%1 [%2]\n").arg(level).arg(aliases.join(QLatin1Char(',')));
    }
    return text;
}

QString flowNesting(int depth)
{
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}

// A depth of 2 gives k: on the first line, an indented k: on the second and the leaf on the third,
// so the mapping of level n starts on line n.
QString blockNesting(int depth)
{
    QString text;
    for (int level = 0; level < depth; ++level)
        text += QString(level * 2, QLatin1Char(' ')) + QStringLiteral("k:\n");
    return text + QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("leaf\n");
}

// A flat list holding `count` values in all, the list itself included.
QString flatList(int count)
{
    // The list itself takes one of the `count` values, so 4 gives [1,1,1].
    QString items = QStringLiteral("1,").repeated(count - 1);
    items.chop(1);
    return QLatin1Char('[') + items + QLatin1Char(']');
}

}  // namespace

TEST_F(YamlLoaderTest, RefusesTextsThatWouldCostTooMuchAndSaysWhichLimit)
{
    const int maxDepth = YamlLoader::kMaxDepth;
    const int maxValues = int(YamlLoader::kMaxValues);
    const qint64 maxBytes = YamlLoader::kMaxTextBytes;
    const struct {
        const char* name;
        QString text;
        QString error;
    } cases[] = {
        {"alias bomb of nine levels of nine", aliasBomb(9, 9),
         QStringLiteral("more than 100000 values (aliases counted with all they repeat) at line 6")},
        {"small alias tree", aliasBomb(3, 3), QString()},
        {"200000 levels of flow nesting", flowNesting(200000),
         QStringLiteral("lists and mappings nest deeper than 64 levels at line 1")},
        {"flow nesting at the limit", flowNesting(maxDepth), QString()},
        {"flow nesting one past it", flowNesting(maxDepth + 1),
         QStringLiteral("lists and mappings nest deeper than 64 levels at line 1")},
        {"block nesting at the limit", blockNesting(maxDepth), QString()},
        {"block nesting one past it", blockNesting(maxDepth + 1),
         QStringLiteral("lists and mappings nest deeper than 64 levels at line 65")},
        {"values at the limit", flatList(maxValues), QString()},
        {"one value past it", flatList(maxValues + 1),
         QStringLiteral("more than 100000 values (aliases counted with all they repeat) at line 1")},
        {"text at the size limit", QStringLiteral("#") + QString(int(maxBytes) - 1, QLatin1Char('x')), QString()},
        {"text one byte past it", QStringLiteral("#") + QString(int(maxBytes), QLatin1Char('x')),
         QStringLiteral("the YAML text is 1048577 bytes, more than the 1048576 bytes allowed")},
    };
    for (const auto& testCase : cases) {
        const Result<YamlDocument> loaded = YamlLoader::load(testCase.text);
        const QString error = loaded.failure().value_or(QString());
        const auto document = valueOf(loaded);
        EXPECT_EQ(document.has_value(), testCase.error.isEmpty()) << testCase.name << ": " << error.toStdString();
        EXPECT_EQ(error, testCase.error) << testCase.name;
    }
}

TEST_F(YamlLoaderTest, EmptyAndCommentOnlyDocumentsAreNull)
{
    EXPECT_TRUE(loadRoot(QString()).isNull());
    EXPECT_TRUE(loadRoot(QStringLiteral("# nothing here\n")).isNull());
}

TEST_F(YamlLoaderTest, EntrySourcesCoverEachTopLevelKeyInNonAsciiText)
{
    // The accented letter and the emoji take more bytes in UTF-8 than units in a QString, so
    // wrongly converted positions would shift the pieces cut out after them.
    const QString text = QStringLiteral(
        "# leading note\n"
        "name: café 😀\n"
        "hooks:\n"
        "  Stop:\n"
        "    - command: \"echo é\"  # keep\n"
        "\n"
        "# about x\n"
        "x-extra: [1, 2]\n"
        "last: |\n"
        "  block\n");
    const auto document = valueOf(YamlLoader::load(text));
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->entrySources.size(), 4);
    EXPECT_EQ(document->leadingSource, "# leading note");
    EXPECT_EQ(document->entrySources[0], QStringLiteral("name: café 😀"));
    // An entry runs up to the next key, so the blank line and the comment above x-extra belong to
    // hooks; the final line break is dropped.
    EXPECT_EQ(document->entrySources[1], "hooks:\n  Stop:\n    - command: \"echo é\"  # keep\n\n# about x");
    EXPECT_EQ(document->entrySources[2], "x-extra: [1, 2]");
    EXPECT_EQ(document->entrySources[3], "last: |\n  block");
}

TEST_F(YamlLoaderTest, FlowMappingAtTheTopHasNoEntrySources)
{
    const auto document = valueOf(YamlLoader::load(QStringLiteral("{a: 1, b: 2}")));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->root.entries().size(), 2u);
    // The values load as usual, but a caller gets no source text for keys written inside braces.
    EXPECT_TRUE(document->entrySources.isEmpty());
}

TEST_F(YamlWriterTest, ScalarsReadBackAsTheSameString)
{
    // Besides plain words, these include texts that YAML would read as another type, an indicator,
    // a comment or a line break, and which come back intact only if the writer quotes them.
    const QStringList texts {
        "plain", "Bash(git:*)", "--verbose", "a-b", "", " lead", "trail ", "key: value", "ends:", "a #b", "a#b",
        "#comment", "'single", "\"double", "[list", "{map", "&anchor", "*alias", "!tag", "|pipe", ">fold", "%d",
        "@at", "`tick", "- dash", "-", "?", ": x", "true", "No", "null", "~", "42", "0x10", "1e3", ".inf",
        "line\nbreak", "tab\there", "cr\rhere", "back\\slash \"q\"", "bell\x07", QStringLiteral("ls\u2028x"),
        QStringLiteral("ünïcødé 😀")};
    for (const QString& text : texts) {
        for (const QString& written : {YamlWriter::scalar(text), YamlWriter::freeText(text)}) {
            // Tries the text both as a mapping value and as a list item, as it must hold in either
            // position.
            const QString document = QStringLiteral("k: ") + written + QStringLiteral("\nl:\n  - ") + written + "\n";
            const Result<YamlDocument> result = YamlLoader::load(document);
            const QString error = result.failure().value_or(QString());
            const auto loaded = valueOf(result);
            ASSERT_TRUE(loaded.has_value()) << document.toStdString() << error.toStdString();
            EXPECT_EQ(*loaded->root.value("k"), YamlValue::fromString(text)) << document.toStdString();
            EXPECT_EQ(loaded->root.value("l")->items().at(0), YamlValue::fromString(text)) << document.toStdString();
            // Text that broke out of its quotes could add a key here.
            EXPECT_EQ(loaded->root.entries().size(), 2u) << document.toStdString();
        }
    }
}

TEST_F(YamlWriterTest, FreeTextQuotesColonsNumberSignsQuotesAndEdgeSpaces)
{
    struct Case {
        QString text;
        QString written;
    };
    // freeText quotes on account of a colon even in a:b, while scalar leaves Bash(git:*) bare.
    // Inside the quotes, backslashes and quotation marks are escaped, so the single backslash of
    // the C: path is written as two.
    const Case cases[] = {
        {"Reviews code", "Reviews code"},
        {"Reviews code: style", "\"Reviews code: style\""},
        {"a:b", "\"a:b\""},
        {"issue #3", "\"issue #3\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir: x", "\"C:\\\\dir: x\""},
        {" ", "\" \""},
        {"--verbose", "--verbose"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YamlWriter::freeText(c.text), c.written) << c.text.toStdString();
    EXPECT_EQ(YamlWriter::scalar("Bash(git:*)"), "Bash(git:*)");
}

TEST_F(YamlWriterTest, NestedValuesRoundTrip)
{
    // This is already the layout the writer produces, so the comparison can be exact. It includes
    // a list directly inside a list, empty collections and a string that needs its quotes because
    // of the colon.
    const QString text = QStringLiteral(
        "hooks:\n"
        "  PreToolUse:\n"
        "    - matcher: Bash\n"
        "      hooks:\n"
        "        - type: command\n"
        "          command: \"echo: hi\"\n"
        "          timeout: 5\n"
        "    - - nested\n"
        "      - 1.5\n"
        "  Empty: {}\n"
        "  None: []\n"
        "  Flag: false\n"
        "  Nothing: null\n");
    const auto loaded = valueOf(YamlLoader::load(text));
    ASSERT_TRUE(loaded.has_value());
    const QStringList lines = YamlWriter::entryLines("hooks", *loaded->root.value("hooks"));
    EXPECT_EQ(lines.join('\n') + '\n', text);
}
