/*
 * Checks how parent and child links between agents are derived from "Agent(name, ...)" entries in
 * their tool lists, and how those entries are edited. Links are not stored separately:
 * extractRelations() reads the lists and resolves names to agents, and the cycle and warning tests
 * build on the same entries. Adding or removing a link changes the passed agent in place and then
 * saves it through AgentConfigService. The editing tests therefore compare the record in memory
 * with the file on disk, or check that no file was written.
 */
#include "AgentConfigService.h"
#include "AgentRelationService.h"
#include "TempHomeTest.h"
#include "WhyNot.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// No id is set here; the tests rely on a new Agent bringing a distinct one. The file path stays
// unset too, so such an agent cannot be saved.
Agent makeAgent(const QString& name, AgentScope scope = AgentScope::Project, QStringList tools = {},
                std::optional<QString> project = std::nullopt)
{
    Agent agent;
    agent.name = name;
    agent.scope = scope;
    agent.tools = tools;
    agent.sourceProjectName = project;
    return agent;
}

// Drops the relation ids, which differ on every extraction, but keeps order and duplicates, so a
// list comparison checks both.
QList<std::pair<QUuid, QUuid>> edges(const QList<AgentRelation>& relations)
{
    QList<std::pair<QUuid, QUuid>> result;
    for (const AgentRelation& relation : relations)
        result.append({relation.parentAgentId, relation.childAgentId});
    return result;
}

}  // namespace

class AgentRelationServiceTest : public TempHomeTest {
protected:
    // A parent whose file would be written at `name`.md in the home folder; nothing is there yet.
    Agent parentWithFile(const QString& name, const QStringList& tools)
    {
        Agent parent = makeAgent(name, AgentScope::User, tools);
        parent.filePath = home() + "/agents/" + name + ".md";
        return parent;
    }

    // A missing file, a parse error and an agent without tools all give an empty list. It
    // therefore suits comparisons with a non-empty list; tests that expect no write check whether
    // the file exists.
    QStringList toolsOnDisk(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto agent = AgentConfigService::parseAgentContent(QString::fromUtf8(file.readAll()), path, AgentScope::User);
        return agent.ok() ? agent.value().tools : QStringList();
    }

    // Must be declared before the service, since members are initialised in declaration order and
    // the service is constructed from it.
    AgentConfigService configService;
    AgentRelationService service {configService};
};

TEST_F(AgentRelationServiceTest, RelationsFollowListAndNameOrder)
{
    const Agent a = makeAgent("a");
    const Agent b = makeAgent("b");
    // "Agent(b, a)" gives b then a, "Agent(missing, a)" gives a once more, and the unknown name is
    // skipped. Plain tools such as "Read" give no relation.
    const Agent lead = makeAgent("lead", AgentScope::Project, {"Read", "Agent(b, a)", "Grep", "Agent(missing, a)"});
    const auto relations = service.extractRelations({a, lead, b});
    EXPECT_EQ(edges(relations), (QList<std::pair<QUuid, QUuid>> {{lead.id, b.id}, {lead.id, a.id}, {lead.id, a.id}}));
    // Two relations between the same pair still have separate ids, and a second extraction makes
    // new ones, so a relation id cannot be used to find the same link again later.
    EXPECT_NE(relations.at(1).id, relations.at(2).id);
    EXPECT_NE(service.extractRelations({a, lead, b}).first().id, relations.first().id);
}

TEST_F(AgentRelationServiceTest, AmbiguousNamesResolveBySameScopeThenProjectThenFirst)
{
    const Agent userTester = makeAgent("tester", AgentScope::User);
    const Agent projectTester = makeAgent("tester", AgentScope::Project);
    const Agent cloudTester = makeAgent("tester", AgentScope::Cloud);
    const Agent userParent = makeAgent("u", AgentScope::User, {"Agent(tester)"});
    const Agent projectParent = makeAgent("p", AgentScope::Project, {"Agent(tester)"});
    const Agent cloudParent = makeAgent("c", AgentScope::Cloud, {"Agent(tester)"});

    struct Case {
        QList<Agent> agents;
        QUuid expectedChild;
    };
    // In the first two rows the wrong tester comes first, so taking the first match would fail.
    // The cloud parent has no cloud tester and gets the project one, although the user one is
    // listed earlier. With two user testers left, the first in the list wins.
    const Case cases[] = {
        {{userParent, projectTester, userTester}, userTester.id},
        {{projectParent, userTester, projectTester}, projectTester.id},
        {{cloudParent, userTester, projectTester}, projectTester.id},
        {{cloudParent, userTester, makeAgent("tester", AgentScope::User)}, userTester.id},
    };
    for (const Case& c : cases) {
        const auto relations = service.extractRelations(c.agents);
        // Stops the test here if nothing was found, because first() needs a non-empty list.
        ASSERT_EQ(relations.size(), 1);
        EXPECT_EQ(relations.first().childAgentId, c.expectedChild);
    }

    // The parent itself does not count as "same scope", but is the child when nothing else fits.
    const Agent selfNamed = makeAgent("tester", AgentScope::User, {"Agent(tester)"});
    EXPECT_EQ(service.extractRelations({selfNamed, projectTester}).first().childAgentId, projectTester.id);
    // With no other user agent and no project agent of that name, the first match in the list is
    // taken, which is the parent. A relation can thus have the same agent at both ends.
    EXPECT_EQ(service.extractRelations({selfNamed, cloudTester}).first().childAgentId, selfNamed.id);
    EXPECT_EQ(service.extractRelations({selfNamed}).first().childAgentId, selfNamed.id);
}

TEST_F(AgentRelationServiceTest, CycleTestFollowsExistingRelations)
{
    const Agent a = makeAgent("a", AgentScope::Project, {"Agent(b)"});
    const Agent b = makeAgent("b", AgentScope::Project, {"Agent(c)"});
    const Agent c = makeAgent("c");
    const QList<Agent> chain {a, b, c};
    // The new parent comes first, then the new child. Linking c to a closes a, b, c into a loop,
    // while linking a to c merely adds a shortcut. An agent linked to itself counts as a cycle.
    EXPECT_TRUE(service.wouldCreateCycle(chain, c.id, a.id));
    EXPECT_FALSE(service.wouldCreateCycle(chain, a.id, c.id));
    EXPECT_TRUE(service.wouldCreateCycle(chain, b.id, b.id));

    // Files that already loop: both relations are derived, and the test still ends.
    const Agent x = makeAgent("x", AgentScope::Project, {"Agent(y)"});
    const Agent y = makeAgent("y", AgentScope::Project, {"Agent(x)"});
    const Agent z = makeAgent("z");
    EXPECT_EQ(edges(service.extractRelations({x, y, z})),
              (QList<std::pair<QUuid, QUuid>> {{x.id, y.id}, {y.id, x.id}}));
    // From x the walk goes to y and back to x without meeting z, so the new link closes no loop,
    // even though one exists already. From y the walk does reach x, so the next check is true.
    EXPECT_FALSE(service.wouldCreateCycle({x, y, z}, z.id, x.id));
    EXPECT_TRUE(service.wouldCreateCycle({x, y, z}, x.id, y.id));
}

TEST_F(AgentRelationServiceTest, AddingFillsAnEmptyToolListAndSaves)
{
    Agent parent = parentWithFile("lead", {});
    ASSERT_FALSE(whyNot(service.addRelation(parent, "x")).has_value());
    // An empty list is not turned into "Agent(x)" alone: eight tool names are put in front of it.
    const QStringList expected {"Read", "Edit", "Write", "Bash", "Grep", "Glob", "WebSearch", "WebFetch", "Agent(x)"};
    EXPECT_EQ(parent.tools, expected);
    EXPECT_EQ(toolsOnDisk(parent.filePath), expected);
}

TEST_F(AgentRelationServiceTest, AddingExtendsOnlyTheFirstRelationEntry)
{
    // Just the first entry is looked at: c is added there although a later entry already names it.
    // The rewritten entry is joined with ", ", so "a,b" also gains a space.
    Agent parent = parentWithFile("lead", {"Read", "Agent(a,b)", "Agent(c)"});
    ASSERT_FALSE(whyNot(service.addRelation(parent, "c")).has_value());
    EXPECT_EQ(parent.tools, (QStringList {"Read", "Agent(a, b, c)", "Agent(c)"}));
    EXPECT_EQ(toolsOnDisk(parent.filePath), parent.tools);

    // A list that has tools but no relation entry gets a new entry at its end, without the eight
    // names used for an empty list.
    Agent plain = parentWithFile("plain", {"Read"});
    ASSERT_FALSE(whyNot(service.addRelation(plain, "x")).has_value());
    EXPECT_EQ(plain.tools, (QStringList {"Read", "Agent(x)"}));
}

TEST_F(AgentRelationServiceTest, AddingANameAlreadyThereWritesNothing)
{
    Agent parent = parentWithFile("lead", {"Agent(a, x)"});
    ASSERT_FALSE(whyNot(service.addRelation(parent, "x")).has_value());
    EXPECT_EQ(parent.tools, QStringList {"Agent(a, x)"});
    // parentWithFile() creates no file, so its absence proves that the save was skipped.
    EXPECT_FALSE(QFileInfo::exists(parent.filePath));
}

TEST_F(AgentRelationServiceTest, RemovingRewritesOrDropsEveryEntryNamingTheChild)
{
    struct Case {
        QStringList tools;
        QString child;
        QStringList expected;
    };
    // In the last row "Agent(b, a,b)" loses both b's, "Agent(b)" would be left empty and is
    // dropped whole, and "Agent(c,d)" keeps its spelling because it does not name b.
    const Case cases[] = {
        {{"Agent(a,b)"}, "b", {"Agent(a)"}},
        {{"Read", "Agent(a)"}, "a", {"Read"}},
        {{"Agent(b, a,b)", "Grep", "Agent(b)", "Agent(c,d)"}, "b", {"Agent(a)", "Grep", "Agent(c,d)"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own file (lead0, lead1, lead2), so a result cannot come from an
        // earlier case's save.
        Agent parent = parentWithFile(QString("lead%1").arg(index++), c.tools);
        ASSERT_FALSE(whyNot(service.removeRelation(parent, c.child)).has_value());
        EXPECT_EQ(parent.tools, c.expected) << c.tools.join('|').toStdString();
        EXPECT_EQ(toolsOnDisk(parent.filePath), c.expected) << c.tools.join('|').toStdString();
    }

    // Names are compared whole, so "xb" does not match "b". With nothing to remove, nothing is
    // written.
    Agent untouched = parentWithFile("untouched", {"Agent(a)", "Agent(xb)"});
    ASSERT_FALSE(whyNot(service.removeRelation(untouched, "b")).has_value());
    EXPECT_EQ(untouched.tools, (QStringList {"Agent(a)", "Agent(xb)"}));
    EXPECT_FALSE(QFileInfo::exists(untouched.filePath));
}

TEST_F(AgentRelationServiceTest, ASaveWithoutFileKeepsTheChangedRecordAndReportsIt)
{
    Agent parent = makeAgent("lead", AgentScope::User, {"Read"});
    // The tool list is changed before the save is tried and is not rolled back when that fails. A
    // caller that wants the old list after an error has to keep a copy.
    const auto error = whyNot(service.addRelation(parent, "x"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "No file path specified for saving agent.");
    EXPECT_EQ(parent.tools, (QStringList {"Read", "Agent(x)"}));
}

TEST_F(AgentRelationServiceTest, CrossProjectOnlyForTwoKnownDifferentProjects)
{
    struct Case {
        Agent parent;
        Agent child;
        bool expected;
    };
    // The first row meets every condition: both agents in project scope, both project names known,
    // and the names different. Each later row breaks one of them.
    const Case cases[] = {
        {makeAgent("p", AgentScope::Project, {}, "alpha"), makeAgent("c", AgentScope::Project, {}, "beta"), true},
        {makeAgent("p", AgentScope::Project, {}, "alpha"), makeAgent("c", AgentScope::Project, {}, "alpha"), false},
        {makeAgent("p", AgentScope::Project, {}, "alpha"), makeAgent("c", AgentScope::Project), false},
        {makeAgent("p", AgentScope::User, {}, "alpha"), makeAgent("c", AgentScope::Project, {}, "beta"), false},
        {makeAgent("p", AgentScope::Project, {}, "alpha"), makeAgent("c", AgentScope::User, {}, "beta"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentRelationService::isCrossProject(c.parent, c.child), c.expected);
}

TEST_F(AgentRelationServiceTest, WarningsInRelationOrderThenBrokenReferences)
{
    // These agents give three resolved links. Lead to helper crosses from user to project scope,
    // helper to lead gives no warning, and planner to builder joins two projects. With the three
    // unresolved names that makes five warnings.
    const Agent lead = makeAgent("lead", AgentScope::User, {"Agent(ghost, helper)", "Agent(ghost)"});
    const Agent helper = makeAgent("helper", AgentScope::Project, {"Agent(lead)"}, "alpha");
    const Agent planner = makeAgent("planner", AgentScope::Project, {"Agent(builder, phantom)"}, "alpha");
    const Agent builder = makeAgent("builder", AgentScope::Project, {}, "beta");

    const auto warnings = service.findAllWarnings({lead, helper, planner, builder});
    ASSERT_EQ(warnings.size(), 5);

    EXPECT_EQ(warnings[0].kind, RelationWarningKind::crossScopeUserToProject());
    EXPECT_EQ(warnings[0].parentAgentId, lead.id);
    EXPECT_EQ(warnings[0].childAgentId, helper.id);
    EXPECT_EQ(warnings[0].message, QString::fromUtf8("\"lead\" (user) \u2192 \"helper\" (project): only works in the "
                                                     "current project."));

    EXPECT_EQ(warnings[1].kind, RelationWarningKind::crossProjectReference());
    EXPECT_EQ(warnings[1].childAgentId, builder.id);
    EXPECT_EQ(warnings[1].message, QString::fromUtf8("\"planner\" (alpha) \u2192 \"builder\" (beta): agents are in "
                                                     "different projects."));

    // "ghost" appears twice because two entries name it; broken references are reported per
    // mention, not per name.
    const QList<std::pair<QString, QString>> broken {{"lead", "ghost"}, {"lead", "ghost"}, {"planner", "phantom"}};
    for (int i = 0; i < broken.size(); ++i) {
        // The offset skips the two relation warnings, which come before all broken references.
        const RelationWarning& warning = warnings[2 + i];
        EXPECT_EQ(warning.kind, RelationWarningKind::brokenReference(broken[i].first, broken[i].second));
        // No agent matches the name, so there is no child id to give; the kind carries both names
        // instead.
        EXPECT_FALSE(warning.childAgentId.has_value());
        EXPECT_EQ(warning.message, QString("\"%1\" references sub-agent \"%2\" which doesn't exist.")
                                       .arg(broken[i].first, broken[i].second));
    }
    EXPECT_EQ(warnings[2].parentAgentId, lead.id);
    // The two "ghost" warnings have the same kind and message, so the id is what tells them apart.
    EXPECT_NE(warnings[2].id, warnings[3].id);
}
