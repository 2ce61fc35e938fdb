#include "LoginShell.h"
#include "QtPrinters.h"
#include "ShellCommandLine.h"
#include "TempHomeTest.h"

#include <QFile>

class ShellCommandLineTest : public TempHomeTest {};

TEST_F(ShellCommandLineTest, QuotesEveryWordButTheReferencesAndAppendsRawFlags)
{
    EXPECT_EQ(ShellCommandLine::compose(QStringLiteral("/opt/my tools/claude"),
                                        {QStringLiteral("--agent"), QStringLiteral("a \"b\" $c `d` \\e"),
                                         QStringLiteral("$_BRINDLOW_SETTINGS"), QStringLiteral("$not a reference")},
                                        QStringLiteral("  --verbose  ")),
              QStringLiteral("\"/opt/my tools/claude\" \"--agent\" \"a \\\"b\\\" \\$c \\`d\\` \\\\e\" "
                             "\"$_BRINDLOW_SETTINGS\" \"\\$not a reference\" --verbose"));
    for (const char* reference : {"$_QUILLMERE_APPEND_PROMPT", "$A1", "$_"})
        EXPECT_TRUE(ShellCommandLine::isEnvironmentReference(QLatin1String(reference))) << reference;
    for (const char* word : {"$", "$1x", "${A}", "$A B", "x$A", "$A;"})
        EXPECT_FALSE(ShellCommandLine::isEnvironmentReference(QLatin1String(word))) << word;
}

TEST_F(ShellCommandLineTest, TheLoginShellHandsTheToolExactlyItsArguments)
{
    // A tool in a folder whose name would break or inject into a shell line if it were not quoted.
    const QString tool = writeHomeFile(QStringLiteral("it's $(touch pwned); `x` & \"dir\"/print-args"),
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    QFile::setPermissions(tool, QFileDevice::Permissions(0x7755));
    const QStringList arguments {QStringLiteral("--append-system-prompt"), QStringLiteral("$_QUILLMERE_APPEND_PROMPT"),
                                 QStringLiteral("quote \" dollar $HOME back ` slash \\ newline\nend"),
                                 QStringLiteral("日本語"), QString()};
    LoginShell::Options options;
    options.environment.insert(QStringLiteral("_QUILLMERE_APPEND_PROMPT"), QStringLiteral("long \"prompt\" with $HOME"));
    const auto result = LoginShell::run(ShellCommandLine::compose(tool, arguments, QStringLiteral("--flag 'two words'")),
                                        options);
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
    QStringList received;
    for (const QByteArray& word : result.standardOutput.split('\0'))
        received << QString::fromUtf8(word);
    EXPECT_EQ(received,
              (QStringList {"--append-system-prompt", "long \"prompt\" with $HOME",
                            "quote \" dollar $HOME back ` slash \\ newline\nend", "日本語", "", "--flag", "two words", ""}));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/pwned")));
}
