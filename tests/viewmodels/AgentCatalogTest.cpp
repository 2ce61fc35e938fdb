/*
 * Runs a real AgentCatalog, with its config and relation services, over agent files written under
 * the test's home folder, while a fake store supplies the project scope and records what the
 * catalogue asks for. A typical test writes files, sets the store's fields directly, calls
 * reloadAgents(), then compares the catalogue's lists, the bytes on disk and the fake's records.
 * Reloading gives agents new ids, so identity across a reload rests on the file path, and tests
 * look agents up again by name. The store and the catalogue call each other, so SetUp() has to
 * link them before a test starts.
 */
#include "AgentCatalog.h"
#include "AgentCatalogStore.h"
#include "AgentConfigService.h"
#include "AgentRelationService.h"
#include "Settings.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Maps an agent's file path to its working folder, with an empty map when nothing is stored. The
// key text has to match the one the catalogue saves under, because the tests both read and seed
// that same setting.
const SettingKey<QMap<QString, QString>> kLocalDirectories {"agentLocalDirectories", {}};

// The central store as far as the catalogue sees it, recording what the catalogue asks of it.
class FakeAgentStore : public AgentCatalogStore {
public:
    // Set in SetUp(), because the store is constructed before the catalogue. loadProject() and
    // setSelectedAgentId() use it without a null check.
    AgentCatalog* catalog = nullptr;

    QList<Project> projectList;
    std::optional<Project> selected;
    bool allProjects = false;
    QList<AgentSession> sessions;
    bool creatingAgent = false;
    int creationsEnded = 0;
    std::optional<QUuid> selection;
    // Counts calls to setSelectedAgentId(), including those that set the same value again.
    // Assigning selection directly, or going through selectAgent() or showAgentEditor(), does not
    // count.
    int selectionChanges = 0;
    // Holds one entry per setSelectedAgentId() call, sampled during the call. The flag is off
    // again once reloadAgents() returns, so a check made afterwards could not tell whether the
    // selection moved inside a reload.
    QList<bool> reloadFlagWhileSelecting;
    std::optional<Agent> editing;
    QStringList editorOpenedPaths;
    QString editorPath;
    QStringList selectedPaths;
    bool agentsTabShown = false;
    QList<QUuid> closedSessionsOf;
    QStringList errors;
    QStringList toasts;

    QList<Project> projects() const override { return projectList; }
    std::optional<Project> selectedProject() const override { return selected; }
    bool isShowingAllProjects() const override { return allProjects; }
    void registerProjectIfNeeded(const QString& folderPath) override
    {
        // A folder that is already registered leaves the list as it is, so no second project
        // appears for it and its id stays the same. A new one goes to the front, where tests look
        // for it with first().
        for (const Project& project : projectList) {
            if (project.isFolder(folderPath))
                return;
        }
        projectList.prepend({QUuid::createUuid(), QFileInfo(folderPath).fileName(), Project::directoryUrl(folderPath),
                             QDateTime::currentDateTime()});
    }
    void loadProject(const Project& project) override
    {
        // Removing before prepending moves a known project to the front instead of listing it
        // twice.
        projectList.removeAll(project);
        projectList.prepend(project);
        selected = project;
        allProjects = false;
        // The reload comes last because the catalogue reads its scope from selected and
        // allProjects; run earlier, it would list the previous project's agents. When the
        // catalogue itself asks for the project, this calls back into it before that request has
        // returned.
        catalog->reloadAgents();
    }

    QList<AgentSession> activeSessions() const override { return sessions; }
    void setSessionAgentIds(const QHash<QUuid, QUuid>& agentIdBySession) override
    {
        // A session missing from the hash keeps its present agent id, because that id is passed as
        // the fallback value.
        for (AgentSession& session : sessions)
            session.agentId = agentIdBySession.value(session.id, session.agentId);
    }
    void closeAllSessions(const QUuid& agentId) override { closedSessionsOf.append(agentId); }

    bool isCreatingAgent() const override { return creatingAgent; }
    void endCreationSession() override
    {
        creatingAgent = false;
        ++creationsEnded;
    }

    std::optional<QUuid> selectedAgentId() const override { return selection; }
    void setSelectedAgentId(const std::optional<QUuid>& id) override
    {
        selection = id;
        ++selectionChanges;
        reloadFlagWhileSelecting.append(catalog->isReloadingAgents());
    }
    std::optional<Agent> editingAgent() const override { return editing; }
    void setEditingAgent(const Agent& agent) override { editing = agent; }
    void showAgentEditor(const Agent& agent) override
    {
        // Sets the selection and the editor's copy together without going through
        // setSelectedAgentId(), so opening the editor leaves the call count and the recorded flags
        // alone.
        selection = agent.id;
        editing = agent;
        editorOpenedPaths.append(agent.filePath);
    }
    QString agentEditorFilePath() const override { return editorPath; }
    void selectAgent(const Agent& agent) override
    {
        selection = agent.id;
        editing = agent;
        selectedPaths.append(agent.filePath);
    }
    void showAgentsSidebarTab() override { agentsTabShown = true; }

    void showError(const QString& message) override { errors.append(message); }
    void showToast(const QString& message) override { toasts.append(message); }
};

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened reads as empty bytes and does not fail the test by itself.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class AgentCatalogTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        store.catalog = &catalog;
    }

    QString projectRoot(const QString& name) const { return home() + "/work/" + name; }

    // Creates the folder on disk as well as the list entry, because the catalogue treats a project
    // without a folder differently. It neither selects the project nor reloads. The returned copy
    // carries the same id as the listed one, so the two can be compared later.
    Project registerProject(const QString& name)
    {
        QDir().mkpath(projectRoot(name));
        const Project project {QUuid::createUuid(), name, Project::directoryUrl(projectRoot(name)),
                               QDateTime::currentDateTime()};
        store.projectList.append(project);
        return project;
    }

    // An agent file in a hand-written layout the writer never produces, so any rewrite shows.
    QString writeAgent(const QString& root, const QString& fileStem, const QString& name, const QString& extra = {})
    {
        const QString path = root + "/.claude/agents/" + fileStem + ".md";
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The extra text goes in verbatim between the name and the closing dashes, so each front
        // matter line in it must end with its own newline. The name is quoted here while the
        // writer leaves plain values unquoted, which is one way a rewrite becomes visible.
        file.write(("---\nname: \"" + name + "\"\n" + extra + "---\nPrompt of " + name + "\n").toUtf8());
        return path;
    }
    QString writeProjectAgent(const QString& project, const QString& name, const QString& extra = {})
    {
        return writeAgent(projectRoot(project), name, name, extra);
    }
    QString writeUserAgent(const QString& name, const QString& extra = {}) { return writeAgent(home(), name, name, extra); }

    QStringList listedNames() const
    {
        QStringList names;
        for (const Agent& agent : catalog.agents())
            names.append(agent.name);
        return names;
    }
    // The pointer leads into the catalogue's own list, so copy the agent before a call that
    // reloads or changes that list if it is needed afterwards. When two scopes hold the same name,
    // the first in display order is returned; null means no such agent is listed.
    const Agent* listed(const QString& name) const
    {
        for (const Agent& agent : catalog.agents()) {
            if (agent.name == name)
                return &agent;
        }
        return nullptr;
    }
    QStringList parseErrorFiles() const
    {
        QStringList files;
        for (const AgentParseError& error : catalog.parseErrors())
            files.append(error.fileName);
        return files;
    }

    // Construction follows this order: the relation service takes the config service, and the
    // catalogue takes all three members above it. Moving the catalogue up would hand it references
    // to objects that do not exist yet.
    AgentConfigService configService;
    AgentRelationService relationService {configService};
    FakeAgentStore store;
    AgentCatalog catalog {store, configService, relationService};
};

TEST_F(AgentCatalogTest, ReloadReadsTheFoldersOfTheWorkspaceScope)
{
    const Project alpha = registerProject("alpha");
    const Project beta = registerProject("beta");
    // This project is in the list but has no folder on disk. The all-projects case has to pass
    // over it without reporting an error, which the last check of the test confirms.
    store.projectList.prepend({QUuid::createUuid(), "gone", Project::directoryUrl(projectRoot("gone")),
                               QDateTime::currentDateTime()});
    writeProjectAgent("alpha", "planner", "tools: Read, Agent(ghost)\n");
    writeHomeFile("work/alpha/.claude/agents/broken.md", "no front matter here\n");
    writeProjectAgent("beta", "builder");
    writeUserAgent("helper");
    writeHomeFile(".claude/agents/bad.md", "no front matter here\n");
    // Lies in another tool's folder inside the project, so the name must not turn up in any of the
    // scopes below.
    writeHomeFile("work/alpha/.codex/agents/elsewhere.md", "---\nname: elsewhere\n---\n");

    struct Case {
        const char* scope;
        std::optional<Project> selected;
        bool all;
        QStringList names;
        QStringList errors;
        int warnings;
    };
    // The user's folder is read in every scope; selecting a project adds that project's folder,
    // and showing all adds both. Names are expected in display order, but parse errors come with
    // the project's broken.md before the user's bad.md. The single warning comes from planner
    // naming the absent ghost, so it appears just where alpha is read.
    const Case cases[] = {
        {"home", std::nullopt, false, {"helper"}, {"bad.md"}, 0},
        {"alpha", alpha, false, {"helper", "planner"}, {"broken.md", "bad.md"}, 1},
        {"all", std::nullopt, true, {"builder", "helper", "planner"}, {"broken.md", "bad.md"}, 1},
    };
    for (const Case& c : cases) {
        store.selected = c.selected;
        store.allProjects = c.all;
        catalog.reloadAgents();
        EXPECT_EQ(listedNames(), c.names) << c.scope;
        EXPECT_EQ(parseErrorFiles(), c.errors) << c.scope;
        EXPECT_EQ(catalog.relationWarnings().size(), c.warnings) << c.scope;
    }
    // The catalogue still holds the result of the last case, all projects, which is why planner
    // and builder can both be looked up here.
    EXPECT_EQ(listed("planner")->sourceProjectName, std::optional<QString>("alpha"));
    EXPECT_EQ(listed("planner")->scope, AgentScope::Project);
    EXPECT_EQ(listed("builder")->sourceProjectName, std::optional<QString>("beta"));
    EXPECT_EQ(listed("helper")->scope, AgentScope::User);
    EXPECT_FALSE(listed("helper")->sourceProjectName.has_value());
    EXPECT_EQ(listed("planner")->filePath, projectRoot("alpha") + "/.claude/agents/planner.md");
    EXPECT_EQ(catalog.relationWarnings().first().message,
              "\"planner\" references sub-agent \"ghost\" which doesn't exist.");
    EXPECT_TRUE(store.errors.isEmpty());
}

TEST_F(AgentCatalogTest, AMissingSelectedProjectEmptiesOnlyTheLists)
{
    const Project alpha = registerProject("alpha");
    writeProjectAgent("alpha", "planner", "tools: Agent(ghost)\n");
    writeUserAgent("helper");
    store.selected = alpha;
    catalog.reloadAgents();
    store.selection = listed("planner")->id;
    // A copy is kept because the check after the second reload compares the warnings with what
    // they were before the folder went away.
    const QList<RelationWarning> warnings = catalog.relationWarnings();
    ASSERT_EQ(warnings.size(), 1);
    const int selectionChanges = store.selectionChanges;

    ASSERT_TRUE(QDir(projectRoot("alpha")).removeRecursively());
    catalog.reloadAgents();
    // The user's helper still exists on disk, yet it is not listed either: a selected project
    // without a folder gives an empty list, not a fall back to the user's agents.
    EXPECT_TRUE(catalog.agents().isEmpty());
    EXPECT_TRUE(catalog.parseErrors().isEmpty());
    EXPECT_EQ(catalog.relationWarnings(), warnings);
    // The selection still holds planner's id although no listed agent has it. This reload stops
    // before the step that would move or clear the selection, so the store gets no call at all.
    EXPECT_EQ(store.selectionChanges, selectionChanges);
    EXPECT_TRUE(store.selection.has_value());
}

TEST_F(AgentCatalogTest, DisplayOrderIsSortOrderThenNameByCodePoint)
{
    const Project alpha = registerProject("alpha");
    writeProjectAgent("alpha", "alpha");
    writeProjectAgent("alpha", "Beta");
    writeProjectAgent("alpha", "zed", "sortOrder: -1\n");
    writeProjectAgent("alpha", "late", "sortOrder: 3\n");
    // Together with the emoji below, this tells code point order from UTF-16 order. The emoji is
    // stored as a surrogate pair whose first unit is lower than this letter's unit, so a plain
    // QString comparison would put the emoji first; by code point it comes after.
    writeAgent(projectRoot("alpha"), "fullwidth", QString::fromUtf8("\xEF\xBC\xA1"));
    writeAgent(projectRoot("alpha"), "emoji", QString::fromUtf8("\xF0\x9F\x98\x80"));
    // e + combining acute, then b: compared as its composed form, it follows the precomposed "\u00e9a".
    writeAgent(projectRoot("alpha"), "decomposed", QString::fromUtf8("e\xCC\x81" "b"));
    writeAgent(projectRoot("alpha"), "composed", QString::fromUtf8("\xC3\xA9" "a"));
    // The same name in both scopes leaves number and name equal, so the scope has to decide: the
    // project's agent comes before the user's.
    writeProjectAgent("alpha", "same");
    writeUserAgent("same");
    store.selected = alpha;
    catalog.reloadAgents();

    // Files without a sortOrder count as 0, so zed at -1 leads and late at 3 closes the list
    // whatever their names are. Among the zeros, Beta precedes alpha because 'B' is 66 and 'a' is
    // 97.
    EXPECT_EQ(listedNames(), (QStringList {"zed", "Beta", "alpha", "same", "same", QString::fromUtf8("\xC3\xA9" "a"),
                                           QString::fromUtf8("e\xCC\x81" "b"), QString::fromUtf8("\xEF\xBC\xA1"),
                                           QString::fromUtf8("\xF0\x9F\x98\x80"), "late"}));
    EXPECT_EQ(catalog.agents().at(3).scope, AgentScope::Project);
    EXPECT_EQ(catalog.agents().at(4).scope, AgentScope::User);
}

TEST_F(AgentCatalogTest, SortOrderComesBeforeTheNameAndUppercaseBeforeLowercase)
{
    const Project alpha = registerProject("alpha");
    writeAgent(projectRoot("alpha"), "lower-a", "a", "sortOrder: 1\n");
    writeAgent(projectRoot("alpha"), "lower-b", "b");
    writeAgent(projectRoot("alpha"), "upper-b", "B");
    store.selected = alpha;
    catalog.reloadAgents();

    // B (66) and b (98) share the default order 0 and sort by code. The name a (97) would fall
    // between them, but its sortOrder of 1 puts it last.
    EXPECT_EQ(listedNames(), (QStringList {"B", "b", "a"}));
}

TEST_F(AgentCatalogTest, ReloadKeepsTheSelectionAndEditorOnTheSameFile)
{
    const Project alpha = registerProject("alpha");
    const QString plannerPath = writeProjectAgent("alpha", "planner", "description: first\n");
    writeProjectAgent("alpha", "builder");
    store.selected = alpha;
    catalog.reloadAgents();
    const QUuid firstId = listed("planner")->id;
    // The selection and the editor's copy are assigned directly, as if the user had opened
    // planner. The copy equals the listed agent, so there are no changes yet, and that is what
    // lets the next reload replace it.
    store.selection = firstId;
    store.editing = *listed("planner");
    EXPECT_FALSE(catalog.agentHasChanges());

    // Unchanged editor: the stored content replaces the editor's copy, under the new id.
    writeProjectAgent("alpha", "planner", "description: second\n");
    catalog.reloadAgents();
    const QUuid secondId = listed("planner")->id;
    // The ids must differ here, otherwise the checks that the selection and the editor follow the
    // new id would pass without anything being relinked.
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(store.selection, secondId);
    // The selection was moved while the reload flag was set, and the next check shows the flag
    // cleared afterwards. Code that reacts to a selection change can use it to tell a reload from
    // a real change of agent.
    EXPECT_EQ(store.reloadFlagWhileSelecting.last(), true);
    EXPECT_FALSE(catalog.isReloadingAgents());
    ASSERT_TRUE(store.editing.has_value());
    EXPECT_EQ(store.editing->id, secondId);
    EXPECT_EQ(store.editing->description, "second");

    // Unsaved edits survive and point at the reloaded agent.
    store.editing->description = "edited";
    EXPECT_TRUE(catalog.agentHasChanges());
    // The disk now says "third" while the editor says "edited". The reload takes over the new id
    // but not the new description, so unsaved text wins over the file.
    writeProjectAgent("alpha", "planner", "description: third\n");
    catalog.reloadAgents();
    const QUuid thirdId = listed("planner")->id;
    EXPECT_EQ(store.selection, thirdId);
    EXPECT_EQ(store.editing->id, thirdId);
    EXPECT_EQ(store.editing->description, "edited");

    // The file is gone: no selection, the editor's copy is left alone.
    ASSERT_TRUE(QFile::remove(plannerPath));
    catalog.reloadAgents();
    // The selection is matched by file path. With planner's file gone nothing matches, so it is
    // cleared; it does not jump to builder, the one agent left.
    EXPECT_FALSE(store.selection.has_value());
    EXPECT_EQ(store.editing->description, "edited");
    EXPECT_EQ(listedNames(), QStringList {"builder"});
}

TEST_F(AgentCatalogTest, ReloadRelinksAgentTabsByFilePath)
{
    const Project alpha = registerProject("alpha");
    const QString plannerPath = writeProjectAgent("alpha", "planner");
    store.selected = alpha;
    catalog.reloadAgents();
    const QUuid oldId = listed("planner")->id;

    // Each tab starts with planner's old id, so a changed id afterwards can only come from the
    // reload. The path is what the relinking goes by.
    const auto tab = [&](std::optional<QString> path) {
        AgentSession session;
        session.id = QUuid::createUuid();
        session.agentId = oldId;
        session.agentFilePath = path;
        return session;
    };
    AgentSession agentTab = tab(plannerPath);
    // An agent tab run by a different command line tool is still an agent tab and gets the new id.
    agentTab.cliProviderType = CLIProviderType::Codex;
    AgentSession shellTab = tab(plannerPath);
    shellTab.shellType = ShellType::Bash;
    AgentSession creationTab = tab(plannerPath);
    creationTab.isCreationSession = true;
    const AgentSession unknownTab = tab(projectRoot("alpha") + "/.claude/agents/gone.md");
    // The list holds copies, so the results have to be read from store.sessions by index, in this
    // order, and not from the local variables.
    store.sessions = {agentTab, shellTab, creationTab, unknownTab};

    catalog.reloadAgents();
    const QUuid newId = listed("planner")->id;
    // Stops the test if the reload kept the id, since the checks below could then not tell a
    // relinked tab from an untouched one.
    ASSERT_NE(newId, oldId);
    EXPECT_EQ(store.sessions.at(0).agentId, newId);
    // The shell tab and the creation tab carry planner's path too, but are left alone because of
    // their kind. The last tab is an agent tab whose path matches no listed file, so it keeps its
    // old id instead of losing it.
    EXPECT_EQ(store.sessions.at(1).agentId, oldId);
    EXPECT_EQ(store.sessions.at(2).agentId, oldId);
    EXPECT_EQ(store.sessions.at(3).agentId, oldId);
}

TEST_F(AgentCatalogTest, WorkingFolderOverrideLivesInSettingsNotInTheFile)
{
    const QString path = writeUserAgent("helper");
    catalog.reloadAgents();
    Agent helper = *listed("helper");
    helper.localDirectory = home() + "/checkout";
    catalog.saveAgent(helper);
    EXPECT_TRUE(store.errors.isEmpty());
    EXPECT_EQ(Settings::shared().value(kLocalDirectories), (QMap<QString, QString> {{path, home() + "/checkout"}}));
    EXPECT_FALSE(readBytes(path).contains("checkout"));

    // Drops the shared settings object, so the folder found after the reload must come from what
    // was stored and not from memory.
    Settings::resetShared();
    catalog.reloadAgents();
    EXPECT_EQ(listed("helper")->localDirectory, home() + "/checkout");
    EXPECT_EQ(listed("helper")->effectiveDirectory(), home() + "/checkout");

    // Clearing the folder removes the entry even when the file cannot be written.
    Agent unwritable = *listed("helper");
    unwritable.localDirectory.clear();
    writeHomeFile("blocker", "a file where a folder should be");
    // The parent of this path is a plain file, so the agents folder cannot be created and the save
    // has to fail. The id is still that of the listed helper.
    unwritable.filePath = home() + "/blocker/helper.md";
    // Two entries are seeded so that the check below can show the removal touching just the saved
    // agent's path: "/x" goes, "/y" stays.
    Settings::shared().setValue(kLocalDirectories, QMap<QString, QString> {{unwritable.filePath, "/x"}, {path, "/y"}});
    catalog.saveAgent(unwritable);
    ASSERT_EQ(store.errors.size(), 1);
    EXPECT_TRUE(store.errors.first().startsWith("Failed to save agent: The folder " + home() + "/blocker"))
        << store.errors.first().toStdString();
    EXPECT_EQ(Settings::shared().value(kLocalDirectories), (QMap<QString, QString> {{path, "/y"}}));
    // A failed save leaves the list alone. Had the entry with the same id been replaced, helper
    // would now show the path under blocker.
    EXPECT_EQ(listed("helper")->filePath, path);

    // A stored value of another shape counts as no overrides.
    writeHomeFile(".config/Brindlow/Brindlow.conf", "[General]\nagentLocalDirectories=/somewhere\n");
    // The settings file was rewritten without going through the shared object, which has to be
    // dropped for the new content to be read.
    Settings::resetShared();
    catalog.reloadAgents();
    EXPECT_TRUE(listed("helper")->localDirectory.isEmpty());
}

TEST_F(AgentCatalogTest, SavingReplacesTheListedAgentWithTheSameId)
{
    const QString path = writeUserAgent("helper");
    catalog.reloadAgents();
    Agent helper = *listed("helper");
    helper.description = "Answers questions";
    catalog.saveAgent(helper);
    // No reload happens between the save and this check: saving swaps the new content into the
    // list in place, under the same id.
    EXPECT_EQ(listed("helper")->description, "Answers questions");
    EXPECT_TRUE(readBytes(path).contains("description: Answers questions\n"));

    Agent unsaved = helper;
    unsaved.id = QUuid::createUuid();
    // An empty path is refused with a message before anything is written. The catalogue does not
    // derive a path from the agent's name when saving.
    unsaved.filePath.clear();
    catalog.saveAgent(unsaved);
    EXPECT_EQ(store.errors, QStringList {"Failed to save agent: No file path specified for saving agent."});
}

TEST_F(AgentCatalogTest, ANewFileEndsAnAgentCreationSession)
{
    writeUserAgent("helper");
    // This first reload makes helper a known file. Without it, helper itself could count as new
    // once the creation session is on.
    catalog.reloadAgents();
    store.creatingAgent = true;
    catalog.reloadAgents();
    // A reload that finds no new file leaves the session open, so waiting for the file can span
    // several reloads.
    EXPECT_EQ(store.creationsEnded, 0);

    const QString created = writeUserAgent("drafted");
    catalog.reloadAgents();
    EXPECT_EQ(store.creationsEnded, 1);
    EXPECT_EQ(store.toasts, QStringList {"Agent \"drafted\" created"});
    EXPECT_TRUE(store.agentsTabShown);
    EXPECT_EQ(store.editorOpenedPaths, QStringList {created});
    // The fake takes its selection from the agent handed to showAgentEditor(), so this shows that
    // the catalogue passed the agent as listed, with its current id.
    EXPECT_EQ(store.selection, listed("drafted")->id);
}

TEST_F(AgentCatalogTest, CreatingRefusesWhatCannotBeWritten)
{
    const Project alpha = registerProject("alpha");
    const QString existing = writeProjectAgent("alpha", "planner");
    const QByteArray before = readBytes(existing);

    AgentCatalog::NewAgent request;
    request.name = "cloudy";
    // The cloud scope is turned down silently: no file, no message. The four errors counted below
    // all come from the later requests.
    request.scope = AgentScope::Cloud;
    catalog.createAgent(request);
    EXPECT_TRUE(store.errors.isEmpty());

    // The request is reused and changed one step at a time, so each call meets the next refusal:
    // no directory, a directory that does not exist, a name whose file exists, and a name that
    // leaves the folder.
    request.scope = AgentScope::Project;
    catalog.createAgent(request);
    request.projectDirectory = projectRoot("missing");
    catalog.createAgent(request);
    request.projectDirectory = projectRoot("alpha");
    request.name = "planner";
    catalog.createAgent(request);
    request.name = "../escape";
    catalog.createAgent(request);

    ASSERT_EQ(store.errors.size(), 4);
    EXPECT_EQ(store.errors[0], "No project directory specified.");
    EXPECT_EQ(store.errors[1], "Project directory does not exist: " + projectRoot("missing"));
    EXPECT_EQ(store.errors[2], "Failed to create agent: An agent file already exists at " + existing
                                   + ". Choose another name.");
    EXPECT_TRUE(store.errors[3].startsWith("Failed to create agent: The agent name \"../escape\" cannot be used"));
    EXPECT_EQ(readBytes(existing), before);
    // "../escape" joined to the agents folder would land one level up, in .claude, so that is the
    // place to look for a stray file.
    EXPECT_FALSE(QFileInfo::exists(projectRoot("alpha") + "/.claude/escape.md"));
    EXPECT_TRUE(store.editorOpenedPaths.isEmpty());
    // A refused request must not register a project either, not even for the missing directory.
    EXPECT_EQ(store.projectList, QList<Project> {alpha});
}

TEST_F(AgentCatalogTest, CreatingInAnUnregisteredFolderRegistersAndSwitchesToIt)
{
    const Project alpha = registerProject("alpha");
    store.selected = alpha;
    // The folder exists but is not registered, and another project is selected. Creation therefore
    // has to register it and then load it before the new agent can be listed and opened.
    QDir().mkpath(projectRoot("fresh"));

    AgentCatalog::NewAgent request;
    request.name = "scout";
    request.description = "Looks around";
    request.model = AgentModel::sonnet();
    request.projectDirectory = projectRoot("fresh");
    request.localDirectory = home() + "/scratch";
    request.customFlags = "--verbose";
    request.defaultProvider = CLIProviderType::Codex;
    request.permissionMode = PermissionMode::AcceptEdits;
    catalog.createAgent(request);

    ASSERT_TRUE(store.errors.isEmpty()) << store.errors.join('\n').toStdString();
    const QString path = projectRoot("fresh") + "/.claude/agents/scout.md";
    ASSERT_EQ(store.projectList.size(), 2);
    // The fake puts new projects at the front, so fresh comes before alpha; its name is taken from
    // the last part of the path.
    EXPECT_TRUE(store.projectList.first().isFolder(projectRoot("fresh")));
    EXPECT_EQ(store.projectList.first().name, "fresh");
    ASSERT_TRUE(store.selected.has_value());
    EXPECT_TRUE(store.selected->isFolder(projectRoot("fresh")));
    EXPECT_EQ(store.editorOpenedPaths, QStringList {path});

    const Agent* scout = listed("scout");
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(scout->description, "Looks around");
    EXPECT_EQ(scout->model, AgentModel::sonnet());
    // Not set in the request: a project agent gets shared memory by default, while the user agent
    // in the next test gets private memory.
    EXPECT_EQ(scout->memoryStorage, MemoryStorage::Shared);
    EXPECT_EQ(scout->customFlags, "--verbose");
    EXPECT_EQ(scout->defaultProvider, CLIProviderType::Codex);
    EXPECT_EQ(scout->permissionMode, PermissionMode::AcceptEdits);
    // The working folder is kept in the settings under the new file's path, so finding it here
    // means it was stored under the very path the reload looks up.
    EXPECT_EQ(scout->localDirectory, home() + "/scratch");
    EXPECT_EQ(scout->sourceProjectName, std::optional<QString>("fresh"));
}

TEST_F(AgentCatalogTest, CreatingInTheSelectedProjectMatchesItsFolderWithATrailingSlash)
{
    const Project alpha = registerProject("alpha");
    store.selected = alpha;
    AgentCatalog::NewAgent request;
    request.name = "scout";
    // The registered path has no trailing slash. Compared as plain text the two would differ, and
    // alpha would be registered a second time.
    request.projectDirectory = projectRoot("alpha") + "/";
    catalog.createAgent(request);

    const QString path = projectRoot("alpha") + "/.claude/agents/scout.md";
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(store.projectList, QList<Project> {alpha});
    EXPECT_EQ(store.selected, alpha);
    EXPECT_EQ(store.editorOpenedPaths, QStringList {path});

    request.scope = AgentScope::User;
    request.projectDirectory.reset();
    request.name = "mine";
    catalog.createAgent(request);
    const Agent* mine = listed("mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->filePath, home() + "/.claude/agents/mine.md");
    EXPECT_EQ(mine->memoryStorage, MemoryStorage::Private);
    EXPECT_EQ(store.editorOpenedPaths.last(), mine->filePath);
    // The request named no working folder, so no entry is stored, not even an empty one.
    EXPECT_FALSE(Settings::shared().value(kLocalDirectories).contains(mine->filePath));
}

TEST_F(AgentCatalogTest, DuplicateNamesCountOnlyTheSameScopeAndProject)
{
    const Project alpha = registerProject("alpha");
    registerProject("beta");
    writeProjectAgent("alpha", "reviewer", "tools: Read, Agent(helper)\n");
    writeProjectAgent("alpha", "reviewer-copy");
    writeProjectAgent("alpha", "reviewer-copy-2");
    writeProjectAgent("beta", "reviewer-copy-3");
    writeUserAgent("reviewer-copy-4");
    store.allProjects = true;
    catalog.reloadAgents();

    // Taken as a copy because duplicating changes the catalogue's list, and this agent is used
    // again for the second duplicate.
    const Agent source = *listed("reviewer");
    catalog.duplicateAgent(source, projectRoot("alpha") + "/.claude/agents/");
    ASSERT_TRUE(store.errors.isEmpty()) << store.errors.join('\n').toStdString();
    // The numbers already used in alpha are -copy and -copy-2, so the next is 3. Beta's -copy-3
    // and the user's -copy-4 belong to other scopes and do not push it further. The target ended
    // in a slash, and the path must not contain a doubled one.
    const QString copyPath = projectRoot("alpha") + "/.claude/agents/reviewer-copy-3.md";
    EXPECT_EQ(store.selectedPaths, QStringList {copyPath});
    const Agent* copy = nullptr;
    // Looked up by path because beta also has an agent called reviewer-copy-3, so listed() could
    // return the wrong one.
    for (const Agent& agent : catalog.agents()) {
        if (agent.filePath == copyPath)
            copy = &agent;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tools, source.tools);
    EXPECT_EQ(copy->systemPrompt, source.systemPrompt);
    EXPECT_EQ(store.selection, copy->id);

    // Without a target, a project agent shown among all projects is copied to the user's folder, where
    // the user's reviewer-copy-4 is not in the source's scope but holds the file name.
    catalog.duplicateAgent(source, std::nullopt);
    // Alpha now holds -copy, -copy-2 and -copy-3, which makes 4 the next free name in the source's
    // scope. That file exists in the user's folder, so the number moves on to 5.
    EXPECT_TRUE(QFileInfo::exists(home() + "/.claude/agents/reviewer-copy-5.md"));
    EXPECT_EQ(store.selectedPaths.last(), home() + "/.claude/agents/reviewer-copy-5.md");
}

TEST_F(AgentCatalogTest, DuplicatingNeverOverwritesAFileTheScopeDoesNotList)
{
    const QString source = writeUserAgent("helper");
    const QString otherFolder = home() + "/elsewhere/.claude/agents";
    // The file name is the one the copy would take first, but the folder belongs to no registered
    // project, so the catalogue does not list it. Only a look at the disk can reveal that the name
    // is taken, which leads to helper-copy-2.
    const QString unlisted = writeAgent(home() + "/elsewhere", "helper-copy", "someone else's");
    const QByteArray before = readBytes(unlisted);
    catalog.reloadAgents();

    catalog.duplicateAgent(*listed("helper"), otherFolder);
    EXPECT_EQ(readBytes(unlisted), before);
    EXPECT_TRUE(QFileInfo::exists(otherFolder + "/helper-copy-2.md"));
    EXPECT_TRUE(store.errors.isEmpty());
    // The copy lies outside the scope: nothing to select.
    EXPECT_TRUE(store.selectedPaths.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(AgentCatalogTest, DeletingClosesSessionsRemovesTheFileAndMovesTheSelection)
{
    const QString first = writeUserAgent("a");
    const QString second = writeUserAgent("b");
    catalog.reloadAgents();
    // A copy, so that its id can still be compared after the agent has left the list.
    const Agent b = *listed("b");
    Settings::shared().setValue(kLocalDirectories, QMap<QString, QString> {{second, "/work"}});
    store.selection = b.id;

    catalog.deleteAgent(b);
    EXPECT_EQ(store.closedSessionsOf, QList<QUuid> {b.id});
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(listedNames(), QStringList {"a"});
    EXPECT_EQ(store.selection, listed("a")->id);
    // Deleting moves the selection outside a reload, so the flag is off here, unlike when a reload
    // relinks the selection.
    EXPECT_EQ(store.reloadFlagWhileSelecting.last(), false);
    // Deleting the file leaves its working folder entry in the settings.
    EXPECT_TRUE(Settings::shared().value(kLocalDirectories).contains(second));

    const int selectionChanges = store.selectionChanges;
    // This agent has a fresh identity and no file path. Deleting something that is not listed must
    // not disturb the current selection.
    Agent unlisted;
    unlisted.name = "ghost";
    catalog.deleteAgent(unlisted);
    EXPECT_EQ(store.selectionChanges, selectionChanges);

    catalog.deleteAgent(*listed("a"));
    EXPECT_FALSE(QFileInfo::exists(first));
    // With the last agent gone there is nothing to move to, so the selection becomes empty.
    EXPECT_FALSE(store.selection.has_value());
}

TEST_F(AgentCatalogTest, MovingPutsTheDraggedAgentBeforeTheTargetAndWritesOnlyChangedFiles)
{
    const QString a = writeUserAgent("a");
    const QString b = writeUserAgent("b", "sortOrder: 1\n");
    const QString c = writeUserAgent("c", "sortOrder: 2\n");
    catalog.reloadAgents();
    const QByteArray untouchedA = readBytes(a);
    const QByteArray untouchedC = readBytes(c);

    catalog.moveAgent(listed("a")->id, listed("b")->id);
    EXPECT_EQ(listedNames(), (QStringList {"a", "b", "c"}));
    // Putting a before b gives the order it already had, numbered 0, 1, 2 as in the files, so
    // nothing is written. The hand-written layout of a would be lost by any rewrite.
    EXPECT_EQ(readBytes(a), untouchedA);

    catalog.moveAgent(listed("a")->id, listed("c")->id);
    // Taking a out leaves b, c; inserting it before c gives b, a, c, numbered 0, 1, 2. The file of
    // c already says 2 and is not touched, while b goes from 1 to 0 and a from 0 to 1.
    EXPECT_EQ(listedNames(), (QStringList {"b", "a", "c"}));
    EXPECT_EQ(readBytes(c), untouchedC);
    // Order 0 is written by leaving the key out, so b's file loses its sortOrder line.
    EXPECT_FALSE(readBytes(b).contains("sortOrder"));
    EXPECT_TRUE(readBytes(a).contains("sortOrder: 1\n"));

    // An unknown target changes nothing. The reload then sorts by the numbers in the files, which
    // shows that the earlier move was saved and not just held in the list.
    catalog.moveAgent(listed("a")->id, QUuid::createUuid());
    catalog.reloadAgents();
    EXPECT_EQ(listedNames(), (QStringList {"b", "a", "c"}));
}

TEST_F(AgentCatalogTest, EachScopeIsNumberedOnItsOwn)
{
    const Project alpha = registerProject("alpha");
    const QString p1 = writeProjectAgent("alpha", "p1");
    const QString p2 = writeProjectAgent("alpha", "p2", "sortOrder: 1\n");
    const QString u1 = writeUserAgent("u1");
    const QString u2 = writeUserAgent("u2", "sortOrder: 1\n");
    store.selected = alpha;
    catalog.reloadAgents();
    // The two scopes are shown mixed: p1 and u1 both have 0, p2 and u2 both have 1, and names
    // settle the order within each pair.
    ASSERT_EQ(listedNames(), (QStringList {"p1", "u1", "p2", "u2"}));
    const QByteArray projectFiles = readBytes(p1) + readBytes(p2);

    catalog.moveAgent(listed("u2")->id, listed("p1")->id);
    // The list shows the full dragged order, but numbers are given per scope: u2 and u1 become 0
    // and 1 among the user's agents, p1 and p2 keep 0 and 1. The project's files therefore stay
    // byte for byte the same although u2 was dropped in front of them.
    EXPECT_EQ(listedNames(), (QStringList {"u2", "p1", "u1", "p2"}));
    EXPECT_EQ(readBytes(p1) + readBytes(p2), projectFiles);
    EXPECT_FALSE(readBytes(u2).contains("sortOrder"));
    EXPECT_TRUE(readBytes(u1).contains("sortOrder: 1\n"));
    EXPECT_EQ(listed("u1")->sortOrder, 1);
    EXPECT_EQ(listed("u2")->sortOrder, 0);
}
