#include "TempHomeTest.h"
#include "YamlLoader.h"
#include "YamlWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

YamlValue loadRoot(const QString& text)
{
    QString error;
    const auto document = YamlLoader::load(text, &error);
    EXPECT_TRUE(document.has_value()) << error.toStdString();
    return document ? document->root : YamlValue();
}

}  // namespace

class YamlLoaderTest : public TempHomeTest {};
class YamlWriterTest : public TempHomeTest {};

TEST_F(YamlLoaderTest, PlainScalarsAreTypedQuotedOnesStayStrings)
{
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
    EXPECT_FALSE(root.value("alpha")->toStringList().has_value());
}

TEST_F(YamlLoaderTest, RejectsBrokenTextWithALocation)
{
    QString error;
    EXPECT_FALSE(YamlLoader::load(QStringLiteral("a: [unclosed\nb: c"), &error).has_value());
    EXPECT_TRUE(error.contains("line")) << error.toStdString();
    EXPECT_FALSE(YamlLoader::load(QStringLiteral("a: *nowhere"), &error).has_value());
}

TEST_F(YamlLoaderTest, EmptyAndCommentOnlyDocumentsAreNull)
{
    EXPECT_TRUE(loadRoot(QString()).isNull());
    EXPECT_TRUE(loadRoot(QStringLiteral("# nothing here\n")).isNull());
}

TEST_F(YamlLoaderTest, EntrySourcesCoverEachTopLevelKeyInNonAsciiText)
{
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
    const auto document = YamlLoader::load(text);
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->entrySources.size(), 4);
    EXPECT_EQ(document->leadingSource, "# leading note");
    EXPECT_EQ(document->entrySources[0], QStringLiteral("name: café 😀"));
    EXPECT_EQ(document->entrySources[1], "hooks:\n  Stop:\n    - command: \"echo é\"  # keep\n\n# about x");
    EXPECT_EQ(document->entrySources[2], "x-extra: [1, 2]");
    EXPECT_EQ(document->entrySources[3], "last: |\n  block");
}

TEST_F(YamlLoaderTest, FlowMappingAtTheTopHasNoEntrySources)
{
    const auto document = YamlLoader::load(QStringLiteral("{a: 1, b: 2}"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->root.entries().size(), 2u);
    EXPECT_TRUE(document->entrySources.isEmpty());
}

TEST_F(YamlWriterTest, ScalarsReadBackAsTheSameString)
{
    const QStringList texts {
        "plain", "Bash(git:*)", "--verbose", "a-b", "", " lead", "trail ", "key: value", "ends:", "a #b", "a#b",
        "#comment", "'single", "\"double", "[list", "{map", "&anchor", "*alias", "!tag", "|pipe", ">fold", "%d",
        "@at", "`tick", "- dash", "-", "?", ": x", "true", "No", "null", "~", "42", "0x10", "1e3", ".inf",
        "line\nbreak", "tab\there", "cr\rhere", "back\\slash \"q\"", "bell\x07", QStringLiteral("ls\u2028x"),
        QStringLiteral("ünïcødé 😀")};
    for (const QString& text : texts) {
        for (const QString& written : {YamlWriter::scalar(text), YamlWriter::freeText(text)}) {
            const QString document = QStringLiteral("k: ") + written + QStringLiteral("\nl:\n  - ") + written + "\n";
            QString error;
            const auto loaded = YamlLoader::load(document, &error);
            ASSERT_TRUE(loaded.has_value()) << document.toStdString() << error.toStdString();
            EXPECT_EQ(*loaded->root.value("k"), YamlValue::fromString(text)) << document.toStdString();
            EXPECT_EQ(loaded->root.value("l")->items().at(0), YamlValue::fromString(text)) << document.toStdString();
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
    const auto loaded = YamlLoader::load(text);
    ASSERT_TRUE(loaded.has_value());
    const QStringList lines = YamlWriter::entryLines("hooks", *loaded->root.value("hooks"));
    EXPECT_EQ(lines.join('\n') + '\n', text);
}
