/*
 * Checks that AgentMemoryService keeps three things in step: an agent's memory files, the
 * MEMORY.md index beside them and the rows of a database index. The fixture offers a project agent
 * and a user agent with private memory, plus a clock that moves only when told to, so paths and
 * times are known exactly. Tests act through the service and then read the folder itself; rows
 * matter only where a test assigns a FakeMemoryIndex to the service. An action returns a result
 * whose failure() is empty when it worked. The last tests go below and around the service, to the
 * index file's own functions and to the sync that runs at launch.
 */
#include "AgentMemoryService.h"
#include "FakeMemoryIndex.h"
#include "FolderHandle.h"
#include "ManualRuntimeClock.h"
#include "MemoryDatabaseManager.h"
#include "MemoryFileText.h"
#include "MemoryIndexFile.h"
#include "MemoryLaunchSync.h"
#include "NonRegularFile.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <functional>

#include <sys/stat.h>

namespace {

// A fixed UTC moment, used for the clock and for the test memories, so times compare exactly in
// any time zone.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

}  // namespace

class AgentMemoryServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // Comes first, because the files written below need the home folder that the base class
        // prepares.
        TempHomeTest::SetUp();
        m_project.name = QStringLiteral("dev");
        m_project.scope = AgentScope::Project;
        // The path does more than hold the file: the project root, and with it the memory folders
        // and the database key, are worked out from it.
        m_project.filePath = writeHomeFile(QStringLiteral("proj/.claude/agents/dev.md"), "---\nname: dev\n---\n");
        m_user.name = QStringLiteral("helper");
        m_user.scope = AgentScope::User;
        m_user.memoryStorage = MemoryStorage::Private;
        m_user.filePath = writeHomeFile(QStringLiteral(".claude/agents/helper.md"), "---\nname: helper\n---\n");
    }

    // The derived description is what later shows up in index lines, as "Build notes in short". No
    // file path is set, so a test that updates or deletes first loads the memory back from disk.
    static AgentMemory memory(const QString& name, const QString& content = QStringLiteral("content"),
                              MemoryStorage storage = MemoryStorage::Shared)
    {
        AgentMemory result;
        result.name = name;
        result.description = name + QStringLiteral(" in short");
        result.content = content;
        result.createdAt = kNow;
        result.updatedAt = kNow;
        result.storage = storage;
        return result;
    }

    QString sharedFolder() const { return home() + QStringLiteral("/proj/.claude/agent-memory/dev.memory"); }
    // A file that cannot be read gives a marker instead of an empty text, so a missing file cannot
    // pass for an empty one.
    QString readText(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
    }
    // Writes the file behind the service's back, with the name taken as it is. No index line and
    // no database row come into being, which is the state the listing, rebuild and launch sync
    // tests start from.
    QString writeMemoryFile(const QString& folder, const AgentMemory& written) const
    {
        const QString path = folder + QLatin1Char('/') + written.name + QStringLiteral(".md");
        QDir().mkpath(folder);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MemoryFileText::serialize(written).toUtf8());
        return path;
    }

    // Has to stay above m_service: members are built in the order of declaration, and the service
    // takes the clock when it is built.
    ManualRuntimeClock m_clock {kNow};
    AgentMemoryService m_service {m_clock};
    Agent m_project;
    Agent m_user;
};

TEST_F(AgentMemoryServiceTest, SavingWritesTheFileAndAppendsToTheIndexWhichARebuildTidies)
{
    // Blanks and the exclamation mark are dropped from a file name and the hyphen is kept. "Build
    // notes" becomes Buildnotes.md, "Build-notes!" becomes Build-notes.md, and the second "Build
    // notes" finds its name taken and becomes Buildnotes-2.md.
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("Build notes"), QStringLiteral("first")), m_project).failure());
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("Build-notes!")), m_project).failure());
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("Build notes"), QStringLiteral("second")), m_project).failure());

    // A memory of a name already taken gets the next free name: the first one is kept.
    EXPECT_EQ(QDir(sharedFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList {QStringLiteral("Build-notes.md"), QStringLiteral("Buildnotes-2.md"),
                            QStringLiteral("Buildnotes.md"), QStringLiteral("MEMORY.md")}));
    EXPECT_TRUE(readText(sharedFolder() + QStringLiteral("/Buildnotes.md")).endsWith(QStringLiteral("\n\nfirst\n")));
    EXPECT_TRUE(readText(sharedFolder() + QStringLiteral("/Buildnotes-2.md")).endsWith(QStringLiteral("\n\nsecond\n")));
    // Lines stand in the order of the saves, since a save appends to the index and does not sort
    // it.
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())),
              QStringLiteral("# Memory Index\n\n"
                             "- [Buildnotes.md](Buildnotes.md) - Build notes in short\n"
                             "- [Build-notes.md](Build-notes.md) - Build-notes! in short\n"
                             "- [Buildnotes-2.md](Buildnotes-2.md) - Build notes in short\n"));

    // Already clean, this name meets the same files as "Build notes" did. Buildnotes.md and
    // Buildnotes-2.md exist, so it becomes Buildnotes-3.md.
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("Buildnotes")), m_project).failure());
    ASSERT_FALSE(m_service.rebuildIndex(m_project).failure());
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())).count(QStringLiteral("[Buildnotes.md]")), 1);
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())).count(QStringLiteral("[Buildnotes-3.md]")), 1);
    EXPECT_EQ(m_service.loadMemoryIndex(m_project), readText(MemoryIndexFile::path(sharedFolder())));
}

TEST_F(AgentMemoryServiceTest, AMemoryCalledMemoryNeverReplacesTheIndex)
{
    // Used directly, this name would give MEMORY.md, the index itself, so the file gets a prefix.
    // The memory's own name stays MEMORY, as the listing shows, and the index is not listed as a
    // memory.
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("MEMORY")), m_project).failure());
    EXPECT_TRUE(readText(MemoryIndexFile::path(sharedFolder())).startsWith(QStringLiteral("# Memory Index\n\n- [memory-MEMORY.md]")));
    ASSERT_EQ(m_service.loadMemories(m_project).size(), 1);
    EXPECT_EQ(m_service.loadMemories(m_project).first().name, QStringLiteral("MEMORY"));
}

TEST_F(AgentMemoryServiceTest, NamesThatCleanUpToNothingNeverReplaceEachOther)
{
    // All three names lose every character, so they share the fallback name "memory" and are told
    // apart by number: memory.md, memory-2.md, memory-3.md.
    for (const QString& name : {QString(), QStringLiteral(".."), QStringLiteral("//")})
        ASSERT_FALSE(m_service.saveMemory(memory(name, QStringLiteral("from ") + name), m_project).failure());
    // MEMORY.md and memory.md stand side by side here, which needs a file system that tells upper
    // from lower case.
    EXPECT_EQ(QDir(sharedFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList {QStringLiteral("MEMORY.md"), QStringLiteral("memory-2.md"), QStringLiteral("memory-3.md"),
                            QStringLiteral("memory.md")}));
    // The first save, with the empty name, still owns memory.md; a later one would have left ".."
    // or "//" at the end.
    EXPECT_TRUE(readText(sharedFolder() + QStringLiteral("/memory.md")).endsWith(QStringLiteral("from \n")));
}

// What a cloned project can place in an agent's memory folder: none of it may make a write land
// outside the folder, and an index the app cannot read is kept next to the new one.
TEST_F(AgentMemoryServiceTest, HostileMemoryFoldersAreNeverWrittenThroughAndUnreadableIndexesAreKeptAside)
{
    const QString outside = home() + QStringLiteral("/private");
    const QByteArray secret("the user's own file\n");
    const QString indexPath = MemoryIndexFile::path(sharedFolder());
    const QByteArray latin1("# Memory Index\n\n- caf\xe9\n");
    // Refused means the save fails with an error that mentions the link. KeptAside means the save
    // works, the old index moves to a .bad name and a new index is started.
    enum class Outcome { Refused, KeptAside };
    const struct {
        const char* name;
        std::function<void()> place;
        Outcome outcome;
        // Empty when the thing kept aside is not a regular file and so has no bytes to compare.
        QByteArray keptBytes;
    } cases[] = {
        {"index linking to a file",
         [&] { QFile::link(outside + QStringLiteral("/secret.txt"), indexPath); }, Outcome::Refused, {}},
        {"memory folder linking to a folder",
         [&] {
             // The folder was created just before and is still empty, so rmdir can remove it and
             // free its name for the link.
             QDir().rmdir(sharedFolder());
             QFile::link(outside, sharedFolder());
         },
         Outcome::Refused, {}},
        {"Latin-1 index", [&] { writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/MEMORY.md"), latin1); },
         Outcome::KeptAside, latin1},
        {"9 MiB index",
         [&] {
             // A plain file that is too large to be accepted as an index; it is kept aside with
             // all its bytes, not cut short.
             writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/MEMORY.md"),
                           QByteArray(9 * 1024 * 1024, 'x'));
         },
         Outcome::KeptAside, QByteArray(9 * 1024 * 1024, 'x')},
        {"FIFO index", [&] { ASSERT_TRUE(placeNonRegularFile(NonRegularFile::Fifo, indexPath)); }, Outcome::KeptAside, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both trees are built again for each case, so a link or a .bad file from one case cannot
        // affect the next.
        QDir(home() + QStringLiteral("/proj/.claude/agent-memory")).removeRecursively();
        QDir(outside).removeRecursively();
        writeHomeFile(QStringLiteral("private/secret.txt"), secret);
        QDir().mkpath(sharedFolder());
        testCase.place();

        const std::optional<QString> error = m_service.saveMemory(memory(QStringLiteral("new")), m_project).failure();
        // Checked before the outcomes part ways: whether the save was refused or not, the outside
        // folder must hold the same single file with the same bytes.
        EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {QStringLiteral("secret.txt")});
        EXPECT_EQ(readText(outside + QStringLiteral("/secret.txt")).toUtf8(), secret);
        if (testCase.outcome == Outcome::Refused) {
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(error->contains(QStringLiteral("link"))) << error->toStdString();
            continue;
        }
        ASSERT_FALSE(error) << error->toStdString();
        // The new index lists only the memory just saved; nothing is carried over from the
        // unreadable one.
        EXPECT_EQ(readText(indexPath), QStringLiteral("# Memory Index\n\n- [new.md](new.md) - new in short\n"));
        const QFileInfo kept(indexPath + QStringLiteral(".bad"));
        // exists() follows links and is false for a dangling one, so a link is asked for
        // separately.
        ASSERT_TRUE(kept.exists() || kept.isSymLink());
        // The FIFO itself was moved. Its content is not read here, because opening a FIFO can
        // block until a writer appears.
        if (testCase.keptBytes.isEmpty()) {
            EXPECT_FALSE(kept.isFile());
        } else {
            QFile keptFile(kept.filePath());
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(keptFile.readAll(), testCase.keptBytes);
        }
        // A rebuild keeps the next unreadable index too, under the next free name.
        writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/MEMORY.md"), latin1);
        // The .bad name is already taken by the save above, so this index must go to .bad.2 and
        // leave the first one in place.
        ASSERT_FALSE(m_service.rebuildIndex(m_project).failure());
        EXPECT_TRUE(QFileInfo::exists(indexPath + QStringLiteral(".bad.2")));
    }

    // A memory file linking elsewhere is not written through on an update, nor when the index is rebuilt.
    QDir(home() + QStringLiteral("/proj/.claude/agent-memory")).removeRecursively();
    // A valid memory text, so that the link to it is listed and can be handed to updateMemory like
    // any other memory.
    const QString planted = writeHomeFile(QStringLiteral("private/planted.md"),
                                          MemoryFileText::serialize(memory(QStringLiteral("planted"))).toUtf8());
    QDir().mkpath(sharedFolder());
    ASSERT_TRUE(QFile::link(planted, sharedFolder() + QStringLiteral("/planted.md")));
    const QByteArray plantedBytes = readText(planted).toUtf8();
    // value(0) gives a default memory when the list is empty, so a failed listing shows up in the
    // name check instead of a crash.
    AgentMemory listed = m_service.loadMemories(m_project).value(0);
    ASSERT_EQ(listed.name, QStringLiteral("planted"));
    listed.content = QStringLiteral("changed");
    // The update aims at the listed file, which is the link. It must fail and name the link as the
    // cause, leaving the target's bytes alone.
    const std::optional<QString> error = m_service.updateMemory(listed, m_project).failure();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("link"))) << error->toStdString();
    EXPECT_EQ(readText(planted).toUtf8(), plantedBytes);
}

TEST_F(AgentMemoryServiceTest, AMemoryWhoseFileStaysIsNotReportedDeletedAndKeepsItsIndexLineAndRow)
{
    auto index = std::make_shared<FakeMemoryIndex>();
    // For a project agent the database key is the encoded project root, so this is the same text
    // that databaseKey returns below.
    index->openableKeys << Agent::encodedProjectRoot(m_project.projectRootDirectory());
    m_service.memoryIndex = index;
    const QString key = AgentMemoryService::databaseKey(m_project);
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("kept")), m_project).failure());
    const AgentMemory listed = m_service.loadMemories(m_project).value(0);
    // Something the app cannot remove now sits at the file's name.
    ASSERT_TRUE(QFile::remove(listed.filePath));
    // A folder with something in it can be removed neither as a file nor as an empty folder, so
    // the deletion has to fail.
    ASSERT_TRUE(QDir().mkpath(listed.filePath + QStringLiteral("/inside")));

    // As the file stays, its index line and its row must stay too. Dropping them first would leave
    // a memory on disk that neither of them knows.
    const std::optional<QString> error = m_service.deleteMemory(listed, m_project).failure();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("was not deleted"))) << error->toStdString();
    EXPECT_TRUE(QFileInfo::exists(listed.filePath));
    EXPECT_TRUE(readText(MemoryIndexFile::path(sharedFolder())).contains(QStringLiteral("[kept.md]")));
    EXPECT_TRUE(index->rows[key].contains(UuidText::format(listed.id)));
}

TEST_F(AgentMemoryServiceTest, ListsNewestFirstWithTheFolderStorageAndTheSameIdsEveryTime)
{
    AgentMemory older = memory(QStringLiteral("older"));
    // Two days apart, so that the order of the list can only come from the update times and not
    // from the order of writing.
    older.updatedAt = kNow.addDays(-2);
    AgentMemory newer = memory(QStringLiteral("newer"));
    const QString privateFolder = m_project.memoryDirectory(MemoryStorage::Private);
    writeMemoryFile(sharedFolder(), older);
    // The record says Shared, the helper's default, but it is put into the private folder. It is
    // listed as Private, so the folder decides the storage.
    writeMemoryFile(privateFolder, newer);
    // This file and notes.MD have the same front matter and are still left out, one for its inbox-
    // prefix and one for its capital extension. broken.md is left out for its text, which has no
    // front matter.
    writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/inbox-today.md"), "---\nname: x\n---\nx");
    writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/notes.MD"), "---\nname: x\n---\nx");
    writeHomeFile(QStringLiteral("proj/.claude/agent-memory/dev.memory/broken.md"), "no front matter");

    const QList<AgentMemory> listed = m_service.loadMemories(m_project);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).name, QStringLiteral("newer"));
    EXPECT_EQ(listed.at(0).storage, MemoryStorage::Private);
    EXPECT_EQ(listed.at(1).storage, MemoryStorage::Shared);
    EXPECT_EQ(listed.at(1).updatedAt, older.updatedAt);
    // Database rows are keyed by this id. If it changed from one load to the next, an update or a
    // deletion would miss the row written earlier.
    EXPECT_EQ(m_service.loadMemories(m_project).at(0).id, listed.at(0).id);
}

TEST_F(AgentMemoryServiceTest, GlobalMemoriesComeFromTheProjectAndTheHomeEachListedOnce)
{
    writeMemoryFile(home() + QStringLiteral("/proj/.claude/memory"), memory(QStringLiteral("team")));
    writeMemoryFile(home() + QStringLiteral("/.claude/memory"), memory(QStringLiteral("mine")));

    // For a project agent the project's own folder counts as Shared and the one in the home folder
    // as Private.
    const QList<AgentMemory> forProject = m_service.loadGlobalMemories(m_project);
    ASSERT_EQ(forProject.size(), 2);
    EXPECT_EQ(forProject.at(0).storage, MemoryStorage::Shared);
    EXPECT_EQ(forProject.at(1).storage, MemoryStorage::Private);
    EXPECT_EQ(forProject.at(0).ownership, MemoryOwnership::Global);

    // The root of a user agent is the home folder, so both places are the same folder. It must be
    // read once, not twice, and its memories count as Shared.
    const QList<AgentMemory> forUser = m_service.loadGlobalMemories(m_user);
    ASSERT_EQ(forUser.size(), 1);
    EXPECT_EQ(forUser.at(0).name, QStringLiteral("mine"));
    EXPECT_EQ(forUser.at(0).storage, MemoryStorage::Shared);

    // The memory goes to the agent's own folder in the home. loadMemories then finds just this
    // one, so global memories are not mixed into an agent's list.
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("note"), QStringLiteral("c"), MemoryStorage::Private), m_user).failure());
    EXPECT_EQ(m_service.loadMemories(m_user).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/.claude/agent-memory/helper.memory/note.md")));
}

TEST_F(AgentMemoryServiceTest, ActionsNamingFilesOutsideTheFoldersOrMissingFilesChangeNothing)
{
    const QString outside = writeHomeFile(QStringLiteral("proj/.claude/agents/reviewer.md"), "---\nname: reviewer\n---\nReview.");
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("kept")), m_project).failure());
    const QString indexBefore = readText(MemoryIndexFile::path(sharedFolder()));
    // Seen from dev.memory, the first name leads to the real reviewer.md above. The last one lacks
    // its .md: actions go by file name, so it does not match the existing kept.md.
    const char* names[] = {"../../agents/reviewer.md", "..", ".", "", "missing.md", "kept"};
    for (const char* name : names) {
        // An action that names no memory file is passed over without an error, so the proof lies
        // in the unchanged files checked below.
        EXPECT_FALSE(m_service.applyMemoryAction({MemoryAction::Update {QString::fromUtf8(name), QStringLiteral("x")}}, m_project).failure());
        EXPECT_FALSE(m_service.applyMemoryAction({MemoryAction::Delete {QString::fromUtf8(name), QStringLiteral("r")}}, m_project).failure());
    }
    EXPECT_EQ(readText(outside), QStringLiteral("---\nname: reviewer\n---\nReview."));
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())), indexBefore);
    ASSERT_EQ(m_service.loadMemories(m_project).size(), 1);
    EXPECT_EQ(m_service.loadMemories(m_project).first().content, QStringLiteral("content"));
}

TEST_F(AgentMemoryServiceTest, ActionsCreateUpdateAndDeleteByFileName)
{
    // Moves the clock off kNow, so a creation time of kNow plus 10 seconds can only come from the
    // service's clock.
    m_clock.advance(std::chrono::seconds(10));
    ASSERT_FALSE(m_service.applyMemoryAction(
        {MemoryAction::Create {QStringLiteral("Use pnpm"), QStringLiteral("tooling"), AgentMemoryType::Feedback,
                               QStringLiteral("pnpm, not npm")}},
        m_project).failure());
    AgentMemory created = m_service.loadMemories(m_project).value(0);
    EXPECT_EQ(created.type, AgentMemoryType::Feedback);
    EXPECT_EQ(created.createdAt, kNow.addSecs(10));

    m_clock.advance(std::chrono::seconds(10));
    // "Use pnpm" was saved as Usepnpm.md, the name used here. An update replaces the content and
    // the update time, now kNow plus 20 seconds, and keeps the description and the creation time.
    ASSERT_FALSE(m_service.applyMemoryAction({MemoryAction::Update {QStringLiteral("Usepnpm.md"), QStringLiteral("yarn")}}, m_project).failure());
    const AgentMemory updated = m_service.loadMemories(m_project).value(0);
    EXPECT_EQ(updated.content, QStringLiteral("yarn"));
    EXPECT_EQ(updated.description, QStringLiteral("tooling"));
    EXPECT_EQ(updated.updatedAt, kNow.addSecs(20));
    EXPECT_EQ(updated.createdAt, kNow.addSecs(10));

    ASSERT_FALSE(m_service.applyMemoryAction({MemoryAction::Delete {QStringLiteral("Usepnpm.md"), QString()}}, m_project).failure());
    EXPECT_TRUE(m_service.loadMemories(m_project).isEmpty());
    // After the last memory is gone the index stays, with its heading and no lines.
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())), QStringLiteral("# Memory Index\n\n"));
}

TEST_F(AgentMemoryServiceTest, DatabaseRowsFollowTheFilesAndTheSyncSwitch)
{
    auto index = std::make_shared<FakeMemoryIndex>();
    index->openableKeys << Agent::encodedProjectRoot(m_project.projectRootDirectory());
    index->modelAvailable = true;
    m_service.memoryIndex = index;
    const QString key = AgentMemoryService::databaseKey(m_project);

    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("synced")), m_project).failure());
    // Loaded back because the row is looked up by the id that the listing gives, the same one a
    // later deletion will use.
    const AgentMemory listed = m_service.loadMemories(m_project).value(0);
    ASSERT_TRUE(index->rows[key].contains(UuidText::format(listed.id)));
    EXPECT_EQ(index->rows[key][UuidText::format(listed.id)].agentName, QStringLiteral("dev"));
    EXPECT_EQ(index->embeddedIds, QStringList {UuidText::format(listed.id)});

    // A hand-edited index no longer lists it: the file and the row still go.
    QFile(MemoryIndexFile::path(sharedFolder())).remove();
    ASSERT_FALSE(m_service.deleteMemory(listed, m_project).failure());
    EXPECT_FALSE(QFileInfo::exists(listed.filePath));
    EXPECT_TRUE(index->rows[key].isEmpty());

    // With the switch off a save writes the file but no row.
    m_project.memoryDbSyncEnabled = false;
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("local")), m_project).failure());
    EXPECT_TRUE(index->rows[key].isEmpty());
    const AgentMemory local = m_service.loadMemories(m_project).value(0);
    // Stands for a row left from a time when the switch was on. The deletion must remove it
    // although syncing is off, or it would outlive its file.
    index->rows[key][UuidText::format(local.id)] = {local, QStringLiteral("dev"), MemoryOwnership::Agent};
    ASSERT_FALSE(m_service.deleteMemory(local, m_project).failure());
    EXPECT_TRUE(index->rows[key].isEmpty());

    m_project.memoryDbSyncEnabled = true;
    // Global ownership changes the agent name on the row to _global, while the row stays in the
    // project's own database, under the same key as before.
    m_project.memoryOwnership = MemoryOwnership::Global;
    m_project.memoryEmbeddingEnabled = false;
    ASSERT_FALSE(m_service.saveMemory(memory(QStringLiteral("shared")), m_project).failure());
    ASSERT_EQ(index->rows[key].size(), 1);
    EXPECT_EQ(index->rows[key].begin()->agentName, QStringLiteral("_global"));
    EXPECT_EQ(index->rows[key].begin()->ownership, MemoryOwnership::Global);
    // The one id is still that of the first memory, since embedding was switched off for this
    // save.
    EXPECT_EQ(index->embeddedIds.size(), 1);
}

TEST_F(AgentMemoryServiceTest, DatabaseKeysAndAgentNames)
{
    // User agents share one database key; a project agent uses its encoded root, which must not
    // begin with a hyphen.
    EXPECT_EQ(AgentMemoryService::databaseKey(m_user), QStringLiteral("_global"));
    EXPECT_EQ(AgentMemoryService::databaseKey(m_project), Agent::encodedProjectRoot(home() + QStringLiteral("/proj")));
    EXPECT_FALSE(AgentMemoryService::databaseKey(m_project).startsWith(QLatin1Char('-')));
    Agent loose;
    loose.name = QStringLiteral("loose");
    // Without a file path there is no project root and so no key.
    EXPECT_EQ(AgentMemoryService::databaseKey(loose), QString());
    EXPECT_EQ(AgentMemoryService::databaseAgentName(loose), QStringLiteral("loose"));
    EXPECT_EQ(AgentMemoryService::databaseAgentName(m_project), QStringLiteral("dev"));
    // The prefix tells a user agent apart from a project agent of the same name.
    EXPECT_EQ(AgentMemoryService::databaseAgentName(m_user), QStringLiteral("~user/helper"));
    // Both classes build this name on their own side. If they differed, rows written by one would
    // not be found under the name used by the other.
    EXPECT_EQ(AgentMemoryService::databaseAgentName(m_user), MemoryDatabaseManager::startupAgentKey(m_user));
    loose.scope = AgentScope::User;
    EXPECT_EQ(AgentMemoryService::databaseAgentName(loose), QStringLiteral("~user/loose"));
    // An agent without a file has no memory folder. Saving then reports no failure, yet nothing is
    // stored, as the empty list shows.
    EXPECT_FALSE(m_service.saveMemory(memory(QStringLiteral("nowhere")), loose).failure());
    EXPECT_TRUE(m_service.loadMemories(loose).isEmpty());
}

TEST_F(AgentMemoryServiceTest, RebuildLeavesTheIndexOfAFolderWithoutMemoriesAlone)
{
    const QString privateFolder = m_project.memoryDirectory(MemoryStorage::Private);
    QDir().mkpath(privateFolder);
    QFile stale(MemoryIndexFile::path(privateFolder));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A line for a file that does not exist. A rebuild from the memories found would drop it, so
    // the test can tell whether this index was rewritten.
    stale.write("# Memory Index\n\n- [gone.md](gone.md) - kept by hand\n");
    stale.close();
    writeMemoryFile(sharedFolder(), memory(QStringLiteral("one")));

    // One call covers both storage folders: the shared one has a memory and gets its index, the
    // private one has none and keeps its text.
    ASSERT_FALSE(m_service.rebuildIndex(m_project).failure());
    EXPECT_EQ(readText(MemoryIndexFile::path(privateFolder)), QStringLiteral("# Memory Index\n\n- [gone.md](gone.md) - kept by hand\n"));
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())), QStringLiteral("# Memory Index\n\n- [one.md](one.md) - one in short\n"));
}

TEST_F(AgentMemoryServiceTest, SavesFromSeveralThreadsKeepEveryIndexLine)
{
    // Gives 24 saves, with a rebuild before every third one, from i = 0 to i = 21, so 8 rebuilds
    // run among them.
    constexpr int kSaves = 24;
    QList<QFuture<void>> saves;
    for (int i = 0; i < kSaves; ++i) {
        // A rebuild reads the folder and replaces the index. If a save could append its line in
        // between, that line would be lost, so the service must let only one of them at the index
        // at a time.
        saves << QtConcurrent::run([this, i] {
            if (i % 3 == 0) {
                EXPECT_FALSE(m_service.rebuildIndex(m_project).failure());
            }
            EXPECT_FALSE(m_service.saveMemory(memory(QStringLiteral("note%1").arg(i)), m_project).failure());
        });
    }
    // The tasks use the fixture, so all of them must have ended before the index is read and the
    // fixture goes away.
    for (QFuture<void>& save : saves)
        save.waitForFinished();
    const QString index = readText(MemoryIndexFile::path(sharedFolder()));
    for (int i = 0; i < kSaves; ++i)
        EXPECT_TRUE(index.contains(QStringLiteral("[note%1.md]").arg(i))) << i;
}

TEST(MemoryIndexFileTest, RemovalDropsOnlyTheLinesNamingTheFileAndADescriptionStaysOnItsLine)
{
    QTemporaryDir root;
    // The dev.memory folder does not exist yet; opening it with true creates it.
    auto opened = FolderHandle::open(root.path(), root.path() + QStringLiteral("/dev.memory"), true);
    ASSERT_TRUE(opened.ok());
    const FolderHandle& folder = opened.value();
    // The line break turns into a space, because an index entry has to stay on a single line.
    ASSERT_FALSE(MemoryIndexFile::append(folder, QStringLiteral("a.md"), QStringLiteral("first\nsecond line")).failure());
    // Without that cleaning the description would add an entry for x.md. Each break becomes one
    // space, so \r and U+2028 together leave the two spaces before "text".
    ASSERT_FALSE(MemoryIndexFile::append(folder, QStringLiteral("b.md"),
                                         QStringLiteral("b\n- [x.md](x.md) - planted\r\u2028text")).failure());
    // Appending does not look for an earlier line, so a.md is now listed twice.
    ASSERT_FALSE(MemoryIndexFile::append(folder, QStringLiteral("a.md"), QStringLiteral("again")).failure());
    QFile index(MemoryIndexFile::path(folder.path()));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), QByteArray("# Memory Index\n\n- [a.md](a.md) - first second line\n"
                                          "- [b.md](b.md) - b - [x.md](x.md) - planted  text\n- [a.md](a.md) - again\n"));
    // Closed and opened again after the removal, because a write puts a new file in place and an
    // open handle would still show the old one.
    index.close();
    // Takes out both lines for a.md. The line for b.md stays, although its description contains a
    // link of its own.
    ASSERT_FALSE(MemoryIndexFile::remove(folder, QStringLiteral("a.md")).failure());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), QByteArray("# Memory Index\n\n- [b.md](b.md) - b - [x.md](x.md) - planted  text\n"));
}

TEST_F(AgentMemoryServiceTest, TheLaunchSyncListsTheMemoryFilesAnIndexLacksAndLeavesAWholeIndexAsItWas)
{
    // A save killed between its file and its index line: the index lists "one" only.
    writeMemoryFile(sharedFolder(), memory(QStringLiteral("one")));
    writeMemoryFile(sharedFolder(), memory(QStringLiteral("two")));
    // The description differs from the "one in short" that the memory file would give, so it shows
    // whether the existing line was kept or written anew.
    const QString listed = QStringLiteral("# Memory Index\n\n- [one.md](one.md) - written by hand\n");
    QFile index(MemoryIndexFile::path(sharedFolder()));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(listed.toUtf8());
    index.close();
    // A folder whose index was never written.
    const QString privateFolder = m_project.memoryDirectory(MemoryStorage::Private);
    writeMemoryFile(privateFolder, memory(QStringLiteral("three"), QStringLiteral("content"), MemoryStorage::Private));
    m_project.memoryEnabled = true;
    FakeMemoryIndex databases;

    // Only the missing line for two.md is added, below the handwritten one. The private folder had
    // no index at all and gets a complete one.
    MemoryLaunchSync::run({m_project}, databases, m_service);
    const QString completed = listed + QStringLiteral("- [two.md](two.md) - two in short\n");
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())), completed);
    EXPECT_EQ(readText(MemoryIndexFile::path(privateFolder)),
              QStringLiteral("# Memory Index\n\n- [three.md](three.md) - three in short\n"));

    // Every write replaces the file: the same file afterwards is no write.
    const auto fileNumber = [this] {
        // The inode number identifies the file behind the name, so it tells a replaced file from
        // an untouched one even when the text is equal.
        struct stat status = {};
        ::stat(QFile::encodeName(MemoryIndexFile::path(sharedFolder())).constData(), &status);
        return status.st_ino;
    };
    const auto written = fileNumber();
    // The second run finds nothing missing, so it must leave both the text and the file itself as
    // they are.
    MemoryLaunchSync::run({m_project}, databases, m_service);
    EXPECT_EQ(readText(MemoryIndexFile::path(sharedFolder())), completed);
    EXPECT_EQ(fileNumber(), written) << "a whole index is not written again";
}
