/*
 * Checks how a Markdown text becomes a preview page that cannot be broken out of by what the text
 * contains. The text goes into the page's script as an escaped JSON string, and the page's policy
 * allows only scripts carrying a nonce. Texts can be built into the page or handed to it later by
 * a script call, and both ways use the same escaping. Separate size checks cover loading a page
 * inline and previewing a text at all.
 */
#include "preview/MarkdownPage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixed, so that the script tags and the policy can be compared as exact text.
const QByteArray kNonce = "n0nce-for-test";

MarkdownPage::Assets stubAssets()
{
    return MarkdownPage::Assets {QStringLiteral("var marked = {};"), QStringLiteral("var hljs = {};"), QStringLiteral(".hljs{color:red}")};
}

// Ignores case because HTML does: "</SCRIPT>" ends a script element just as "</script>" does.
int count(const QString& text, const QString& part)
{
    return text.count(part, Qt::CaseInsensitive);
}

}  // namespace

TEST(MarkdownPageTest, HostileMarkdownStaysInsideItsStringAndOnlyNoncedScriptsExist)
{
    // Tries three ways out of the string: ending the script element, an image with an event
    // handler, and a comment opener.
    const QString markdown = QStringLiteral("# Title\n</script><script>alert(1)</script>\n<img src=x onerror=\"document.title='owned'\">\n<!-- x -->");
    const QString page = MarkdownPage::build(markdown, {QStringLiteral("#1E1E1E"), true}, stubAssets(), kNonce);

    // Exactly the page's own three script elements, each opened with the nonce and closed once.
    EXPECT_EQ(count(page, QStringLiteral("</script")), 3);
    EXPECT_EQ(count(page, QStringLiteral("<script")), 3);
    EXPECT_EQ(count(page, QStringLiteral("<script nonce=\"n0nce-for-test\">")), 3);
    // None of the Markdown's markup appears as markup in the page.
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    // The words "alert(1)" do remain in the string; what must not follow them is a raw closing
    // tag.
    EXPECT_FALSE(page.contains(QStringLiteral("alert(1)</")));
    EXPECT_FALSE(page.contains(QStringLiteral("<!-- x")));
    // The policy lets only the nonce's scripts run (and the workers they make) and nothing connect or frame.
    const QRegularExpression policy(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">"));
    const auto match = policy.match(page);
    // A fatal check, since the rules below are read from this match.
    ASSERT_TRUE(match.hasMatch());
    const QString rules = match.captured(1);
    EXPECT_TRUE(rules.contains(QStringLiteral("default-src 'none'")));
    EXPECT_TRUE(rules.contains(QStringLiteral("script-src 'nonce-n0nce-for-test';")));
    EXPECT_FALSE(rules.contains(QStringLiteral("unsafe-inline';")) && rules.contains(QStringLiteral("script-src 'unsafe-inline")));
    EXPECT_TRUE(rules.contains(QStringLiteral("worker-src blob:;"))) << "workers come only from the page's own scripts";
    EXPECT_TRUE(rules.contains(QStringLiteral("connect-src 'none'")));
    EXPECT_TRUE(rules.contains(QStringLiteral("frame-src 'none'")));
    // The whole text still reaches the renderer, as a JSON string.
    EXPECT_TRUE(page.contains(QStringLiteral("  var md = ") + MarkdownPage::scriptLiteral(markdown) + QStringLiteral("[0];")));
}

TEST(MarkdownPageTest, ScriptLiteralIsJsonWithoutAngleBracketsSlashesOrLineSeparators)
{
    // An empty text still gives a valid one-element array. U+2028 and U+2029 are escaped because
    // older JavaScript treats them as line ends inside a string, whereas other non-ASCII text
    // stays as it is.
    const struct {
        QString text;
        QString literal;
    } cases[] = {
        {QString(), QStringLiteral("[\"\"]")},
        {QStringLiteral("</script>"), QStringLiteral("[\"\\u003c\\/script\\u003e\"]")},
        {QStringLiteral("a\"b\\c\nd"), QStringLiteral("[\"a\\\"b\\\\c\\nd\"]")},
        {QStringLiteral("x\u2028y\u2029z"), QStringLiteral("[\"x\\u2028y\\u2029z\"]")},
        {QStringLiteral("日本語"), QStringLiteral("[\"日本語\"]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownPage::scriptLiteral(c.text), c.literal) << c.text.toStdString();
}

TEST(MarkdownPageTest, ColoursFollowTheThemeAndAClosingTagInAnAssetIsDefused)
{
    MarkdownPage::Assets assets = stubAssets();
    // Assets are code and cannot be turned into a JSON string, so only the closing tag is altered.
    // In a JavaScript string "<\/SCRIPT>" still means "</SCRIPT>", and its case is kept.
    assets.markedScript = QStringLiteral("var s = '</SCRIPT>';");
    assets.codeStyleSheet = QStringLiteral("a{}</style><p>out of the style sheet");
    const QString light = MarkdownPage::build(QString(), {QStringLiteral("#F5EFE6"), false}, assets, kNonce);
    EXPECT_TRUE(light.contains(QStringLiteral("background: #F5EFE6;")));
    EXPECT_TRUE(light.contains(QStringLiteral("color: #1f1f1f;")));
    EXPECT_TRUE(light.contains(QStringLiteral("a { color: #0969da; text-decoration: none; }")));
    EXPECT_TRUE(light.contains(QStringLiteral("var s = '<\\/SCRIPT>';")));
    // The one left is the page's own; the closing tag in the style sheet must not end the element
    // early.
    EXPECT_EQ(count(light, QStringLiteral("</style")), 1);
    EXPECT_EQ(count(light, QStringLiteral("</script")), 3);

    const QString dark = MarkdownPage::build(QString(), {QStringLiteral("#1E1E1E"), true}, stubAssets(), kNonce);
    EXPECT_TRUE(dark.contains(QStringLiteral("color: #e6e6e6;")));
    EXPECT_TRUE(dark.contains(QStringLiteral("blockquote { margin: 0 0 12px; padding: 0 14px; color: #9a9a9a; border-left: 3px solid #3a3a3a; }")));
}

TEST(MarkdownPageTest, ReadsTheBundledAssetsAndMissingOnesAreEmpty)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, so its bytes are on disk before the assets are
    // read.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("marked.min.js"), "M");
    write(QStringLiteral("github-dark.min.css"), "D");
    const MarkdownPage::Assets dark = MarkdownPage::readAssets(folder.path(), true);
    EXPECT_EQ(dark.markedScript, QStringLiteral("M"));
    // No highlight script was written, and a missing file gives an empty string rather than
    // stopping the read.
    EXPECT_EQ(dark.highlightScript, QString());
    EXPECT_EQ(dark.codeStyleSheet, QStringLiteral("D"));
    // The folder holds only the dark style sheet, so the light theme finds none and does not fall
    // back to the dark one.
    EXPECT_EQ(MarkdownPage::readAssets(folder.path(), false).codeStyleSheet, QString());
}

TEST(MarkdownPageTest, NoncesAreFreshAndSafeInAnAttribute)
{
    const QByteArray first = MarkdownPage::makeNonce();
    // The alphabet checked below has 64 symbols, 6 bits each, so 22 characters have room for 132
    // bits.
    EXPECT_GE(first.size(), 22);
    EXPECT_NE(first, MarkdownPage::makeNonce());
    // These characters need no escaping in a quoted attribute or in the policy, where the nonce is
    // also written.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(QString::fromLatin1(first)).hasMatch());
}

// In base64, 1,048,576 letters become 1,398,104 and fit, while 1,638,400 become 2,184,536 and do
// not. The 819,200 spaces would be only 1,092,268 in base64, so they fail because percent-encoding
// is counted too: it makes them 2,457,600.
TEST(MarkdownPageTest, OnlyPagesUnderTheDataUrlLimitLoadInline)
{
    EXPECT_TRUE(MarkdownPage::fitsInlineLoad(QString(1024 * 1024, QLatin1Char('a'))));
    // Letters grow by a third in base64: 1.6 MB of them pass the limit.
    EXPECT_FALSE(MarkdownPage::fitsInlineLoad(QString(1600 * 1024, QLatin1Char('a'))));
    // Spaces triple when percent-encoded.
    EXPECT_FALSE(MarkdownPage::fitsInlineLoad(QString(800 * 1024, QLatin1Char(' '))));
}

TEST(MarkdownPageTest, ATextHandedToItsPageTravelsAsAJsonStringAndOnlyUpToTheLimit)
{
    // Holds a closing tag and a line separator, the two things that would break a script written
    // out as plain text.
    const QString markdown = QStringLiteral("# T\n</script><script>alert(1)</script>\u2028");
    EXPECT_EQ(MarkdownPage::handOverScript(markdown),
              QStringLiteral("window.showMarkdown(") + MarkdownPage::scriptLiteral(markdown) + QStringLiteral("[0]);"));
    EXPECT_FALSE(MarkdownPage::handOverScript(markdown).contains(QLatin1Char('<')));

    // Counted in UTF-8 bytes, not characters: 2,097,152. U+65E5 takes three bytes, so 699,050 of
    // them make 2,097,150 and fit, and one more makes 2,097,153 and does not. The limit applies to
    // the text before any encoding, so a text too large to load inline can still be previewed.
    constexpr int limit = 2 * 1024 * 1024;
    const struct {
        const char* what;
        QString text;
        bool fits;
    } cases[] = {
        {"empty", QString(), true},
        {"ASCII at the limit", QString(limit, QLatin1Char('a')), true},
        {"ASCII past the limit", QString(limit + 1, QLatin1Char('a')), false},
        {"three-byte characters at the limit", QString(limit / 3, QChar(0x65E5)), true},
        {"three-byte characters past the limit", QString(limit / 3 + 1, QChar(0x65E5)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownPage::fitsPreview(c.text), c.fits) << c.what;
}
