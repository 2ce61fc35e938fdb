/*
 * Checks the form behind the new agent sheet first as a plain value, then the sheet itself on top
 * of a running app state. The form tests set fields or call the form's selecting methods and
 * compare what it allows and what request it would hand over. The sheet tests pick a workspace
 * scope, build the sheet on it, drive its widgets, and look at labels, button state, files on disk
 * and the window's error message. The scope has to be chosen before the sheet is built, because
 * the sheet takes its starting scope and folders from it.
 */
#include "AgentCatalog.h"
#include "AppStateFixture.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "creation/NewAgentForm.h"
#include "creation/NewAgentSheet.h"
#include "Catalogues.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The folder is neither created nor looked up, so a test can also describe a project whose folder
// is missing. The name is the last part of the path, which means a path with a trailing slash
// would give an empty name.
Project projectAt(const QString& folder)
{
    return {QUuid::createUuid(), QFileInfo(folder).fileName(), Project::directoryUrl(folder), QDateTime()};
}

}  // namespace

// Follows one form through several scope changes, so the later expectations depend on the picks
// and folders left by the earlier steps.
TEST(NewAgentFormTest, StartsWhereTheWorkspaceIsAndFollowsTheScope)
{
    // The system's temporary directory serves as a folder that exists without the test having to
    // create one.
    const QString existing = QDir::tempPath();
    const ProjectSelection shop = ProjectSelection::forProject(projectAt(existing));

    const NewAgentForm inProject = NewAgentForm::opened(shop);
    EXPECT_EQ(inProject.scope, AgentScope::Project);
    EXPECT_EQ(inProject.workingDirectory, std::optional<QString>(existing));
    // Neither of these workspaces names a single project, so the form starts as a user agent with
    // no working directory.
    for (const ProjectSelection& workspace : {ProjectSelection::home(), ProjectSelection::all()}) {
        const NewAgentForm form = NewAgentForm::opened(workspace);
        EXPECT_EQ(form.scope, AgentScope::User);
        EXPECT_FALSE(form.workingDirectory.has_value());
    }

    NewAgentForm form = NewAgentForm::opened(ProjectSelection::all());
    // Project scope without a pick or a workspace project has nothing to fall back on, so there is
    // no folder yet.
    form.selectScope(AgentScope::Project, ProjectSelection::all());
    EXPECT_FALSE(form.projectFolder(ProjectSelection::all()).has_value());
    // Picking a project folder also moves the working directory there.
    form.pickProjectFolder(existing + "/picked");
    EXPECT_EQ(form.workingDirectory, std::optional<QString>(existing + "/picked"));
    EXPECT_EQ(form.projectFolder(shop), std::optional<QString>(existing + "/picked")) << "a pick beats the workspace";
    // Simulates a working directory chosen separately from the project. Selecting project scope
    // again overwrites it with the project folder, which is still the earlier pick and not the
    // shop workspace.
    form.workingDirectory = existing + "/elsewhere";
    form.selectScope(AgentScope::Project, shop);
    EXPECT_EQ(form.workingDirectory, std::optional<QString>(existing + "/picked")) << "the project replaces a chosen folder";
    // Going back to user scope drops the pick as well as the working directory. A pick that stayed
    // would win over the workspace the next time project scope is selected.
    form.selectScope(AgentScope::User, shop);
    EXPECT_FALSE(form.pickedProjectFolder.has_value());
    EXPECT_FALSE(form.workingDirectory.has_value());
}

// Of the four models tried, Sonnet is the one Codex does not keep, and it falls back to inherit.
// The others pass through the switch unchanged.
TEST(NewAgentFormTest, AnotherToolKeepsOnlyTheModelsItOffers)
{
    struct Case {
        AgentModel chosen;
        AgentModel afterCodex;
    };
    const QList<Case> cases {
        {AgentModel::sonnet(), AgentModel::inherit()},
        {AgentModel::haiku(), AgentModel::haiku()},
        {AgentModel::opus(), AgentModel::opus()},
        {AgentModel::inherit(), AgentModel::inherit()},
    };
    for (const Case& c : cases) {
        // Each row gets its own form, so a model replaced in one row cannot affect the next.
        NewAgentForm form;
        form.model = c.chosen;
        form.selectProvider(CLIProviderType::Codex);
        EXPECT_EQ(form.model, c.afterCodex) << c.chosen.shortName().toStdString();
        EXPECT_EQ(form.defaultProvider, CLIProviderType::Codex);
    }
}

// Covers when the create button may be pressed. The folder is looked up on disk, so a path that is
// merely set is not enough for a project agent.
TEST(NewAgentFormTest, CreateNeedsANameAndForAProjectAFolderThatIsThere)
{
    const QString existing = QDir::tempPath();
    // The test relies on nothing of this name existing in the temporary directory.
    const QString missing = existing + "/no-such-folder-for-new-agents";
    struct Case {
        const char* what;
        QString name;
        AgentScope scope;
        // No value means the form has to fall back on the project of the workspace, if there is
        // one.
        std::optional<QString> picked;
        ProjectSelection workspace;
        bool canCreate;
    };
    // The blank name ends in an ideographic space (U+3000), so blank covers more than ASCII
    // whitespace. The name "!!!" still enables creation, although request() later gives nothing
    // for it.
    const QList<Case> cases {
        {"user agent", "scout", AgentScope::User, std::nullopt, ProjectSelection::all(), true},
        {"blank name", " \t\u3000", AgentScope::User, std::nullopt, ProjectSelection::all(), false},
        {"punctuation still enables", "!!!", AgentScope::User, std::nullopt, ProjectSelection::home(), true},
        {"workspace's project", "scout", AgentScope::Project, std::nullopt,
         ProjectSelection::forProject(projectAt(existing)), true},
        {"no project folder", "scout", AgentScope::Project, std::nullopt, ProjectSelection::all(), false},
        {"picked folder", "scout", AgentScope::Project, existing, ProjectSelection::home(), true},
        {"picked folder gone", "scout", AgentScope::Project, missing, ProjectSelection::home(), false},
        {"workspace's project gone", "scout", AgentScope::Project, std::nullopt,
         ProjectSelection::forProject(projectAt(missing)), false},
    };
    for (const Case& c : cases) {
        NewAgentForm form;
        // The fields are set directly and not through selectScope, which would also change the
        // folders, so canCreate is judged on exactly the values of the row.
        form.name = c.name;
        form.scope = c.scope;
        form.pickedProjectFolder = c.picked;
        EXPECT_EQ(form.canCreate(c.workspace), c.canCreate) << c.what;
    }
}

// Uses one form throughout and changes a few fields between requests. This shows that request()
// works out its result from the current fields and leaves the form's own values in place.
TEST(NewAgentFormTest, TheRequestCreateHandsOver)
{
    NewAgentForm form;
    form.name = "Code Reviewer";
    form.description = "  keeps its blanks ";
    form.model = AgentModel::opus();
    form.scope = AgentScope::User;
    form.customFlags = " \n --verbose \n";
    // Filled in while the form is not manual, to show that a leftover command does not reach the
    // request.
    form.rawCommand = "  my-tool --fast  ";
    form.defaultProvider = CLIProviderType::Codex;
    form.permissionMode = PermissionMode::Plan;
    form.workingDirectory = "/srv/work";

    std::optional<AgentCatalog::NewAgent> request = form.request(ProjectSelection::home());
    // Stops the test here if there is no request, since the lines below dereference it.
    ASSERT_TRUE(request.has_value());
    // The typed name is turned into a file-friendly one: "Code Reviewer" is lowercased and its
    // space becomes a hyphen. The description keeps its outer blanks, while the flags lose theirs.
    EXPECT_EQ(request->name, "code-reviewer");
    EXPECT_EQ(request->description, "  keeps its blanks ");
    EXPECT_EQ(request->model, AgentModel::opus());
    EXPECT_EQ(request->customFlags, "--verbose");
    EXPECT_FALSE(request->rawCommand.has_value()) << "a command counts only for a manual agent";
    EXPECT_EQ(request->localDirectory, "/srv/work");
    EXPECT_EQ(request->defaultProvider, CLIProviderType::Codex);
    EXPECT_EQ(request->permissionMode, PermissionMode::Plan);
    EXPECT_FALSE(request->projectDirectory.has_value());

    // A manual agent runs its own command, so the model goes back to inherit and the flags are
    // emptied, although the form still holds opus and --verbose. The provider is handed over
    // either way.
    form.isManual = true;
    request = form.request(ProjectSelection::home());
    EXPECT_EQ(request->rawCommand, std::optional<QString>("my-tool --fast"));
    EXPECT_EQ(request->model, AgentModel::inherit());
    EXPECT_TRUE(request->customFlags.isEmpty());
    EXPECT_EQ(request->defaultProvider, CLIProviderType::Codex);

    // A command of nothing but whitespace counts as no command, not as an empty one.
    form.rawCommand = " \n ";
    EXPECT_FALSE(form.request(ProjectSelection::home())->rawCommand.has_value());

    form.isManual = false;
    form.customFlags = " \n\t ";
    EXPECT_TRUE(form.request(ProjectSelection::home())->customFlags.isEmpty());

    // No character of this name survives the cleaning, so there is no request at all.
    form.name = "!!!";
    EXPECT_FALSE(form.request(ProjectSelection::home()).has_value());
}

// Gives the sheet tests an app state with one registered project. The tests reach the scope,
// launcher, catalogues and window through m_state.
class NewAgentSheetTest : public AppStateFixture {
protected:
    // The base fixture comes first, and the store starts last so that the project is already
    // registered when it does.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        shop = registerProject(QStringLiteral("work/shop"));
        startStore();
    }

    Project shop;
};

// Goes the whole way from a project workspace to a definition file on disk and the new agent being
// selected.
TEST_F(NewAgentSheetTest, OpenedOnAProjectCreatesTheAgentThere)
{
    m_state->scope().loadProject(shop);
    NewAgentSheet sheet(m_state->scope(), m_state->launcher(), m_state->catalogues());
    // Index 1 is project scope and index 0 is user scope.
    EXPECT_EQ(sheet.scopePicker()->currentIndex(), 1);
    // isHidden is asked instead of isVisible because the sheet has not been shown yet, and until
    // then isVisible would be false for every widget in it.
    EXPECT_FALSE(sheet.projectRow()->isHidden());
    EXPECT_EQ(sheet.projectLabel()->text(), shop.folderPath());
    EXPECT_EQ(sheet.workingDirectoryLabel()->text(), shop.folderPath());
    EXPECT_EQ(sheet.locationLabel()->text(), QStringLiteral("shop/.claude/agents/"));
    EXPECT_FALSE(sheet.createButton()->isEnabled()) << "no name yet";

    sheet.nameField()->setText(QStringLiteral("Code Reviewer"));
    ASSERT_TRUE(sheet.createButton()->isEnabled());
    // Shown before the click, so that being invisible afterwards proves that the sheet closed.
    sheet.show();
    sheet.createButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(QFileInfo::exists(shop.folderPath() + QStringLiteral("/.claude/agents/code-reviewer.md")));
    // With nothing selected, value_or supplies an agent whose name does not match, so the check
    // fails without reading an empty optional.
    EXPECT_EQ(m_state->catalogues().selectedAgent().value_or(Agent()).name, QStringLiteral("code-reviewer"));
}

TEST_F(NewAgentSheetTest, OpensWithTheNameFieldFocusedSoTypingNamesTheAgent)
{
    m_state->scope().selectHome();
    NewAgentSheet sheet(m_state->scope(), m_state->launcher(), m_state->catalogues());
    sheet.show();
    // focusWidget reports a widget only while the application has an active window, so the sheet
    // is made active explicitly.
    QApplication::setActiveWindow(&sheet);
    EXPECT_EQ(QApplication::focusWidget(), sheet.nameField());
    // The keys go to whatever holds the focus, not to the name field directly, as they would for a
    // user.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Scout"));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Scout"));
    EXPECT_TRUE(sheet.createButton()->isEnabled());
}

// "Scout" and the existing scout.md come down to the same file name, so creating has to fail and
// leave the file byte for byte as it was.
TEST_F(NewAgentSheetTest, AnExistingDefinitionIsNeverReplaced)
{
    const QString existing = writeHomeFile(QStringLiteral(".claude/agents/scout.md"),
                                           "---\nname: scout\ndescription: The first one\n---\nKeep me.\n");
    const QByteArray before = readBytes(existing);
    m_state->scope().selectHome();
    NewAgentSheet sheet(m_state->scope(), m_state->launcher(), m_state->catalogues());
    EXPECT_EQ(sheet.scopePicker()->currentIndex(), 0);
    EXPECT_TRUE(sheet.projectRow()->isHidden());
    EXPECT_EQ(sheet.locationLabel()->text(), QStringLiteral("~/.claude/agents/"));
    EXPECT_EQ(sheet.workingDirectoryLabel()->text(), QStringLiteral("Not selected"));

    sheet.nameField()->setText(QStringLiteral("Scout"));
    sheet.create();
    EXPECT_EQ(readBytes(existing), before);
    // Only the start of the message is compared, because the rest carries the reason for the
    // failure.
    EXPECT_TRUE(m_state->window().errorMessage().value_or(QString()).startsWith(QStringLiteral("Failed to create agent: ")));
}

TEST_F(NewAgentSheetTest, AProjectNeedsAFolderAndANameMustKeepSomething)
{
    m_state->scope().selectAll();
    NewAgentSheet sheet(m_state->scope(), m_state->launcher(), m_state->catalogues());
    sheet.nameField()->setText(QStringLiteral("helper"));
    EXPECT_TRUE(sheet.createButton()->isEnabled());
    sheet.scopePicker()->setCurrentIndex(1);
    EXPECT_EQ(sheet.projectLabel()->text(), QStringLiteral("Not selected"));
    EXPECT_EQ(sheet.locationLabel()->text(), QStringLiteral("Not selected"));
    EXPECT_FALSE(sheet.createButton()->isEnabled());

    // The folder is really created, because the sheet enables the button only for one that exists.
    const QString picked = makeHomeFolder(QStringLiteral("work/fresh"));
    sheet.setPickedProjectFolder(picked);
    EXPECT_EQ(sheet.projectLabel()->text(), picked);
    EXPECT_EQ(sheet.workingDirectoryLabel()->text(), picked);
    EXPECT_TRUE(sheet.createButton()->isEnabled());
    // Removed behind the sheet's back. The name edit that follows makes the sheet check again and
    // find the folder gone.
    QDir(picked).removeRecursively();
    sheet.nameField()->setText(QStringLiteral("helper2"));
    EXPECT_FALSE(sheet.createButton()->isEnabled()) << "the picked folder is gone";

    // The folder is put back so that the name is the one remaining reason why nothing gets
    // created.
    QDir().mkpath(picked);
    sheet.nameField()->setText(QStringLiteral("!!!"));
    sheet.show();
    sheet.create();
    EXPECT_TRUE(sheet.isVisible()) << "a name that keeps nothing leaves the sheet open";
    // Not even the .claude folder may appear, so the name has to be turned down before anything is
    // written.
    EXPECT_FALSE(QFileInfo::exists(picked + QStringLiteral("/.claude")));
}

// The language is stored before the window starts following the setting, and the sheet picks it up
// through the window it is given.
TEST_F(NewAgentSheetTest, ManualHidesTheToolPartsAndJapaneseLabels)
{
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    // Declared before the sheet so that it is destroyed after it.
    QWidget window;
    L10nEnvironment::followSetting(&window);
    m_state->scope().selectHome();
    NewAgentSheet sheet(m_state->scope(), m_state->launcher(), m_state->catalogues(), &window);
    EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("新規エージェント"));
    EXPECT_EQ(sheet.workingDirectoryLabel()->text(), QString::fromUtf8("未選択"));
    EXPECT_EQ(sheet.modelPicker()->itemText(0), QString::fromUtf8("デフォルト"));
    // Permission mode names stay in English even when the interface is Japanese.
    EXPECT_EQ(sheet.permissionPicker()->itemText(1), QStringLiteral("Accept Edits"));
    EXPECT_TRUE(sheet.commandSection()->isHidden());
    // The switch swaps the two sides: the command section appears and each section that belongs to
    // a tool is hidden.
    sheet.manualSwitch()->setChecked(true);
    EXPECT_FALSE(sheet.commandSection()->isHidden());
    for (QWidget* section : sheet.toolSections())
        EXPECT_TRUE(section->isHidden());
}
