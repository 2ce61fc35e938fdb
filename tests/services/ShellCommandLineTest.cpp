/*
 * Checks that a tool, its arguments and the user's custom flags pass through a login shell without
 * being reinterpreted. compose quotes each word and leaves only environment references open to
 * expansion; the flags are first cut into words by splitFlags, which follows shell quoting but
 * treats operators and expansions as text. Some tests compare strings. Others run a small script
 * that prints its arguments, so that the real shell shows what arrives.
 */
#include "QtPrinters.h"
#include "ShellCommandLine.h"
#include "TempHomeTest.h"
#include "ToolRun.h"

#include <QFile>
#include <QStandardPaths>

#include <chrono>

using namespace std::chrono_literals;

class ShellCommandLineTest : public TempHomeTest {};

TEST_F(ShellCommandLineTest, QuotesEveryWordButTheReferencesAndAppendsTheFlagsAsQuotedWords)
{
    EXPECT_EQ(ShellCommandLine::compose(QStringLiteral("/opt/my tools/claude"),
                                        {QStringLiteral("--agent"), QStringLiteral("a \"b\" $c `d` \\e"),
                                         QStringLiteral("$_BRINDLOW_SETTINGS"), QStringLiteral("$not a reference")},
                                        QStringLiteral("  --verbose  ")),
              QStringLiteral("\"/opt/my tools/claude\" \"--agent\" \"a \\\"b\\\" \\$c \"'`'\"d\"'`'\" \\\\e\" "
                             "\"$_BRINDLOW_SETTINGS\" \"\\$not a reference\" \"--verbose\""));
    for (const char* reference : {"$_QUILLMERE_APPEND_PROMPT", "$A1", "$_"})
        EXPECT_TRUE(ShellCommandLine::isEnvironmentReference(QLatin1String(reference))) << reference;
    // A reference must fill the whole word: a lone $, a digit after it, braces, a space, leading
    // text or a trailing semicolon each disqualify it.
    for (const char* word : {"$", "$1x", "${A}", "$A B", "x$A", "$A;"})
        EXPECT_FALSE(ShellCommandLine::isEnvironmentReference(QLatin1String(word))) << word;
}

TEST_F(ShellCommandLineTest, TheLoginShellHandsTheToolExactlyItsArguments)
{
    // A tool in a folder whose name would break or inject into a shell line if it were not quoted.
    const QString tool = writeHomeFile(QStringLiteral("it's $(touch pwned); `x` & \"dir\"/print-args"),
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    // Qt gives each class of user one hex digit: 7 is read, write and execute for owner and user,
    // 5 is read and execute for group and others. Without the execute bits the shell could not
    // start the script.
    QFile::setPermissions(tool, QFileDevice::Permissions(0x7755));
    // The reference is to be expanded, $HOME inside the third word is not, and the final empty
    // string must still arrive as an argument of its own.
    const QStringList arguments {QStringLiteral("--append-system-prompt"), QStringLiteral("$_QUILLMERE_APPEND_PROMPT"),
                                 QStringLiteral("quote \" dollar $HOME back ` slash \\ newline\nend"),
                                 QStringLiteral("日本語"), QString()};
    // fish reads double quotes differently from POSIX shells; it is tried where it is installed.
    QStringList shells {qEnvironmentVariable("SHELL")};
    if (const QString fish = QStandardPaths::findExecutable(QStringLiteral("fish")); !fish.isEmpty())
        shells << fish;
    for (const QString& shell : shells) {
        SCOPED_TRACE(shell.toStdString());
        // SHELL has to be set before systemEnvironment() is read, or the copy handed to the run
        // would name the previous shell.
        setEnvironment("SHELL", shell.toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The value itself holds quotes and $HOME. A shell does not expand the result of an
        // expansion again, so inside quotes it arrives unchanged as one word.
        environment.insert(QStringLiteral("_QUILLMERE_APPEND_PROMPT"), QStringLiteral("long \"prompt\" with $HOME"));
        const ToolRun::Result result = ToolRun(20s).run(
            ShellCommandLine::compose(tool, arguments, QStringLiteral("--flag 'two words' a`b")), environment);
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        QStringList received;
        // The script ends each argument with a NUL, so line breaks inside arguments survive. The
        // NUL after the last one leaves an empty piece, which is the final "" expected below; the
        // "" after 日本語 is the real empty argument.
        for (const QByteArray& word : result.standardOutput.split('\0'))
            received << QString::fromUtf8(word);
        EXPECT_EQ(received, (QStringList {"--append-system-prompt", "long \"prompt\" with $HOME",
                                          "quote \" dollar $HOME back ` slash \\ newline\nend", "日本語", "",
                                          "--flag", "two words", "a`b", ""}));
        // The tool's folder name contains $(touch pwned); this file would show that the shell had
        // run it.
        EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/pwned")));
    }
}

TEST_F(ShellCommandLineTest, CustomFlagsSplitIntoWordsAsAShellReadsQuotes)
{
    // Adjacent quoted and bare parts join: 'it'\''s' is it, then an escaped quote, then s, giving
    // it's. Empty quotes make an empty word. Within double quotes a backslash goes only before ",
    // \, $, a backtick or a line break, so \n keeps it; within single quotes it is plain text. A
    // backslash before a line break removes both. An unclosed quote runs to the end, and a final
    // lone backslash stays.
    const struct {
        const char* flags;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"  \t\n ", {}},
        {"--verbose", {"--verbose"}},
        {"  --model   opus\t--verbose\n", {"--model", "opus", "--verbose"}},
        {"--name 'two words' --x \"three  spaced words\"", {"--name", "two words", "--x", "three  spaced words"}},
        {"--a=''  \"\" ''", {"--a=", "", ""}},
        {"pre'mid dle'post\"end\"", {"premid dlepostend"}},
        {"'it'\\''s'", {"it's"}},
        {"\"say \\\"hi\\\" \\\\ \\$HOME \\` \\n\"", {"say \"hi\" \\ $HOME ` \\n"}},
        {"'single \\ \" $x'", {"single \\ \" $x"}},
        {"a\\ b \\\"c\\\" \\'d", {"a b", "\"c\"", "'d"}},
        {"--one\\\n--two \"x\\\ny\"", {"--one--two", "xy"}},
        {"trailing\\", {"trailing\\"}},
        {"'unclosed rest", {"unclosed rest"}},
        {"\"unclosed \\\" rest", {"unclosed \" rest"}},
        {"--verbose; touch x", {"--verbose;", "touch", "x"}},
        {"a&&b || c | d & e > f < g ( h ) {i}", {"a&&b", "||", "c", "|", "d", "&", "e", ">", "f", "<", "g", "(", "h", ")", "{i}"}},
        {"$HOME ${PATH} $(id) `id` ~ *.md #note", {"$HOME", "${PATH}", "$(id)", "`id`", "~", "*.md", "#note"}},
        {"日本語 'ü x'", {"日本語", "ü x"}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ShellCommandLine::splitFlags(QString::fromUtf8(testCase.flags)), testCase.words) << testCase.flags;
}

TEST_F(ShellCommandLineTest, CustomFlagsReachTheToolAsArgumentsAndNeverRunCommands)
{
    const QString tool = writeHomeFile(QStringLiteral("bin/print-args"),
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    QFile::setPermissions(tool, QFileDevice::Permissions(0x7755));
    // The path goes unquoted into most of the flags, so the expected words hold only while the
    // home path has no spaces, quotes or backslashes.
    const QString marker = home() + QStringLiteral("/ran");
    // Each flag string but the last would create the marker if a shell read it as code, through
    // touch, tee or a redirection. The last shows that $HOME and * in flags stay literal, unlike a
    // reference passed as an argument.
    const struct {
        QString flags;
        QStringList received;
    } cases[] = {
        {QStringLiteral("--verbose; touch ") + marker, {"--verbose;", "touch", marker}},
        {QStringLiteral("--a && touch ") + marker, {"--a", "&&", "touch", marker}},
        {QStringLiteral("--a | tee ") + marker, {"--a", "|", "tee", marker}},
        {QStringLiteral("--a > ") + marker, {"--a", ">", marker}},
        {QStringLiteral("--a $(touch ") + marker + QStringLiteral(")"), {"--a", "$(touch", marker + QStringLiteral(")")}},
        {QStringLiteral("--a `touch ") + marker + QStringLiteral("`"), {"--a", "`touch", marker + QStringLiteral("`")}},
        {QStringLiteral("--a \"$(touch ") + marker + QStringLiteral(")\""), {"--a", "$(touch " + marker + ")"}},
        {QStringLiteral("--a\ntouch ") + marker, {"--a", "touch", marker}},
        {QStringLiteral("--dir $HOME --glob * --name 'A B'"), {"--dir", "$HOME", "--glob", "*", "--name", "A B"}},
    };
    for (const auto& testCase : cases) {
        const ToolRun::Result result = ToolRun(20s).run(
            ShellCommandLine::compose(tool, {QStringLiteral("--first")}, testCase.flags),
            QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        QStringList received;
        for (const QByteArray& word : result.standardOutput.split('\0'))
            received << QString::fromUtf8(word);
        // Drops the empty piece after the last NUL.
        received.removeLast();
        EXPECT_EQ(received, QStringList {"--first"} + testCase.received) << testCase.flags.toStdString();
        // The marker is shared and not removed between cases, so once it exists the later cases
        // fail as well; the first failure is the one to look at.
        EXPECT_FALSE(QFile::exists(marker)) << testCase.flags.toStdString();
    }
}
