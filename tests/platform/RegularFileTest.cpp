/*
 * Checks the readers that take only regular files: RegularFile::read(), check() and readTail(),
 * and Utf8Text::readFile(), which adds a test of the encoding. A failure is a FileReadError whose
 * fields and message() are both compared, since the text must name the path, the reason and any
 * limit. The fixture's home folder holds the files, links and other objects that the tests read.
 * The last two tests need no file and check only how sizes and messages are worded.
 */
#include "NonRegularFile.h"
#include "QtPrinters.h"
#include "RegularFile.h"
#include "TempHomeTest.h"
#include "Utf8Text.h"

#include <QFile>

namespace {

// Gives an empty text for a successful read, so it can be streamed into an assertion whatever the
// outcome.
QString messageOf(const Result<QByteArray, FileReadError>& read)
{
    return read.ok() ? QString() : read.error();
}

}  // namespace

class RegularFileTest : public TempHomeTest {};

TEST_F(RegularFileTest, ReadsARegularFileUpToItsLimitAndRefusesAByteMore)
{
    const QString link = home() + QStringLiteral("/link.txt");
    // The limit is inclusive: 4 bytes with a limit of 4 are taken, 5 bytes are refused. An empty
    // file passes even with a limit of 0.
    const struct {
        const char* name;
        QByteArray content;
        qint64 limit;
        bool taken;
    } cases[] = {
        {"empty", QByteArray(), 0, true},
        {"below the limit", QByteArray("abc"), 4, true},
        {"exactly the limit", QByteArray("abcd"), 4, true},
        {"one byte over", QByteArray("abcde"), 4, false},
        {"far over", QByteArray(200 * 1024, 'x'), 64 * 1024, false},
        {"several chunks", QByteArray(200 * 1024, 'y'), 200 * 1024, true},
    };
    for (const auto& testCase : cases) {
        const QString path = writeHomeFile(QStringLiteral("file.txt"), testCase.content);
        // QFile::link() does not replace an existing name, so the link of the previous round has
        // to go first.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(path, link));
        // A link to a regular file is read like the file itself.
        for (const QString& read : {path, link}) {
            const auto result = RegularFile::read(read, testCase.limit);
            if (testCase.taken) {
                ASSERT_TRUE(result.ok()) << testCase.name << ": " << messageOf(result).toStdString();
                EXPECT_EQ(result.value(), testCase.content) << testCase.name;
                continue;
            }
            ASSERT_TRUE(!result.ok()) << testCase.name;
            const FileReadError& error = result.reason();
            EXPECT_EQ(error.reason, FileReadError::Reason::TooLarge) << testCase.name;
            // The full size is reported, not the point where reading stopped: 204800 for the file
            // far over its limit of 65536.
            EXPECT_EQ(error.size, testCase.content.size()) << testCase.name;
            EXPECT_EQ(error.limit, testCase.limit) << testCase.name;
            // The error names the path that was asked for, so the link stays a link and is not
            // replaced by its target.
            EXPECT_EQ(error.path, read) << testCase.name;
        }
    }

    // A file whose size reads as nothing, as the kernel's own do, is still read whole.
    const auto status = RegularFile::read(QStringLiteral("/proc/self/status"), 1024 * 1024);
    ASSERT_TRUE(status.ok()) << messageOf(status).toStdString();
    // Checks a line at the start and one further down, to show that more than the first bytes
    // arrived.
    EXPECT_TRUE(status.value().startsWith("Name:"));
    EXPECT_TRUE(status.value().contains("\nThreads:"));
}

TEST_F(RegularFileTest, RefusesWhatIsNoRegularFileWithoutWaitingOnIt)
{
    for (const NonRegularFile kind : kNonRegularFiles) {
        // The number keeps the paths of the different kinds apart.
        const QString path = home() + QStringLiteral("/thing-") + QString::number(int(kind));
        ASSERT_TRUE(placeNonRegularFile(kind, path));
        // No timeout guards this call: a read that waited on one of these objects would hang the
        // test, not fail it.
        const auto read = RegularFile::read(path, 1024);
        ASSERT_TRUE(!read.ok()) << nameOf(kind);
        const FileReadError& error = read.reason();
        EXPECT_EQ(error.reason, FileReadError::Reason::NotRegularFile) << nameOf(kind);
        EXPECT_EQ(error.message(), QStringLiteral("Cannot read %1: it is %2, not a regular file; only regular files are read")
                                       .arg(path, kindText(kind)))
            << nameOf(kind);
        // decltype wraps the error in the Result type that check() returns, so the comparison
        // covers the whole error. All three functions must refuse the path with the same one.
        EXPECT_EQ(RegularFile::check(path), decltype(RegularFile::check(path))(error)) << nameOf(kind);
        EXPECT_EQ(RegularFile::readTail(path, 16), decltype(read)(error)) << nameOf(kind);
    }
    // This device never runs out of data, so the type has to be what stops the read; the limit
    // would give another reason.
    const auto device = RegularFile::read(QStringLiteral("/dev/zero"), 1024);
    EXPECT_EQ(messageOf(device), QStringLiteral("Cannot read /dev/zero: it is a character device, not a regular file; "
                                                "only regular files are read"));
}

TEST_F(RegularFileTest, NamesMissingAndUnopenablePaths)
{
    const QString loop = home() + QStringLiteral("/loop");
    // A link that points to itself can never be resolved, which the system reports as ELOOP.
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString dangling = home() + QStringLiteral("/dangling");
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/nowhere"), dangling));
    const QString file = writeHomeFile(QStringLiteral("file"), "x");

    // A dangling link and an empty path count as missing. A path below a regular file is
    // unreadable instead, and the last two messages end with the system's own texts for ELOOP and
    // ENOTDIR.
    const struct {
        QString path;
        FileReadError::Reason reason;
        QString message;
    } cases[] = {
        {home() + QStringLiteral("/missing"), FileReadError::Reason::Missing,
         QStringLiteral("Cannot read %1/missing: it does not exist").arg(home())},
        {dangling, FileReadError::Reason::Missing, QStringLiteral("Cannot read %1: it does not exist").arg(dangling)},
        {QString(), FileReadError::Reason::Missing, QStringLiteral("Cannot read : it does not exist")},
        {loop, FileReadError::Reason::Unreadable,
         QStringLiteral("Cannot read %1: Too many levels of symbolic links").arg(loop)},
        {file + QStringLiteral("/below"), FileReadError::Reason::Unreadable,
         QStringLiteral("Cannot read %1/below: Not a directory").arg(file)},
    };
    for (const auto& testCase : cases) {
        const auto read = RegularFile::read(testCase.path, 16);
        ASSERT_TRUE(!read.ok()) << testCase.path.toStdString();
        EXPECT_EQ(read.reason().reason, testCase.reason) << testCase.path.toStdString();
        EXPECT_EQ(messageOf(read), testCase.message);
    }
}

TEST_F(RegularFileTest, ReadsTheTailOfAFileOfAnySize)
{
    const QByteArray content = QByteArray(100 * 1024, 'a') + "the end";
    const QString path = writeHomeFile(QStringLiteral("long.jsonl"), content);
    // The content has 102407 bytes. A count of 7 gives "the end", and a count beyond the size
    // gives the whole file, not an error.
    const struct {
        qint64 count;
        QByteArray expected;
    } cases[] = {
        {7, "the end"},
        {3, "end"},
        {0, QByteArray()},
        {content.size(), content},
        {content.size() + 100, content},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(RegularFile::readTail(path, testCase.count), decltype(RegularFile::readTail(path, 0))(testCase.expected))
            << testCase.count;
}

TEST_F(RegularFileTest, Utf8TextTakesOnlyValidUtf8WithinTheLimit)
{
    // Each case sets either text or reason, and the loop takes the set one as the expected
    // outcome. The limit counts bytes: ten digits exceed 9. A sequence cut off at the end of the
    // file is as invalid as a stray byte.
    const struct {
        const char* name;
        QByteArray content;
        qint64 limit;
        std::optional<QString> text;
        std::optional<FileReadError::Reason> reason;
    } cases[] = {
        {"text", "caf\xc3\xa9\n", 16, QStringLiteral("caf\u00e9\n"), std::nullopt},
        {"byte-order mark kept", "\xef\xbb\xbfx", 16, QStringLiteral("\ufeffx"), std::nullopt},
        {"Latin-1", "caf\xe9", 16, std::nullopt, FileReadError::Reason::NotUtf8},
        {"cut in a character", "caf\xc3", 16, std::nullopt, FileReadError::Reason::NotUtf8},
        {"over the limit", "0123456789", 9, std::nullopt, FileReadError::Reason::TooLarge},
    };
    for (const auto& testCase : cases) {
        const QString path = writeHomeFile(QStringLiteral("text.txt"), testCase.content);
        const auto read = Utf8Text::readFile(path, testCase.limit);
        if (testCase.text) {
            ASSERT_TRUE(read.ok()) << testCase.name;
            EXPECT_EQ(read.value(), *testCase.text) << testCase.name;
        } else {
            ASSERT_TRUE(!read.ok()) << testCase.name;
            EXPECT_EQ(read.reason().reason, *testCase.reason) << testCase.name;
        }
    }
    const QString latin1 = writeHomeFile(QStringLiteral("latin1.md"), "caf\xe9");
    EXPECT_EQ(Utf8Text::readFile(latin1, 16).reason().message(),
              QStringLiteral("Cannot read %1: it is not UTF-8 text").arg(latin1));
}

TEST(ReadableSizeTest, NamesWholeUnitsPlainlyAndOthersWithOneDecimal)
{
    // A whole number of units has no decimal, so 8 MiB plus one byte becomes "8.0 MiB" to show
    // that it is not exact. 12900000 / 1048576 is about 12.302 and is shown as 12.3.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KiB"},
        {1536, "1.5 KiB"},
        {8 * 1024 * 1024, "8 MiB"},
        {8 * 1024 * 1024 + 1, "8.0 MiB"},
        {12'900'000, "12.3 MiB"},
        {3LL * 1024 * 1024 * 1024, "3 GiB"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(readableSize(testCase.bytes), QString::fromLatin1(testCase.text)) << testCase.bytes;
}

TEST(FileReadErrorTest, SaysTheSizeAndTheLimitOfAFileTooLarge)
{
    // Filled in by hand, because message() works from the fields alone and the path need not
    // exist. Both sizes are whole units, so neither shows a decimal.
    FileReadError error;
    error.reason = FileReadError::Reason::TooLarge;
    error.path = QStringLiteral("/work/big.log");
    error.size = 20 * 1024 * 1024;
    error.limit = 8 * 1024 * 1024;
    EXPECT_EQ(error.message(), QStringLiteral("Cannot read /work/big.log: it is 20 MiB, more than the 8 MiB read for "
                                              "this kind of file"));
}
