/*
 * Puts session prompts on top of a project's AGENTS.md and checks that the project's own bytes
 * survive. A write leaves a marker line and the prompt, followed by a separator and the project's
 * text where there is any; a record in the app support folder helps later writes and removals tell
 * the two apart. The tests play sequences of writes, hand edits, interrupted launches and removals
 * in a temporary home, then compare whole files byte for byte. File and record form a pair, so
 * several tests deliberately put one of them back to an older state.
 */
#include "AppPaths.h"
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "TemporaryAgentsMd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>

class TemporaryAgentsMdTest : public TempHomeTest {
protected:
    // The base goes first, as the project folder is built below home(). The folder starts without
    // an AGENTS.md.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = home() + QStringLiteral("/project");
        QDir().mkpath(m_folder);
    }

    QString path() const { return m_folder + QStringLiteral("/AGENTS.md"); }

    QByteArray contents(const QString& file) const
    {
        QFile reader(file);
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray("<missing>");
    }
    QByteArray contents() const { return contents(path()); }

    // Replaces the whole file and opens it without text translation, so CRLF stays CRLF. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void put(const QByteArray& bytes) const
    {
        QFile writer(path());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writer.write(bytes);
    }

    // block("Two.") is the marker line, then "Two." and a line break. Project text follows after
    // "\n---\n\n", which shows as an empty line, a "---" line and another empty line.
    static QByteArray block(const char* prompt) { return "<!-- brindlow-temporary -->\n" + QByteArray(prompt) + "\n"; }

    QString m_folder;
};

TEST_F(TemporaryAgentsMdTest, ANewFileHoldsTheMarkerAndThePrompt)
{
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Review code."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("Review code."));
    // An empty folder name is answered with an outcome of its own instead of a path built from
    // nothing.
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("x"), QString()), TemporaryAgentsMd::Outcome::NoWorkingDirectory);
}

TEST_F(TemporaryAgentsMdTest, TheProjectsOwnTextFollowsUnchangedAndSurvivesLaterSessions)
{
    // A byte-order mark, CRLF lines and "---" lines of the project's own file all stay as they were.
    const QByteArray own = "\xEF\xBB\xBF# Rules\r\n\r\n---\n\nUse tabs.\n---\n";
    put(own);
    // The memory block is joined to the prompt by the same separator that precedes the project's text.
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("First.\n\n---\n\nmemory"), m_folder),
              TemporaryAgentsMd::Outcome::Written);
    // The separator now occurs inside the prompt, before the project's text and again within that
    // text. Cutting at the first one would take "memory" for the project's, cutting at the last
    // would lose the rules above it.
    EXPECT_EQ(contents(), block("First.\n\n---\n\nmemory") + "\n---\n\n" + own);

    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Second."), m_folder), TemporaryAgentsMd::Outcome::Written);
    // The earlier prompt is gone with its "memory" part, and the separator stands once before the
    // project's text: repeated writes replace the block and do not stack up.
    EXPECT_EQ(contents(), block("Second.") + "\n---\n\n" + own);
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Third."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("Third.") + "\n---\n\n" + own);
}

TEST_F(TemporaryAgentsMdTest, AFileOfOursWithoutProjectTextIsReplacedWhole)
{
    // This prompt contains the exact bytes of the separator, yet no project text follows. Going by
    // the separator alone, "still the prompt" would be kept as the project's.
    TemporaryAgentsMd::write(QStringLiteral("One.\n---\n\nstill the prompt"), m_folder);
    TemporaryAgentsMd::write(QStringLiteral("Two."), m_folder);
    EXPECT_EQ(contents(), block("Two."));
}

TEST_F(TemporaryAgentsMdTest, AMarkedFileThatChangedSinceIsKeptBelowTheNewPrompt)
{
    TemporaryAgentsMd::write(QStringLiteral("One."), m_folder);
    // The added line makes the file differ from what the last write left, so its text can no
    // longer be taken as purely ours.
    put(contents() + "Added by hand.\n");
    TemporaryAgentsMd::write(QStringLiteral("Two."), m_folder);
    // Only the marker line is taken off. The old prompt "One." stays with the added line, since
    // keeping too much loses nothing.
    EXPECT_EQ(contents(), block("Two.") + "\n---\n\n" + "One.\nAdded by hand.\n");

    // A marked file written elsewhere (no record here) loses nothing either.
    const QString other = home() + QStringLiteral("/other");
    QDir().mkpath(other);
    QFile foreign(other + QStringLiteral("/AGENTS.md"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // This has the shape of a file with project text, but was not produced by a write here. The
    // result therefore keeps "Theirs." and its separator as well.
    foreign.write(block("Theirs.") + "\n---\n\nProject rules.\n");
    // Closing flushes the bytes, so that the write below reads the complete file.
    foreign.close();
    TemporaryAgentsMd::write(QStringLiteral("Mine."), other);
    EXPECT_EQ(contents(other + QStringLiteral("/AGENTS.md")),
              block("Mine.") + "\n---\n\n" + "Theirs.\n\n---\n\nProject rules.\n");
}

TEST_F(TemporaryAgentsMdTest, AFileThatIsNotUtf8IsNeverOverwritten)
{
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so the content cannot be read as text.
    const QByteArray binary = "Rules \xff\xfe\x00 end";
    put(binary);
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::LeftUnreadableFile);
    EXPECT_EQ(contents(), binary);
}

TEST_F(TemporaryAgentsMdTest, ALinkIsReplacedAndWhatItPointsToStaysUntouched)
{
    const QString target = m_folder + QStringLiteral("/CLAUDE.md");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Shared rules.\n");
    file.close();
    // The link holds the relative name, which is resolved from the folder the link is in.
    ASSERT_TRUE(QFile::link(QStringLiteral("CLAUDE.md"), path()));

    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::Written);
    // Writing through the link would have put the prompt into CLAUDE.md. The link gives way to a
    // regular file that starts from the text read through it.
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(contents(), block("Prompt.") + "\n---\n\nShared rules.\n");
    EXPECT_EQ(contents(target), QByteArray("Shared rules.\n"));
    // The two are AGENTS.md and CLAUDE.md. Hidden entries are listed as well, so a leftover whose
    // name begins with a dot would be counted.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no side file left behind";
}

namespace {

// The records of what was written, by file name, as they stand in the app support folder.
class RecordFolder {
public:
    // Only names the folder and does not create it; the first write of a test does that.
    RecordFolder() : m_folder(AppPaths::appSupportDirectory() + QStringLiteral("/temporary-agents-md")) {}

    QString path() const { return m_folder.path(); }

    // Together with restore() this turns the records back to an earlier moment. A file that cannot
    // be opened is left out of the map.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        for (const QFileInfo& entry : m_folder.entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(entry.filePath());
            if (file.open(QIODevice::ReadOnly))
                files[entry.fileName()] = file.readAll();
        }
        return files;
    }

    // Removes what is there before writing, so that records added since the snapshot disappear
    // too. An empty map therefore just empties the folder.
    void restore(const std::map<QString, QByteArray>& files) const
    {
        for (const QString& name : m_folder.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_folder.filePath(name));
        for (const auto& [name, bytes] : files) {
            QFile file(m_folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }

private:
    QDir m_folder;
};

}  // namespace

TEST_F(TemporaryAgentsMdTest, ALaunchCutShortAnywhereLeavesAPairTheNextLaunchReadsRight)
{
    // Says where the second of four launches is interrupted. The record is written before the
    // file, so a kill between them leaves a new record beside an old file.
    enum class CutShort {
        BeforeTheRecord,
        // The record describes the coming file, which never came.
        AfterTheRecordBeforeTheFile,
        // What a record written after the file leaves when the kill falls between the two, and what
        // restoring a record from a backup leaves.
        RecordOlderThanTheFile,
        Not,
    };
    const QByteArray own = "# Rules\r\n\r\n---\n\nUse tabs.\n";
    const struct {
        const char* name;
        std::optional<QByteArray> projectText;
        CutShort cutShort;
    } cases[] = {
        {"no project text, before the record", std::nullopt, CutShort::BeforeTheRecord},
        {"no project text, between record and file", std::nullopt, CutShort::AfterTheRecordBeforeTheFile},
        {"no project text, record older than the file", std::nullopt, CutShort::RecordOlderThanTheFile},
        {"no project text, completed", std::nullopt, CutShort::Not},
        {"project text, before the record", own, CutShort::BeforeTheRecord},
        {"project text, between record and file", own, CutShort::AfterTheRecordBeforeTheFile},
        {"project text, record older than the file", own, CutShort::RecordOlderThanTheFile},
        {"project text, completed", own, CutShort::Not},
    };
    const RecordFolder records;
    for (const auto& testCase : cases) {
        // Both halves of the pair are cleared, or a record of the previous case would describe
        // this one's file.
        QFile::remove(path());
        records.restore({});
        if (testCase.projectText)
            put(*testCase.projectText);
        // The memory block brings a "---" line of its own into the prompt.
        ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("First.\n\n---\n\nmemory"), m_folder),
                  TemporaryAgentsMd::Outcome::Written);
        // File and records as the first launch left them, the older state that the cases below put
        // back.
        const QByteArray fileBefore = contents();
        const auto recordsBefore = records.snapshot();
        // The interruption is staged by a complete second launch of which one half is then undone.
        // Before the record nothing has happened yet, so that case skips the launch and keeps the
        // first pair.
        if (testCase.cutShort != CutShort::BeforeTheRecord)
            TemporaryAgentsMd::write(QStringLiteral("Second.\n\n---\n\nmemory"), m_folder);
        // Leaves the record of "Second." beside the file of "First.".
        if (testCase.cutShort == CutShort::AfterTheRecordBeforeTheFile)
            put(fileBefore);
        // The reverse: the file of "Second." beside the record of "First.".
        if (testCase.cutShort == CutShort::RecordOlderThanTheFile)
            records.restore(recordsBefore);

        // Has to find the project's text in whichever pair it meets; a wrong cut would leave parts
        // of an old prompt in the file.
        TemporaryAgentsMd::write(QStringLiteral("Third."), m_folder);
        const QByteArray expected =
            testCase.projectText ? block("Third.") + "\n---\n\n" + *testCase.projectText : block("Third.");
        EXPECT_EQ(contents(), expected) << testCase.name;
        TemporaryAgentsMd::write(QStringLiteral("Fourth."), m_folder);
        // One more launch shows that the third left a consistent pair. The copy is needed because
        // replace() changes the array it is called on.
        EXPECT_EQ(contents(), QByteArray(expected).replace("Third.", "Fourth.")) << testCase.name << ", one launch on";
    }
}

TEST_F(TemporaryAgentsMdTest, WithoutARecordTheFileIsLeftAsItIs)
{
    const QByteArray own = "Project rules.\n";
    put(own);
    const QString recordFolder = RecordFolder().path();
    // Only the parent is created, so that a plain file can take the name of the folder itself and
    // no record can be stored below it.
    QDir().mkpath(QFileInfo(recordFolder).path());
    QFile blocker(recordFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the records' folder belongs";
    blocker.close();

    // The failure has to come before AGENTS.md is touched: a block without a record could not be
    // told reliably from the project's text later.
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::WriteFailed);
    EXPECT_EQ(contents(), own);
}

TEST_F(TemporaryAgentsMdTest, RemovalLeavesTheProjectsOwnTextByteForByteOrNoFile)
{
    const QByteArray own = "\xEF\xBB\xBF# Rules\r\n\r\n---\n\nUse tabs.\n---\n";
    const struct {
        const char* name;
        std::optional<QByteArray> before;
        // What happens to the file while the session runs.
        std::function<void(const QString&)> meanwhile;
        // No value means that no file may be left, while an empty array means an empty file has to
        // remain.
        std::optional<QByteArray> after;
    } cases[] = {
        {"no file of the project's", std::nullopt, {}, std::nullopt},
        {"the project's own file", own, {}, own},
        {"an empty file of the project's", QByteArray(), {}, QByteArray()},
        {"lines added below by hand", own,
         [](const QString& file) {
             // The line lands at the end, below the project's text, and so counts as part of it
             // after the removal.
             QFile appended(file);
             ASSERT_TRUE(appended.open(QIODevice::Append));
             appended.write("added\n");
         },
         own + "added\n"},
        {"our block edited by hand", own,
         [&](const QString& file) {
             // The prompt no longer matches what was written, yet the block is still removed and
             // the project's text comes back alone.
             QFile rewritten(file);
             ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
             rewritten.write(block("Edited.") + "\n---\n\n" + own);
         },
         own},
        {"a file no longer ours", own,
         [](const QString& file) {
             // Without the marker there is no block to take out, so the removal leaves these bytes
             // alone.
             QFile rewritten(file);
             ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
             rewritten.write("mine now\n");
         },
         QByteArray("mine now\n")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QFile::remove(path());
        if (testCase.before)
            put(*testCase.before);
        ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::Written);
        // After two writes the removal must lead back to the text before the first, not to the
        // file as it stood before the second.
        ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("Second prompt."), m_folder), TemporaryAgentsMd::Outcome::Written);
        // An empty function counts as false, which lets cases without a change pass {}.
        if (testCase.meanwhile)
            testCase.meanwhile(path());
        TemporaryAgentsMd::remove(m_folder);
        EXPECT_EQ(contents(), testCase.after.value_or("<missing>"));
        EXPECT_TRUE(QDir(AppPaths::appSupportDirectory() + QStringLiteral("/temporary-agents-md")).isEmpty())
            << "the record goes with the block";
    }
}

TEST_F(TemporaryAgentsMdTest, BlocksLeftByAnEarlierRunAreTakenOutAtTheNextStart)
{
    put("own\n");
    ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::Written);
    const QString other = makeHomeFolder(QStringLiteral("other"));
    ASSERT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), other), TemporaryAgentsMd::Outcome::Written);
    // Serves as the approximate time of both records, which were written moments ago; the 60 s on
    // either side leave room for the difference.
    const QDateTime written = QFileInfo(path()).lastModified();

    // Records written since the start are those of this run's sessions.
    TemporaryAgentsMd::removeLeftovers(written.addSecs(-60));
    EXPECT_EQ(contents(), block("Prompt.") + "\n---\n\nown\n");

    // Now the records are older than the given time. The project gets its own text back, and the
    // other folder, which had no file before, loses the one written there.
    TemporaryAgentsMd::removeLeftovers(written.addSecs(60));
    EXPECT_EQ(contents(), QByteArray("own\n"));
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/AGENTS.md")));
}
