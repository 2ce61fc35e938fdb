#include "DesktopEntryExec.h"

#include <gtest/gtest.h>

TEST(DesktopEntryExecTest, FieldCodesQuotingAndAwkwardPathsBecomeExactArguments)
{
    const QString awkward = QStringLiteral("/tmp/my notes/\"quoted\" $HOME `x`;rm -rf ~.md");
    const QString awkwardUrl = QStringLiteral("file:///tmp/my%20notes/%22quoted%22%20$HOME%20%60x%60;rm%20-rf%20~.md");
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
    for (const char* refused : {"", "   ", "\"unclosed %f", "\"\" %f"})
        EXPECT_FALSE(DesktopEntryExec::expand(QString::fromLatin1(refused), awkward)) << refused;
}
