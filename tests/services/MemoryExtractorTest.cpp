/*
 * Runs memory extraction against a shell script in place of the command-line tool and judges it by
 * what is left behind: offsets, memory files, transcript rows in SQLite, log lines and the
 * script's own records. The fixture installs the script for both providers and writes one
 * transcript; a test then places the script's answers in a folder, extracts, and reads the traces.
 * Answers must be in place before the extraction starts, because the script reads them as it runs.
 * Settings and log are shared by the process, so setup removes the old log and teardown empties
 * the tool paths.
 */
#include "AgentMemoryService.h"
#include "CLIPathResolver.h"
#include "ManualRuntimeClock.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractionLog.h"
#include "MemoryExtractionQueue.h"
#include "MemoryExtractor.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

// Answers like the tool in print mode from files the test leaves in $STANDIN_OUT: `reply` on standard
// output, `stderr` on standard error, the exit status in `status`; with `hang` present it never ends.
// It keeps its arguments, the prompt it read, the prompt file's mode and its own process id.
const QByteArray kStandInTool = R"SH(#!/bin/sh
cat > "$STANDIN_OUT/prompt"
printf '%s\n' "$@" > "$STANDIN_OUT/arguments"
stat -c %a "$TMPDIR"/memory_extract_* > "$STANDIN_OUT/prompt-mode"
echo $$ > "$STANDIN_OUT/pid"
[ -f "$STANDIN_OUT/hang" ] && exec sleep 30
[ -f "$STANDIN_OUT/stderr" ] && cat "$STANDIN_OUT/stderr" >&2
[ -f "$STANDIN_OUT/reply" ] && cat "$STANDIN_OUT/reply"
exit "$(cat "$STANDIN_OUT/status" 2>/dev/null || echo 0)"
)SH";

// The text goes into the JSON as it is, so it must hold no quotes or backslashes. The line feed
// makes one call exactly one transcript line, the unit the stored offset counts.
QByteArray userLine(const QByteArray& text)
{
    return "{\"type\":\"user\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"" + text + "\"}]}}\n";
}

// The result field is a string that itself holds JSON, so inner quotes are escaped: {"a":1}
// becomes {\"a\":1}. Only quotes are handled, so the input must have no backslashes or line
// breaks.
QByteArray claudeReply(const QByteArray& memoriesJson)
{
    QByteArray escaped = memoriesJson;
    escaped.replace('"', "\\\"");
    return "{\"type\":\"result\",\"result\":\"" + escaped + "\"}";
}

const QByteArray kCreateReply = claudeReply(
    R"({"memories":[{"action":"create","name":"prefers_tabs","description":"Uses tabs","type":"user","content":"Indent with tabs."}]})");

bool processRuns(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    // A killed process that init has not reaped yet is a zombie: it runs no more.
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// A killed process may take a moment to die; one that outlives this bound was not killed.
bool processIsGone(const QString& pid)
{
    // 1000 attempts of 5 ms give a bound of about 5 seconds, far below the 30 seconds the hanging
    // script sleeps, so a process that merely finished by itself cannot pass as killed.
    for (int attempt = 0; attempt < 1000 && processRuns(pid); ++attempt)
        QThread::msleep(5);
    // An empty id would turn the path into /proc//stat, the system-wide file, which opens as well;
    // it is ruled out here and reported as not gone.
    return !pid.isEmpty() && !processRuns(pid);
}

}  // namespace

// The default run is agent dev of project proj with the transcript abc.jsonl; tests change single
// parts of it before they extract. The members are built with the fixture object, before SetUp, so
// home() must already be valid at construction.
class MemoryExtractorTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_agent.name = QStringLiteral("dev");
        m_agent.scope = AgentScope::Project;
        m_agent.filePath = writeHomeFile(QStringLiteral("proj/.claude/agents/dev.md"), "---\nname: dev\n---\n");
        QDir().mkpath(memoryFolder());
        m_out = makeHomeFolder(QStringLiteral("out"));
        setEnvironment("STANDIN_OUT", m_out.toUtf8());
        // The space and the apostrophe in the path make a run of the tool also a check of the
        // quoting in its shell command line.
        m_toolPath = writeHomeFile(QStringLiteral("my tools/it's/claude"), kStandInTool);
        QFile::setPermissions(m_toolPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, m_toolPath);
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, m_toolPath);
        // Two lines, of which the second holds no message: it counts towards the offset, which
        // becomes 2, but adds nothing to the conversation text.
        m_transcript = writeHomeFile(QStringLiteral("transcripts/abc.jsonl"), userLine("use tabs") + "\n{}\n");
        // Entries of an earlier test may still be waiting to be written; without this wait they
        // could land after the removal and be counted as this test's.
        MemoryExtractionLog::shared().waitForPendingWrites();
        QFile::remove(MemoryExtractionLog::shared().filePath());
    }
    void TearDown() override
    {
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, QString());
        TempHomeTest::TearDown();
    }

    QString memoryFolder() const { return home() + QStringLiteral("/proj/.claude/agent-memory/dev.memory"); }
    // Opening for writing truncates, so a later answer replaces the earlier one. Empty content
    // still creates the file, which is enough for hang, since the script only tests that it
    // exists.
    void answer(const QString& file, const QByteArray& content) const
    {
        QFile out(m_out + QLatin1Char('/') + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QByteArray standInRecord(const QString& file) const
    {
        QFile in(m_out + QLatin1Char('/') + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    QByteArray offsets() const
    {
        QFile file(memoryFolder() + QStringLiteral("/.extraction_offsets.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Cuts the first 22 characters off each line, so the tests compare only what follows them. No
    // log file gives an empty list.
    static QStringList logLines()
    {
        MemoryExtractionLog::shared().waitForPendingWrites();
        QFile log(MemoryExtractionLog::shared().filePath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.mid(22);
        return lines;
    }
    // Reads the table through its own SQLite connection, one string per row with the four columns
    // joined by a bar. If the table does not exist, the prepare leaves the statement null, the
    // loop is skipped and the list is empty.
    QStringList transcriptRows() const
    {
        const QString path = m_databases.databaseFilePath(MemoryDatabaseManager::databaseHash(home() + QStringLiteral("/proj")));
        sqlite3* connection = nullptr;
        QStringList rows;
        if (sqlite3_open(QFile::encodeName(path).constData(), &connection) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(connection, "SELECT id, session_id, agent_name, content FROM transcripts", -1, &statement, nullptr);
            while (statement && sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                for (int column = 0; column < 4; ++column)
                    columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
                rows << columns.join(QLatin1Char('|'));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(connection);
        return rows;
    }
    QStringList leftoverPromptFiles() const
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("memory_extract_*")}, QDir::Files | QDir::Hidden);
    }
    void extract(CLIProviderType provider = CLIProviderType::Claude)
    {
        m_extractor->extractFromTranscript(m_transcript, QStringLiteral("dev"), m_agent, provider, AgentModel::inherit());
    }

    // The order of these members matters: the memory service and the database manager are built
    // from the clock, and the extractor from those two and the resolver.
    ManualRuntimeClock m_clock {kNow};
    AgentMemoryService m_memoryService {m_clock};
    CLIPathResolver m_resolver;
    MemoryDatabaseManager m_databases {m_clock, home() + QStringLiteral("/databases")};
    // Long enough for a login shell on a busy machine; the hang test brings its own.
    std::shared_ptr<MemoryExtractor> m_extractor =
        std::make_shared<MemoryExtractor>(m_memoryService, m_resolver, m_databases, 10min);
    Agent m_agent;
    QString m_out;
    QString m_toolPath;
    QString m_transcript;
};

TEST_F(MemoryExtractorTest, ATranscriptsNewLinesBecomeMemoriesAndTheOffsetAdvances)
{
    answer(QStringLiteral("reply"), kCreateReply);
    extract();

    EXPECT_EQ(offsets(), QByteArray("{\"abc.jsonl\":2}"));
    EXPECT_TRUE(QFileInfo::exists(memoryFolder() + QStringLiteral("/prefers_tabs.md")));
    QFile index(memoryFolder() + QStringLiteral("/MEMORY.md"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_TRUE(index.readAll().contains("prefers_tabs.md"));
    EXPECT_EQ(transcriptRows(), QStringList {QStringLiteral("abc|abc|dev|[User] use tabs")});
    // The script prints one argument per line, so the blank line at the end is the empty value
    // after --tools.
    EXPECT_EQ(standInRecord(QStringLiteral("arguments")), QByteArray("-p\n--model\nsonnet\n--output-format\njson\n--tools\n\n"));
    EXPECT_TRUE(standInRecord(QStringLiteral("prompt")).endsWith("## Conversation log\n[User] use tabs"));
    // The script takes the mode during the run, because the file is gone afterwards: the owner
    // alone may read and write the prompt.
    EXPECT_EQ(standInRecord(QStringLiteral("prompt-mode")), QByteArray("600\n"));
    EXPECT_EQ(leftoverPromptFiles(), QStringList());

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[dev] Start: transcript abc.jsonl, provider claude, model inherit"));
    EXPECT_EQ(lines[1], QStringLiteral("Calling claude at %1 (model inherit, prompt %2 chars)")
                            .arg(m_toolPath)
                            .arg(QString::fromUtf8(standInRecord(QStringLiteral("prompt"))).size()));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Executing: cat \"") + QDir::tempPath() + QStringLiteral("/memory_extract_")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(".txt\" | \"") + m_toolPath
                                  + QStringLiteral("\" \"-p\" \"--model\" \"sonnet\" \"--output-format\" \"json\" \"--tools\" \"\"")));
    EXPECT_EQ(lines[3], QStringLiteral("claude exited 0, stdout %1 bytes").arg(kCreateReply.size()));
    EXPECT_EQ(lines[4], QStringLiteral("[dev] LLM returned 1 memory action(s)"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("[dev] Applied: {\"create\":")));
    EXPECT_EQ(lines[6], QStringLiteral("[dev] Done: index rebuilt"));
}

TEST_F(MemoryExtractorTest, ALaterRunSendsOnlyNewLinesAndUpdatesTheMemory)
{
    answer(QStringLiteral("reply"), kCreateReply);
    extract();
    extract();
    EXPECT_EQ(logLines().last(), QStringLiteral("[dev] Skipped: no new conversation content (offset 2, total 2 lines)"));

    QFile transcript(m_transcript);
    ASSERT_TRUE(transcript.open(QIODevice::Append));
    transcript.write(userLine("actually spaces"));
    transcript.close();
    answer(QStringLiteral("reply"),
           claudeReply(R"({"memories":[{"action":"update","existing_file":"prefers_tabs.md","content":"Indent with spaces."}]})"));
    extract();

    EXPECT_TRUE(standInRecord(QStringLiteral("prompt")).endsWith("## Conversation log\n[User] actually spaces"));
    EXPECT_EQ(offsets(), QByteArray("{\"abc.jsonl\":3}"));
    QFile memory(memoryFolder() + QStringLiteral("/prefers_tabs.md"));
    ASSERT_TRUE(memory.open(QIODevice::ReadOnly));
    EXPECT_TRUE(memory.readAll().contains("Indent with spaces."));
    // The row for abc was replaced: it holds the text of the last run alone, not the whole
    // conversation.
    EXPECT_EQ(transcriptRows(), QStringList {QStringLiteral("abc|abc|dev|[User] actually spaces")});
}

// The reply is one JSON object per line. The memories sit, as a JSON string, in the text of the
// completed agent message, and the thread.started line before it has to be passed over.
TEST_F(MemoryExtractorTest, CodexJsonLinesAreReadWithTheCodexCommandLine)
{
    answer(QStringLiteral("reply"),
           "{\"type\":\"thread.started\"}\n{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":"
           "\"{\\\"memories\\\":[{\\\"action\\\":\\\"create\\\",\\\"name\\\":\\\"n\\\",\\\"description\\\":\\\"d\\\","
           "\\\"type\\\":\\\"project\\\",\\\"content\\\":\\\"c\\\"}]}\"}}\n");
    extract(CLIProviderType::Codex);

    EXPECT_EQ(standInRecord(QStringLiteral("arguments")),
              QByteArray("exec\n--ephemeral\n--sandbox\nread-only\n--skip-git-repo-check\n--color\nnever\n--json\n-m\ngpt-5.4\n-\n"));
    EXPECT_TRUE(QFileInfo::exists(memoryFolder() + QStringLiteral("/n.md")));
    EXPECT_EQ(offsets(), QByteArray("{\"abc.jsonl\":2}"));
}

// A failure must leave no offsets file, so the same lines are sent again next time, yet must still
// remove the prompt file. One case fails in parsing despite exit status 0, the other by its exit
// status.
TEST_F(MemoryExtractorTest, AFailedRunLeavesTheOffsetAndSaysWhy)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QByteArray status;
        QString lastLines;
    };
    const Case cases[] = {
        {"garbage", "not json at all", "0",
         QStringLiteral("ERROR: Failed to parse extraction JSON: not json at all\n"
                        "ERROR: [dev] Extraction failed: Extraction result was not valid JSON: not json at all")},
        {"error exit", QByteArray(), "1",
         QStringLiteral("ERROR: claude exited 1: (no stderr)\n"
                        "ERROR: [dev] Extraction failed: CLI exited with code 1: (no stderr)")},
    };
    // The cases share one fixture and the log keeps growing, so each looks at the last three
    // lines: mid(size - 3, 2) gives the two errors, last() the warning.
    for (const Case& test : cases) {
        answer(QStringLiteral("reply"), test.reply);
        answer(QStringLiteral("status"), test.status);
        extract();
        const QStringList lines = logLines();
        ASSERT_GE(lines.size(), 3) << test.name;
        EXPECT_EQ(lines.mid(lines.size() - 3, 2).join(QLatin1Char('\n')), test.lastLines) << test.name;
        EXPECT_EQ(lines.last(), QStringLiteral("WARN: [dev] Offset not advanced ") + QChar(0x2014)
                                    + QStringLiteral(" content will be retried next time"))
            << test.name;
        EXPECT_EQ(offsets(), QByteArray("<missing>")) << test.name;
        EXPECT_EQ(leftoverPromptFiles(), QStringList()) << test.name;
    }
    // The conversation was stored although both runs failed, and the second run added no second
    // row for abc.
    EXPECT_EQ(transcriptRows(), QStringList {QStringLiteral("abc|abc|dev|[User] use tabs")});
}

TEST_F(MemoryExtractorTest, AHangingToolIsStoppedWithItsWholeProcessGroup)
{
    m_extractor = std::make_shared<MemoryExtractor>(m_memoryService, m_resolver, m_databases, 300ms);
    answer(QStringLiteral("hang"), QByteArray());
    extract();

    // The script records its process id and then uses exec, so the id stays valid for the sleep.
    // The tool runs inside a shell pipeline, so killing the shell alone could leave this process
    // running.
    EXPECT_TRUE(processIsGone(QString::fromUtf8(standInRecord(QStringLiteral("pid")).trimmed())));
    EXPECT_EQ(offsets(), QByteArray("<missing>"));
    EXPECT_EQ(leftoverPromptFiles(), QStringList());
    EXPECT_TRUE(logLines().contains(QStringLiteral("ERROR: claude did not finish within 0.3 s and was stopped")));
}

TEST_F(MemoryExtractorTest, ExtractionOffWithSyncOnStoresTheRowAndAdvancesWithoutATool)
{
    m_agent.memoryExtractionEnabled = false;
    extract();
    EXPECT_EQ(standInRecord(QStringLiteral("arguments")), QByteArray("<missing>"));
    EXPECT_EQ(offsets(), QByteArray("{\"abc.jsonl\":2}"));
    EXPECT_EQ(transcriptRows(), QStringList {QStringLiteral("abc|abc|dev|[User] use tabs")});
}

TEST_F(MemoryExtractorTest, ShortTerminalTextIsSkippedAfterCleaning)
{
    // Each escape sequence is 6 characters, so 450 + 25 * 6 = 600. The raw text passes the minimum
    // of 500 and the cleaned text does not, which shows that the length is measured after
    // cleaning.
    const QString text = QString(450, QLatin1Char('a')) + QStringLiteral("\x1B[1;3m").repeated(25);
    ASSERT_EQ(text.size(), 600);
    m_extractor->extractFromTerminalText(text, QStringLiteral("dev"), m_agent, CLIProviderType::Claude, AgentModel::sonnet());
    EXPECT_EQ(logLines(), (QStringList {QStringLiteral("[dev] Start: terminal text fallback (600 chars), provider claude, model sonnet"),
                                        QStringLiteral("[dev] Skipped: terminal text too short (450 < 500 chars)")}));
    EXPECT_EQ(standInRecord(QStringLiteral("arguments")), QByteArray("<missing>"));
}

TEST_F(MemoryExtractorTest, RemovingTheQueueStopsARunningToolAndWaitsForIt)
{
    answer(QStringLiteral("hang"), QByteArray());
    auto queue = std::make_unique<MemoryExtractionQueue>(m_extractor);
    QObject context;
    queue->run([this](MemoryExtraction& extraction) {
        extraction.extractFromTranscript(m_transcript, QStringLiteral("dev"), m_agent, CLIProviderType::Claude,
                                         AgentModel::sonnet());
    }, &context, [] {});
    // Waits for the tool to be running, which the stand-in tells by its process id.
    while (standInRecord(QStringLiteral("pid")) == "<missing>" || standInRecord(QStringLiteral("pid")).isEmpty())
        QThread::msleep(5);

    // The extractor's own limit is 10 minutes, so it is the removal of the queue that ends the
    // script this early. The run must be over when reset() returns, as the checks below read its
    // traces.
    queue.reset();

    EXPECT_TRUE(processIsGone(QString::fromUtf8(standInRecord(QStringLiteral("pid")).trimmed())));
    EXPECT_EQ(offsets(), QByteArray("<missing>"));
    EXPECT_EQ(leftoverPromptFiles(), QStringList());
}
