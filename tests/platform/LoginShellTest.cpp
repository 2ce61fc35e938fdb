/*
 * Checks that LoginShell picks a usable shell and quotes text so that the shell hands it on
 * unchanged. Quoting is tested by running real shells: runInLoginShell() starts program() with
 * arguments(), and printf echoes back what arrived. The choice of shell is steered through the
 * SHELL variable, which the tests set with setEnvironment() before asking for program().
 */
#include "LoginShell.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// ran is true only for a normal exit with code 0 in time; errors is kept to explain a failed run.
struct ShellOutput {
    bool ran = false;
    QByteArray output;
    QByteArray errors;
};

// The command as the app hands it to the login shell: program() with arguments().
ShellOutput runInLoginShell(const QString& command)
{
    QProcess shell;
    shell.start(LoginShell::program(), LoginShell::arguments(command));
    // Closing standard input gives a command that reads it an end of file instead of a wait.
    shell.closeWriteChannel();
    ShellOutput result;
    // The order matters: exit status and code mean something only once the process has finished. A
    // shell that fails to start or takes over 20 seconds leaves ran false.
    result.ran = shell.waitForFinished(20000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    result.output = shell.readAllStandardOutput();
    result.errors = shell.readAllStandardError();
    return result;
}

}  // namespace

class LoginShellTest : public TempHomeTest {};

TEST_F(LoginShellTest, QuotedArgumentsReachTheCommandUnchanged)
{
    const QStringList tricky = {
        QStringLiteral("two words"),
        QStringLiteral("it's \"quoted\""),
        QStringLiteral("$HOME and ${PATH} and $(echo no) and `echo no`"),
        QStringLiteral("back\\slash; semi | pipe & amp > redirect"),
        QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("*.md ? [a] ~ !"),
        QStringLiteral("ünïcödé 日本語"),
        QString(),
    };
    // fish reads backslashes in single quotes; it is tried where it is installed.
    QStringList shells {qEnvironmentVariable("SHELL")};
    if (const QString fish = QStandardPaths::findExecutable(QStringLiteral("fish")); !fish.isEmpty())
        shells << fish;
    for (const QString& shell : shells) {
        setEnvironment("SHELL", shell.toUtf8());
        for (const QString& argument : tricky + QStringList {QStringLiteral("two \\\\ back \\' slashes \\")}) {
            const ShellOutput result = runInLoginShell(QStringLiteral("printf '%s' ") + LoginShell::quote(argument));
            ASSERT_TRUE(result.ran) << shell.toStdString() << result.errors.toStdString();
            EXPECT_EQ(QString::fromUtf8(result.output), argument) << shell.toStdString();
        }
    }
}

TEST_F(LoginShellTest, QuoteAllKeepsWordBoundaries)
{
    const QStringList words = {QStringLiteral("a b"), QStringLiteral("'"), QStringLiteral("c")};
    // printf repeats its format for each argument, so each word gets its own brackets. If "a b"
    // were split, the output would begin with <a><b>.
    const ShellOutput result = runInLoginShell(QStringLiteral("printf '<%s>' ") + LoginShell::quoteAll(words));
    EXPECT_EQ(result.output, "<a b><'><c>");
}

TEST_F(LoginShellTest, ProgramFollowsShellVariableThenFallbacks)
{
    setEnvironment("SHELL", "/usr/bin/fish");
    EXPECT_EQ(LoginShell::program(), QStringLiteral("/usr/bin/fish"));
    setEnvironment("SHELL", QByteArray());
    const QString fallback = LoginShell::program();
    // Which of the three is found depends on the machine, so any of them passes.
    EXPECT_TRUE(fallback == QStringLiteral("/bin/zsh") || fallback == QStringLiteral("/bin/bash")
                || fallback == QStringLiteral("/bin/sh"))
        << fallback.toStdString();
    EXPECT_EQ(LoginShell::arguments(QStringLiteral("x")),
              (QStringList{QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("x")}));
}

TEST_F(LoginShellTest, AShellThatCannotRunHereGivesWayToTheFallbacks)
{
    EXPECT_EQ(LoginShell::runnableShell(QStringLiteral("/bin/sh")), QStringLiteral("/bin/sh"));
    const QString notExecutable = writeHomeFile(QStringLiteral("bin/zsh"), "#!/bin/sh\n");
    for (const QString& missing : {QStringLiteral("/nonexistent/bin/zsh"), notExecutable}) {
        const QString fallback = LoginShell::runnableShell(missing);
        EXPECT_TRUE(fallback == QStringLiteral("/bin/zsh") || fallback == QStringLiteral("/bin/bash")
                    || fallback == QStringLiteral("/bin/sh"))
            << fallback.toStdString();
        EXPECT_TRUE(QFileInfo(fallback).isExecutable());
    }
}

TEST_F(LoginShellTest, TheCshFamilyIsPassedOverForAShellThatRunsCommandLines)
{
    // Only the last path component decides: bsd-csh is refused by its ending, while bash inside a
    // folder named "csh dir" is accepted. A bare name without a folder works too.
    const struct {
        const char* shell;
        bool runsCommandLines;
    } cases[] = {
        {"/bin/bash", true}, {"/usr/bin/zsh", true}, {"/bin/sh", true},      {"/bin/dash", true},
        {"/bin/ksh", true},  {"/usr/bin/fish", true}, {"/bin/csh", false},    {"/bin/tcsh", false},
        {"tcsh", false},     {"/usr/bin/bsd-csh", false}, {"/opt/csh dir/bash", true},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LoginShell::runsCommandLines(QLatin1String(testCase.shell)), testCase.runsCommandLines) << testCase.shell;

    // Like the real one, the stand-in takes -l only as its single option.
    const QString tcsh = writeHomeFile(QStringLiteral("bin/tcsh"), "#!/bin/sh\necho \"Unknown option: \\`-l'\" >&2\nexit 1\n");
    // The hex digits stand for owner, user, group and others, so this is mode 0755. The file must
    // be executable, so that its name is what gets it passed over.
    QFile::setPermissions(tcsh, QFileDevice::Permissions(0x7755));
    setEnvironment("SHELL", tcsh.toUtf8());
    EXPECT_NE(LoginShell::program(), tcsh);
    // The shell from SHELL is still reported when another one takes its place; below, nothing is
    // reported once SHELL names a shell that is accepted.
    EXPECT_EQ(LoginShell::passedOverShell(), tcsh);
    const ShellOutput result = runInLoginShell(QStringLiteral("printf ran"));
    ASSERT_TRUE(result.ran) << result.errors.toStdString();
    EXPECT_EQ(result.output, "ran");

    setEnvironment("SHELL", "/bin/bash");
    EXPECT_EQ(LoginShell::program(), QStringLiteral("/bin/bash"));
    EXPECT_FALSE(LoginShell::passedOverShell());
    setEnvironment("SHELL", QByteArray());
    EXPECT_FALSE(LoginShell::passedOverShell());
}
