#include "AppPaths.h"
#include "CLIPathResolver.h"
#include "CloudTriggerService.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The trigger list is JSON inside a JSON string, with a few words of prose in front, so both
// reading steps are needed. The second trigger has an empty ccr and no next_run_at, which must not
// make it unreadable.
const QByteArray kTwoTriggers =
    R"({"type":"result","subtype":"success","result":"Here they are: {\"data\": [{\"id\": \"trig_a\", \"name\": \"Morning digest\", \"cron_expression\": \"0 9 * * 1-5\", \"enabled\": true, \"job_config\": {\"ccr\": {\"environment_id\": \"default\", \"session_context\": {\"model\": \"claude-sonnet-4-6\"}, \"events\": [{\"data\": {\"message\": {\"content\": \"Summarise\", \"role\": \"user\"}}}]}}, \"next_run_at\": \"2025-06-02T09:00:00.000Z\"}, {\"id\": \"trig_b\", \"name\": \"Weekly\", \"cron_expression\": \"0 9 * * 1\", \"enabled\": false, \"job_config\": {\"ccr\": {}}}]}"})";

bool processRuns(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    // The state letter follows the program name in parentheses. Z marks a zombie, which has ended
    // and only waits to be collected, so it does not count as running.
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// A killed process may take a moment to die; one that outlives this bound was not killed.
bool processIsGone(const QString& pid)
{
    // At most 1000 waits of 5 ms, about five seconds.
    for (int attempt = 0; attempt < 1000 && processRuns(pid); ++attempt)
        QThread::msleep(5);
    // An empty pid proves nothing about a process: its path would come out as /proc//stat, the
    // statistics of the whole system.
    return !pid.isEmpty() && !processRuns(pid);
}

}  // namespace

class CloudTriggerServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = makeHomeFolder(QStringLiteral("stand-in"));
        // Has to follow the base SetUp, which comes before the folder can be made, and precede the
        // first run, because the tool learns the folder through its environment.
        setEnvironment("STANDIN_CLOUD_TRIGGERS", m_folder.toUtf8());
    }

    void answer(const QString& file, const QByteArray& content) const
    {
        QFile out(m_folder + QLatin1Char('/') + file);
        // A failed assertion leaves this helper but not the test that called it, so the test goes
        // on without its reply file.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QByteArray standIn(const QString& file) const
    {
        QFile in(m_folder + QLatin1Char('/') + file);
        // The marker tells a file that was not written from one that is empty. The waiting loops
        // below depend on it to see when the pid appears.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Lists by name pattern in the private temporary folder, so an empty list means that no run
    // left its file behind.
    static QStringList instructionFiles()
    {
        return QDir(AppPaths::privateTemporaryDirectory()).entryList({QStringLiteral("cloud_trigger_*")}, QDir::Files);
    }
    // Waits for the outcome the service hands to the event loop.
    template <typename T>
    static CloudTriggerService::Outcome<T> await(const std::function<void(QObject*, CloudTriggerService::Done<T>)>& call)
    {
        QObject context;
        std::optional<CloudTriggerService::Outcome<T>> outcome;
        // The callback runs inside processEvents below, on this same thread, so the plain local
        // variable needs no lock.
        call(&context, [&outcome](const CloudTriggerService::Outcome<T>& result) { outcome = result; });
        // 6000 turns of 5 ms give at least 30 seconds before the wait is given up.
        for (int turn = 0; turn < 6000 && !outcome; ++turn) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_TRUE(outcome.has_value()) << "no outcome arrived";
        // Without an outcome the caller gets a failed one, so the test goes on to its own checks
        // instead of reading an empty optional.
        return outcome.value_or(CloudTriggerError {});
    }
    template <typename T>
    static QString failure(const CloudTriggerService::Outcome<T>& outcome)
    {
        // Success gives a marker text that equals none of the expected messages, so an unexpected
        // success is reported as a mismatch.
        return !outcome.ok() ? outcome.reason().message : QStringLiteral("<success>");
    }
    CloudTriggerService::Outcome<QList<CloudTrigger>> list(CloudTriggerService& service)
    {
        return await<QList<CloudTrigger>>([&service](QObject* context, auto done) { service.listTriggers(context, done); });
    }

    QString m_folder;
    CLIPathResolver m_resolver;
};

TEST_F(CloudTriggerServiceTest, ListingPipesTheInstructionIntoClaudeAndReadsTheTriggers)
{
    answer(QStringLiteral("list.json"), kTwoTriggers);
    CloudTriggerService service(m_resolver);
    const auto outcome = list(service);
    ASSERT_TRUE(outcome.ok()) << failure(outcome).toStdString();
    const QList<CloudTrigger>& triggers = outcome.value();
    ASSERT_EQ(triggers.size(), 2);
    EXPECT_EQ(triggers.at(0).name, QStringLiteral("Morning digest"));
    EXPECT_EQ(triggers.at(1).id, QStringLiteral("trig_b"));
    // Arguments are recorded one per line. The blank line after --setting-sources is an argument
    // of its own, the empty string, and must not get lost in the shell.
    EXPECT_EQ(standIn(QStringLiteral("arguments")),
              QByteArray("-p\n--tools\nRemoteTrigger\n--output-format\njson\n--setting-sources\n\n--model\nhaiku\n"));
    // The instruction comes in through standard input and does not appear among the arguments
    // above.
    EXPECT_EQ(standIn(QStringLiteral("instructions")),
              QByteArray("Call RemoteTrigger with action \"list\". Output ONLY the raw JSON result from the tool, no "
                         "markdown, no extra text.\n--\n"));
    EXPECT_EQ(instructionFiles(), QStringList());
}

TEST_F(CloudTriggerServiceTest, FailuresOfTheToolAndOfItsAnswersAreReportedAndLeaveNoInstructionFile)
{
    CloudTriggerService service(m_resolver);
    // The tool's own last lines follow the failure, and a known failure says what to do next.
    const struct {
        const char* reply;
        const char* errors;
        // A null status stands for exit code 0. Such a run can still fail, because its output has
        // to be readable too.
        const char* status;
        const char* message;
    } listCases[] = {
        {"", "", "1", "claude -p exited with code 1"},
        {"not json at all", "", nullptr, "Failed to parse claude -p output\nnot json at all"},
        {"", "", nullptr, "Failed to parse claude -p output"},
        {"", "one\n\ntwo\nthree\nfour\n", "2", "claude -p exited with code 2\ntwo\nthree\nfour"},
        {R"({"type":"result","is_error":true,"result":"Invalid API key \u00b7 Please run /login"})", "", "1",
         "claude -p exited with code 1\nInvalid API key \u00b7 Please run /login\n"
         "Sign in to Claude Code: run claude in a terminal and use /login, then try again."},
        {R"({"result":"I could not reach the service."})", "", nullptr, "Failed to parse trigger list"},
        {R"({"result":"[]"})", "", nullptr, "Failed to parse trigger list"},
    };
    // The cases share one service and one folder, so the reply, the errors and the status are all
    // rewritten each time; a file left from the case before would change the result. For status 2
    // with four error lines, the message names the code and keeps "two", "three" and "four".
    for (const auto& test : listCases) {
        answer(QStringLiteral("list.json"), test.reply);
        answer(QStringLiteral("list.stderr"), test.errors);
        answer(QStringLiteral("list.status"), test.status ? test.status : "0");
        EXPECT_EQ(failure(list(service)), QString::fromUtf8(test.message)) << test.reply;
    }

    // Creating has to give back the new trigger, so a friendly sentence without JSON is a failure
    // here, while the same kind of reply to an update is not.
    answer(QStringLiteral("create.json"), R"({"result":"Created it!"})");
    const CloudTriggerCreateRequest request = CloudTriggerCreateRequest::build(
        QStringLiteral("n"), QStringLiteral("0 9 * * *"), true, QStringLiteral("p"), QStringLiteral("sonnet"),
        QStringLiteral("default"));
    const auto created = await<CloudTrigger>(
        [&](QObject* context, auto done) { service.createTrigger(request, context, done); });
    EXPECT_EQ(failure(created), QStringLiteral("Failed to parse created trigger response"));

    answer(QStringLiteral("update.json"), R"({"result":"Done, nothing to show."})");
    CloudTrigger trigger;
    trigger.id = QStringLiteral("trig_a");
    // The outcome has three forms: an error, a trigger, or success with nothing to show, which is
    // why the value is an optional inside the outcome.
    const auto updated = await<std::optional<CloudTrigger>>(
        [&](QObject* context, auto done) { service.updateTrigger(trigger, context, done); });
    ASSERT_TRUE(updated.ok()) << "an update without a trigger succeeds";
    EXPECT_EQ(updated.value(), std::nullopt);

    trigger.name = QStringLiteral("two\nlines");
    const auto refused = await<std::optional<CloudTrigger>>(
        [&](QObject* context, auto done) { service.updateTrigger(trigger, context, done); });
    EXPECT_EQ(failure(refused), QStringLiteral("The name must be a single line: remove its line breaks and try again."));
    // The record still holds the earlier instructions, so the check is that the new name is
    // absent, not that the file is.
    EXPECT_FALSE(standIn(QStringLiteral("instructions")).contains("two")) << "a refused instruction is never sent";
    EXPECT_EQ(instructionFiles(), QStringList());
}

TEST_F(CloudTriggerServiceTest, ARunPastTheTimeLimitIsStoppedWithItsProcessGroupAndItsFileRemoved)
{
    answer(QStringLiteral("hang"), QByteArray());
    // Long enough for a login shell on a busy machine to start the stand-in before the limit stops it.
    CloudTriggerService service(m_resolver, 3s);
    QObject context;
    std::optional<QString> message;
    // Reads the reason without asking for success first, which holds because a hanging run can
    // only end in a failure.
    service.runTrigger(QStringLiteral("trig_a"), &context, [&message](const auto& outcome) {
        message = outcome.reason().message;
    });
    // The instruction file exists while the tool runs, readable by this user only.
    // The answer arrives through the event loop: a run that ends before the stand-in has written its
    // pid (a slow login shell under load) must still end this wait.
    while (standIn(QStringLiteral("pid")) == "<missing>" && !message) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Taken before more events are handled, while the run should still be going. The later list is
    // compared with it, so the file is shown to have existed and then gone.
    const QStringList whileRunning = instructionFiles();
    for (int turn = 0; turn < 6000 && !message; ++turn) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }

    ASSERT_EQ(whileRunning.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cloud_trigger_[0-9A-F]{8}\\.txt$")).match(whileRunning.first()).hasMatch())
        << whileRunning.first().toStdString();
    // Code 15 is the number of SIGTERM, the signal that ended the tool. The second line names the
    // limit given to the constructor, 3 s.
    EXPECT_EQ(message, QStringLiteral("claude -p exited with code 15\nclaude did not answer within 3 s and was "
                                      "stopped. Check the network connection, then try again."));
    // The pid is trimmed because a trailing line break would become part of the /proc path, and a
    // path that does not exist looks like a process that is gone.
    EXPECT_TRUE(processIsGone(QString::fromUtf8(standIn(QStringLiteral("pid")).trimmed())));
    EXPECT_EQ(instructionFiles(), QStringList());
}

TEST_F(CloudTriggerServiceTest, TheInstructionFileIsPrivate)
{
    // The stand-in's own instruction file can be looked at while it hangs.
    answer(QStringLiteral("hang"), QByteArray());
    // Held by pointer so that the test can destroy the service in the middle of a run.
    auto service = std::make_unique<CloudTriggerService>(m_resolver);
    QObject context;
    bool answered = false;
    service->listTriggers(&context, [&answered](const auto&) { answered = true; });
    // This thread only sleeps here and handles no events, so the tool has to start without help
    // from the event loop.
    while (standIn(QStringLiteral("pid")) == "<missing>")
        QThread::msleep(5);
    const QStringList files = instructionFiles();
    ASSERT_EQ(files.size(), 1);
    // Masks out the owner's bits and requires that none of the read and write bits for group and
    // others is left.
    EXPECT_EQ(QFileInfo(QDir(AppPaths::privateTemporaryDirectory()).filePath(files.first())).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Destroying the service (as the app quits) stops the run and waits for it; nobody hears of it.
    service.reset();
    // An outcome that was already queued would be delivered now, so this turn has to come before
    // the check that nobody was told.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(processIsGone(QString::fromUtf8(standIn(QStringLiteral("pid")).trimmed())));
    EXPECT_EQ(instructionFiles(), QStringList());
}

TEST_F(CloudTriggerServiceTest, WithoutAClaudeToolNothingRuns)
{
    setEnvironment("PATH", "/usr/bin:/bin");
    LoginShellPath noLoginShell([] { return LoginShellPath::Answer(); });
    CLIPathResolver resolver(noLoginShell);
    CloudTriggerService service(resolver);
    EXPECT_EQ(failure(list(service)), QStringLiteral("Claude CLI not found. Install Claude Code first."));
    // No instruction was recorded, so the error comes from looking up the tool and not from a run
    // that failed.
    EXPECT_EQ(standIn(QStringLiteral("instructions")), QByteArray("<missing>"));
}

TEST_F(CloudTriggerServiceTest, TheCommandLineQuotesBothPathsForTheShell)
{
    // A single quote cannot be escaped inside single quotes, so it's becomes 'it'\''s': the quotes
    // end, an escaped quote follows, and they open again. The '' after --setting-sources is how
    // the empty argument survives the shell.
    EXPECT_EQ(CloudTriggerService::commandLine(QStringLiteral("/home/a b/it's/claude"), QStringLiteral("/run/x y.txt")),
              QStringLiteral("cat '/run/x y.txt' | '/home/a b/it'\\''s/claude' -p --tools RemoteTrigger --output-format "
                             "json --setting-sources '' --model haiku"));
}
