/*
 * Checks two separate answers about the claude tool: the status worked out for a path stored in
 * the settings, and the detector's search for the path to use. The status follows from its three
 * arguments and the files on disk, so a table covers it. The detector keeps state between runs,
 * and its test builds on that: one object is asked again after the settings, the PATH and the
 * login shell's answer change.
 */
#include "SharedSettingKeys.h"
#include "ClaudePathDetector.h"
#include "CLIPathResolver.h"
#include "ClaudePathStatus.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

class ClaudePathTest : public TempHomeTest {
protected:
    // Creates a script below the temporary home and returns its full path. The permission digits
    // stand for owner, current user, group and others, so 0x7755 lets all of them execute the file
    // and 0x6644 none.
    QString makeFile(const QString& relativePath, bool executable) const
    {
        const QString path = writeHomeFile(relativePath, "#!/bin/sh\n");
        QFile::setPermissions(path, executable ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x6644));
        return path;
    }
};

TEST_F(ClaudePathTest, TheStatusTestsTheStoredPathExactlyAsWrittenAndOnlyExecutableFilesPass)
{
    const QString tool = makeFile(QStringLiteral("bin/claude"), true);
    const QString plain = makeFile(QStringLiteral("bin/notes"), false);
    const QString folder = makeHomeFolder(QStringLiteral("bin/folder"));
    // The folder gets the execute bits too, so a test of the permission alone would let it pass.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    const std::optional<QString> found = QStringLiteral("/opt/claude");

    // A stored path decides alone: the tool is valid even while the lookup runs, and a bad path is
    // not replaced by the detected one. With nothing stored, the lookup decides: a result gives
    // AutoDetected, an ended lookup without one NotFound, a running one Detecting.
    const struct {
        QString stored;
        bool lookupFinished;
        std::optional<QString> detected;
        ClaudePathStatus status;
    } cases[] = {
        {tool, true, found, ClaudePathStatus::ValidExecutable},
        {tool, false, std::nullopt, ClaudePathStatus::ValidExecutable},
        {plain, true, found, ClaudePathStatus::NotExecutable},
        {folder, true, found, ClaudePathStatus::NotExecutable},
        {home() + QStringLiteral("/bin/missing"), true, found, ClaudePathStatus::NotExecutable},
        {QStringLiteral("~/bin/claude"), true, found, ClaudePathStatus::NotExecutable},
        {tool + QLatin1Char(' '), true, found, ClaudePathStatus::NotExecutable},
        {QStringLiteral("bin/claude"), true, found, ClaudePathStatus::NotExecutable},
        {QString(), true, found, ClaudePathStatus::AutoDetected},
        {QString(), true, std::nullopt, ClaudePathStatus::NotFound},
        {QString(), false, std::nullopt, ClaudePathStatus::Detecting},
    };
    // A relative path never counts, even where it would name the tool from the current folder.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(home());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(claudePathStatus(c.stored, c.lookupFinished, c.detected), c.status);
    }
    // Restored because the current folder belongs to the whole process and would carry over into
    // later tests.
    QDir::setCurrent(previousFolder);
}

TEST_F(ClaudePathTest, DetectionAnswersAtOnceFromTheUsualPlacesAndAsksTheLoginShellOnAWorker)
{
    // The stand-in tool is first on the PATH: found without a child process.
    ClaudePathDetector detector;
    bool askedShell = false;
    detector.setLoginShellLookup([&askedShell] {
        askedShell = true;
        return std::optional<QString>();
    });
    QSignalSpy finished(&detector, &ClaudePathDetector::finished);
    detector.detect();
    EXPECT_TRUE(detector.isFinished());
    EXPECT_EQ(detector.detectedPath(), fixturesBinDirectory() + QStringLiteral("/claude"));
    // The signal came from inside detect(), since no event loop has run in between.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(askedShell);

    // A path set in the settings is what a launch would use, so detection reports it.
    const QString chosen = makeFile(QStringLiteral("tools/claude"), true);
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, chosen);
    detector.detect();
    EXPECT_EQ(detector.detectedPath(), chosen);

    // Nowhere on the PATH or in the usual folders: only the login shell can tell, and it is not waited for.
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());
    setEnvironment("PATH", makeHomeFolder(QStringLiteral("empty")).toUtf8());
    if (CLIPathResolver().lookUpWithoutLoginShell(CLIProviderType::Claude).path)
        GTEST_SKIP() << "a claude tool is installed in one of the usual folders";
    const QString shellAnswer = makeFile(QStringLiteral("shell/claude"), true);
    detector.setLoginShellLookup([shellAnswer] { return std::optional<QString>(shellAnswer); });
    detector.detect();
    EXPECT_FALSE(detector.isFinished());
    EXPECT_FALSE(detector.detectedPath());
    detector.waitForFinished();
    EXPECT_TRUE(detector.isFinished());
    EXPECT_EQ(detector.detectedPath(), shellAnswer);

    // An empty answer must also clear the path that the run before had found.
    detector.setLoginShellLookup([] { return std::optional<QString>(); });
    detector.detect();
    detector.waitForFinished();
    EXPECT_TRUE(detector.isFinished());
    EXPECT_FALSE(detector.detectedPath());
}
