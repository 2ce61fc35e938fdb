/*
 * Checks where AppPaths::privateTemporaryDirectory() puts its folder and that only the owner can
 * enter it. The folder lies in the runtime folder, or in the temporary folder when XDG_RUNTIME_DIR
 * gives none. A call creates what is missing and returns the path, and an empty string means
 * refusal.
 */
#include "AppPaths.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

class PrivateTemporaryDirectoryTest : public TempHomeTest {
protected:
    // lstat looks at the path itself and does not follow a link. A failure gives -1, which equals
    // no real mode.
    static int modeOf(const QString& path)
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }
};

TEST_F(PrivateTemporaryDirectoryTest, LivesInTheRuntimeFolderAndOnlyItsOwnerMayEnter)
{
    const QString root = AppPaths::privateTemporaryDirectory();
    EXPECT_EQ(root, home() + QStringLiteral("/run/Brindlow"));
    EXPECT_EQ(modeOf(root), 0700);

    const QString sub = AppPaths::privateTemporaryDirectory(QStringLiteral("brindlow-mcp"));
    EXPECT_EQ(sub, root + QStringLiteral("/brindlow-mcp"));
    EXPECT_EQ(modeOf(sub), 0700);

    // A folder loosened by someone is tightened again.
    QFile::setPermissions(sub, QFileDevice::Permissions(0x7755));
    EXPECT_EQ(AppPaths::privateTemporaryDirectory(QStringLiteral("brindlow-mcp")), sub);
    EXPECT_EQ(modeOf(sub), 0700);
}

TEST_F(PrivateTemporaryDirectoryTest, WithoutARuntimeFolderUsesAPerUserFolderInTheTemporaryFolder)
{
    setEnvironment("XDG_RUNTIME_DIR", QByteArray());
    const QString root = AppPaths::privateTemporaryDirectory();
    EXPECT_TRUE(root.startsWith(home() + QStringLiteral("/tmp/brindlow-"))) << root.toStdString();
    EXPECT_EQ(modeOf(root), 0700);
}

TEST_F(PrivateTemporaryDirectoryTest, RefusesANamePlantedAsALink)
{
    setEnvironment("XDG_RUNTIME_DIR", QByteArray());
    QDir().mkpath(home() + QStringLiteral("/elsewhere"));
    // Must match the name the function builds for this user, or the link would not be in its way.
    const QString planted = home() + QStringLiteral("/tmp/brindlow-") + QString::number(::getuid());
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/elsewhere"), planted));
    EXPECT_TRUE(AppPaths::privateTemporaryDirectory().isEmpty());
    EXPECT_TRUE(AppPaths::privateTemporaryDirectory(QStringLiteral("brindlow-mcp")).isEmpty());
    // The refused call must not have created its subfolder through the link either.
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/elsewhere/brindlow-mcp")));
}
