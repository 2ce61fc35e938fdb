/*
 * Checks how the Exec line of a desktop entry and a file path become a program and its argument
 * list. The first test compares the expanded arguments with exact lists. The second runs real
 * shells on file names that contain shell syntax and looks at what they did, since a path inside a
 * shell's command string needs quoting that a plain argument must not have.
 */
#include "DesktopEntryExec.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DesktopEntryExecTest, FieldCodesQuotingAndAwkwardPathsBecomeExactArguments)
{
    const QString awkward = QStringLiteral("/tmp/my notes/\"quoted\" $HOME `x`;rm -rf ~.md");
    // The URL form for %U: spaces, double quotes and backticks are percent-encoded, while $, ; and
    // ~ stay as they are.
    const QString awkwardUrl = QStringLiteral("file:///tmp/my%20notes/%22quoted%22%20$HOME%20%60x%60;rm%20-rf%20~.md");
    // %c gives the entry's name, %k its file, and %i two arguments, --icon and the icon name. %d
    // disappears and %% is a plain percent sign. An entry without a file code gets the path
    // appended, and a second file code adds nothing, so the path is passed once.
    const struct {
        const char* exec;
        QStringList expected;
    } cases[] = {
        {"code %F", {QStringLiteral("code"), awkward}},
        {"subl --new-window %f", {QStringLiteral("subl"), QStringLiteral("--new-window"), awkward}},
        {"zed %U", {QStringLiteral("zed"), awkwardUrl}},
        {"\"/opt/My Editor/bin/edit\" --name %c %f", {QStringLiteral("/opt/My Editor/bin/edit"), QStringLiteral("--name"), QStringLiteral("Edit"), awkward}},
        {"edit \"--title=a \\\"b\\\" \\$c\" %f", {QStringLiteral("edit"), QStringLiteral("--title=a \"b\" $c"), awkward}},
        {"edit --file=%f", {QStringLiteral("edit"), QStringLiteral("--file=") + awkward}},
        {"edit 100%% %i %k %d %f", {QStringLiteral("edit"), QStringLiteral("100%"), QStringLiteral("--icon"), QStringLiteral("ed"),
                                    QStringLiteral("/apps/edit.desktop"), awkward}},
        {"gedit", {QStringLiteral("gedit"), awkward}},
        {"edit %f %F", {QStringLiteral("edit"), awkward}},
    };
    for (const auto& testCase : cases) {
        const auto command = DesktopEntryExec::expand(QString::fromLatin1(testCase.exec), awkward, QStringLiteral("Edit"),
                                                      QStringLiteral("ed"), QStringLiteral("/apps/edit.desktop"));
        ASSERT_TRUE(command) << testCase.exec;
        EXPECT_EQ(QStringList(command->program) + command->arguments, testCase.expected) << testCase.exec;
    }
    // There is no program to run in these: the line is blank, a quote is never closed, or the
    // program name is empty.
    for (const char* refused : {"", "   ", "\"unclosed %f", "\"\" %f"})
        EXPECT_FALSE(DesktopEntryExec::expand(QString::fromLatin1(refused), awkward)) << refused;
}

TEST(DesktopEntryExecTest, AShellThatAnEntryStartsReadsTheNameAsOneWordAndRunsNothingInIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The names try to run "touch x", and the shell works in this folder, so a command that
    // slipped through would leave this file behind.
    const QString marker = folder.filePath(QStringLiteral("x"));
    const char* names[] = {"a;touch x;.txt", "$(touch x).txt", "`touch x`.txt", "it's \"x\" ';touch x;'.txt",
                           "two  spaces & touch x.txt", "$HOME|touch x.txt"};
    // Escapes are undone in layers: C++ turns \\\\n into \\n, the entry's own quoting makes that
    // \n, and %% becomes %, so bash receives printf '%s\n'. The env row checks that a shell is
    // recognised behind env and with -c bundled into -ec.
    const struct {
        const char* exec;
        // What the shell writes to the log before the path; none when it only tries to run the path.
        const char* logPrefix;
    } entries[] = {
        {"sh -c \"echo %f >> log\"", ""},
        {"env LANG=C bash --norc -ec \"printf '%%s\\\\n' %F >> log\"", ""},
        {"/bin/sh -c %f", nullptr},
        {"sh -c \"printf '%%s\\\\n' --file=%f >> log\"", "--file="},
    };
    for (const auto& entry : entries) {
        for (const char* name : names) {
            const QString path = folder.filePath(QString::fromUtf8(name));
            // The entries append with >>, so a log left by the previous name would spoil the
            // comparison.
            QFile::remove(folder.filePath(QStringLiteral("log")));
            const auto command = DesktopEntryExec::expand(QString::fromUtf8(entry.exec), path);
            ASSERT_TRUE(command) << entry.exec;
            QProcess shell;
            shell.setWorkingDirectory(folder.path());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), folder.path());
            shell.setProcessEnvironment(environment);
            shell.start(command->program, command->arguments);
            ASSERT_TRUE(shell.waitForFinished(10000)) << entry.exec;
            EXPECT_FALSE(QFile::exists(marker)) << entry.exec << " ran a command in " << name;
            // Clears the marker after a failure, so that one bad name isn't reported again for
            // those after it.
            QFile::remove(marker);
            QFile log(folder.filePath(QStringLiteral("log")));
            if (entry.logPrefix) {
                ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << entry.exec << " " << name;
                // The whole log must equal the path and one line break, which also catches a name
                // that was split, since echo would then turn its two spaces into one.
                EXPECT_EQ(QString::fromUtf8(log.readAll()), QString::fromUtf8(entry.logPrefix) + path + QLatin1Char('\n'))
                    << entry.exec << " " << name;
            }
        }
    }
    // A code that is the whole argument is the path itself, quoted or not, as the program reads it.
    const auto script = DesktopEntryExec::expand(QStringLiteral("bash -c \"edit \\\"\\$1\\\"\" _ \"%f\""), QStringLiteral("/p/a;b"));
    ASSERT_TRUE(script);
    // The shell takes _ as $0 and the path as $1. As the path isn't part of the command text here,
    // added quotes would become part of the file name.
    EXPECT_EQ(script->arguments, (QStringList {QStringLiteral("-c"), QStringLiteral("edit \"$1\""), QStringLiteral("_"), QStringLiteral("/p/a;b")}));
}
