#include "FileTreeService.h"
#include "TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

class FileTreeServiceTest : public TempHomeTest {};

TEST_F(FileTreeServiceTest, FoldersComeFirstInNaturalOrderWithoutSystemClutter)
{
    const QString root = home() + QStringLiteral("/tree");
    for (const char* folder : {"src", "docs"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    for (const char* file : {".DS_Store", "Thumbs.db", "thumbs.db", ".gitignore", "README.md", "file10", "file2", "File1"})
        writeHomeFile(QStringLiteral("tree/") + QLatin1String(file), "x");

    QStringList names;
    for (const auto& node : FileTreeService().loadChildren(root))
        names.append(node->name);
    EXPECT_EQ(names, (QStringList {"docs", "src", ".gitignore", "File1", "file2", "file10", "README.md", "thumbs.db"}));
    EXPECT_TRUE(FileTreeService().loadChildren(root + QStringLiteral("/missing")).isEmpty());
}
