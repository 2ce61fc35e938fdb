/*
 * Checks the list of unsaved work and the save-all that empties it, with a real AppState over
 * files in the test's home folder. items() draws on the open file tabs and on the agent and skill
 * working copies. saveAll() writes those edits to disk and clears their marks, and a failed write
 * ends it with a message in the window state.
 */
#include "AppStateFixture.h"
#include "FileTabsState.h"
#include "UnsavedEdits.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "WindowState.h"

namespace {

using Kind = UnsavedEdits::Item::Kind;

}  // namespace

using UnsavedEditsTest = AppStateFixture;

TEST_F(UnsavedEditsTest, ListsChangedFilesThenTheAgentThenTheSkill)
{
    // Both definitions are written before the AppState is built, because the test takes the first
    // agent and skill from the catalogues without waiting for a reload.
    writeHomeFile(QStringLiteral(".claude/agents/writer.md"), "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
    writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"), "---\nname: pdf\ndescription: Reads PDFs\n---\nUse it.\n");
    AppState state(m_clock);
    EXPECT_TRUE(UnsavedEdits::items(state).isEmpty());

    // Only a.md counts: b.md has no changes, and c.png is marked as changed but is an image.
    state.fileTabs().setOpenFiles({makeOpenFile(home() + QStringLiteral("/a.md"), QStringLiteral("a"), true),
                        makeOpenFile(home() + QStringLiteral("/b.md"), QStringLiteral("b"), false),
                        makeOpenFile(home() + QStringLiteral("/c.png"), QString(), true, PaneID::Primary, FileKind::Image)});
    // This is a copy, so changing its description makes it differ from the catalogue's entry. That
    // difference alone makes the skill count, as no flag is set for it.
    Skill skill = state.catalogues().skills().first();
    skill.description = QStringLiteral("Changed");
    state.copies().setEditingSkill(skill);
    // The agent editor's unsaved text counts even when the copy itself is unchanged.
    state.copies().setEditingAgent(state.catalogues().agents().first());
    // The two are a.md and the skill; the agent copy still equals its catalogue entry.
    EXPECT_EQ(UnsavedEdits::items(state).size(), 2);
    state.copies().setEditingAgentContent(QStringLiteral("Write better."));
    state.copies().setAgentEditorHasChanges(true);

    const QList<UnsavedEdits::Item> expected {{Kind::File, QStringLiteral("a.md")},
                                              {Kind::Agent, QStringLiteral("writer")},
                                              {Kind::Skill, QStringLiteral("pdf")}};
    EXPECT_EQ(UnsavedEdits::items(state), expected);
}

TEST_F(UnsavedEditsTest, SavingWritesEveryEditAndClearsTheMarks)
{
    const QString agentFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                            "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState state(m_clock);
    // The check mark is spelled as UTF-8 bytes so the file can be compared byte for byte after the
    // save.
    state.fileTabs().setOpenFiles({makeOpenFile(notes, QString::fromUtf8("new \xe2\x9c\x93\n"), true)});
    state.copies().setEditingAgent(state.catalogues().agents().first());
    state.copies().setEditingAgentContent(QStringLiteral("Write better."));
    state.copies().setAgentEditorHasChanges(true);

    ASSERT_TRUE(UnsavedEdits::saveAll(state));
    EXPECT_EQ(readBytes(notes), QByteArray("new \xe2\x9c\x93\n"));
    // The prompt is only a part of the agent file, which also holds the front matter, so this
    // looks for the text inside it.
    EXPECT_TRUE(readBytes(agentFile).contains("Write better."));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_TRUE(UnsavedEdits::items(state).isEmpty());
    EXPECT_FALSE(state.window().errorMessage().has_value());
}

TEST_F(UnsavedEditsTest, AFileThatCannotBeWrittenStopsTheSaveWithAMessage)
{
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    const QString missingFolder = home() + QStringLiteral("/gone/draft.md");
    AppState state(m_clock);
    // The tabs are saved in this order: notes.md is written, draft.md fails because its folder
    // does not exist, and later.md is not tried.
    state.fileTabs().setOpenFiles({makeOpenFile(notes, QStringLiteral("saved first\n"), true),
                        makeOpenFile(missingFolder, QStringLiteral("lost?\n"), true),
                        makeOpenFile(home() + QStringLiteral("/later.md"), QStringLiteral("not reached\n"), true)});

    EXPECT_FALSE(UnsavedEdits::saveAll(state));
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->contains(QStringLiteral("draft.md")));
    EXPECT_EQ(readBytes(notes), QByteArray("saved first\n"));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/gone"))) << "no folder is made for a file that lost its own";
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/later.md")));
    // notes.md has left the list although saveAll() returned false. What was written before the
    // failure stays saved, so a second attempt has just these two files to deal with.
    const QList<UnsavedEdits::Item> left {{Kind::File, QStringLiteral("draft.md")}, {Kind::File, QStringLiteral("later.md")}};
    EXPECT_EQ(UnsavedEdits::items(state), left);
}
