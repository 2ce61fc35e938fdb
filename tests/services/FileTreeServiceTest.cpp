#include "FileTreeService.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Letters beyond ASCII fold to one case as ASCII ones do, names that differ only in case keep their
// code points' order, and a name that is not UTF-8 takes its place by the bytes it keeps.
TEST_F(FileTreeServiceTest, NamesBeyondAsciiAndNamesThatAreNotUtf8TakeTheirPlaceInTheSameOrder)
{
    const QString root = makeHomeFolder(QStringLiteral("mixed"));
    for (const QString& name : {QStringLiteral("\u00C9T\u00C9"), QStringLiteral("\u00E4ngel"), QStringLiteral("Zebra"),
                                QStringLiteral("\u00C4ngel"), QStringLiteral("apfel"), QStringLiteral("V10"), QStringLiteral("v2"),
                                QStringLiteral("cafe")})
        writeHomeFile(QStringLiteral("mixed/") + name, "x");
    const QByteArray kept = QFile::encodeName(root) + "/caf\xe9";
    QFile file(QFile::decodeName(kept));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(kept)));

    QStringList names;
    for (const auto& node : FileTreeService().loadChildren(root))
        names.append(node->name);
    EXPECT_EQ(names, (QStringList {QStringLiteral("apfel"), QStringLiteral("cafe"), QFile::decodeName(QByteArray("caf\xe9")),
                                   QStringLiteral("v2"), QStringLiteral("V10"), QStringLiteral("Zebra"), QStringLiteral("\u00C4ngel"),
                                   QStringLiteral("\u00E4ngel"), QStringLiteral("\u00C9T\u00C9")}));
}

// A large folder's first items read are handed over ahead of the rest, in the listing's order among
// themselves, and the whole listing holds those same nodes in that order; a folder of no more items
// than that is handed over once.
TEST_F(FileTreeServiceTest, ALargeFolderHandsItsFirstItemsOverAheadAsTheSameNodes)
{
    const QString root = home() + QStringLiteral("/big");
    QDir().mkpath(root + QStringLiteral("/zeta"));
    for (const char* file : {"b10", "B2", "a", "c", "b1", "D"})
        writeHomeFile(QStringLiteral("big/") + QLatin1String(file), "x");

    FileTreeService::Nodes first;
    const FileTreeService::Nodes whole =
        FileTreeService().loadChildren(root, 3, [&first](const FileTreeService::Nodes& nodes) { first = nodes; });
    QStringList names;
    for (const auto& node : whole)
        names.append(node->name);
    EXPECT_EQ(names, (QStringList {"zeta", "a", "b1", "B2", "b10", "c", "D"}));
    ASSERT_EQ(first.size(), 3);
    int place = 0;
    for (const auto& handed : first) {
        const int found = int(whole.indexOf(handed));
        EXPECT_GE(found, place) << handed->name.toStdString() << " is among the whole listing's nodes, after the one handed before it";
        place = found + 1;
    }

    bool handedEarly = false;
    EXPECT_EQ(FileTreeService().loadChildren(root, 7, [&handedEarly](const FileTreeService::Nodes&) { handedEarly = true; }).size(), 7);
    EXPECT_FALSE(handedEarly);
}
