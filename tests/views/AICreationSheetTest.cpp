/*
 * Checks the sheet that starts the creation of an agent or skill with AI: where the result goes,
 * when Create is enabled, how the rows follow the scope, and what a click starts. The workspace
 * selection is set before a sheet is built, because the sheet takes its starting scope and project
 * from it. The tests then drive the sheet through setters or its widgets. They read the labels and
 * buttons as well as the sheet's own answers, so the two must agree.
 */
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "creation/AICreationSheet.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>

class AICreationSheetTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The project is registered before the store starts, so the store knows it from the
        // beginning.
        shop = registerProject(QStringLiteral("work/shop"));
        startStore();
    }

    Project shop;
};

TEST_F(AICreationSheetTest, WhereTheNewDefinitionGoesAndWhetherItCanBeCreated)
{
    const QString picked = makeHomeFolder(QStringLiteral("work/app"));
    struct Case {
        const char* what;
        CreationType kind;
        CLIProviderType provider;
        ProjectSelection workspace;
        AgentScope scope;
        // Without a value no folder is picked at all, which is not the same as picking an empty
        // path.
        std::optional<QString> picked;
        // This is the short text shown to the user: the home folder is written "~" and a project
        // goes by its last folder name, so work/app gives "app/.codex/agents/".
        QString saveLocation;
        bool canCreate;
    };
    const QList<Case> cases {
        {"user agent", CreationType::Agent, CLIProviderType::Claude, ProjectSelection::home(), AgentScope::User,
         std::nullopt, QStringLiteral("~/.claude/agents/"), true},
        {"user Codex skill", CreationType::Skill, CLIProviderType::Codex, ProjectSelection::all(), AgentScope::User,
         std::nullopt, QStringLiteral("~/.codex/skills/"), true},
        {"the scoped project", CreationType::Skill, CLIProviderType::Claude, ProjectSelection::forProject(shop),
         AgentScope::Project, std::nullopt, QStringLiteral("shop/.claude/skills/"), true},
        {"a picked folder", CreationType::Agent, CLIProviderType::Codex, ProjectSelection::all(), AgentScope::Project,
         picked + QStringLiteral("/"), QStringLiteral("app/.codex/agents/"), true},
        {"no project folder", CreationType::Agent, CLIProviderType::Claude, ProjectSelection::all(), AgentScope::Project,
         std::nullopt, QStringLiteral("Not selected"), false},
    };
    // Only the last case cannot be created: the project scope without a single-project workspace
    // or a picked folder leaves nowhere to save.
    for (const Case& c : cases) {
        m_state->scope().setProjectSelection(c.workspace);
        AICreationSheet sheet(m_state->scope(), m_state->launcher(), c.kind);
        sheet.setProvider(c.provider);
        // The scope comes before the folder, because going to the user scope forgets a picked
        // folder.
        sheet.setScope(c.scope);
        if (c.picked)
            sheet.setPickedFolder(*c.picked);
        EXPECT_EQ(sheet.saveLocationText(), c.saveLocation) << c.what;
        EXPECT_EQ(sheet.locationLabel()->text(), c.saveLocation) << c.what;
        EXPECT_EQ(sheet.canCreate(), c.canCreate) << c.what;
        EXPECT_EQ(sheet.createButton()->isEnabled(), c.canCreate) << c.what;
    }
}

TEST_F(AICreationSheetTest, TheScopeStartsAtTheProjectOnlyForASingleProjectWorkspace)
{
    m_state->scope().setProjectSelection(ProjectSelection::all());
    AICreationSheet all(m_state->scope(), m_state->launcher(), CreationType::Agent);
    EXPECT_EQ(all.windowTitle(), QStringLiteral("Create Agent with AI"));
    EXPECT_EQ(all.scope(), AgentScope::User);
    // isHidden() tells whether the row itself was hidden. isVisible() would be false for any row
    // here, as the sheet is not shown.
    EXPECT_TRUE(all.projectRow()->isHidden());
    EXPECT_TRUE(all.createButton()->isEnabled());

    m_state->scope().setProjectSelection(ProjectSelection::forProject(shop));
    AICreationSheet project(m_state->scope(), m_state->launcher(), CreationType::Skill);
    EXPECT_EQ(project.windowTitle(), QStringLiteral("Create Skill with AI"));
    EXPECT_EQ(project.scope(), AgentScope::Project);
    EXPECT_EQ(project.projectLabel()->text(), shop.folderPath());
    EXPECT_TRUE(project.createButton()->isEnabled());

    const QString other = makeHomeFolder(QStringLiteral("work/other"));
    project.setPickedFolder(other);
    EXPECT_EQ(project.projectLabel()->text(), other);
    // Index 0 is the user scope and index 1 the project scope. Going there and back drops the
    // picked folder, so the row returns to the workspace's project.
    project.scopePicker()->setCurrentIndex(0);
    project.scopePicker()->setCurrentIndex(1);
    EXPECT_EQ(project.projectLabel()->text(), shop.folderPath()) << "going to the user forgot the picked folder";
}

TEST_F(AICreationSheetTest, TheOpenSheetFitsItsRowsAsTheProjectRowGoesAndComesBackBetweenScopeAndLocation)
{
    m_state->scope().setProjectSelection(ProjectSelection::forProject(shop));
    AICreationSheet sheet(m_state->scope(), m_state->launcher(), CreationType::Agent);
    sheet.show();
    // Applies the pending layout at once, so the positions read next are current without running
    // the event loop.
    const auto settle = [&] { sheet.layout()->activate(); };
    settle();
    const int scopeBottom = sheet.scopePicker()->geometry().bottom();
    // The gap and the height with the row in place are the measures for both states below.
    const int gapToProject = sheet.projectRow()->geometry().top() - scopeBottom;
    const int heightWithProject = sheet.height();

    // The second round catches a sheet that is right once but grows or shrinks a little with each
    // change.
    for (int round = 0; round < 2; ++round) {
        sheet.scopePicker()->setCurrentIndex(0);
        settle();
        EXPECT_TRUE(sheet.projectRow()->isHidden());
        // With the row hidden, the location label must take its place at the same distance;
        // spacing left over from the row would make the gap larger.
        EXPECT_EQ(sheet.locationLabel()->geometry().top() - sheet.scopePicker()->geometry().bottom(), gapToProject)
            << "the hidden row left a gap, round " << round;
        EXPECT_LT(sheet.height(), heightWithProject);

        sheet.scopePicker()->setCurrentIndex(1);
        settle();
        EXPECT_FALSE(sheet.projectRow()->isHidden());
        EXPECT_EQ(sheet.projectRow()->geometry().top() - sheet.scopePicker()->geometry().bottom(), gapToProject);
        EXPECT_LT(sheet.projectRow()->geometry().bottom(), sheet.locationLabel()->geometry().top()) << "round " << round;
        EXPECT_EQ(sheet.height(), heightWithProject);
    }
}

TEST_F(AICreationSheetTest, TheToolPickerShowsOnlyWithCodexInstalled)
{
    // A codex program from the fixtures stands in for an installed one, so the result does not
    // depend on the machine.
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, fixturesBinDirectory() + QStringLiteral("/codex"));
    AICreationSheet withCodex(m_state->scope(), m_state->launcher(), CreationType::Agent);
    ASSERT_NE(withCodex.providerPicker(), nullptr);
    withCodex.providerPicker()->setCurrentIndex(1);
    EXPECT_EQ(withCodex.provider(), CLIProviderType::Codex);

    // PATH is cut to the system folders and the configured path is reset before the store starts
    // again, so the new state looks for Codex under these conditions.
    setEnvironment("PATH", "/usr/bin:/bin");
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, QString());
    AppState& state = startStore();
    AICreationSheet withoutCodex(state.scope(), state.launcher(), CreationType::Skill);
    // The picker is not built at all in this case, so its getter returns null and callers have to
    // check. The save location shows that Claude is then the provider.
    EXPECT_EQ(withoutCodex.providerPicker(), nullptr);
    EXPECT_EQ(withoutCodex.saveLocationText(), QStringLiteral("~/.claude/skills/"));
}

TEST_F(AICreationSheetTest, CreateStartsTheChosenCreationAndClosesTheSheet)
{
    m_state->scope().setProjectSelection(ProjectSelection::forProject(shop));
    AICreationSheet sheet(m_state->scope(), m_state->launcher(), CreationType::Skill);
    sheet.show();
    sheet.createButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    // The next lines read through the optional, so the test has to stop here if no creation was
    // started.
    ASSERT_TRUE(m_state->sessionTabs().creationSession().has_value());
    // The session gets the full path without a final slash, unlike the short
    // "shop/.claude/skills/" that the sheet displays.
    EXPECT_EQ(m_state->sessionTabs().creationSession()->targetDirectory, shop.folderPath() + QStringLiteral("/.claude/skills"));
    EXPECT_EQ(m_state->sessionTabs().creationSession()->creationType, CreationType::Skill);
}
