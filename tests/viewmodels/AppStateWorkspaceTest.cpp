/*
 * Exercises how an AppState lists projects, agents and skills as its scope changes, stores the
 * project list, watches folders and words the window title. A typical test first lays out folders,
 * Markdown files and settings under the fixture's home, then constructs the AppState, since
 * construction reads them or starts a background reading. It then changes the scope or the disk
 * and compares the resulting lists, signals or stored bytes. Disk changes and background readings
 * show up only once events are processed, so those tests go through a waiting helper before they
 * check.
 */
#include "AppPaths.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "FileWatcherService.h"
#include "JsonDate.h"
#include "PresetState.h"
#include "ProjectListFile.h"
#include "QtPrinters.h"
#include "Settings.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Missing parent folders are created first, because QFile::open does not create them. An existing
// file is truncated and replaced. The ASSERT leaves only this helper when opening fails; the
// calling test records the failure and runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order of the list, so comparing the result with an expected list checks the sorting as
// well as the contents.
QStringList names(const QList<Agent>& agents)
{
    QStringList listed;
    for (const Agent& agent : agents)
        listed.append(agent.name);
    return listed;
}

// Tests that depend on the starting scope store "home" or "all" under this key before they
// construct the AppState.
const SettingKey<QString> kInitialScope {"initialProjectSelection", QString()};

}  // namespace

// The root passed to writeAgent decides whose agent it is: under home() it is listed as a user
// agent, under a registered project's folder as that project's agent.
class AppStateWorkspaceTest : public AppStateFixture {
protected:
    // A registered project folder under HOME, with agent files `<name>.md` in its `.claude/agents`.
    Project registerProject(const QString& relativeFolder, const QStringList& agentNames = {})
    {
        // The agent files exist before the project is registered, so an AppState constructed
        // afterwards finds them on its first reading. With no names given, nothing is written and
        // the project has no ".claude" folder from here.
        for (const QString& name : agentNames)
            writeAgent(home() + QLatin1Char('/') + relativeFolder, name);
        // The qualification is needed: this overload hides the fixture's method of the same name,
        // and an unqualified call would recurse forever.
        return AppStateFixture::registerProject(relativeFolder);
    }

    static void writeAgent(const QString& root, const QString& name)
    {
        // The name is used twice, as the file name and as the "name" in the front matter, so both
        // agree. For example, root home() and name "u1" give home()/.claude/agents/u1.md.
        writeBytes(root + QStringLiteral("/.claude/agents/") + name + QStringLiteral(".md"),
                   "---\nname: " + name.toUtf8() + "\ndescription: Helps\n---\nHelp.\n");
    }

    // Lets the store take in the file system's reports until the agent is listed.
    bool waitForAgent(AppState& state, const QString& name)
    {
        // The condition is checked against the live list while time advances. The outcome is
        // returned, not asserted, so the caller has to check it.
        return advanceUntil([&state, &name] { return names(state.catalogues().agents()).contains(name); });
    }
};

TEST_F(AppStateWorkspaceTest, RegisteredProjectsAreWrittenNewestFirstInTheirStoredFormAndReadBack)
{
    Settings::shared().setValue(kInitialScope, QStringLiteral("home"));
    const QString first = home() + QStringLiteral("/work/first");
    // The spaces and the accented letter make the stored URL differ from the plain path, which
    // puts the percent-encoding to the test.
    const QString second = home() + QStringLiteral("/work/my app \u00e9");
    QDir().mkpath(first);
    QDir().mkpath(second);
    QList<Project> written;
    const qint64 before = m_clock.now().toSecsSinceEpoch();
    {
        // The block destroys the state before the file is read below. There is no finishWrites()
        // call here, so the test relies on the list being on disk by the time the state is gone.
        // The projects are copied out first for the later comparison.
        AppState state(m_clock);
        EXPECT_TRUE(QFileInfo(AppPaths::appSupportDirectory()).isDir());
        ASSERT_TRUE(state.scope().registerProjectIfNeeded(first));
        ASSERT_TRUE(state.scope().registerProjectIfNeeded(second));
        written = state.scope().projects();
    }
    const qint64 after = m_clock.now().toSecsSinceEpoch();

    const QByteArray bytes = readBytes(ProjectListFile::defaultPath());
    EXPECT_FALSE(bytes.contains('\n') || bytes.contains(": ") || bytes.contains(", ")) << "one line, no spaces";
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject newest = array.at(0).toObject();
    // QJsonObject returns its keys sorted, so this pins the exact set of keys and says nothing
    // about their order in the file.
    EXPECT_EQ(newest.keys(), (QStringList {"directoryPath", "id", "lastOpenedAt", "name"}));
    EXPECT_EQ(newest.value("name").toString(), QStringLiteral("my app \u00e9"));
    // QUuid::toString() gives lowercase digits within braces by default, so the stored id is a
    // different form: uppercase and without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(newest.value("id").toString())
                    .hasMatch())
        << newest.value("id").toString().toStdString();
    // Slashes stay as they are and the rest is encoded as UTF-8, so the path ends in
    // "my%20app%20%C3%A9/". The final slash marks the URL as a directory.
    EXPECT_EQ(newest.value("directoryPath").toString(),
              QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(second, "/")) + QLatin1Char('/'));
    // Seconds since 1 January 2001.
    const double stamp = newest.value("lastOpenedAt").toDouble();
    // The clock counts from 1970, so the 978307200 seconds between 1970 and 2001 are subtracted.
    // The bounds are whole seconds with the fraction cut off: a registration at 100.7 with "after"
    // read as 100 still passes thanks to the extra second.
    EXPECT_GE(stamp, before - 978307200 - 1);
    EXPECT_LE(stamp, after - 978307200 + 1);
    EXPECT_EQ(array.at(1).toObject().value("name").toString(), QStringLiteral("first"));

    AppState restarted(m_clock);
    // A second state built from the same file must yield equal projects, so the stored form has to
    // lose nothing that the comparison looks at.
    EXPECT_EQ(restarted.scope().projects(), written);
    EXPECT_EQ(restarted.scope().projects().first().folderPath(), second);
}

// Reading a damaged list changes nothing on disk. The first write afterwards moves the old content
// to a file of its own, so entries that could not be read are not lost.
TEST_F(AppStateWorkspaceTest, AProjectListThatDidNotReadIsKeptAsideWhenTheListIsNextWritten)
{
    const QString path = ProjectListFile::defaultPath();
    // A valid list of one project, encoded by the real encoder. The second case below cuts off its
    // closing bracket with chopped(1) and appends a broken entry and a new bracket, which keeps
    // the whole text valid JSON.
    const QByteArray good = Project::encodeList({Project {QUuid::createUuid(), QStringLiteral("kept"),
                                                          Project::directoryUrl(home() + QStringLiteral("/kept")),
                                                          JsonDate::fromReferenceSeconds(700000000)}});
    const struct {
        const char* label;
        QByteArray content;
        QStringList namesAtStart;
    } cases[] = {
        {"not JSON", "[{\"id\": ", {}},
        // One entry that lacks a key costs only that entry.
        {"one bad entry", good.chopped(1) + ",{\"id\":\"7\",\"name\":\"lost\"}]", {QStringLiteral("kept")}},
    };
    for (const auto& c : cases) {
        // Starting from an empty folder keeps the file set aside by the previous case out of this
        // case's count.
        QDir(AppPaths::appSupportDirectory()).removeRecursively();
        writeBytes(path, c.content);
        AppState state(m_clock);
        QStringList atStart;
        for (const Project& project : state.scope().projects())
            atStart.append(project.name);
        EXPECT_EQ(atStart, c.namesAtStart) << c.label;
        // An unreadable list is not reported to the user at the start.
        EXPECT_FALSE(state.window().errorMessage().has_value()) << c.label;
        EXPECT_EQ(readBytes(path), c.content) << c.label << ": untouched until the next write";

        const QString added = makeHomeFolder(QStringLiteral("work/added"));
        ASSERT_TRUE(state.scope().registerProjectIfNeeded(added)) << c.label;
        // The state is still alive when the file is read back on the next line, so pending writes
        // have to be completed first.
        state.scope().finishWrites();
        EXPECT_EQ(ProjectListFile().load().projects, state.scope().projects()) << c.label;
        // The pattern demands a further suffix after "recent_projects.json.", so the list under
        // its plain name does not match.
        const QStringList aside =
            QDir(AppPaths::appSupportDirectory()).entryList({QStringLiteral("recent_projects.json.*")}, QDir::Files);
        // Stops the test when nothing was set aside, since first() on an empty list is undefined.
        ASSERT_EQ(aside.size(), 1) << c.label;
        // The copy must match byte for byte, also in the case where one entry was readable: the
        // lost entry survives there.
        EXPECT_EQ(readBytes(AppPaths::appSupportDirectory() + QLatin1Char('/') + aside.first()), c.content) << c.label;
    }
}

TEST_F(AppStateWorkspaceTest, SwitchingScopeReloadsWhatTheScopeShowsAndRepeatingItDoesNothing)
{
    const Project alpha = registerProject(QStringLiteral("work/alpha"), {QStringLiteral("a1")});
    writeAgent(home(), QStringLiteral("u1"));
    AppState state(m_clock);
    ASSERT_EQ(state.scope().projectSelection(), ProjectSelection::all());
    EXPECT_EQ(names(state.catalogues().agents()), (QStringList {"a1", "u1"}));
    EXPECT_EQ(names(state.catalogues().projectAgents()), QStringList {"a1"});
    EXPECT_EQ(names(state.catalogues().userAgents()), QStringList {"u1"});
    const QStringList watchedUnderAll = state.services().fileWatcher().watchedPaths();

    // The spies are attached after construction, so signals from the first load are not counted.
    QSignalSpy scope(&state.scope(), &WorkspaceScope::projectSelectionChanged);
    QSignalSpy agents(&state.catalogues(), &Catalogues::agentsChanged);
    QSignalSpy presets(&state.presets(), &PresetState::shellPresetsChanged);
    state.scope().selectAll();
    // Counts cannot be negative, so a sum of zero proves that none of the three signals was sent.
    EXPECT_EQ(scope.count() + agents.count() + presets.count(), 0);
    EXPECT_EQ(state.services().fileWatcher().watchedPaths(), watchedUnderAll);

    // Home keeps a running creation going; its own reloads drop the project's agents and watches.
    CreationSession creation;
    state.sessionTabs().setCreationSession(creation);
    state.scope().selectHome();
    EXPECT_EQ(state.scope().projectSelection(), ProjectSelection::home());
    EXPECT_TRUE(state.sessionTabs().creationSession().has_value());
    EXPECT_EQ(names(state.catalogues().agents()), QStringList {"u1"});
    for (const QString& watched : state.services().fileWatcher().watchedPaths())
        EXPECT_FALSE(watched.startsWith(alpha.folderPath())) << watched.toStdString();

    // Registering a folder under home lists nothing new.
    const Project beta = registerProject(QStringLiteral("work/beta"), {QStringLiteral("b1")});
    // The helper above knows nothing of the running state, which therefore has to be told about
    // the folder itself.
    ASSERT_TRUE(state.scope().registerProjectIfNeeded(beta.folderPath()));
    EXPECT_EQ(names(state.catalogues().agents()), QStringList {"u1"});

    state.scope().selectAll();
    // b1 was written after the state was constructed, so its presence shows that the switch reads
    // the disk again.
    EXPECT_EQ(names(state.catalogues().agents()), (QStringList {"a1", "b1", "u1"}));
    EXPECT_TRUE(state.services().fileWatcher().watchedPaths().contains(beta.folderPath() + QStringLiteral("/.claude/agents")));
}

TEST_F(AppStateWorkspaceTest, ProjectGroupsFollowTheRegisteredOrderWithUnknownProjectsLast)
{
    registerProject(QStringLiteral("work/alpha"), {QStringLiteral("a1")});
    registerProject(QStringLiteral("work/beta"), {QStringLiteral("b1"), QStringLiteral("b2")});
    writeBytes(home() + QStringLiteral("/work/alpha/.claude/skills/lint/SKILL.md"),
               "---\nname: lint\ndescription: Lints\n---\nLint.\n");
    writeAgent(home(), QStringLiteral("u1"));
    AppState state(m_clock);
    // Beta is now the most recently opened.
    Project beta;
    // The project is looked up in the state's own list, so that loadProject receives the entry
    // with the id the state knows.
    for (const Project& project : state.scope().projects()) {
        if (project.name == QStringLiteral("beta"))
            beta = project;
    }
    state.scope().loadProject(beta);
    state.scope().selectAll();

    // Flattens each group to text such as "beta:b1,b2", so one comparison covers the order of the
    // groups, their names and their agents.
    const auto groups = [&state] {
        QStringList shown;
        for (const ProjectAgentGroup& group : state.catalogues().agentsByProject())
            shown.append(group.projectName + QLatin1Char(':') + names(group.agents).join(QLatin1Char(',')));
        return shown;
    };
    EXPECT_EQ(groups(), (QStringList {"beta:b1,b2", "alpha:a1"}));
    // Beta has no skills and gets no group at all, not an empty one.
    ASSERT_EQ(state.catalogues().skillsByProject().size(), 1);
    EXPECT_EQ(state.catalogues().skillsByProject().first().projectName, QStringLiteral("alpha"));
    EXPECT_EQ(state.catalogues().projectSkills().size(), 1);
    EXPECT_TRUE(state.catalogues().userSkills().isEmpty());

    // An agent of no registered project's name, and one without a project, follow the ranked groups.
    QList<Project> renamed = state.scope().projects();
    // Index 1 is alpha, because opening beta moved it to the front. The agent a1 keeps the source
    // name "alpha" it was read with, which now matches no registered project.
    renamed[1].name = QStringLiteral("alpha renamed");
    state.scope().setProjects(renamed);
    Agent orphan;
    for (const Agent& agent : state.catalogues().agents()) {
        if (agent.name == QStringLiteral("b2"))
            orphan = agent;
    }
    orphan.sourceProjectName.reset();
    // Saving replaces the listed b2, so it leaves beta's group and turns up only under "Unknown".
    state.catalogues().saveAgent(orphan);
    EXPECT_EQ(groups(), (QStringList {"beta:b1", "alpha:a1", "Unknown:b2"}));
}

// The checks establish this order, each step used when the one before yields nothing: the selected
// session's folder, the selected file, the scoped project, an active session's folder, the last
// open file, and finally the bare application name.
TEST_F(AppStateWorkspaceTest, TheWindowTitleNamesWhatTheActivePaneWorksOn)
{
    AppState state(m_clock);
    EXPECT_EQ(state.scope().windowTitle(), QStringLiteral("Brindlow"));
    // Nothing is created on disk, since the title is worked out from paths alone. The project's
    // name is the last folder name, "proj" for "x/proj".
    const auto projectAt = [this](const QString& relative) {
        const QString folder = home() + QLatin1Char('/') + relative;
        return Project {QUuid::createUuid(), QDir(folder).dirName(), Project::directoryUrl(folder), QDateTime()};
    };
    const Project proj = projectAt(QStringLiteral("x/proj"));
    const Project project2 = projectAt(QStringLiteral("x/project2"));
    const Project inner = projectAt(QStringLiteral("x/project2/inner"));
    state.scope().setProjects({proj, project2, inner});
    const auto file = [this](const QString& relative) {
        OpenFile open;
        open.url = QUrl::fromLocalFile(home() + QLatin1Char('/') + relative);
        return open;
    };

    // The last open file: its project by whole folder names, the innermost one, else its folder.
    const std::pair<QString, QString> lastFiles[] = {
        {QStringLiteral("x/project2/f.txt"), QStringLiteral("project2")},
        {QStringLiteral("x/project2/inner/src/a.cpp"), QStringLiteral("inner")},
        {QStringLiteral("x/projector/notes.md"), QStringLiteral("projector")},
    };
    for (const auto& [relative, context] : lastFiles) {
        // The first file lies in proj, so a title taken from the wrong end of the list would show.
        // The text "x/project2" also begins with "x/proj", which catches plain prefix matching.
        // The last round leaves notes.md as the last open file, and later checks build on that.
        state.fileTabs().setOpenFiles({file(QStringLiteral("x/proj/first.txt")), file(relative)});
        EXPECT_EQ(state.scope().windowTitle(), context + QStringLiteral(" \u2014 Brindlow")) << relative.toStdString();
    }

    // A session's folder beats the last open file; the scoped project beats both.
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = session.id;
    session.workingDirectory = home() + QStringLiteral("/x/elsewhere");
    AgentSession noFolder = session;
    noFolder.id = QUuid::createUuid();
    noFolder.workingDirectory.clear();
    state.sessionTabs().setActiveSessions({session, noFolder});
    EXPECT_EQ(state.scope().activeWorkContext(), QStringLiteral("elsewhere"));
    state.scope().setProjectSelection(ProjectSelection::forProject(proj));
    EXPECT_EQ(state.scope().activeWorkContext(), QStringLiteral("proj"));
    // A selected session without a folder passes on; the pane's selected file comes before the scope.
    state.panes().setSelectedSessionId(noFolder.id);
    // The other session still has the folder "elsewhere", but with the scope set to proj it is not
    // consulted.
    EXPECT_EQ(state.scope().activeWorkContext(), QStringLiteral("proj"));
    state.panes().setSelectedFileId(state.fileTabs().openFiles().last().id);
    EXPECT_EQ(state.scope().activeWorkContext(), QStringLiteral("projector"));
    state.panes().setSelectedSessionId(session.id);
    EXPECT_EQ(state.scope().windowTitle(), QStringLiteral("elsewhere \u2014 Brindlow"));
    // Selections that name closed tabs pass on as well.
    state.sessionTabs().setActiveSessions({noFolder});
    EXPECT_EQ(state.scope().activeWorkContext(), QStringLiteral("projector"));
    state.fileTabs().setOpenFiles({});
    EXPECT_EQ(state.scope().windowTitle(), QStringLiteral("proj \u2014 Brindlow"));
}

TEST_F(AppStateWorkspaceTest, ANewAgentFileInAWatchedProjectIsListedWithoutAnyAction)
{
    const Project ready = registerProject(QStringLiteral("work/ready"), {QStringLiteral("first")});
    const Project bare = registerProject(QStringLiteral("work/bare"));
    AppState state(m_clock);
    ASSERT_EQ(names(state.catalogues().agents()), QStringList {"first"});

    writeAgent(ready.folderPath(), QStringLiteral("x"));
    EXPECT_TRUE(waitForAgent(state, QStringLiteral("x")));

    // A project without a ".claude" folder: the whole tree appears at once, and the folders it brings
    // are watched from then on.
    writeAgent(bare.folderPath(), QStringLiteral("y"));
    // The folders and the file are created in quick succession, so the file may be there before
    // its folder is watched. The reload has to find it by reading, not by waiting for a further
    // report.
    EXPECT_TRUE(waitForAgent(state, QStringLiteral("y")));
    // With ".claude" in place the project's own folder is no longer watched, so z below can only
    // be noticed through the folders inside it.
    EXPECT_FALSE(state.services().fileWatcher().watchedPaths().contains(bare.folderPath()));
    writeAgent(bare.folderPath(), QStringLiteral("z"));
    EXPECT_TRUE(waitForAgent(state, QStringLiteral("z")));
}

TEST_F(AppStateWorkspaceTest, FoldersReadInTheBackgroundAreWatchedWhenTheListsArriveWithTheSkillsOwnAmongThem)
{
    const Project shop = registerProject(QStringLiteral("work/shop"), {QStringLiteral("builder")});
    Settings::shared().setValue(kInitialScope, QStringLiteral("all"));
    const QString tidy = home() + QStringLiteral("/.claude/skills/tidy");
    writeBytes(tidy + QStringLiteral("/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy.\n");
    const QString shopAgents = shop.folderPath() + QStringLiteral("/.claude/agents");

    AppState state(m_clock, nullptr, AppState::CatalogueLoad::InBackground);
    const FileWatcherService& watcher = state.services().fileWatcher();
    EXPECT_FALSE(watcher.watchedPaths().contains(shopAgents)) << "the start lists no project's folders";
    // A folder watched on its own before the lists arrive stays watched.
    const QString own = home() + QStringLiteral("/own");
    QDir().mkpath(own);
    state.services().fileWatcher().watch(own);

    // Delivers the background reading to the state; the project and skill folders get their
    // watches at that point.
    finishCatalogueLoads(state);
    for (const QString& folder : {shopAgents, tidy, own})
        EXPECT_TRUE(watcher.isArmed(folder)) << folder.toStdString();

    // An edit saved inside the skill's own folder (written beside it, then moved over it) reloads the list.
    QSaveFile edit(tidy + QStringLiteral("/SKILL.md"));
    ASSERT_TRUE(edit.open(QIODevice::WriteOnly));
    edit.write("---\nname: tidy\ndescription: Tidies more\n---\nTidy.\n");
    ASSERT_TRUE(edit.commit());
    EXPECT_TRUE(advanceUntil([&state] {
        // The emptiness check protects first() in case the list is empty at the moment of a check.
        // Only the description differs between the two versions, so it is what tells them apart.
        return !state.catalogues().skills().isEmpty() && state.catalogues().skills().first().description == QStringLiteral("Tidies more");
    }));
}

TEST_F(AppStateWorkspaceTest, CataloguesReadOnAWorkerFillTheListsWhenTheyArriveAndNeverOverAFresherReload)
{
    const Project shop = registerProject(QStringLiteral("work/shop"), {QStringLiteral("builder")});
    Settings::shared().setValue(kInitialScope, QStringLiteral("all"));
    writeAgent(home(), QStringLiteral("planner"));
    writeBytes(home() + QStringLiteral("/.claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy.\n");

    AppState state(m_clock, nullptr, AppState::CatalogueLoad::InBackground);
    EXPECT_TRUE(state.catalogues().agents().isEmpty()) << "the reading arrives on the event loop, after the constructor";
    EXPECT_TRUE(state.catalogues().skills().isEmpty());
    EXPECT_TRUE(state.catalogues().isLoadingCatalogues());
    QSignalSpy agentsChanged(&state.catalogues(), &Catalogues::agentsChanged);
    finishCatalogueLoads(state);
    EXPECT_FALSE(state.catalogues().isLoadingCatalogues());
    // The whole reading arrives as one change, not as one signal per agent.
    EXPECT_EQ(agentsChanged.count(), 1);
    EXPECT_EQ(names(state.catalogues().agents()), (QStringList {"builder", "planner"}));
    EXPECT_EQ(state.catalogues().agents().first().sourceProjectName, shop.name);
    ASSERT_EQ(state.catalogues().skills().size(), 1);
    EXPECT_EQ(state.catalogues().skills().first().name, QStringLiteral("tidy"));

    // A reload done while a reading is on its way has read later: the older reading is dropped.
    AppState racing(m_clock, nullptr, AppState::CatalogueLoad::InBackground);
    // The worker's reading is complete here but not yet delivered. A file written from now on
    // cannot be part of it, which makes the outcome of the race certain.
    racing.catalogues().waitForCatalogueLoads();
    writeAgent(home(), QStringLiteral("reviewer"));
    racing.catalogues().reloadAgents();
    ASSERT_EQ(names(racing.catalogues().agents()), (QStringList {"builder", "planner", "reviewer"}));
    finishCatalogueLoads(racing);
    // Had the older reading been applied, "reviewer" would be gone again.
    EXPECT_EQ(names(racing.catalogues().agents()), (QStringList {"builder", "planner", "reviewer"}));
    // Staleness is judged per catalogue: reloading the agents discards only the agents' part of
    // the reading.
    EXPECT_EQ(racing.catalogues().skills().size(), 1) << "the skills, not reloaded meanwhile, take their reading";
}
