#include "ProcessManagerFixture.h"
#include "TemporaryAgentsMd.h"

// The AGENTS.md block through which codex sessions get their prompt, over the sessions' lives.
class CodexAgentsMdLifetimeTest : public ProcessManagerFixture {
protected:
    QByteArray agentsMd() const
    {
        QFile file(m_project + QStringLiteral("/AGENTS.md"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(CodexAgentsMdLifetimeTest, TheBlockStaysWhileACodexSessionOfTheFolderRunsAndGoesWithTheLast)
{
    const QByteArray own("# House rules\r\nNo tabs.\n");
    writeHomeFile(QStringLiteral("my proj.v2/AGENTS.md"), own);
    Agent reviewer = agent();
    reviewer.systemPrompt = QStringLiteral("Review the change.");

    const QUuid first = start(reviewer, CLIProviderType::Codex);
    const QUuid second = start(reviewer, CLIProviderType::Codex);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_TRUE(agentsMd().startsWith(TemporaryAgentsMd::marker().toUtf8()));

    // The first tool exits by itself; the second still reads the folder's instructions.
    ASSERT_TRUE(m_fakes.at(0)->onProcessTerminated);
    m_fakes.at(0)->onProcessTerminated(0);
    settle();
    EXPECT_TRUE(agentsMd().startsWith(TemporaryAgentsMd::marker().toUtf8()));

    // The second tab is closed.
    m_manager->removeProcess(second);
    settle();
    EXPECT_EQ(agentsMd(), own);

    // A claude session in the folder never touches it.
    start(reviewer, CLIProviderType::Claude);
    EXPECT_EQ(agentsMd(), own);
}
