/*
 * Checks the small records behind a chat transcript: how a tool use picks its icon, label and
 * one-line summary from the tool name and its JSON input, how a role is read from text, and how an
 * attachment gets its type from a file name. The tests are independent tables and share no state.
 */
#include "ChatAttachment.h"
#include "ChatMessageRole.h"
#include "ChatToolUse.h"

#include <gtest/gtest.h>

TEST(ChatRecordsTest, ToolsHaveTheirIconAndJapaneseLabel)
{
    // The lookup is case-sensitive and falls back rather than failing. "Bash" has its own icon and
    // label, while "bash" and an unlisted mcp tool get the wrench and are labelled with their raw
    // name.
    const struct {
        const char* name;
        const char* icon;
        QString label;
    } cases[] = {
        {"Read", "doc.text", QStringLiteral("ファイルを読む")},
        {"Edit", "pencil", QStringLiteral("ファイルを編集")},
        {"Write", "doc.badge.plus", QStringLiteral("ファイルを作成")},
        {"Bash", "terminal", QStringLiteral("コマンドを実行")},
        {"Grep", "magnifyingglass", QStringLiteral("コードを検索")},
        {"Glob", "folder.badge.magnifyingglass", QStringLiteral("ファイルを検索")},
        {"WebSearch", "globe", QStringLiteral("Web検索")},
        {"WebFetch", "arrow.down.doc", QStringLiteral("Webページ取得")},
        {"Agent", "person.2", QStringLiteral("サブエージェント")},
        {"recall_memory", "brain.head.profile", QStringLiteral("メモリ検索")},
        {"bash", "wrench", QStringLiteral("bash")},
        {"mcp__other__tool", "wrench", QStringLiteral("mcp__other__tool")},
    };
    for (const auto& entry : cases) {
        const ChatToolUse use {QStringLiteral("id"), QString::fromLatin1(entry.name), QString(), true};
        EXPECT_EQ(use.iconName(), QString::fromLatin1(entry.icon)) << entry.name;
        EXPECT_EQ(use.displayName(), entry.label) << entry.name;
    }
}

TEST(ChatRecordsTest, TheSummaryReadsOneMemberByTool)
{
    // A Bash summary is trimmed first and then cut to 80 characters. With the two leading spaces
    // still there, the cut would leave just 78 of the 100 letters. The emoji row shows that a
    // character is what a reader sees: 79 letters plus a thumb with a skin tone, which is four
    // UTF-16 units, makes 80, so the emoji stays whole and the x goes.
    const QString hundred = QString(100, QLatin1Char('c'));
    const struct {
        const char* name;
        QString input;
        QString summary;
    } cases[] = {
        {"Read", QStringLiteral("{\"file_path\":\"/tmp/notes/plan.md\"}"), QStringLiteral("plan.md")},
        {"Write", QStringLiteral("{\"file_path\":\"/tmp/notes/\"}"), QStringLiteral("notes")},
        {"Bash", QStringLiteral("{\"command\":\"  %1  \"}").arg(hundred), QString(80, QLatin1Char('c'))},
        {"Bash", QStringLiteral("{\"command\":\"   \"}"), QString()},
        {"Bash", QStringLiteral("{\"command\":\"%1\"}").arg(QString(79, QLatin1Char('a')) + QStringLiteral("👍🏽x")),
         QString(79, QLatin1Char('a')) + QStringLiteral("👍🏽")},
        {"Grep", QStringLiteral("{\"pattern\":42}"), QString()},
        {"Glob", QStringLiteral("{\"pattern\":\"*.md\"}"), QStringLiteral("*.md")},
        {"Grep", QStringLiteral("{\"pattern\":\"cut"), QString()},
        {"WebFetch", QStringLiteral("{\"url\":\"https://example.com\"}"), QString()},
        {"recall_memory", QStringLiteral("{\"query\":\"tea\"}"), QStringLiteral("tea")},
        {"bash", QStringLiteral("{\"command\":\"ls\"}"), QString()},
    };
    // Input that can't be summarised gives an empty string, not an error: a number where text
    // belongs (42), JSON that breaks off ("cut), or a tool without a summary such as WebFetch. A
    // trailing slash doesn't empty a path, as "/tmp/notes/" still gives "notes".
    for (const auto& entry : cases) {
        const ChatToolUse use {QStringLiteral("id"), QString::fromLatin1(entry.name), entry.input, true};
        EXPECT_EQ(use.inputSummary(), entry.summary) << entry.name << " " << entry.input.toStdString();
    }
}

TEST(ChatRecordsTest, RolesAndImageTypes)
{
    EXPECT_EQ(fromRaw<ChatMessageRole>(QStringLiteral("assistant")), ChatMessageRole::Assistant);
    // Raw role names must match in case too; an unknown one reads as nullopt, not as a default
    // role.
    EXPECT_EQ(fromRaw<ChatMessageRole>(QStringLiteral("Assistant")), std::nullopt);
    EXPECT_EQ(ChatAttachment::imageContentTypes().size(), 6);
    EXPECT_EQ(ChatAttachment::imageContentTypes().first(), QStringLiteral("image"));
    // The file extension, unlike the role, is matched without regard to case, as b.JPG shows. No
    // extension, or nothing after the dot, means a plain file.
    for (const char* image : {"a.png", "b.JPG", "c.gif", "d.webp", "e.svg"})
        EXPECT_EQ(ChatAttachment::typeForFile(QString::fromLatin1(image)), ChatAttachment::AttachmentType::Image) << image;
    for (const char* file : {"README", "notes.txt", "archive.tar.gz", "odd."})
        EXPECT_EQ(ChatAttachment::typeForFile(QString::fromLatin1(file)), ChatAttachment::AttachmentType::File) << file;
    ChatAttachment first;
    ChatAttachment second;
    // Default construction already gives an attachment its own id, so two blank ones can be told
    // apart.
    EXPECT_NE(first.id, second.id);
}
