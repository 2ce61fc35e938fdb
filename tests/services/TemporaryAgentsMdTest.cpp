#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "TemporaryAgentsMd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TemporaryAgentsMdTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = home() + QStringLiteral("/project");
        QDir().mkpath(m_folder);
    }

    QString path() const { return m_folder + QStringLiteral("/AGENTS.md"); }

    QByteArray contents(const QString& file) const
    {
        QFile reader(file);
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray("<missing>");
    }
    QByteArray contents() const { return contents(path()); }

    void put(const QByteArray& bytes) const
    {
        QFile writer(path());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writer.write(bytes);
    }

    static QByteArray block(const char* prompt) { return "<!-- brindlow-temporary -->\n" + QByteArray(prompt) + "\n"; }

    QString m_folder;
};

TEST_F(TemporaryAgentsMdTest, ANewFileHoldsTheMarkerAndThePrompt)
{
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Review code."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("Review code."));
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("x"), QString()), TemporaryAgentsMd::Outcome::NoWorkingDirectory);
}

TEST_F(TemporaryAgentsMdTest, TheProjectsOwnTextFollowsUnchangedAndSurvivesLaterSessions)
{
    // A byte-order mark, CRLF lines and "---" lines of the project's own file all stay as they were.
    const QByteArray own = "\xEF\xBB\xBF# Rules\r\n\r\n---\n\nUse tabs.\n---\n";
    put(own);
    // The memory block is joined to the prompt by the same separator that precedes the project's text.
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("First.\n\n---\n\nmemory"), m_folder),
              TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("First.\n\n---\n\nmemory") + "\n---\n\n" + own);

    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Second."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("Second.") + "\n---\n\n" + own);
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Third."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_EQ(contents(), block("Third.") + "\n---\n\n" + own);
}

TEST_F(TemporaryAgentsMdTest, AFileOfOursWithoutProjectTextIsReplacedWhole)
{
    TemporaryAgentsMd::write(QStringLiteral("One.\n---\n\nstill the prompt"), m_folder);
    TemporaryAgentsMd::write(QStringLiteral("Two."), m_folder);
    EXPECT_EQ(contents(), block("Two."));
}

TEST_F(TemporaryAgentsMdTest, AMarkedFileThatChangedSinceIsKeptBelowTheNewPrompt)
{
    TemporaryAgentsMd::write(QStringLiteral("One."), m_folder);
    put(contents() + "Added by hand.\n");
    TemporaryAgentsMd::write(QStringLiteral("Two."), m_folder);
    EXPECT_EQ(contents(), block("Two.") + "\n---\n\n" + "One.\nAdded by hand.\n");

    // A marked file written elsewhere (no record here) loses nothing either.
    const QString other = home() + QStringLiteral("/other");
    QDir().mkpath(other);
    QFile foreign(other + QStringLiteral("/AGENTS.md"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(block("Theirs.") + "\n---\n\nProject rules.\n");
    foreign.close();
    TemporaryAgentsMd::write(QStringLiteral("Mine."), other);
    EXPECT_EQ(contents(other + QStringLiteral("/AGENTS.md")),
              block("Mine.") + "\n---\n\n" + "Theirs.\n\n---\n\nProject rules.\n");
}

TEST_F(TemporaryAgentsMdTest, AFileThatIsNotUtf8IsNeverOverwritten)
{
    const QByteArray binary = "Rules \xff\xfe\x00 end";
    put(binary);
    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::LeftUnreadableFile);
    EXPECT_EQ(contents(), binary);
}

TEST_F(TemporaryAgentsMdTest, ALinkIsReplacedAndWhatItPointsToStaysUntouched)
{
    const QString target = m_folder + QStringLiteral("/CLAUDE.md");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Shared rules.\n");
    file.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("CLAUDE.md"), path()));

    EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), m_folder), TemporaryAgentsMd::Outcome::Written);
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(contents(), block("Prompt.") + "\n---\n\nShared rules.\n");
    EXPECT_EQ(contents(target), QByteArray("Shared rules.\n"));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no side file left behind";
}
