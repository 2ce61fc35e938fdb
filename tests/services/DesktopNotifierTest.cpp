#include "DesktopNotifier.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

namespace {

// What the stand-in programs recorded: each program name and argument ended by a NUL byte.
QStringList recordedCalls(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList calls;
    for (const QByteArray& part : file.readAll().split('\0'))
        calls << QString::fromUtf8(part);
    // Each entry ends in a NUL, so the split leaves one empty piece behind: "a\0b\0" gives "a",
    // "b" and "". An empty file also gives one piece, so there is something to remove.
    calls.removeLast();
    return calls;
}

void waitForExit(QProcess* started)
{
    const QPointer<QProcess> process(started);
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->waitForFinished());
    EXPECT_EQ(process->exitCode(), 0);
}

}  // namespace

class DesktopNotifierTest : public TempHomeTest {
protected:
    QString callsFile() const { return home() + QStringLiteral("/calls"); }
    void SetUp() override
    {
        TempHomeTest::SetUp();
        setEnvironment("BRINDLOW_TEST_CALLS", callsFile().toUtf8());
    }
};

TEST_F(DesktopNotifierTest, NotificationsAndSoundsRunTheDesktopProgramsWithTheirTextsAsArguments)
{
    // Quotes, a variable, backquotes and a semicolon would change if a shell read them; the
    // message must arrive as one unchanged argument.
    const QString message = QStringLiteral("it's \"done\" $HOME `id`; テスト");
    waitForExit(DesktopNotifier::notify(DesktopNotifier::notificationTitle, message));
    EXPECT_EQ(recordedCalls(callsFile()), (QStringList{QStringLiteral("notify-send"), QStringLiteral("Claude Code"), message}));

    // Drops the notification's record, so the next comparison sees the sound's call alone.
    QFile::remove(callsFile());
    waitForExit(DesktopNotifier::playSound(QStringLiteral("complete")));
    EXPECT_EQ(recordedCalls(callsFile()),
              (QStringList{QStringLiteral("canberra-gtk-play"), QStringLiteral("-i"), QStringLiteral("complete")}));

    EXPECT_EQ(DesktopNotifier::playSound(QString()), nullptr) << "no sound chosen: nothing to play";
}

TEST_F(DesktopNotifierTest, WithoutTheProgramsNothingStartsAndNothingFails)
{
    const QString empty = makeHomeFolder(QStringLiteral("empty bin"));
    // With PATH naming just an empty folder, neither program can be found.
    setEnvironment("PATH", empty.toUtf8());
    EXPECT_EQ(DesktopNotifier::notify(DesktopNotifier::notificationTitle, QStringLiteral("Done")), nullptr);
    EXPECT_EQ(DesktopNotifier::playSound(QStringLiteral("complete")), nullptr);
    EXPECT_FALSE(QFile::exists(callsFile()));
}
