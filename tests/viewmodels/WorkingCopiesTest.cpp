/*
 * Checks WorkingCopies, which holds the agent and the skill being edited, and the agent editor's
 * text and subject. The two table tests run each edit twice, first with a copy present and then
 * with none, and count the change signal both times. The last test follows the editor from opening
 * on an agent, through typing, to forgetting it. Each table case gets its own WorkingCopies, so no
 * edit carries over to the next.
 */
#include "WorkingCopies.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tool cases depend on this order and count: removing index 0 leaves "Agent(helper)" in front,
// adding one makes four, and index 3 is just past the end. The sub-agent case needs the
// "Agent(helper)" entry to remove.
Agent agentNamed(const QString& name)
{
    Agent agent;
    agent.id = QUuid::createUuid();
    agent.name = name;
    agent.tools = QStringList {QStringLiteral("Read"), QStringLiteral("Agent(helper)"), QStringLiteral("Write")};
    return agent;
}

// Two tools are enough for the tool cases: removing index 1 must leave "Read" alone, and index -1
// must leave both.
Skill skillNamed(const QString& name)
{
    Skill skill;
    skill.id = QUuid::createUuid();
    skill.name = name;
    skill.allowedTools = QStringList {QStringLiteral("Read"), QStringLiteral("Bash")};
    return skill;
}

}  // namespace

TEST(WorkingCopiesTest, EachAgentEditChangesItsOwnFieldAndIsAnnounced)
{
    const struct {
        const char* what;
        // The edit is kept as a function so that the same call can run against a filled copy and
        // again against none.
        std::function<void(WorkingCopies&)> edit;
        // Looks at what this one edit should leave behind; the checks that hold for every edit are
        // in the loop.
        std::function<bool(const Agent&)> holds;
    } cases[] = {
        {"name", [](WorkingCopies& c) { c.setAgentName(QStringLiteral("writer")); },
         [](const Agent& a) { return a.name == QStringLiteral("writer"); }},
        {"description", [](WorkingCopies& c) { c.setAgentDescription(QStringLiteral("Writes")); },
         [](const Agent& a) { return a.description == QStringLiteral("Writes"); }},
        {"prompt", [](WorkingCopies& c) { c.setAgentSystemPrompt(QStringLiteral("Be brief.")); },
         [](const Agent& a) { return a.systemPrompt == QStringLiteral("Be brief."); }},
        {"command", [](WorkingCopies& c) { c.setAgentRawCommand(QStringLiteral("make")); },
         [](const Agent& a) { return a.rawCommand == QStringLiteral("make"); }},
        {"no command", [](WorkingCopies& c) { c.setAgentRawCommand(std::nullopt); },
         [](const Agent& a) { return !a.rawCommand.has_value(); }},
        {"model", [](WorkingCopies& c) { c.setAgentModel(AgentModel::haiku()); },
         [](const Agent& a) { return a.model == AgentModel::haiku(); }},
        {"color", [](WorkingCopies& c) { c.setAgentColor(AgentColor::Red); },
         [](const Agent& a) { return a.color == AgentColor::Red; }},
        {"permission", [](WorkingCopies& c) { c.setAgentPermissionMode(PermissionMode::Plan); },
         [](const Agent& a) { return a.permissionMode == PermissionMode::Plan; }},
        {"max turns", [](WorkingCopies& c) { c.setAgentMaxTurns(7); }, [](const Agent& a) { return a.maxTurns == 7; }},
        {"flags", [](WorkingCopies& c) { c.setAgentCustomFlags(QStringLiteral("--verbose")); },
         [](const Agent& a) { return a.customFlags == QStringLiteral("--verbose"); }},
        {"folder", [](WorkingCopies& c) { c.setAgentLocalDirectory(QStringLiteral("/srv")); },
         [](const Agent& a) { return a.localDirectory == QStringLiteral("/srv"); }},
        {"added tool", [](WorkingCopies& c) { c.addAgentTool(QStringLiteral("Grep")); },
         [](const Agent& a) { return a.tools.last() == QStringLiteral("Grep") && a.tools.size() == 4; }},
        {"removed tool", [](WorkingCopies& c) { c.removeAgentTool(0); },
         [](const Agent& a) { return a.tools.first() == QStringLiteral("Agent(helper)"); }},
        {"tool out of range", [](WorkingCopies& c) { c.removeAgentTool(3); },
         [](const Agent& a) { return a.tools.size() == 3; }},
        {"sub-agent", [](WorkingCopies& c) { c.removeSubAgent(QStringLiteral("helper")); },
         [](const Agent& a) { return !a.tools.join(' ').contains(QStringLiteral("helper")); }},
        {"memory", [](WorkingCopies& c) { c.setAgentMemoryEnabled(false); }, [](const Agent& a) { return !a.memoryEnabled; }},
        {"storage", [](WorkingCopies& c) { c.setAgentMemoryStorage(MemoryStorage::Private); },
         [](const Agent& a) { return a.memoryStorage == MemoryStorage::Private; }},
        {"ownership", [](WorkingCopies& c) { c.setAgentMemoryOwnership(MemoryOwnership::Global); },
         [](const Agent& a) { return a.memoryOwnership == MemoryOwnership::Global; }},
        {"extraction", [](WorkingCopies& c) { c.setAgentMemoryExtractionEnabled(false); },
         [](const Agent& a) { return !a.memoryExtractionEnabled; }},
        {"db sync", [](WorkingCopies& c) { c.setAgentMemoryDbSyncEnabled(false); },
         [](const Agent& a) { return !a.memoryDbSyncEnabled; }},
        {"embedding", [](WorkingCopies& c) { c.setAgentMemoryEmbeddingEnabled(false); },
         [](const Agent& a) { return !a.memoryEmbeddingEnabled; }},
        {"limit", [](WorkingCopies& c) { c.setAgentMemoryLimit(250); }, [](const Agent& a) { return a.memoryLimit == 100; }},
    };
    // Two cases are more than plain assignments. removeAgentTool(3) keeps all three tools, yet
    // still has to be announced once, so a setter that returns early on a bad index would fail the
    // count. setAgentMemoryLimit(250) must end at 100, so the limit is capped and not stored as
    // given.
    for (const auto& c : cases) {
        WorkingCopies copies;
        const Agent original = agentNamed(QStringLiteral("dev"));
        copies.setEditingAgent(original);
        // The spy is attached after the copy is set, so the signal for setting it is not counted
        // as the edit's own.
        QSignalSpy announced(&copies, &WorkingCopies::editingAgentChanged);
        c.edit(copies);
        EXPECT_TRUE(c.holds(*copies.editingAgent())) << c.what;
        // An edit must keep the agent's identity; building a new agent with the changed field
        // could lose the id.
        EXPECT_EQ(copies.editingAgent()->id, original.id) << c.what;
        // Exactly one signal: a setter that passes through a second announcing setter would count
        // two, and a silent one zero.
        EXPECT_EQ(announced.count(), 1) << c.what;

        // Without a copy there is nothing to change and nothing to announce.
        copies.setEditingAgent(std::nullopt);
        // Dropping the copy changes editingAgent as well, so the spy is emptied to count only what
        // the edit sends.
        announced.clear();
        c.edit(copies);
        // A setter must not bring an agent into being just to have somewhere to put its value.
        EXPECT_FALSE(copies.editingAgent().has_value()) << c.what;
        EXPECT_EQ(announced.count(), 0) << c.what;
    }
}

TEST(WorkingCopiesTest, EachSkillEditChangesItsOwnFieldAndIsAnnounced)
{
    const struct {
        const char* what;
        std::function<void(WorkingCopies&)> edit;
        // Takes the whole skill so that it can tell a missing value from an empty one. Two cases
        // need this: an empty string passed to setSkillAgentType or setSkillArgumentHint must
        // leave the optional without a value.
        std::function<bool(const Skill&)> holds;
    } cases[] = {
        {"name", [](WorkingCopies& c) { c.setSkillName(QStringLiteral("tidy")); },
         [](const Skill& s) { return s.name == QStringLiteral("tidy"); }},
        {"description", [](WorkingCopies& c) { c.setSkillDescription(QStringLiteral("Tidies")); },
         [](const Skill& s) { return s.description == QStringLiteral("Tidies"); }},
        {"content", [](WorkingCopies& c) { c.setSkillContent(QStringLiteral("Do it.")); },
         [](const Skill& s) { return s.content == QStringLiteral("Do it."); }},
        {"model invocation", [](WorkingCopies& c) { c.setSkillModelInvocationDisabled(true); },
         [](const Skill& s) { return s.disableModelInvocation; }},
        {"user invocable", [](WorkingCopies& c) { c.setSkillUserInvocable(false); },
         [](const Skill& s) { return !s.userInvocable; }},
        {"context", [](WorkingCopies& c) { c.setSkillContext(SkillContext::Fork); },
         [](const Skill& s) { return s.context == SkillContext::Fork; }},
        {"agent type", [](WorkingCopies& c) { c.setSkillAgentType(QStringLiteral("Explore")); },
         [](const Skill& s) { return s.agentType == QStringLiteral("Explore"); }},
        {"empty agent type", [](WorkingCopies& c) { c.setSkillAgentType(QString()); },
         [](const Skill& s) { return !s.agentType.has_value(); }},
        {"model", [](WorkingCopies& c) { c.setSkillModel(AgentModel::opus()); },
         [](const Skill& s) { return s.model == AgentModel::opus(); }},
        {"effort", [](WorkingCopies& c) { c.setSkillEffort(SkillEffort::High); },
         [](const Skill& s) { return s.effort == SkillEffort::High; }},
        {"argument hint", [](WorkingCopies& c) { c.setSkillArgumentHint(QStringLiteral("[file]")); },
         [](const Skill& s) { return s.argumentHint == QStringLiteral("[file]"); }},
        {"empty argument hint", [](WorkingCopies& c) { c.setSkillArgumentHint(QString()); },
         [](const Skill& s) { return !s.argumentHint.has_value(); }},
        {"added tool", [](WorkingCopies& c) { c.addSkillTool(QStringLiteral("Grep")); },
         [](const Skill& s) { return s.allowedTools.last() == QStringLiteral("Grep"); }},
        {"removed tool", [](WorkingCopies& c) { c.removeSkillTool(1); },
         [](const Skill& s) { return s.allowedTools == QStringList {QStringLiteral("Read")}; }},
        {"tool out of range", [](WorkingCopies& c) { c.removeSkillTool(-1); },
         [](const Skill& s) { return s.allowedTools.size() == 2; }},
    };
    // As with agents, an index out of range is still announced: removeSkillTool(-1) keeps both
    // tools and must send one signal.
    for (const auto& c : cases) {
        WorkingCopies copies;
        copies.setEditingSkill(skillNamed(QStringLiteral("pdf")));
        QSignalSpy announced(&copies, &WorkingCopies::editingSkillChanged);
        c.edit(copies);
        EXPECT_TRUE(c.holds(*copies.editingSkill())) << c.what;
        EXPECT_EQ(announced.count(), 1) << c.what;

        copies.setEditingSkill(std::nullopt);
        announced.clear();
        // With no skill set, the edit must do nothing and stay silent, tool removals by index
        // included.
        c.edit(copies);
        EXPECT_FALSE(copies.editingSkill().has_value()) << c.what;
        EXPECT_EQ(announced.count(), 0) << c.what;
    }
}

TEST(WorkingCopiesTest, TheAgentEditorKeepsItsSubjectUntilItIsForgotten)
{
    WorkingCopies copies;
    Agent agent = agentNamed(QStringLiteral("dev"));
    // agentNamed sets no path, so it is given here; the editor remembers its subject by path as
    // well as by id.
    agent.filePath = QStringLiteral("/home/me/.claude/agents/dev.md");
    copies.openAgentEditorOn(agent);
    EXPECT_EQ(copies.agentEditorSubjectPath(), agent.filePath);
    EXPECT_EQ(copies.agentEditorSubjectId(), agent.id);
    // The last subject is kept as a whole agent, so its name can be read without looking the id
    // up.
    EXPECT_EQ(copies.agentEditorLastSubject()->name, QStringLiteral("dev"));

    // Both spies start after the editor is opened, which keeps any signals from opening it out of
    // the counts.
    QSignalSpy content(&copies, &WorkingCopies::editingAgentContentChanged);
    QSignalSpy changes(&copies, &WorkingCopies::agentEditorHasChangesChanged);
    copies.editAgentEditorText(QStringLiteral("Draft"));
    // The same text again is no change. The two calls together must send one content signal and
    // one signal for the flag, which turns true on the first.
    copies.editAgentEditorText(QStringLiteral("Draft"));
    EXPECT_EQ(copies.editingAgentContent(), QStringLiteral("Draft"));
    EXPECT_TRUE(copies.agentEditorHasChanges());
    EXPECT_EQ(content.count(), 1);
    EXPECT_EQ(changes.count(), 1);

    // All three traces of the subject go at once. A missing path reads as an empty string, while a
    // missing id or agent is an optional without a value, hence the different checks.
    copies.forgetAgentEditorSubject();
    EXPECT_TRUE(copies.agentEditorSubjectPath().isEmpty());
    EXPECT_FALSE(copies.agentEditorSubjectId().has_value());
    EXPECT_FALSE(copies.agentEditorLastSubject().has_value());
}
