/*
 * Covers copying an agent or a skill, from choosing the destination folder to the file on disk.
 * The first test runs the destination functions alone over a table. The sheet tests build a home
 * with a user agent, a user skill and a project agent, start the application state on it, open a
 * DuplicateSheet for one item and compare its labels and button with the copy that results. Scope,
 * picked folder and workspace selection together decide where the copy goes.
 */
#include "AppStateFixture.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "Settings.h"
#include "creation/DuplicateDestination.h"
#include "creation/DuplicateSheet.h"
#include "SharedSettingKeys.h"
#include "Catalogues.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TEST(DuplicateDestinationTest, TheFolderTheCopyGoesToAndHowItIsShown)
{
    const QString existing = QDir::tempPath();
    // This path must not exist; it stands for a folder that was picked and has since gone.
    const QString missing = existing + QStringLiteral("/no-such-folder-for-duplicates");
    const Project shop {QUuid::createUuid(), QStringLiteral("shop"), Project::directoryUrl(existing), QDateTime()};
    // The first three values after the label are the inputs. The rest are the expected results,
    // beginning with the project folder that the remaining steps take as their input.
    struct Case {
        const char* what;
        AgentScope scope;
        std::optional<QString> picked;
        ProjectSelection workspace;
        std::optional<QString> projectFolder;
        bool canDuplicate;
        std::optional<QString> catalogue;
        QString shown;
    };
    const QString tmpName = QFileInfo(existing).fileName();
    // Two cases are easy to misread. A picked folder keeps its trailing slash, yet the catalogue
    // path is joined with a single one. A folder that is gone still yields a catalogue path and a
    // text to show; only canDuplicate turns false.
    const QList<Case> cases {
        {"user scope", AgentScope::User, std::nullopt, ProjectSelection::all(), std::nullopt, true,
         QDir::homePath() + QStringLiteral("/.claude/agents"), QStringLiteral("~/.claude/agents/")},
        {"user scope ignores the workspace's project", AgentScope::User, std::nullopt, ProjectSelection::forProject(shop),
         shop.folderPath(), true, QDir::homePath() + QStringLiteral("/.claude/agents"), QStringLiteral("~/.claude/agents/")},
        {"project scope takes the workspace's project", AgentScope::Project, std::nullopt,
         ProjectSelection::forProject(shop), shop.folderPath(), true, shop.folderPath() + QStringLiteral("/.claude/agents"),
         QFileInfo(shop.folderPath()).fileName() + QStringLiteral("/.claude/agents/")},
        {"a picked folder comes first", AgentScope::Project, existing + QStringLiteral("/"), ProjectSelection::forProject(shop),
         existing + QStringLiteral("/"), true, existing + QStringLiteral("/.claude/agents"), tmpName + QStringLiteral("/.claude/agents/")},
        {"no project for all projects", AgentScope::Project, std::nullopt, ProjectSelection::all(), std::nullopt, false,
         std::nullopt, QStringLiteral("Not selected")},
        {"no project for the home", AgentScope::Project, std::nullopt, ProjectSelection::home(), std::nullopt, false,
         std::nullopt, QStringLiteral("Not selected")},
        {"a picked folder that is gone", AgentScope::Project, missing, ProjectSelection::home(), missing, false,
         missing + QStringLiteral("/.claude/agents"), QStringLiteral("no-such-folder-for-duplicates/.claude/agents/")},
    };
    for (const Case& c : cases) {
        // The folder is worked out once from the pick and the workspace and then handed to the
        // other three functions. For the user scope they disregard it, as the case with a
        // workspace project shows.
        const std::optional<QString> folder = DuplicateDestination::projectFolder(c.picked, c.workspace);
        EXPECT_EQ(folder, c.projectFolder) << c.what;
        EXPECT_EQ(DuplicateDestination::canDuplicate(c.scope, folder), c.canDuplicate) << c.what;
        EXPECT_EQ(DuplicateDestination::catalogueFolder(c.scope, folder, QStringLiteral("agents")), c.catalogue) << c.what;
        EXPECT_EQ(DuplicateDestination::locationText(c.scope, folder, QStringLiteral("agents"), L10n()), c.shown) << c.what;
    }
    // The language comes from the L10n argument alone, so Japanese can be checked without changing
    // any setting.
    EXPECT_EQ(DuplicateDestination::locationText(AgentScope::Project, std::nullopt, QStringLiteral("skills"), L10n {AppLanguage::Ja}),
              QStringLiteral("未選択"));
}

class DuplicateSheetTest : public AppStateFixture {
protected:
    // The base class goes first because it prepares the fixture. The files and the project must
    // then be in place before startStore(), so that the catalogues find them when the state is
    // created.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                      "---\nname: reviewer\ndescription: Reviews\n---\nReview the code.\n");
        writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy up.\n");
        shop = registerProject(QStringLiteral("work/shop"));
        writeHomeFile(QStringLiteral("work/shop/.claude/agents/builder.md"),
                      "---\nname: builder\ndescription: Builds\n---\nBuild it.\n");
        startStore();
    }

    static QString locationOf(const DuplicateSheet& sheet) { return sheet.locationLabel()->text(); }

    Project shop;
};

TEST_F(DuplicateSheetTest, AUserAgentIsCopiedIntoTheUsersCatalogue)
{
    // The sheet takes its starting scope from the item, so a user agent opens with the first
    // picker entry and no project row.
    DuplicateSheet sheet(m_state->scope(), m_state->catalogues(), {listedAgent(*m_state, QStringLiteral("reviewer"))});
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Duplicate Agent"));
    EXPECT_EQ(sheet.scope(), AgentScope::User);
    EXPECT_EQ(sheet.scopePicker()->currentIndex(), 0);
    // The sheet has not been shown yet, when isVisible() would be false for every child.
    // isHidden() tells whether the row itself was hidden.
    EXPECT_TRUE(sheet.projectRow()->isHidden());
    EXPECT_EQ(locationOf(sheet), QStringLiteral("~/.claude/agents/"));
    ASSERT_TRUE(sheet.duplicateButton()->isEnabled());

    // Shown first so that the later visibility check proves the click closed the sheet; an unshown
    // sheet would pass it anyway.
    sheet.show();
    sheet.duplicateButton()->click();
    EXPECT_FALSE(sheet.isVisible()) << "the sheet closes";
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/.claude/agents/reviewer-copy.md")));
    // The new copy becomes the selected agent. With nothing selected, value_or() supplies an empty
    // agent, and the comparison fails instead of reading an empty optional.
    EXPECT_EQ(m_state->catalogues().selectedAgent().value_or(Agent()).name, QStringLiteral("reviewer-copy"));
}

TEST_F(DuplicateSheetTest, AProjectAgentStartsInItsScopeAndNeedsAProjectFolder)
{
    // The project is loaded only so that its agent gets listed. The agent is kept as a value
    // before the workspace moves to all projects, which leaves the sheet with a project scope but
    // no project to copy into.
    m_state->scope().loadProject(shop);
    const Agent builder = listedAgent(*m_state, QStringLiteral("builder"));
    ASSERT_EQ(builder.scope, AgentScope::Project);
    m_state->scope().selectAll();

    DuplicateSheet sheet(m_state->scope(), m_state->catalogues(), {builder});
    EXPECT_EQ(sheet.scope(), AgentScope::Project);
    EXPECT_EQ(sheet.scopePicker()->currentIndex(), 1);
    EXPECT_FALSE(sheet.projectRow()->isHidden());
    EXPECT_EQ(sheet.projectLabel()->text(), QStringLiteral("Not selected"));
    EXPECT_EQ(locationOf(sheet), QStringLiteral("Not selected"));
    EXPECT_FALSE(sheet.duplicateButton()->isEnabled()) << "all projects name no folder";

    const QString other = makeHomeFolder(QStringLiteral("work/other"));
    // Hands over the folder directly, without a folder dialog. The pick fills the label and the
    // location and enables the button.
    sheet.setPickedFolder(other);
    EXPECT_EQ(sheet.projectLabel()->text(), other);
    EXPECT_EQ(locationOf(sheet), QStringLiteral("other/.claude/agents/"));
    EXPECT_TRUE(sheet.duplicateButton()->isEnabled());

    // Switching to the user scope and back drops the picked folder, so the row returns to its
    // unselected text instead of the earlier path.
    sheet.scopePicker()->setCurrentIndex(0);
    EXPECT_EQ(sheet.scope(), AgentScope::User);
    EXPECT_TRUE(sheet.projectRow()->isHidden());
    sheet.scopePicker()->setCurrentIndex(1);
    EXPECT_EQ(sheet.projectLabel()->text(), QStringLiteral("Not selected")) << "going back to the user forgot the pick";

    // The folder has to be picked again, as the scope change cleared it and the workspace still
    // offers none.
    sheet.setPickedFolder(other);
    sheet.duplicate();
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/.claude/agents/builder-copy.md")));
}

TEST_F(DuplicateSheetTest, ASkillIsCopiedIntoTheWorkspacesProjectInJapanese)
{
    // The language is stored before the window starts following the setting. The window is then
    // passed to the sheet as its parent, and the sheet's title shows that the language has reached
    // it.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    QWidget window;
    L10nEnvironment::followSetting(&window);
    m_state->scope().loadProject(shop);
    // Guards the first() call below, which needs a list that is not empty.
    ASSERT_EQ(m_state->catalogues().skills().size(), 1);

    DuplicateSheet sheet(m_state->scope(), m_state->catalogues(), {m_state->catalogues().skills().first()}, &window);
    EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("複製 Skill"));
    // The tidy skill lives in the user's home, so the project scope is set by hand. With no folder
    // picked, the destination is the project loaded in the workspace.
    sheet.setScope(AgentScope::Project);
    EXPECT_EQ(sheet.projectLabel()->text(), shop.folderPath());
    EXPECT_EQ(locationOf(sheet), QStringLiteral("shop/.claude/skills/"));

    sheet.duplicate();
    // For a skill the suffix goes on its folder, while SKILL.md inside keeps its name; an agent
    // has the suffix in its file name.
    EXPECT_TRUE(QFileInfo::exists(shop.folderPath() + QStringLiteral("/.claude/skills/tidy-copy/SKILL.md")));
}

TEST_F(DuplicateSheetTest, AFolderThatHoldsTheCopysNameKeepsItsFile)
{
    const QString other = makeHomeFolder(QStringLiteral("work/other"));
    // Occupies the first name the copy would take, with contents that can be recognised
    // afterwards.
    const QString taken = writeHomeFile(QStringLiteral("work/other/.claude/agents/reviewer-copy.md"), "not ours\n");
    DuplicateSheet sheet(m_state->scope(), m_state->catalogues(), {listedAgent(*m_state, QStringLiteral("reviewer"))});
    sheet.setScope(AgentScope::Project);
    sheet.setPickedFolder(other);
    // The button depends on the folder, not on the names in it, so a clash does not disable it.
    ASSERT_TRUE(sheet.duplicateButton()->isEnabled());
    sheet.duplicate();
    // The bytes show that the existing file was not overwritten. The copy moves on to the next
    // free name, from reviewer-copy to reviewer-copy-2.
    EXPECT_EQ(readBytes(taken), QByteArray("not ours\n"));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/.claude/agents/reviewer-copy-2.md")));
    // A taken name is handled by renaming and is not reported to the user as an error.
    EXPECT_FALSE(m_state->window().errorMessage().has_value());
}
