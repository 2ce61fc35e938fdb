/*
 * Checks that the resources folder is ../share/brindlow beside the program, as a cleaned path,
 * when the variable is given a null value, and the variable's own path when it names a folder.
 */
#include "AppPaths.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>

using ResourcesDirectoryTest = TempHomeTest;

TEST_F(ResourcesDirectoryTest, IsTheSharedFolderBesideTheProgramUnlessOverridden)
{
    setEnvironment("BRINDLOW_RESOURCES_DIR", QByteArray());
    EXPECT_EQ(AppPaths::resourcesDirectory(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brindlow")));

    setEnvironment("BRINDLOW_RESOURCES_DIR", QFile::encodeName(home() + QStringLiteral("/resources")));
    EXPECT_EQ(AppPaths::resourcesDirectory(), home() + QStringLiteral("/resources"));
}
