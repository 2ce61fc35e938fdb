/*
 * Checks the session history from the service's calls down to the bytes of its files, in a
 * temporary home folder. A typical test changes the history, calls waitForWrites() and then
 * compares records() with the primary file, its ".bak" copy and the ".bad" files that hold
 * unreadable content. A second service on the same home plays the next start of the app. Other
 * tests place damaged, oversized or non-regular files before load(), or look at the disk in the
 * middle of a save. Records stand newest first throughout, which the index checks rely on.
 */
#include "AtomicFile.h"
#include "NonRegularFile.h"
#include "SessionHistoryFile.h"
#include "SessionHistoryService.h"
#include "TempHomeTest.h"
#include "TranscriptLocator.h"
#include "WhyNot.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The console lines printed while it lives.
class ConsoleLines {
public:
    // m_lines is declared before m_previous, so the list exists before the handler is installed. A
    // message that arrives before s_lines is set is dropped by the null check in capture().
    ConsoleLines() : m_previous(qInstallMessageHandler(&ConsoleLines::capture)) { s_lines = &m_lines; }
    ~ConsoleLines()
    {
        // The handler is put back first, so that new messages no longer come here when the pointer
        // is cleared and m_lines goes away.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    // Qt takes a plain function pointer as handler, so the target list has to be reached through a
    // static. Messages are collected and not passed on to the previous handler.
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }

    // Shared by all instances, so only one ConsoleLines may live at a time.
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Now, as the history file writes dates: in whole seconds.
QDateTime wholeSecondsNow()
{
    // A time with milliseconds would not compare equal after a trip through the file.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// The record has an end, 60 seconds after its start, but no project folder and no resume id. The
// default start time is taken anew at each call.
SessionRecord finishedRecord(const QString& name, const QDateTime& startedAt = wholeSecondsNow())
{
    SessionRecord record;
    record.id = QUuid::createUuid();
    record.agentName = name;
    record.startedAt = startedAt;
    record.endedAt = startedAt.addSecs(60);
    return record;
}

AgentSession startedSession(const QString& name)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentName = name;
    session.startedAt = wholeSecondsNow();
    return session;
}

// Tells a file that cannot be opened (nullopt) from an empty one, so a missing file can be
// compared directly with an expected nullopt.
std::optional<QByteArray> contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
}

QStringList namesOf(const QList<SessionRecord>& records)
{
    QStringList names;
    for (const SessionRecord& record : records)
        names << record.agentName;
    return names;
}

}  // namespace

// Writes the history files straight to disk, past the service, so that a test can choose what
// load() finds. The paths are relative to the temporary home and have to match
// SessionHistoryFile::path() and backupPath().
class SessionHistoryServiceTest : public TempHomeTest {
protected:
    void writeHistory(const QList<SessionRecord>& records) const { writeHistoryBytes(SessionRecord::encodeList(records)); }
    void writeHistoryBytes(const QByteArray& bytes) const
    {
        writeHomeFile(QStringLiteral(".local/share/Brindlow/session_history.json"), bytes);
    }
    void writeBackup(const QByteArray& bytes) const
    {
        writeHomeFile(QStringLiteral(".local/share/Brindlow/session_history.json.bak"), bytes);
    }
    QString claudeTranscript(const QString& workingDirectory, const QString& resumeId) const
    {
        // The folder name comes from the working directory and the file name is the resume id; the
        // repair at load finds a session's transcript by these two.
        return writeHomeFile(QStringLiteral(".claude/projects/%1/%2.jsonl")
                                 .arg(TranscriptLocator::claudeFolderName(workingDirectory), resumeId),
                             "{}\n");
    }
};

TEST_F(SessionHistoryServiceTest, AStartIsRecordedAtTheFrontWithItsProjectFolder)
{
    SessionHistoryService history;
    AgentSession first;
    first.id = QUuid::createUuid();
    first.agentName = QStringLiteral("writer");
    first.customName = QStringLiteral("my tab");
    first.agentFilePath = QStringLiteral("/work/app/.claude/agents/writer.md");
    first.startedAt = QDateTime::currentDateTime();
    first.cliProviderType = CLIProviderType::Codex;
    history.recordSessionStart(first);
    history.waitForWrites();

    // The copy keeps the agent file path, so this also shows that a working directory, when set,
    // wins over the folder derived from the agent file.
    AgentSession second = first;
    second.id = QUuid::createUuid();
    second.workingDirectory = QStringLiteral("/elsewhere");
    history.recordSessionStart(second);
    history.waitForWrites();

    ASSERT_EQ(history.records().size(), 2);
    EXPECT_EQ(history.records().at(0).id, second.id);
    EXPECT_EQ(history.records().at(0).projectPath, QStringLiteral("/elsewhere"));
    const SessionRecord& record = history.records().at(1);
    EXPECT_EQ(record.agentName, QStringLiteral("writer"));
    // No working directory was set, so the folder comes from the agent file:
    // "/work/app/.claude/agents/writer.md" without its last three parts.
    EXPECT_EQ(record.projectPath, QStringLiteral("/work/app/"));
    EXPECT_EQ(record.cliProviderType, CLIProviderType::Codex);
    EXPECT_FALSE(record.endedAt || record.exitCode || record.claudeResumeId || record.memoryExtracted);
}

TEST_F(SessionHistoryServiceTest, FinalisingOnlyFillsWhatIsStillEmpty)
{
    SessionHistoryService history;
    AgentSession session;
    session.id = QUuid::createUuid();
    history.recordSessionStart(session);
    history.waitForWrites();

    // The first call sets the end and the resume id but has no exit code. The second call may
    // therefore add 256, while its own end time and "resume-2" are ignored.
    history.finalizeSession(session.id, std::nullopt, QStringLiteral("resume-1"), std::nullopt, QDateTime::currentDateTime());
    history.waitForWrites();
    // Copied out, not held by reference, because the next call works on the same record.
    const QDateTime endedAt = *history.records().first().endedAt;
    history.finalizeSession(session.id, 256, QStringLiteral("resume-2"), std::nullopt, QDateTime::currentDateTime());
    history.waitForWrites();
    // An id that is not in the list must leave the existing record untouched.
    history.finalizeSession(QUuid::createUuid(), 1, QStringLiteral("other"), std::nullopt, QDateTime::currentDateTime());
    history.waitForWrites();
    const SessionRecord& record = history.records().first();
    EXPECT_EQ(record.endedAt, endedAt);
    EXPECT_EQ(record.exitCode, 256);
    EXPECT_EQ(record.claudeResumeId, QStringLiteral("resume-1"));

    // Trimming has to come before the cut to 120 characters. Cutting first would keep the two
    // leading spaces among the 120 and leave only 118 'x' after the trim.
    history.setInitialPrompt(session.id, QStringLiteral("  ") + QString(130, QLatin1Char('x')) + QStringLiteral("\n"));
    history.waitForWrites();
    history.setInitialPrompt(session.id, QStringLiteral("later"));
    history.waitForWrites();
    EXPECT_EQ(history.records().first().initialPrompt, QString(120, QLatin1Char('x')));

    // Unlike finalising, this call empties a field that is already filled.
    history.clearResumeId(session.id);
    history.waitForWrites();
    EXPECT_FALSE(history.records().first().claudeResumeId.has_value());
}

TEST_F(SessionHistoryServiceTest, TheProjectFolderOfAnAgentFile)
{
    // The last three parts of the path are dropped whatever they are called, and the trailing
    // slash stays. An agent file in the home folder's own .claude belongs to no project and gives
    // nullopt.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("/work/app/.claude/agents/a.md"), QStringLiteral("/work/app/")},
        {QStringLiteral("/work/app/x/y/a.md"), QStringLiteral("/work/app/")},
        {home() + QStringLiteral("/.claude/agents/a.md"), std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(SessionRecord::deriveProjectPath(path), expected) << path.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(SessionHistoryServiceTest, DeletingRemovesEveryRecordWithTheIdAndAnnouncesIt)
{
    SessionHistoryService history;
    AgentSession kept;
    kept.id = QUuid::createUuid();
    AgentSession deleted;
    deleted.id = QUuid::createUuid();
    history.recordSessionStart(deleted);
    history.waitForWrites();
    history.recordSessionStart(kept);
    history.waitForWrites();
    // Recording the same id again adds a second entry instead of replacing the first, so the list
    // is now deleted, kept, deleted.
    history.recordSessionStart(deleted);
    history.waitForWrites();
    // Created after the setup, so it counts only what the deletion announces: one signal, although
    // two records go.
    QSignalSpy announced(&history, &SessionHistoryService::recordsChanged);

    history.deleteRecord(deleted.id);
    history.waitForWrites();
    ASSERT_EQ(history.records().size(), 1);
    EXPECT_EQ(history.records().first().id, kept.id);
    EXPECT_EQ(announced.count(), 1);

    history.deleteRecord(QUuid::createUuid());
    history.waitForWrites();
    EXPECT_EQ(history.records().size(), 1);

    // The id may be read from the list that the deletion rearranges.
    history.recordSessionStart(deleted);
    history.waitForWrites();
    history.recordSessionStart(kept);
    history.waitForWrites();
    history.recordSessionStart(deleted);
    history.waitForWrites();
    // The list is deleted, kept, deleted, kept at this point. Both "deleted" entries must go,
    // although the argument refers to the front one, which is itself removed.
    history.deleteRecord(history.records().first().id);
    history.waitForWrites();
    ASSERT_EQ(history.records().size(), 2);
    EXPECT_EQ(history.records().at(0).id, kept.id);
    EXPECT_EQ(history.records().at(1).id, kept.id);
}

TEST_F(SessionHistoryServiceTest, EveryChangeIsWrittenAndTheNextRunReadsItBack)
{
    SessionHistoryService first;
    first.load();
    EXPECT_FALSE(QFileInfo::exists(SessionHistoryFile::path())) << "loading writes nothing";
    const AgentSession ended = startedSession(QStringLiteral("writer"));
    first.recordSessionStart(ended);
    // No wait lies between the start and this call, so finalising must find a record that was only
    // just added. The prompt is taken from the terminal text: the line after the prompt sign,
    // without the banner above it.
    first.finalizeSession(ended.id, 0, QStringLiteral("resume-1"), QStringLiteral("banner\n\u276F hello there\n"), QDateTime::currentDateTime());
    first.waitForWrites();
    const AgentSession other = startedSession(QStringLiteral("reader"));
    first.recordSessionStart(other);
    first.waitForWrites();
    first.finalizeSession(other.id, 1, std::nullopt, std::nullopt, QDateTime::currentDateTime());
    first.waitForWrites();
    // Taken just before the last change, because each save is expected to turn the previous
    // primary file into the backup.
    const QByteArray beforeLastSave = *contentOf(SessionHistoryFile::path());
    first.markMemoryExtracted(ended.id);
    first.waitForWrites();

    EXPECT_EQ(contentOf(SessionHistoryFile::path()), SessionRecord::encodeList(first.records()));
    EXPECT_EQ(contentOf(SessionHistoryFile::backupPath()), beforeLastSave);
    SessionHistoryService next;
    next.load();
    EXPECT_EQ(QString::fromUtf8(SessionRecord::encodeList(next.records())),
              QString::fromUtf8(SessionRecord::encodeList(first.records())));
    // "reader" was started later and stands at index 0, so "writer" is at index 1.
    const SessionRecord& record = next.records().at(1);
    EXPECT_EQ(record.initialPrompt, QStringLiteral("hello there"));
    EXPECT_EQ(record.memoryExtracted, true);
    EXPECT_EQ(record.exitCode, 0);

    // An unknown id changes and writes nothing.
    const QByteArray before = *contentOf(SessionHistoryFile::path());
    // The spy starts after load(), so a count of 0 covers just the calls with unknown ids below.
    QSignalSpy announced(&next, &SessionHistoryService::recordsChanged);
    next.clearResumeId(QUuid::createUuid());
    next.waitForWrites();
    next.markMemoryExtracted(QUuid::createUuid());
    next.waitForWrites();
    next.setInitialPrompt(QUuid::createUuid(), QStringLiteral("prompt"));
    next.waitForWrites();
    next.recordResumeId(QUuid::createUuid(), QStringLiteral("resume-2"));
    next.finalizeSession(QUuid::createUuid(), 1, std::nullopt, std::nullopt, QDateTime::currentDateTime());
    next.waitForWrites();
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(contentOf(SessionHistoryFile::path()), before);
}

TEST_F(SessionHistoryServiceTest, AResumeIdLearntWhileTheSessionRunsLeavesItsEndToItsEnd)
{
    SessionHistoryService history;
    const AgentSession session = startedSession(QStringLiteral("writer"));
    history.recordSessionStart(session);
    history.waitForWrites();

    // A resume id may be stored while the session runs. The first one wins, and endedAt must stay
    // empty, since a set end marks the record as finalised.
    history.recordResumeId(session.id, QStringLiteral("resume-1"));
    history.waitForWrites();
    history.recordResumeId(session.id, QStringLiteral("resume-2"));
    history.waitForWrites();
    EXPECT_EQ(history.records().first().claudeResumeId, QStringLiteral("resume-1"));
    EXPECT_FALSE(history.records().first().endedAt.has_value());

    const QDateTime beforeEnd = QDateTime::currentDateTime();
    history.finalizeSession(session.id, 130, QStringLiteral("resume-3"), QStringLiteral("> first\n> second"), QDateTime::currentDateTime());
    history.waitForWrites();
    const SessionRecord& record = history.records().first();
    ASSERT_TRUE(record.endedAt.has_value());
    // Holds only if the record keeps the full precision in memory; an end cut to whole seconds
    // could fall before beforeEnd.
    EXPECT_GE(*record.endedAt, beforeEnd);
    EXPECT_EQ(record.exitCode, 130);
    EXPECT_EQ(record.claudeResumeId, QStringLiteral("resume-1"));
    // Of several prompt lines in the terminal text the first one counts, and the later finalising
    // with "> other" does not replace it.
    EXPECT_EQ(record.initialPrompt, QStringLiteral("first"));

    history.finalizeSession(session.id, std::nullopt, std::nullopt, QStringLiteral("> other"), QDateTime::currentDateTime());
    history.waitForWrites();
    EXPECT_EQ(history.records().first().initialPrompt, QStringLiteral("first"));
}

TEST_F(SessionHistoryServiceTest, TheBackupStandsInForAPrimaryFileThatCannotBeRead)
{
    const QList<SessionRecord> saved {finishedRecord(QStringLiteral("b")), finishedRecord(QStringLiteral("a"))};
    struct Case {
        const char* label;
        std::optional<QByteArray> primary;
    };
    // The last case is valid JSON with a single field absent, and it is still treated as
    // unreadable as a whole.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"not JSON", QByteArray("[{\"id\":")},
        {"one record without its schedule mark", QByteArray(R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60",)"
                                                             R"("agentName":"x","startedAt":"2026-03-09T08:15:42Z"}])")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        QFile::remove(SessionHistoryFile::path());
        // A ".bad" file left from the previous case would push the next one to ".bad.2" and break
        // the check at the end of the loop.
        QFile::remove(SessionHistoryFile::path() + QStringLiteral(".bad"));
        if (item.primary)
            writeHistoryBytes(*item.primary);
        writeBackup(SessionRecord::encodeList(saved));

        SessionHistoryService history;
        // Lives until the end of this round, so each case sees only its own lines.
        ConsoleLines console;
        history.load();
        EXPECT_EQ(namesOf(history.records()), (QStringList {"b", "a"}));
        EXPECT_TRUE(console.lines().contains(
            QStringLiteral("[SessionHistory] Primary file corrupted, restored from backup (2 records)")));
        EXPECT_EQ(contentOf(SessionHistoryFile::path()), item.primary) << "loading leaves the primary file alone";

        // The first save keeps the unreadable file aside and writes the restored list with the change.
        history.recordSessionStart(startedSession(QStringLiteral("c")));
        history.waitForWrites();
        EXPECT_EQ(contentOf(SessionHistoryFile::path()), SessionRecord::encodeList(history.records()));
        // For the missing primary both sides are nullopt: with nothing to keep aside, no ".bad"
        // file may appear.
        EXPECT_EQ(contentOf(SessionHistoryFile::path() + QStringLiteral(".bad")), item.primary);
    }
}

TEST_F(SessionHistoryServiceTest, FilesThatCannotBeReadAreKeptAsideOnceAndNeverLost)
{
    // With neither file present the history is simply empty: no console line, and nothing is
    // written.
    SessionHistoryService empty;
    ConsoleLines quiet;
    empty.load();
    EXPECT_TRUE(empty.records().isEmpty());
    EXPECT_TRUE(quiet.lines().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SessionHistoryFile::path()));

    // The file stays valid JSON but names the provider "gemini". The load must refuse it instead
    // of quietly dropping what it does not know, since the next save would then lose it.
    const QByteArray newerPrimary = SessionRecord::encodeList({finishedRecord(QStringLiteral("x"))})
                                        .replace("\"isScheduledSession\"", "\"cliProviderType\": \"gemini\", \"isScheduledSession\"");
    const QByteArray damagedBackup = "[{";
    writeHistoryBytes(newerPrimary);
    writeBackup(damagedBackup);
    SessionHistoryService history;
    history.load();
    EXPECT_TRUE(history.records().isEmpty());
    // Loading alone moves nothing; both files are set aside only when a save is about to replace
    // them.
    EXPECT_EQ(contentOf(SessionHistoryFile::path()), newerPrimary);
    EXPECT_EQ(contentOf(SessionHistoryFile::backupPath()), damagedBackup);

    history.recordSessionStart(startedSession(QStringLiteral("first")));
    history.waitForWrites();
    history.recordSessionStart(startedSession(QStringLiteral("second")));
    history.waitForWrites();
    EXPECT_EQ(contentOf(SessionHistoryFile::path() + QStringLiteral(".bad")), newerPrimary);
    EXPECT_EQ(contentOf(SessionHistoryFile::backupPath() + QStringLiteral(".bad")), damagedBackup);
    // The second save finds a readable primary file, which becomes the backup in the usual way, so
    // no further ".bad" file is made.
    EXPECT_FALSE(QFileInfo::exists(SessionHistoryFile::path() + QStringLiteral(".bad.2")));
    EXPECT_EQ(namesOf(SessionRecord::decodeList(*contentOf(SessionHistoryFile::path())).value()),
              (QStringList {"second", "first"}));
    // The backup is one save behind the primary file: it holds the list before "second" was added.
    EXPECT_EQ(namesOf(SessionRecord::decodeList(*contentOf(SessionHistoryFile::backupPath())).value()), QStringList {"first"});

    // A later unreadable file does not replace the one kept before.
    writeHistoryBytes("garbage");
    // The garbage was written after load(), so the save has to look at the file on disk again and
    // cannot rely on what load() found.
    history.deleteAllRecords();
    history.waitForWrites();
    EXPECT_EQ(contentOf(SessionHistoryFile::path() + QStringLiteral(".bad")), newerPrimary);
    EXPECT_EQ(contentOf(SessionHistoryFile::path() + QStringLiteral(".bad.2")), QByteArray("garbage"));
}

TEST_F(SessionHistoryServiceTest, WhatIsNoRegularFileIsMovedAsideAndTheHistoryFromTheBackupIsSaved)
{
    const QList<SessionRecord> saved {finishedRecord(QStringLiteral("b")), finishedRecord(QStringLiteral("a"))};
    const QString kept = SessionHistoryFile::path() + QStringLiteral(".bad");
    struct Case {
        const char* label;
        std::function<void()> place;
    };
    // Each of these could hold up or swamp a plain read: opening a FIFO waits for a writer,
    // /dev/zero has no end, a folder has no content to read, and the last file is one byte over
    // the limit. They are placed by a function because the loop has to clear the paths first.
    const Case cases[] = {
        {"FIFO", [] { placeNonRegularFile(NonRegularFile::Fifo, SessionHistoryFile::path()); }},
        {"link to /dev/zero", [] { placeNonRegularFile(NonRegularFile::LinkToDevice, SessionHistoryFile::path()); }},
        {"folder", [] { placeNonRegularFile(NonRegularFile::Folder, SessionHistoryFile::path()); }},
        {"over 16 MiB", [this] { writeHistoryBytes(QByteArray(GuardedFile::kMaxBytes + 1, ' ')); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        for (const QString& path : {SessionHistoryFile::path(), kept}) {
            // isDir() follows links, so links are ruled out here; QFile::remove() below takes away
            // the link itself and not its target.
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            QFile::remove(path);
        }
        writeBackup(SessionRecord::encodeList(saved));
        item.place();

        SessionHistoryService history;
        QSignalSpy told(&history, &SessionHistoryService::fileProblem);
        history.load();
        history.recordSessionStart(startedSession(QStringLiteral("c")));
        history.waitForWrites();
        // Moving the obstacle aside and saving from the backup is enough, so the user must not be
        // told of a problem.
        EXPECT_TRUE(told.isEmpty());
        // exists() looks at the target of a link, so isSymLink() is asked as well.
        EXPECT_TRUE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink()) << "what was there is kept aside";

        SessionHistoryService nextStart;
        nextStart.load();
        EXPECT_EQ(namesOf(nextStart.records()), (QStringList {"c", "b", "a"}));
    }
}

TEST_F(SessionHistoryServiceTest, AKillAtAnyStepOfASaveLeavesAHistoryTheNextStartReads)
{
    const QList<SessionRecord> saved {finishedRecord(QStringLiteral("b")), finishedRecord(QStringLiteral("a"))};
    struct Case {
        const char* label;
        std::optional<QByteArray> primary;
    };
    const Case cases[] = {
        {"garbage primary", QByteArray("garbage")},
        {"no primary", std::nullopt},
        {"good primary", SessionRecord::encodeList(saved)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        for (const QString& suffix : {QString(), QStringLiteral(".bad")})
            QFile::remove(SessionHistoryFile::path() + suffix);
        // Each case begins with the same list in the backup, so at least one readable copy exists
        // before the save starts.
        writeBackup(SessionRecord::encodeList(saved));
        if (item.primary)
            writeHistoryBytes(*item.primary);
        SessionHistoryService history;
        history.load();

        // What the next start would read if the app were killed just before each rename of the save.
        QList<QStringList> readable;
        // The hook runs before each rename of the save and reads the files through a new
        // SessionHistoryFile, as a fresh start would. A failed load and an absent history both
        // count as "nothing".
        AtomicFile::setBeforeRenameForTesting([&readable](const QString&) {
            const auto records = valueOf(SessionHistoryFile().load()).value_or(std::nullopt);
            readable << (records ? namesOf(*records) : QStringList {QStringLiteral("nothing")});
        });
        history.recordSessionStart(startedSession(QStringLiteral("c")));
        history.waitForWrites();
        // Taken out only after waitForWrites(), so no rename of this save is missed, and before
        // `readable`, which the hook holds by reference, goes out of scope.
        AtomicFile::setBeforeRenameForTesting({});

        // Without any recorded step the loop below would pass without checking anything.
        ASSERT_FALSE(readable.isEmpty());
        // Before each rename the old list must still be readable, from the primary file or the
        // backup. The new session "c" shows up only once the save is complete.
        for (const QStringList& names : readable)
            EXPECT_EQ(names, (QStringList {"b", "a"}));
        EXPECT_EQ(namesOf(*SessionHistoryFile().load().value()), (QStringList {"c", "b", "a"}));
    }
}

TEST_F(SessionHistoryServiceTest, AHistoryThatCanBeSavedNowhereIsTold)
{
    // The app's data folder is a file: nothing can be written below it.
    writeHomeFile(QStringLiteral(".local/share/Brindlow"), "not a folder");
    SessionHistoryService history;
    QSignalSpy told(&history, &SessionHistoryService::fileProblem);
    history.load();
    history.recordSessionStart(startedSession(QStringLiteral("c")));
    history.waitForWrites();
    // The signal is needed before last() can be read; its first argument is the text for the user.
    ASSERT_FALSE(told.isEmpty());
    const QString message = told.last().at(0).toString();
    EXPECT_TRUE(message.contains(SessionHistoryFile::path())) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("not recorded"))) << message.toStdString();
    EXPECT_EQ(namesOf(history.records()), QStringList {"c"}) << "the session still shows in this run";
}

TEST_F(SessionHistoryServiceTest, RecordsNeverFinalisedAreRepairedOnceAtLoad)
{
    const QString project = makeHomeFolder(QStringLiteral("shop"));
    const QString claimed = QStringLiteral("cccccccc-0000-4000-8000-000000000003");
    const QString homeTranscript = QStringLiteral("dddddddd-0000-4000-8000-000000000004");
    const QSet<QString> projectTranscripts {QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"),
                                            QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002")};
    for (const QString& id : projectTranscripts)
        claudeTranscript(project, id);
    // This transcript lies in the same folder as the two free ones but already belongs to
    // "holder", so the repair must not hand it out again.
    claudeTranscript(project, claimed);
    claudeTranscript(home(), homeTranscript);

    const QDateTime now = wholeSecondsNow();
    // Starts from a finished record and takes the end away, which is what marks it for repair. The
    // provider is Codex, yet Claude transcripts are expected to be found for it.
    auto unfinished = [&](const QString& name, const std::optional<QString>& projectPath, const QDateTime& startedAt) {
        SessionRecord record = finishedRecord(name, startedAt);
        record.endedAt.reset();
        record.projectPath = projectPath;
        record.cliProviderType = CLIProviderType::Codex;
        return record;
    };
    // One path ends in a slash and the other does not; both have to lead to the same transcript
    // folder.
    SessionRecord newer = unfinished(QStringLiteral("newer"), project + QLatin1Char('/'), now);
    SessionRecord older = unfinished(QStringLiteral("older"), project, now.addSecs(-1));
    SessionRecord known = unfinished(QStringLiteral("known"), project, now.addSecs(-2));
    known.claudeResumeId = QStringLiteral("known-id");
    // Without a project folder the transcript is looked for under the home folder.
    SessionRecord atHome = unfinished(QStringLiteral("at home"), std::nullopt, now.addSecs(-3));
    SessionRecord ended = finishedRecord(QStringLiteral("ended"), now.addSecs(-4));
    SessionRecord holder = finishedRecord(QStringLiteral("holder"), now.addSecs(-5));
    holder.claudeResumeId = claimed;
    const QList<SessionRecord> stored {newer, older, known, atHome, ended, holder};
    writeHistory(stored);

    SessionHistoryService history;
    history.load();
    // Here load() itself starts a save, because it repaired records.
    history.waitForWrites();
    const QList<SessionRecord>& records = history.records();
    ASSERT_EQ(records.size(), 6);
    // The real end is unknown, so the repair sets it to the start time.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(records[index].endedAt, records[index].startedAt) << index;
    ASSERT_TRUE(records[0].claudeResumeId && records[1].claudeResumeId);
    // Compared as a set: each of the two records gets one of the transcripts, no matter which.
    EXPECT_EQ((QSet<QString> {*records[0].claudeResumeId, *records[1].claudeResumeId}), projectTranscripts);
    EXPECT_EQ(records[2].claudeResumeId, QStringLiteral("known-id"));
    EXPECT_EQ(records[3].claudeResumeId, homeTranscript);
    EXPECT_EQ(records[4], ended) << "a finalised record is left as it is, even without a resume id";
    EXPECT_EQ(records[5], holder);
    EXPECT_EQ(contentOf(SessionHistoryFile::path()), SessionRecord::encodeList(records));
    // The backup still holds the list as stored. A second save would have moved the repaired list
    // there.
    EXPECT_EQ(contentOf(SessionHistoryFile::backupPath()), SessionRecord::encodeList(stored)) << "written once";
}

TEST_F(SessionHistoryServiceTest, ASaveKeepsTheNewest500Records)
{
    QList<SessionRecord> stored;
    // The names run from "0", the newest, to "500".
    for (int index = 0; index < 501; ++index)
        stored << finishedRecord(QString::number(index));
    writeHistory(stored);
    SessionHistoryService history;
    history.load();
    EXPECT_EQ(history.records().size(), 501) << "a longer file is read whole";

    history.recordSessionStart(startedSession(QStringLiteral("new")));
    history.waitForWrites();
    ASSERT_EQ(history.records().size(), 500);
    EXPECT_EQ(history.records().first().agentName, QStringLiteral("new"));
    // The new record makes 502, and the cut to 500 drops the two oldest, "499" and "500". The list
    // in memory is cut as well as the file.
    EXPECT_EQ(history.records().last().agentName, QStringLiteral("498"));
    EXPECT_EQ(contentOf(SessionHistoryFile::path()), SessionRecord::encodeList(history.records()));
}

TEST_F(SessionHistoryServiceTest, DeletingEverythingLeavesAnEmptyFileAndThePreviousListInTheBackup)
{
    SessionHistoryService history;
    history.recordSessionStart(startedSession(QStringLiteral("a")));
    history.waitForWrites();
    history.recordSessionStart(startedSession(QStringLiteral("b")));
    history.waitForWrites();
    const QByteArray before = *contentOf(SessionHistoryFile::path());

    history.deleteAllRecords();
    history.waitForWrites();
    EXPECT_TRUE(history.records().isEmpty());
    // An emptied history is still a readable file with an empty list. Without it, the next load
    // would bring the deleted records back from the backup.
    EXPECT_EQ(contentOf(SessionHistoryFile::path()), QByteArray("[\n]\n"));
    EXPECT_EQ(contentOf(SessionHistoryFile::backupPath()), before);
}

TEST_F(SessionHistoryServiceTest, FilteringKeepsTheOrderAndEveryConditionGiven)
{
    SessionHistoryService history;
    // Only a resumable session is finalised and so gets a resume id; the others stay open. The
    // returned id serves the case with excluded ids.
    auto start = [&history](const QString& name, const QString& folder, bool resumable) {
        AgentSession session = startedSession(name);
        session.workingDirectory = folder;
        history.recordSessionStart(session);
        history.waitForWrites();
        if (resumable)
            history.finalizeSession(session.id, 0, QStringLiteral("resume-") + name, std::nullopt, QDateTime::currentDateTime());
        return session.id;
    };
    const QUuid excluded = start(QStringLiteral("Writer"), QStringLiteral("/shop"), true);
    start(QStringLiteral("reviewer"), QStringLiteral("/shop"), false);
    start(QStringLiteral("code-writer"), QStringLiteral("/shop/"), true);
    start(QStringLiteral("writer"), QString(), true);
    // Newest first: writer (no folder), code-writer, reviewer, Writer.
    struct Case {
        const char* label;
        std::optional<QString> projectPath;
        std::optional<QString> agentName;
        bool resumableOnly;
        QSet<QUuid> excluding;
        QStringList expected;
    };
    // "/shop" does not match the stored "/shop/", so code-writer is missing from the folder case.
    // In the last case the folder leaves reviewer and Writer, reviewer has no resume id, and
    // Writer is excluded, so nothing remains.
    const Case cases[] = {
        {"no condition", std::nullopt, std::nullopt, false, {}, {"writer", "code-writer", "reviewer", "Writer"}},
        {"empty name filters nothing", std::nullopt, QString(), false, {}, {"writer", "code-writer", "reviewer", "Writer"}},
        {"name in any letter case", std::nullopt, QStringLiteral("WRIT"), false, {}, {"writer", "code-writer", "Writer"}},
        {"exactly that folder text", QStringLiteral("/shop"), std::nullopt, false, {}, {"reviewer", "Writer"}},
        {"resumable only", std::nullopt, std::nullopt, true, {}, {"writer", "code-writer", "Writer"}},
        {"excluded ids", QStringLiteral("/shop"), std::nullopt, true, {excluded}, {}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(namesOf(history.allRecords(item.projectPath, item.agentName, item.resumableOnly, item.excluding)),
                  item.expected)
            << item.label;
    }
}
