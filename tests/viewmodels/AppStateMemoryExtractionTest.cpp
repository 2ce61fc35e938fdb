#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "MemoryExtractionLog.h"
#include "MemoryExtractionQueue.h"
#include "SessionHistoryFile.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TranscriptLocator.h"
#include "StoreServices.h"
#include "MemoryState.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

const QString kResumeId = QStringLiteral("0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b");

// Records what it was asked to extract from.
class StandInExtraction : public MemoryExtraction {
public:
    // The agent itself is not noted, so a test sees which agent was meant from the name alone. An
    // entry reads like "transcript /path/x.jsonl dev claude/sonnet".
    void extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent&, CLIProviderType provider,
                               const AgentModel& model) override
    {
        // Held because extractions may run side by side, and two threads appending to the list at
        // once would corrupt it.
        std::lock_guard lock(mutex);
        calls << QStringLiteral("transcript %1 %2 %3/%4").arg(jsonlPath, agentName, toRaw(provider), model.rawValue());
    }
    void extractFromTerminalText(const QString& terminalText, const QString& agentName, const Agent&,
                                 CLIProviderType provider, const AgentModel& model) override
    {
        std::lock_guard lock(mutex);
        // The brackets make blank text visible: three spaces give "terminal [   ] dev codex/opus".
        // Passing the strings to one arg() call replaces the markers in a single pass, so a
        // percent sign in the terminal text is not taken for a marker.
        calls << QStringLiteral("terminal [%1] %2 %3/%4").arg(terminalText, agentName, toRaw(provider), model.rawValue());
    }

    void stop() override
    {
        std::lock_guard lock(mutex);
        // Stopping leaves an entry of its own, so a test can see whether it came and how often.
        calls << QStringLiteral("stop");
    }

    std::mutex mutex;
    // Entries in the order of arrival. Extractions running side by side may arrive either way
    // round, so the test with two sessions checks the count and not the order.
    QStringList calls;
};

}  // namespace

class AppStateMemoryExtractionTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The process's log keeps the file of the first test's home; each test reads it from empty.
        MemoryExtractionLog::shared().waitForPendingWrites();
        // Removed after the wait, not before it: a write still under way could otherwise put a
        // line of the previous test into the new file.
        QFile::remove(MemoryExtractionLog::shared().filePath());
        // No memory line here, and the tests expect extraction for this agent. The counterpart is
        // quiet.md, which says "memory: false".
        m_agentPath = writeHomeFile(QStringLiteral(".claude/agents/dev.md"), "---\nname: dev\ndescription: Builds\n---\nBuild.\n");
    }

    AppState& start()
    {
        AppState& state = startStore();
        state.services().memoryExtractionQueue().extraction = m_extraction;
        return state;
    }

    // A session of the agent that has ended with that resume identifier; its id.
    QUuid endSession(const std::optional<QString>& resumeId, const std::optional<QString>& terminalText,
                     const QString& agentPath = QString())
    {
        AgentSession session;
        session.id = QUuid::createUuid();
        session.agentName = QStringLiteral("dev");
        // The name stays "dev" even when another path is given. The tests with quiet.md and old.md
        // therefore depend on the agent being found by its file, not by its name.
        session.agentFilePath = agentPath.isEmpty() ? m_agentPath : agentPath;
        // The record has to exist before the session ends, since isMarked() looks for it and
        // answers false when there is none.
        m_state->sessionHistoryService().recordSessionStart(session);
        // The process has an identifier of its own and is registered under the session's. It
        // carries the resume identifier; without one, no transcript is looked up.
        auto* process = new AgentProcess(QUuid::createUuid());
        if (resumeId)
            process->setClaudeResumeId(*resumeId);
        m_state->services().processManager().registerProcess(session.id, process);
        // Reports the end directly, so no child program has to run and exit.
        m_state->services().processManager().onSessionTerminated(session.id, terminalText, std::nullopt);
        return session.id;
    }

    // Posted calls run on both sides of the wait. Those before it can still hand work to the
    // queue, and those after it can bring the results back to the store, without which a session
    // would not be marked yet.
    void finishExtractions()
    {
        runPostedCalls();
        m_state->services().memoryExtractionQueue().waitForDone();
        runPostedCalls();
    }

    QString writeTranscript(const QString& resumeId) const
    {
        return writeHomeFile(QStringLiteral(".claude/projects/") + TranscriptLocator::claudeFolderName(home()) +
                                 QLatin1Char('/') + resumeId + QStringLiteral(".jsonl"),
                             "{}\n");
    }

    // False covers three cases: no such record, a record with no value, and one that says false.
    bool isMarked(const QUuid& sessionId) const
    {
        for (const SessionRecord& record : m_state->sessionHistoryService().records()) {
            if (record.id == sessionId)
                return record.memoryExtracted.value_or(false);
        }
        return false;
    }

    // Waits for pending writes first, or the last lines could be missing. A log that was never
    // written gives an empty list, the same as one without lines.
    static QStringList logLines()
    {
        MemoryExtractionLog::shared().waitForPendingWrites();
        QFile log(MemoryExtractionLog::shared().filePath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // The stamp takes 22 characters: a bracket, 10 for the date, a space, 8 for the time, a
        // bracket and a space.
        QStringList lines;
        // The time stamp "[yyyy-MM-dd HH:mm:ss] " is left off.
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.mid(22);
        return lines;
    }

    // Shared with the queue, so the test can still read the entries whatever the queue does with
    // its own share.
    std::shared_ptr<StandInExtraction> m_extraction = std::make_shared<StandInExtraction>();
    QString m_agentPath;
};

TEST_F(AppStateMemoryExtractionTest, AnEndedSessionIsExtractedFromItsTranscript)
{
    start();
    const QString transcript = writeTranscript(kResumeId);
    const QUuid id = endSession(kResumeId, QStringLiteral("terminal"));
    // The session counts as being extracted as soon as it has ended, before any posted call has
    // run. The mark follows when the extraction is done.
    EXPECT_EQ(m_state->memory().extractingSessions(), QSet<QUuid> {id});
    EXPECT_FALSE(isMarked(id));

    finishExtractions();
    EXPECT_EQ(m_extraction->calls, QStringList {QStringLiteral("transcript %1 dev claude/sonnet").arg(transcript)});
    EXPECT_EQ(logLines(), QStringList {QStringLiteral("[dev] Session ended \u2014 extracting from JSONL %1.jsonl via claude/sonnet").arg(kResumeId)});
    EXPECT_TRUE(m_state->memory().extractingSessions().isEmpty());
    EXPECT_TRUE(isMarked(id));
    EXPECT_TRUE(QFileInfo(home() + QStringLiteral("/.claude/agent-memory/dev.memory")).isDir());
}

TEST_F(AppStateMemoryExtractionTest, WithoutATranscriptTheTerminalTextOrNothingIsUsed)
{
    // Set before the store starts. The provider changes the model as well: codex goes with opus
    // here, where the default was claude with sonnet.
    Settings::shared().setValue(SharedSettingKeys::memoryExtractionProvider, QStringLiteral("codex"));
    start();
    // The resume identifier is given but its transcript was never written. Three spaces still
    // count as terminal text and are passed on untrimmed.
    const QUuid missing = endSession(kResumeId, QStringLiteral("   "));
    finishExtractions();
    EXPECT_EQ(m_extraction->calls, QStringList {QStringLiteral("terminal [   ] dev codex/opus")});
    const QStringList lines = logLines();
    // One line comes from the failed lookup and one from the choice of the terminal text.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("WARN: Transcript not found: ") + home() + QStringLiteral("/.claude/projects/")));
    EXPECT_EQ(lines.at(1), QStringLiteral("WARN: [dev] Session ended \u2014 JSONL not found (resumeId: %1), falling back to "
                                          "terminal text via codex/opus").arg(kResumeId));
    EXPECT_TRUE(isMarked(missing));

    // The terminal text is present but empty, which is treated as no text, unlike the blanks
    // above.
    const QUuid nothing = endSession(std::nullopt, QString());
    finishExtractions();
    EXPECT_EQ(m_extraction->calls.size(), 1);
    EXPECT_EQ(logLines().size(), 3) << "no resume identifier: no transcript lookup";
    EXPECT_EQ(logLines().last(), QStringLiteral("ERROR: [dev] Session ended \u2014 no transcript and no terminal text, "
                                                "nothing to extract (resumeId: nil)"));
    // Marked although nothing could be extracted: the mark means the session has been dealt with,
    // so the next start does not take it up again.
    EXPECT_TRUE(isMarked(nothing));
}

TEST_F(AppStateMemoryExtractionTest, NoAgentOrMemoryOffLeavesTheSessionAlone)
{
    writeHomeFile(QStringLiteral(".claude/agents/quiet.md"), "---\nname: quiet\ndescription: Q\nmemory: false\n---\nQ.\n");
    start();
    const QUuid quiet = endSession(kResumeId, QStringLiteral("text"), home() + QStringLiteral("/.claude/agents/quiet.md"));
    // No old.md was written, so no agent has this path. The session ends like one whose agent file
    // was renamed while it ran.
    const QUuid renamed = endSession(kResumeId, QStringLiteral("text"), home() + QStringLiteral("/.claude/agents/old.md"));
    finishExtractions();
    EXPECT_TRUE(m_extraction->calls.isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(m_state->memory().extractingSessions().isEmpty());
    EXPECT_FALSE(isMarked(quiet));
    EXPECT_FALSE(isMarked(renamed));
}

TEST_F(AppStateMemoryExtractionTest, SessionsEndingTogetherAreExtractedSideBySide)
{
    start();
    const QUuid first = endSession(std::nullopt, QStringLiteral("one"));
    const QUuid second = endSession(std::nullopt, QStringLiteral("two"));
    // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(m_state->memory().extractingSessions(), (QSet<QUuid> {first, second}));
    finishExtractions();
    EXPECT_EQ(m_extraction->calls.size(), 2);
    EXPECT_TRUE(m_state->memory().extractingSessions().isEmpty());
    EXPECT_TRUE(isMarked(first) && isMarked(second));
}

TEST_F(AppStateMemoryExtractionTest, MissedExtractionsOfTheLastDayAreCaughtUpAtStart)
{
    // The fixture's clock, so that the ages below are exact to the second and the limit of one day
    // can be tested on both sides.
    const QDateTime now = m_clock.now();
    auto record = [this](const QDateTime& endedAt, std::optional<bool> extracted, std::optional<QString> resumeId) {
        SessionRecord result;
        result.id = QUuid::createUuid();
        result.agentName = QStringLiteral("dev");
        result.agentFilePath = m_agentPath;
        result.startedAt = endedAt.addSecs(-60);
        result.endedAt = endedAt;
        result.claudeResumeId = resumeId;
        result.memoryExtracted = extracted;
        return result;
    };
    const QString otherId = QStringLiteral("1f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b");
    // 86400 seconds is exactly 24 hours and already too old; one second less is still caught up.
    const SessionRecord tooOld = record(now.addSecs(-86400), std::nullopt, kResumeId);
    const SessionRecord justInside = record(now.addSecs(-86399), std::nullopt, kResumeId);
    // An explicit false counts as missed, just like a missing value.
    const SessionRecord withoutTranscript = record(now.addSecs(-10), false, otherId);
    const SessionRecord done = record(now.addSecs(-10), true, kResumeId);
    const SessionRecord noResume = record(now.addSecs(-10), std::nullopt, std::nullopt);
    SessionRecord goneAgent = record(now.addSecs(-10), std::nullopt, kResumeId);
    goneAgent.agentFilePath = home() + QStringLiteral("/.claude/agents/gone.md");
    // Saved before start(), because the store looks for missed extractions while it starts.
    SessionHistoryFile().save({tooOld, justInside, withoutTranscript, done, noResume, goneAgent});
    const QString transcript = writeTranscript(kResumeId);

    start();
    // Marked before anything is awaited: with its agent gone there is nothing to queue, and the
    // session is settled at once.
    EXPECT_TRUE(isMarked(goneAgent.id));
    finishExtractions();
    // Three other records share this resume identifier, but one is too old, one is done and one
    // has lost its agent, so the transcript is read once.
    EXPECT_EQ(m_extraction->calls, QStringList {QStringLiteral("transcript %1 dev claude/sonnet").arg(transcript)});
    EXPECT_TRUE(isMarked(justInside.id));
    EXPECT_TRUE(isMarked(withoutTranscript.id));
    EXPECT_FALSE(isMarked(tooOld.id));
    // Without a resume identifier there is no transcript to look for, and the record stays as it
    // was.
    EXPECT_FALSE(isMarked(noResume.id));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("[dev] Pending extraction at launch \u2014 JSONL %1.jsonl via claude/sonnet").arg(kResumeId)));
    EXPECT_TRUE(lines.contains(QStringLiteral("WARN: [dev] Pending extraction at launch \u2014 JSONL not found (resumeId: %1), skipping").arg(otherId)));
    EXPECT_TRUE(m_state->memory().extractingSessions().isEmpty());
}

TEST_F(AppStateMemoryExtractionTest, QuittingStopsTheRunningExtractionStartsNoneAndMarksNoneDone)
{
    writeTranscript(kResumeId);
    start();
    const QUuid before = endSession(kResumeId, QStringLiteral("terminal"));
    m_state->services().memoryExtractionQueue().close();
    EXPECT_EQ(m_extraction->calls, QStringList {QStringLiteral("stop")});
    // Ended after the queue was closed, so it is not even listed as being extracted.
    const QUuid during = endSession(kResumeId, QStringLiteral("terminal"));
    EXPECT_EQ(m_state->memory().extractingSessions(), QSet<QUuid> {before});
    finishExtractions();
    EXPECT_FALSE(isMarked(before)) << "an extraction cut short is no extraction";
    EXPECT_FALSE(isMarked(during));
    EXPECT_EQ(m_extraction->calls.count(QStringLiteral("stop")), 1);
    EXPECT_EQ(m_extraction->calls.size(), 2) << "only the one started before quitting ran";
}
