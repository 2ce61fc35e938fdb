/*
 * Builds Claude and Codex transcript trees in a temporary home and checks how TranscriptLocator
 * gets from a project folder and a start time to a session id. The folder is encoded into names,
 * those that exist are searched, and among the transcripts not yet claimed the one closest to the
 * start wins if it lies inside the time window. Codex transcripts are looked up by day instead of
 * by project. The last test goes the other way, from a known id to the model named in its
 * transcript.
 */
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "TranscriptLocator.h"

#include <QDir>

namespace {
// The ids have the UUID form that a transcript's name must carry; names such as "notes" or
// "rollout-without-id" are passed over.
const QString kFirst = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString kSecond = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QString kThird = QStringLiteral("99999999-8888-4777-8666-555555555555");
}  // namespace

class TranscriptLocatorTest : public TempHomeTest {
protected:
    // The transcript is created at the moment of the call, so its time lies close to the "now"
    // that the tests search by. The default content is enough where only name and time count.
    QString claudeTranscript(const QString& folderName, const QString& id, const QByteArray& content = "{}\n")
    {
        return writeHomeFile(QStringLiteral(".claude/projects/") + folderName + QLatin1Char('/') + id
                                 + QStringLiteral(".jsonl"),
                             content);
    }
};

TEST_F(TranscriptLocatorTest, FolderNamesFollowTheClaudeToolAndTheOlderSlashForm)
{
    // Checked against the real tool: every UTF-16 unit but an ASCII letter or digit becomes "-".
    struct Case {
        QString directory;
        QString toolName;
        // The older form, in which only "/" becomes "-" while spaces, dots and underscores stay.
        // Left empty, it is not checked.
        QString slashName;
    };
    // In "café日本-Ab9" three characters of one UTF-16 unit each become "-" beside the one already
    // there, which makes four. The emoji takes two units and so gives "--". A slash at the end of
    // a path adds nothing.
    const Case cases[] = {
        {QStringLiteral("/Users/a/proj"), QStringLiteral("-Users-a-proj"), QStringLiteral("-Users-a-proj")},
        {QStringLiteral("/Users/a/proj/"), QStringLiteral("-Users-a-proj"), QStringLiteral("-Users-a-proj")},
        {QStringLiteral("/tmp/enc-check/my proj.v2_x/sub"), QStringLiteral("-tmp-enc-check-my-proj-v2-x-sub"),
         QStringLiteral("-tmp-enc-check-my proj.v2_x-sub")},
        {QStringLiteral("/tmp/enc-check/caf\u00e9\u65e5\u672c-Ab9"), QStringLiteral("-tmp-enc-check-caf----Ab9"),
         QStringLiteral("-tmp-enc-check-caf\u00e9\u65e5\u672c-Ab9")},
        {QStringLiteral("/tmp/enc-check/e") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("z"),
         QStringLiteral("-tmp-enc-check-e--z"), QString()},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(TranscriptLocator::claudeFolderName(testCase.directory), testCase.toolName);
        if (!testCase.slashName.isEmpty()) {
            EXPECT_EQ(TranscriptLocator::slashEncodedFolderName(testCase.directory), testCase.slashName);
        }
    }
    // Longer names are cut at 200 characters; the tool adds a suffix of its own there.
    const QString deep = QStringLiteral("/") + QString(120, QLatin1Char('x')) + QStringLiteral("/") + QString(120, QLatin1Char('y'));
    // The path has 1 + 120 + 1 + 120 = 242 characters, well over the cut.
    EXPECT_EQ(TranscriptLocator::claudeFolderName(deep).size(), 200);
}

TEST_F(TranscriptLocatorTest, ExistingFoldersOfBothFormsAreSearchedTheToolsFirst)
{
    // The space and the dot make the two encodings differ, so that two separate folders can exist
    // for one project.
    const QString project = home() + QStringLiteral("/my proj.v2");
    const QString projects = home() + QStringLiteral("/.claude/projects/");
    // Only folders that exist are returned: before any is made, the project gives an empty list,
    // just as an empty path does.
    EXPECT_TRUE(TranscriptLocator::claudeProjectFolders(project).isEmpty());
    EXPECT_TRUE(TranscriptLocator::claudeProjectFolders(QString()).isEmpty());

    QDir().mkpath(projects + TranscriptLocator::slashEncodedFolderName(project));
    EXPECT_EQ(TranscriptLocator::claudeProjectFolders(project),
              QStringList{projects + TranscriptLocator::slashEncodedFolderName(project)});
    QDir().mkpath(projects + TranscriptLocator::claudeFolderName(project));
    // The tool's form comes first although its folder was made later, so the order does not follow
    // creation. The slash at the end of the query makes no difference.
    EXPECT_EQ(TranscriptLocator::claudeProjectFolders(project + QLatin1Char('/')),
              (QStringList{projects + TranscriptLocator::claudeFolderName(project),
                           projects + TranscriptLocator::slashEncodedFolderName(project)}));

    // A cut name is found by its beginning, unless two folders share it.
    const QString deep = home() + QLatin1Char('/') + QString(150, QLatin1Char('x')) + QLatin1Char('/') + QString(100, QLatin1Char('y'));
    // The part below home() alone has 252 characters, so the name is cut whatever the length of
    // the home path.
    const QString cut = TranscriptLocator::claudeFolderName(deep);
    QDir().mkpath(projects + cut + QStringLiteral("-id353m"));
    EXPECT_EQ(TranscriptLocator::claudeProjectFolders(deep), QStringList{projects + cut + QStringLiteral("-id353m")});
    // Now two folders begin with the same 200 characters and nothing tells which belongs to the
    // project, so neither is returned.
    QDir().mkpath(projects + cut + QStringLiteral("-bk3gzl"));
    EXPECT_TRUE(TranscriptLocator::claudeProjectFolders(deep).isEmpty());
}

TEST_F(TranscriptLocatorTest, TheClosestCandidateInsideTheWindowWins)
{
    const QDateTime start = QDateTime::currentDateTime();
    // Offsets count from one fixed start, which makes the limits exact to the millisecond.
    auto at = [&](const QString& id, qint64 offsetMs) { return TranscriptLocator::Candidate{id, start.addMSecs(offsetMs)}; };
    struct Case {
        const char* name;
        QList<TranscriptLocator::Candidate> candidates;
        std::optional<QString> expected;
    };
    // Both ends of the window are included: -5000 ms counts and -5001 ms does not, 120000 ms
    // counts and 121000 ms does not. Distance is measured without its sign, so -2000 and 2000 tie
    // and the earlier entry in the list wins.
    const Case cases[] = {
        {"5 s before counts", {at(kFirst, -5000)}, kFirst},
        {"more than 5 s before does not", {at(kFirst, -5001)}, std::nullopt},
        {"120 s after counts", {at(kFirst, 120000)}, kFirst},
        {"121 s after does not", {at(kFirst, 121000)}, std::nullopt},
        {"3 s after beats 10 s after", {at(kFirst, 10000), at(kSecond, 3000)}, kSecond},
        {"ties keep their order", {at(kSecond, -2000), at(kFirst, 2000)}, kSecond},
        {"none", {}, std::nullopt},
    };
    // Only the reach after the start is passed in; the 5 s before it are the locator's own
    // allowance.
    for (const Case& testCase : cases)
        EXPECT_EQ(TranscriptLocator::closest(testCase.candidates, start, std::chrono::seconds(120)), testCase.expected) << testCase.name;
}

TEST_F(TranscriptLocatorTest, ClaudeTranscriptsAreFoundInEitherFolderSkippingClaimedAndForeignNames)
{
    const QString project = home() + QStringLiteral("/my proj.v2");
    claudeTranscript(TranscriptLocator::claudeFolderName(project), kFirst);
    claudeTranscript(TranscriptLocator::claudeFolderName(project), QStringLiteral("notes"));
    // Taken after the transcripts were written, so they lie slightly before this start and are
    // found through the 5 s allowance.
    const QDateTime now = QDateTime::currentDateTime();

    EXPECT_EQ(TranscriptLocator::findClaudeSessionId(project, now, std::chrono::seconds(120), {}), kFirst);
    // The last argument holds the ids already claimed. With the only valid one taken, "notes" does
    // not step in.
    EXPECT_EQ(TranscriptLocator::findClaudeSessionId(project, now, std::chrono::seconds(120), {kFirst}), std::nullopt);
    // Seen from a start 200 s earlier the transcript comes 200 s after it, beyond the 120 s.
    EXPECT_EQ(TranscriptLocator::findClaudeSessionId(project, now.addSecs(-200), std::chrono::seconds(120), {}), std::nullopt);

    claudeTranscript(TranscriptLocator::slashEncodedFolderName(project), kSecond);
    // With the first id claimed, the search goes on to the folder of the older form.
    EXPECT_EQ(TranscriptLocator::findClaudeSessionId(project, now, std::chrono::seconds(120), {kFirst}), kSecond);
}

TEST_F(TranscriptLocatorTest, CodexTranscriptsAreFoundInTheStartDayAndTheDayBefore)
{
    const QDateTime now = QDateTime::currentDateTime();
    // A session begun just before midnight is filed under the previous day. The transcript is
    // placed in that folder but written now, so only its folder is a day off.
    const QString dayBefore = now.addSecs(-86400).date().toString(QStringLiteral("yyyy/MM/dd"));
    // The id is taken from the end of the name, whatever stands between "rollout-" and it.
    writeHomeFile(QStringLiteral(".codex/sessions/") + dayBefore + QStringLiteral("/rollout-x-") + kFirst + QStringLiteral(".jsonl"), "{}\n");
    writeHomeFile(QStringLiteral(".codex/sessions/") + dayBefore + QStringLiteral("/rollout-without-id.jsonl"), "{}\n");
    EXPECT_EQ(TranscriptLocator::findCodexSessionId(now, std::chrono::seconds(120), {}), kFirst);
    EXPECT_EQ(TranscriptLocator::findCodexSessionId(now, std::chrono::seconds(120), {kFirst}), std::nullopt);

    // CODEX_HOME replaces ~/.codex entirely.
    const QString codexHome = home() + QStringLiteral("/codex-home");
    setEnvironment("CODEX_HOME", codexHome.toUtf8());
    EXPECT_EQ(TranscriptLocator::codexSessionsDirectory(), codexHome + QStringLiteral("/sessions"));
    // Nothing claims the first transcript any more, yet it is not found: the default folder is out
    // of use while the variable is set.
    EXPECT_EQ(TranscriptLocator::findCodexSessionId(now, std::chrono::seconds(120), {}), std::nullopt);
    writeHomeFile(QStringLiteral("codex-home/sessions/") + now.date().toString(QStringLiteral("yyyy/MM/dd"))
                      + QStringLiteral("/rollout-") + kThird + QStringLiteral(".jsonl"),
                  "{}\n");
    // Found in the folder of the start day itself, which completes the pair of days searched.
    EXPECT_EQ(TranscriptLocator::findCodexSessionId(now, std::chrono::seconds(120), {}), kThird);
}

TEST_F(TranscriptLocatorTest, TheLatestModelIsTheLastRealReplyInTheTranscriptsTail)
{
    const QString project = home() + QStringLiteral("/proj");
    // Read from the end, the last line is no JSON, "<synthetic>" names no real model and the
    // user's line only quotes the word "assistant". That leaves the sonnet reply, which is later
    // than the opus one.
    const QByteArray replies =
        "{\"type\":\"assistant\",\"message\":{\"model\":\"claude-opus-4-6\"}}\n"
        "{\"type\":\"assistant\",\"message\":{\"model\":\"claude-sonnet-4-6\"}}\n"
        "{\"type\":\"user\",\"message\":{\"content\":\"say \\\"assistant\\\"\"}}\n"
        "{\"type\":\"assistant\",\"message\":{\"model\":\"<synthetic>\"}}\n"
        "not json \"assistant\"\n";
    claudeTranscript(TranscriptLocator::claudeFolderName(project), kFirst, replies);
    EXPECT_EQ(TranscriptLocator::latestClaudeModel(kFirst, project), QStringLiteral("claude-sonnet-4-6"));
    // There is no transcript with this id yet; one is written further down.
    EXPECT_EQ(TranscriptLocator::latestClaudeModel(kSecond, project), std::nullopt);
    // Text that is not a session id gives no model either; as a path it would lead out of the
    // project's folder.
    EXPECT_EQ(TranscriptLocator::latestClaudeModel(QStringLiteral("../../.ssh/id"), project), std::nullopt);

    // Only the last MiB is read: a reply before it is not seen.
    const QByteArray early = "{\"type\":\"assistant\",\"message\":{\"model\":\"claude-haiku-4-5\"}}\n";
    // The filler of 1024 * 1024 bytes fills the last MiB by itself, which pushes the reply in
    // front of it out of reach. What is read begins inside the filler and ends with a user line.
    claudeTranscript(TranscriptLocator::claudeFolderName(project), kSecond,
                     early + QByteArray(1024 * 1024, 'x') + "\n{\"type\":\"user\"}\n");
    // No model is reported, rather than the file being searched further back.
    EXPECT_EQ(TranscriptLocator::latestClaudeModel(kSecond, project), std::nullopt);
}
