/*
 * Checks path quoting by round trip: each quoted path goes through a real command line and must
 * come back unchanged. Further tests pin the exact backslash form and the refusal of control
 * characters.
 */
#include "TempHomeTest.h"
#include "ToolRun.h"
#include "terminal/TerminalPathQuoting.h"

class TerminalPathQuotingTest : public TempHomeTest {};

TEST_F(TerminalPathQuotingTest, QuotedPathsReachTheShellAsOneUnchangedWord)
{
    // An unquoted leading tilde would expand to the home directory, so "~/not-home" must come back
    // literally.
    const QStringList paths = {
        QStringLiteral("/tmp/plain/file.txt"),
        QStringLiteral("/tmp/My Files/shot 1.png"),
        QStringLiteral("/tmp/back\\slash"),
        QStringLiteral("/tmp/it's \"quoted\""),
        QStringLiteral("/tmp/$HOME `date` $(id)"),
        QStringLiteral("/tmp/a;b|c&d>e<f(g)h{i}j[k]*?!#~=%^"),
        QStringLiteral("~/not-home"),
        QStringLiteral("/tmp/ünï cödé/日本語.md"),
    };
    for (const QString& path : paths) {
        const auto quoted = TerminalPathQuoting::quote(path);
        ASSERT_TRUE(quoted) << path.toStdString();
        // printf repeats its format for each argument, so a path split at its space would print
        // "</tmp/My><Files/shot><1.png>" and fail the comparison.
        const ToolRun::Result result = ToolRun(std::chrono::seconds(20))
                                           .run(QStringLiteral("printf '<%s>' ") + *quoted,
                                                QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.standardOutput), QLatin1Char('<') + path + QLatin1Char('>'));
    }
}

TEST_F(TerminalPathQuotingTest, KeepsTheFamiliarFormForSpacesAndBackslashes)
{
    EXPECT_EQ(TerminalPathQuoting::quote(QStringLiteral("/a b/c\\d")), QStringLiteral("/a\\ b/c\\\\d"));
    EXPECT_EQ(TerminalPathQuoting::quoteAll({QStringLiteral("/a b"), QStringLiteral("/c")}),
              QStringLiteral("/a\\ b /c"));
}

TEST_F(TerminalPathQuotingTest, RefusesPathsWithControlCharacters)
{
    // U+009B lies above ASCII, so testing only for codes below 0x20 and 0x7F would let it through.
    for (const QString& path : {QStringLiteral("/tmp/a\nrm -rf ~"), QStringLiteral("/tmp/tab\there"),
                                QStringLiteral("/tmp/esc\x1b[31m"), QStringLiteral("/tmp/del\x7f"),
                                QStringLiteral("/tmp/c1\u009b")}) {
        EXPECT_FALSE(TerminalPathQuoting::quote(path)) << path.toStdString();
    }
    // One refused path voids the whole list; no partial result comes back.
    EXPECT_FALSE(TerminalPathQuoting::quoteAll({QStringLiteral("/ok"), QStringLiteral("/bad\r")}));
}
