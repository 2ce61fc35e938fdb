/*
 * Checks two rename functions against the same rule: an item moves to a free name, and a name
 * already taken is refused with both items left alone. Every test is parameterised over kWays and
 * so runs once for each function. The fixture gives each run its own temporary folder and turns
 * relative names into paths inside it. A test builds its files, calls the fixture's rename,
 * compares the result with 0 or an errno value, and then looks at the disk.
 */
#include "RenameNoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Rename = int (*)(int, const char*, int, const char*);

struct Way {
    const char* name;
    Rename rename;
};

// Both the rename with the kernel's flag and the form used where a file system lacks it.
const Way kWays[] = {{"flag", &renameNoReplace}, {"withoutFlag", &renameNoReplaceWithoutFlag}};

// The test framework builds a new fixture object for each test and parameter, so m_dir starts
// empty every time and is deleted with its contents afterwards.
class RenameNoReplaceTest : public ::testing::TestWithParam<Way> {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as a text that no test writes, so an absent file is
        // not mistaken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    int rename(const QString& from, const QString& to) const
    {
        // The encoded names are temporaries that live until the whole call expression ends, which
        // keeps both constData pointers valid for the rename.
        return GetParam().rename(AT_FDCWD, QFile::encodeName(path(from)).constData(), AT_FDCWD,
                                 QFile::encodeName(path(to)).constData());
    }

    QTemporaryDir m_dir;
};

TEST_P(RenameNoReplaceTest, MovesAFileOrAFolderToAFreeName)
{
    writeFile(QStringLiteral("a.txt"), "a");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder/inner")));
    writeFile(QStringLiteral("folder/inner/b.txt"), "b");

    EXPECT_EQ(rename(QStringLiteral("a.txt"), QStringLiteral("moved.txt")), 0);
    EXPECT_EQ(rename(QStringLiteral("folder"), QStringLiteral("moved")), 0);

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("folder"))));
    EXPECT_EQ(read(QStringLiteral("moved.txt")), QByteArray("a"));
    EXPECT_EQ(read(QStringLiteral("moved/inner/b.txt")), QByteArray("b"));
}

TEST_P(RenameNoReplaceTest, RefusesATakenNameAndLeavesBothItemsAsTheyWere)
{
    // An empty folder and a dangling link are names taken too, though a plain rename would replace them.
    struct Case {
        const char* label;
        bool sourceIsFolder;
        enum { File, EmptyFolder, DanglingLink } target;
    };
    const Case cases[] = {
        {"file onto file", false, Case::File},
        {"file onto dangling link", false, Case::DanglingLink},
        {"folder onto empty folder", true, Case::EmptyFolder},
        {"folder onto file", true, Case::File},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // All cases share one m_dir, so the items left by the case before must go first; otherwise
        // its target would still be there.
        QDir(path(QStringLiteral("case"))).removeRecursively();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("case")));
        if (testCase.sourceIsFolder) {
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("case/source")));
            writeFile(QStringLiteral("case/source/inside.txt"), "inside");
        } else {
            writeFile(QStringLiteral("case/source"), "source");
        }
        switch (testCase.target) {
        case Case::File: writeFile(QStringLiteral("case/target"), "target"); break;
        case Case::EmptyFolder: ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("case/target"))); break;
        case Case::DanglingLink:
            ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path(QStringLiteral("case/target"))).constData()), 0);
            break;
        }

        // The error comes back as the return value itself, so it is compared with EEXIST directly
        // and errno is not read.
        EXPECT_EQ(rename(QStringLiteral("case/source"), QStringLiteral("case/target")), EEXIST);

        if (testCase.sourceIsFolder)
            EXPECT_EQ(read(QStringLiteral("case/source/inside.txt")), QByteArray("inside"));
        else
            EXPECT_EQ(read(QStringLiteral("case/source")), QByteArray("source"));
        const QFileInfo target(path(QStringLiteral("case/target")));
        switch (testCase.target) {
        case Case::File: EXPECT_EQ(read(QStringLiteral("case/target")), QByteArray("target")); break;
        case Case::EmptyFolder: EXPECT_TRUE(target.isDir() && QDir(target.filePath()).isEmpty()); break;
        // The link holds the relative text "nowhere"; symLinkTarget resolves it against the folder
        // holding the link, which gives case/nowhere.
        case Case::DanglingLink: EXPECT_EQ(target.symLinkTarget(), path(QStringLiteral("case/nowhere"))); break;
        }
    }
}

TEST_P(RenameNoReplaceTest, ReportsAMissingSource)
{
    EXPECT_EQ(rename(QStringLiteral("absent"), QStringLiteral("target")), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("target"))));
}

INSTANTIATE_TEST_SUITE_P(Ways, RenameNoReplaceTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
