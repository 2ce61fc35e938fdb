/*
 * Checks how agent memories are named, written to and read from Markdown files with a front matter
 * header, and how the JSON forms of memory actions and extraction responses decode. Several tests
 * build a memory with memoryNamed, serialize it and parse the result, so writing and reading are
 * held to each other, while one test pins the exact text. The read time kRead goes into each parse
 * call and comes back wherever a date is missing or not accepted.
 */
#include "MemoryAction.h"
#include "MemoryExtractionResponse.h"
#include "MemoryFileName.h"
#include "MemoryFileText.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kWritten(QDate(2025, 6, 1), QTime(8, 30, 0), Qt::UTC);
// Differs from kWritten in every part of date and time, so a date taken from the file cannot be
// confused with one filled in while reading.
const QDateTime kRead(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
const QString kPath = QStringLiteral("/home/u/p/.claude/agent-memory/dev.memory/note.md");

AgentMemory memoryNamed(const QString& name, const QString& description = QStringLiteral("d"))
{
    AgentMemory memory;
    memory.name = name;
    memory.description = description;
    memory.type = AgentMemoryType::Feedback;
    memory.content = QStringLiteral("Line one\nLine two");
    // One day before updatedAt, so that swapping the two dates would show in the tests.
    memory.createdAt = kWritten.addDays(-1);
    memory.updatedAt = kWritten;
    return memory;
}

}  // namespace

TEST(MemoryFileNameTest, KeepsLettersMarksNumbersUnderscoreAndDashOfAnyScript)
{
    // Characters outside the kept set are dropped, not replaced, so ../../etc/passwd loses its
    // dots and slashes and becomes etcpasswd.md. The accent after Cafe is a combining mark and
    // stays. A name with nothing left becomes memory, and the memory- prefix goes before MEMORY
    // and names starting with a lower-case inbox.
    const struct {
        const char* name;
        const char* fileName;
    } cases[] = {
        {"Use pnpm, not npm", "Usepnpmnotnpm.md"},
        {"A/B: c.d", "ABcd.md"},
        {"Build notes", "Buildnotes.md"},
        {"Build-notes!", "Build-notes.md"},
        {"snake_case 2", "snake_case2.md"},
        {"日本語 メモ", "日本語メモ.md"},
        {"Cafe\xcc\x81", "Cafe\xcc\x81.md"},
        {"../../etc/passwd", "etcpasswd.md"},
        // Names that would hide the file, replace the index or never be listed again.
        {"", "memory.md"},
        {"!!! ...", "memory.md"},
        {"MEMORY", "memory-MEMORY.md"},
        {"inbox today", "memory-inboxtoday.md"},
        {"Inbox", "Inbox.md"},
        {"memory", "memory.md"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MemoryFileName::forName(QString::fromUtf8(entry.name)), QString::fromUtf8(entry.fileName)) << entry.name;
}

TEST(MemoryFileNameTest, ListsOnlyMarkdownFilesThatAreNeitherTheIndexNorInboxNotes)
{
    // Case counts throughout: the ending must be a lower-case .md, Inbox-today.md is no inbox note
    // and memory.md is not the index. These are the same distinctions that forName keeps, so the
    // names it gives stay listed.
    const struct {
        const char* fileName;
        bool listed;
    } cases[] = {
        {"note.md", true},   {"notes.MD", false},      {"MEMORY.md", false}, {"inbox-today.md", false},
        {"inbox.md", false}, {"Inbox-today.md", true}, {"memory.md", true},  {"note.txt", false},
        {".md", false},      {"note.md.bak", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MemoryFileName::isMemoryFile(QString::fromUtf8(entry.fileName)), entry.listed) << entry.fileName;
}

TEST(MemoryFileTextTest, WritesTheExactText)
{
    AgentMemory memory = memoryNamed(QStringLiteral("Use pnpm"), QStringLiteral("Prefers pnpm"));
    // 2025-05-31 is kWritten less the day taken off in memoryNamed. The content has no line break
    // at its end, and the written file gains one.
    EXPECT_EQ(MemoryFileText::serialize(memory),
              QStringLiteral("---\nname: Use pnpm\ndescription: Prefers pnpm\ntype: feedback\n"
                             "createdAt: 2025-05-31T08:30:00Z\nupdatedAt: 2025-06-01T08:30:00Z\n---\n\n"
                             "Line one\nLine two\n"));
    memory.pinned = true;
    // The text above has no pinned line; once the flag is set, the line comes last in the header,
    // after updatedAt.
    EXPECT_TRUE(MemoryFileText::serialize(memory).contains(QStringLiteral("updatedAt: 2025-06-01T08:30:00Z\npinned: true\n---")));
}

TEST(MemoryFileTextTest, NamesAndDescriptionsReadBackUnchanged)
{
    // Plain YAML would alter many of these: 2025, true, null and ~ would read as other types,
    // outer spaces would be trimmed, # would start a comment, and a leading dash a list. Writing
    // must quote or escape such values for them to return as the same text.
    const char* texts[] = {"A/B: c.d", "Prefers: pnpm", "2025", "true", "null", " leading space", "trailing ",
                           "two\nlines", "# not a comment", "- dash", "quote \" and \\ backslash", "2025-06-01",
                           "2025-06-01 10:00:00", "", "yes", "~", "日本語"};
    for (const char* text : texts) {
        const AgentMemory written = memoryNamed(QString::fromUtf8(text), QString::fromUtf8(text));
        const auto read = MemoryFileText::parse(MemoryFileText::serialize(written), kPath, kRead);
        ASSERT_TRUE(read.has_value()) << text;
        // The empty text counts here too: a name written as empty must come back empty and not be
        // replaced by the file's base name, as happens to a name that is not text.
        EXPECT_EQ(read->name, written.name) << text;
        EXPECT_EQ(read->description, written.description) << text;
    }
}

TEST(MemoryFileTextTest, RoundTripKeepsEveryWrittenField)
{
    AgentMemory written = memoryNamed(QStringLiteral("Release steps"));
    written.pinned = true;
    // The written header holds neither path nor id. Reading takes both from kPath, so they are set
    // here before the whole memories are compared.
    written.filePath = kPath;
    written.id = MemoryFileText::idForPath(kPath);
    const auto read = MemoryFileText::parse(MemoryFileText::serialize(written), kPath, kRead);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, written);
    EXPECT_EQ(read->updatedAt, kWritten);
}

TEST(MemoryFileTextTest, MissingAndMalformedValuesTakeTheirDefaults)
{
    const auto read = MemoryFileText::parse(QStringLiteral("---\nname: only\n---\nBody\n\n"), kPath, kRead);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, QStringLiteral("only"));
    EXPECT_EQ(read->description, QString());
    // A missing type gives Learned, and so does the unknown spelling Feedback below, since only
    // the lower-case word is accepted.
    EXPECT_EQ(read->type, AgentMemoryType::Learned);
    EXPECT_FALSE(read->pinned);
    EXPECT_EQ(read->createdAt, kRead);
    EXPECT_EQ(read->updatedAt, kRead);
    EXPECT_EQ(read->content, QStringLiteral("Body"));
    EXPECT_EQ(read->storage, MemoryStorage::Shared);
    EXPECT_EQ(read->ownership, MemoryOwnership::Agent);

    // 42 reads as a number, so the name falls back to note, the base name of kPath. 10:30 at
    // +02:00 is 08:30 UTC and equals kWritten. The fractional second in updatedAt is not accepted,
    // so kRead takes its place.
    const auto odd = MemoryFileText::parse(
        QStringLiteral("---\nname: 42\ntype: Feedback\npinned: false\ncreatedAt: 2025-06-01T10:30:00+02:00\n"
                       "updatedAt: 2025-06-01T08:30:00.5Z\n---\nx"),
        kPath, kRead);
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->name, QStringLiteral("note"));
    EXPECT_EQ(odd->type, AgentMemoryType::Learned);
    EXPECT_FALSE(odd->pinned);
    EXPECT_EQ(odd->createdAt, kWritten);
    EXPECT_EQ(odd->updatedAt, kRead);
}

TEST(MemoryFileTextTest, TextsWithoutAMappingFrontMatterAreNoMemories)
{
    // In order: no header, a header never closed, an empty header, a list, YAML that does not
    // parse, and a lone scalar. Only a mapping makes a memory.
    const char* texts[] = {"Just text", "---\nname: x\n", "---\n---\nbody", "---\n- a\n- b\n---\nbody",
                           "---\nname: [unclosed\n---\nbody", "---\njust a scalar\n---\nbody"};
    for (const char* text : texts)
        EXPECT_FALSE(MemoryFileText::parse(QString::fromUtf8(text), kPath, kRead).has_value()) << text;
}

TEST(MemoryFileTextTest, TheSameFileGivesTheSameId)
{
    EXPECT_EQ(MemoryFileText::idForPath(kPath), MemoryFileText::idForPath(kPath));
    // The path is normalised before the id is made, so a /./ segment does not give the same file a
    // second id.
    EXPECT_EQ(MemoryFileText::idForPath(kPath), MemoryFileText::idForPath(QStringLiteral("/home/u/p/.claude/./agent-memory/dev.memory/note.md")));
    EXPECT_NE(MemoryFileText::idForPath(kPath), MemoryFileText::idForPath(kPath + QStringLiteral("x")));
}

TEST(MemoryActionTest, JsonRoundTripAndRefusals)
{
    const MemoryAction actions[] = {
        {MemoryAction::Create {QStringLiteral("n"), QStringLiteral("d"), AgentMemoryType::Project, QStringLiteral("c")}},
        {MemoryAction::Update {QStringLiteral("n.md"), QStringLiteral("c")}},
        {MemoryAction::Delete {QStringLiteral("n.md"), QStringLiteral("stale")}},
    };
    for (const MemoryAction& action : actions) {
        const auto decoded = MemoryAction::fromJson(action.toJson());
        ASSERT_TRUE(decoded.ok());
        EXPECT_TRUE(decoded.value() == action);
    }
    // The single key names the action, so two keys and no key are refused with the same message.
    const auto tooMany = MemoryAction::fromJson(QJsonDocument::fromJson(R"({"update":{},"delete":{}})").object());
    EXPECT_EQ(tooMany.error(), QStringLiteral("Invalid number of keys found, expected one."));
    EXPECT_EQ(MemoryAction::fromJson({}).error(), QStringLiteral("Invalid number of keys found, expected one."));
    // Content alone is not enough for an update, which must also say which file it changes.
    const auto missing = MemoryAction::fromJson(QJsonDocument::fromJson(R"({"update":{"content":"c"}})").object());
    EXPECT_FALSE(missing.ok());
}

TEST(MemoryExtractionResponseTest, DecodesEntriesAndNeedsTheMemoriesKey)
{
    // A null description decodes as absent. The delete entry has no name or content, so those keys
    // may be left out, but the action key may not.
    const auto response = MemoryExtractionResponse::decode(
        R"({"memories":[{"action":"create","name":"n","type":"user","content":"c","description":null},)"
        R"({"action":"delete","existing_file":"old.md","reason":"gone"}]})");
    ASSERT_TRUE(response.has_value());
    ASSERT_EQ(response->memories.size(), 2);
    EXPECT_EQ(response->memories.at(0).name, QStringLiteral("n"));
    EXPECT_FALSE(response->memories.at(0).description.has_value());
    EXPECT_EQ(response->memories.at(1).existingFile, QStringLiteral("old.md"));

    EXPECT_FALSE(MemoryExtractionResponse::decode(R"({"items":[]})").has_value());
    // One entry without an action makes the whole response fail, whereas an empty list is a valid
    // answer.
    EXPECT_FALSE(MemoryExtractionResponse::decode(R"({"memories":[{"name":"no action"}]})").has_value());
    EXPECT_TRUE(MemoryExtractionResponse::decode(R"({"memories":[]})").has_value());
}
