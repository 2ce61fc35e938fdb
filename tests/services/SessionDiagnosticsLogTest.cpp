/*
 * Checks the diagnostics log against a temporary home folder. Some tests send lines through log(),
 * wait with waitForPendingWrites() and then compare the bytes on disk: folder creation, line order
 * and the cut once the size limit is passed. Others call the static functions that build the
 * instance tag and the text for an exit status, which need no file.
 */
#include "AppPaths.h"
#include "SessionDiagnosticsLog.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the tests check
// size or content afterwards.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Numbered lines of exactly `width` bytes each (line feed included), `total` bytes in all.
QByteArray numberedLines(qint64 total, int width)
{
    // With a total of 250 and a width of 100, the loop adds two lines and 50 'x' without a line
    // feed fill the rest, so the size is met exactly.
    QByteArray bytes;
    for (int i = 0; bytes.size() + width <= total; ++i)
        bytes += QByteArray::number(i).rightJustified(width - 1, '.') + '\n';
    return bytes + QByteArray(int(total - bytes.size()), 'x');
}

}  // namespace

class SessionDiagnosticsLogTest : public TempHomeTest {
protected:
    QString path() const { return AppPaths::appSupportDirectory() + "/logs/session-diagnostics.log"; }
    // The length of the line that log() writes for `message` under the tag "t".
    static qint64 lineLength(const QString& message) { return QByteArray("[2026-03-01 14:05:09] [t] \n").size() + message.toUtf8().size(); }
};

TEST_F(SessionDiagnosticsLogTest, FirstLineCreatesTheFolderAndLinesKeepTheirOrder)
{
    SessionDiagnosticsLog log;
    EXPECT_EQ(log.filePath(), path());
    // This has to stand before the first log() call: constructing the log must not create the
    // folder yet.
    ASSERT_FALSE(QFileInfo::exists(AppPaths::appSupportDirectory() + "/logs"));
    for (int i = 0; i < 200; ++i)
        log.log(QStringLiteral("start via start(agent:memoryContext:memoryDbPath:provider:) session=%1 pid=%2").arg(i).arg(100 + i));
    log.waitForPendingWrites();

    const QList<QByteArray> lines = readBytes(path()).split('\n');
    // 200 lines that each end in a line feed split into 201 parts, the last one empty.
    ASSERT_EQ(lines.size(), 201);
    EXPECT_TRUE(lines.last().isEmpty());
    const QRegularExpression form(QStringLiteral(
        "^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] \\[(app|dev):%1\\] start via \\S+ session=(\\d+) pid=\\d+$")
                                      .arg(getpid()));
    for (int i = 0; i < 200; ++i) {
        const auto match = form.match(QString::fromUtf8(lines.at(i)));
        ASSERT_TRUE(match.hasMatch()) << lines.at(i).toStdString();
        EXPECT_EQ(match.captured(2).toInt(), i);
    }
}

TEST_F(SessionDiagnosticsLogTest, InstanceTagNamesTheBuildAndProcess)
{
    // Only a trailing ".dev" counts as a dev build; "dev" in the middle or as the start of a
    // longer word gives "app". 2147483648 is one more than a 32-bit int holds.
    const struct {
        const char* applicationId;
        qint64 processId;
        const char* tag;
    } cases[] = {
        {"app.brindlow.Brindlow", 4242, "app:4242"},
        {"app.brindlow.Brindlow.dev", 7, "dev:7"},
        {"org.example.Custom.dev", 2147483648, "dev:2147483648"},
        {"app.dev.Brindlow", 1, "app:1"},
        {"app.brindlow.Brindlow.develop", 1, "app:1"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SessionDiagnosticsLog::instanceTag(QLatin1String(testCase.applicationId), testCase.processId),
                  QLatin1String(testCase.tag))
            << testCase.applicationId;
    }
    // The build type comes from the build system, not from the code under test.
    const QString kind = BRINDLOW_TEST_DEBUG_BUILD ? QStringLiteral("dev") : QStringLiteral("app");
    EXPECT_EQ(SessionDiagnosticsLog::defaultInstanceTag(), kind + ":" + QString::number(getpid()));
}

TEST_F(SessionDiagnosticsLogTest, CutsPastTheLimitToTheNewestWholeLines)
{
    const QString file = home() + "/diag.log";
    SessionDiagnosticsLog log(file, "t");
    const QString message = "terminated (SPONTANEOUS) session=X pid=1 raw 0 = exit 0";

    // Reaching the limit exactly is not yet too large.
    const QByteArray atLimit = numberedLines(SessionDiagnosticsLog::maxFileSize - lineLength(message), 100);
    writeBytes(file, atLimit);
    log.log(message);
    log.waitForPendingWrites();
    const QByteArray full = readBytes(file);
    ASSERT_EQ(full.size(), SessionDiagnosticsLog::maxFileSize);
    EXPECT_TRUE(full.startsWith(atLimit));

    // One line more cuts it to at most 256 KiB that begin just after a line feed.
    log.log(message);
    log.waitForPendingWrites();
    const QByteArray cut = readBytes(file);
    EXPECT_LE(cut.size(), SessionDiagnosticsLog::trimmedSize);
    // Skipping the rest of a broken 100-byte line costs at most 99 bytes, which bounds the size
    // from below.
    EXPECT_GT(cut.size(), SessionDiagnosticsLog::trimmedSize - 100);
    EXPECT_TRUE(cut.endsWith(" [t] " + message.toUtf8() + "\n"));
    // The uncut content is rebuilt with the last line taken from the result, because its time
    // stamp cannot be predicted.
    const QByteArray whole = full + cut.right(int(lineLength(message)));
    ASSERT_TRUE(whole.endsWith(cut));
    EXPECT_EQ(whole.at(whole.size() - cut.size() - 1), '\n');
    // The first kept line is a whole filler line, not the tail of one.
    EXPECT_EQ(cut.indexOf('\n'), 99);
    EXPECT_TRUE(cut.startsWith("."));
}

TEST_F(SessionDiagnosticsLogTest, DescribesExitStatuses)
{
    // These are raw wait statuses: the exit code sits in the second byte, a signal number in the
    // low bits. 35072 is 137 * 256, so exit 137, and 137 - 128 names signal 9. 32768 gives exit
    // 128, which leaves no signal to name.
    const std::pair<std::optional<int>, QString> cases[] = {
        {std::nullopt, "nil"},
        {0, "raw 0 = exit 0"},
        {256, "raw 256 = exit 1"},
        {32768, "raw 32768 = exit 128"},
        {15, QStringLiteral("raw 15 = killed by signal 15 (%1)").arg(strsignal(15))},
        {35072, QStringLiteral("raw 35072 = exit 137 (128+9 \u2192 %1)").arg(strsignal(9))},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(SessionDiagnosticsLog::describeExitCode(status), text) << text.toStdString();
}
