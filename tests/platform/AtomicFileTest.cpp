/*
 * Exercises AtomicFile on a real file system: write() must replace a file whole or leave it as it
 * was, and createNew() must refuse a name already taken. The tests work below home() from
 * TempHomeTest. written() and placed() turn the returned Results into a flag plus out-parameters,
 * so one assertion can print the reason. Mid-write failures are real ones, caused by holding a
 * FileSizeLimit in a block around the call.
 */
#include "AtomicFile.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened yields a marker instead of an empty array, so it does not pass for
// an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lowers the largest file size this process may write, so that a write really fails with EFBIG
// (this works for root too, unlike folder permissions).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ is ignored before the limit drops: its default action ends the process, while an
        // ignored signal lets the write return EFBIG.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft
        // one again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so no write can meet the low limit with the old handler
        // already in place.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

}  // namespace

// The outcome as the flag the checks read, with the reason and whether something was there already.
bool written(const Result<void>& result, QString* error)
{
    if (!result.ok() && error)
        *error = result.error();
    return result.ok();
}

// existed is set on success as well, to false, while error keeps its old text unless the call
// failed.
bool placed(const Result<void, AtomicFile::NotPlaced>& result, QString* error, bool* existed)
{
    if (existed)
        *existed = !result.ok() && result.reason().existed;
    if (!result.ok() && error)
        *error = result.error();
    return result.ok();
}

class AtomicFileTest : public TempHomeTest {};

TEST_F(AtomicFileTest, WritesNewFileCreatingParentFolders)
{
    const QString path = home() + QStringLiteral("/a/b/c.json");
    QString error;
    ASSERT_TRUE(written(AtomicFile::write(path, "{}\n"), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), "{}\n");
}

TEST_F(AtomicFileTest, ReplacesExistingFileAndAppliesPermissions)
{
    const QString path = writeHomeFile(QStringLiteral("secret.txt"), "old");
    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(written(AtomicFile::write(path, "new", options), nullptr));
    EXPECT_EQ(readAll(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileIntactAndNoTemporaryBehind)
{
    const QString path = writeHomeFile(QStringLiteral("data/list.json"), "precious");
    QString error;
    {
        FileSizeLimit limit(1024);
        // 65536 bytes cannot fit under a limit of 1024. The block ends before the checks so that
        // they run under the old limit.
        EXPECT_FALSE(written(AtomicFile::write(path, QByteArray(64 * 1024, 'x')), &error));
    }
    EXPECT_EQ(readAll(path), "precious");
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // Hidden is listed too, or a leftover temporary file with a leading dot would go unnoticed.
    EXPECT_EQ(QDir(home() + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.json")});
}

TEST_F(AtomicFileTest, FailsWithMessageWhenParentIsAFile)
{
    writeHomeFile(QStringLiteral("blocker"), "file, not folder");
    QString error;
    EXPECT_FALSE(written(AtomicFile::write(home() + QStringLiteral("/blocker/x.json"), "{}"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AtomicFileTest, CreateNewNeverReplacesAnything)
{
    const QString folder = home() + QStringLiteral("/agents");
    QString error;
    // Starts as true so that the false below proves placed() has set it.
    bool existed = true;
    ASSERT_TRUE(placed(AtomicFile::createNew(folder + QStringLiteral("/fresh.md"), "new"), &error, &existed)) << error.toStdString();
    EXPECT_FALSE(existed);
    EXPECT_EQ(readAll(folder + QStringLiteral("/fresh.md")), "new");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder + QStringLiteral("/fresh.md")).constData(), &info), 0);
    // umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);

    EXPECT_FALSE(placed(AtomicFile::createNew(folder + QStringLiteral("/fresh.md"), "other"), &error, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(readAll(folder + QStringLiteral("/fresh.md")), "new");

    // A dangling link is something too: writing through it would create a file elsewhere.
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/nowhere.md"), folder + QStringLiteral("/link.md")));
    EXPECT_FALSE(placed(AtomicFile::createNew(folder + QStringLiteral("/link.md"), "x"), &error, &existed));
    EXPECT_TRUE(existed);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/nowhere.md")));

    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(placed(AtomicFile::createNew(folder + QStringLiteral("/private.md"), "p", options), &error, nullptr));
    ASSERT_EQ(stat(QFile::encodeName(folder + QStringLiteral("/private.md")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // System is needed for link.md: without it QDir leaves out dangling links. Sorting by name
    // fixes the order for the comparison.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList {QStringLiteral("fresh.md"), QStringLiteral("link.md"), QStringLiteral("private.md")}));
}

TEST_F(AtomicFileTest, FailedCreateLeavesNothingBehind)
{
    const QString folder = home() + QStringLiteral("/data");
    QString error;
    bool existed = true;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(placed(AtomicFile::createNew(folder + QStringLiteral("/big.md"), QByteArray(64 * 1024, 'x')), &error,
                                           &existed));
    }
    EXPECT_FALSE(existed);
    EXPECT_TRUE(error.contains(folder + QStringLiteral("/big.md"))) << error.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}
