/*
 * Drives the skill list, the new skill sheet, the inspector and the editors with clicks and keys,
 * and checks the result in the shared state and in the files below the fixture's home folder.
 * SetUp writes one skill, "tidy", and each test starts the store itself, so further files can be
 * put in place first. Views are not connected to each other: they meet through the state that
 * startStore() returns, such as the selection, the working copies and the panes. Work that
 * finishes later has to be driven on with settle, finishFileReads, advanceUntil or runPostedCalls
 * before its result is checked.
 */
#include "AppStateFixture.h"
#include "ShownTextContrast.h"
#include "PanesState.h"
#include "editor/SyntaxHighlightTextView.h"
#include "EditorPreferences.h"
#include "FileTabsState.h"
#include "editor/EditorText.h"
#include "controls/ElidedLabel.h"
#include "alerts/FileConflictAlert.h"
#include "inspector/TagChip.h"
#include "inspector/TagListView.h"
#include "lists/ReloadButton.h"
#include "lists/SidebarState.h"
#include "lists/CatalogueListDelegate.h"
#include "lists/CatalogueListView.h"
#include "skills/SkillContextMenu.h"
#include "skills/SkillsTabView.h"
#include "theme/AppColors.h"
#include "SkillCatalog.h"
#include "skills/BundledFileEditor.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillEditorView.h"
#include "skills/SkillFilesSection.h"
#include "skills/SkillInspectorView.h"
#include "language/L10nEnvironment.h"
#include "skills/SkillToolsSection.h"
#include "SkillUsageService.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Delivers what is waiting in the event queue. Handling one event may post another, hence several
// rounds. Deferred deletes are sent by name because processEvents does not deliver them when no
// event loop is running, and widgets given to deleteLater would still be found as children.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Adds a line at the end of the file in place, as another program would.
void appendOutside(const QString& path, const QByteArray& line)
{
    QFile file(path);
    // A failure returns from this helper only, so the test goes on and reports its own failure as
    // well.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(line);
}

// Gives the menu's entries in order, with "-" for a separator, so that one comparison covers
// texts, order and grouping.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

class SkillViewsTest : public AppStateFixture {
protected:
    // Leaves the store unstarted, so that a test can rewrite this skill or add bundled files
    // before startStore(). The hooks and version keys have no field in the inspector tests; they
    // are there to show that a save carries them along.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        skillFile = writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"),
                                  "---\nname: tidy\ndescription: Tidies\nhooks:\n  PreToolUse: []\nversion: 2\n---\n"
                                  "Tidy up.\n");
    }

    // Looks the skill up by name at each call, because a reload from disk gives it a new id and an
    // older copy would no longer match. When none is found, the test is marked as failed but
    // continues with an empty Skill.
    Skill listed(const QString& name) const
    {
        for (const Skill& skill : m_state->catalogues().skills()) {
            if (skill.name == name)
                return skill;
        }
        ADD_FAILURE() << "no skill " << name.toStdString();
        return {};
    }

    QString skillFile;
};

TEST_F(SkillViewsTest, TheTabListsTheGroupsAndShowsTheEmptyStateWithoutSkills)
{
    AppState& state = startStore();
    // The scope decides which groups the tab shows, so it is set before the tab is built.
    state.scope().selectHome();
    SidebarState sidebar(state.clock(), state.sessionActions());
    SkillsTabView tab(state.catalogues(), state.scope(), state.panes(), state.navigation(), sidebar);
    tab.resize(260, 400);
    tab.show();
    settle();
    ASSERT_FALSE(tab.showsEmptyState());
    ASSERT_EQ(tab.groups().size(), 1);
    const CatalogueListModel::Group user = tab.groups().first();
    EXPECT_EQ(user.header.shownTitle(), "USER (GLOBAL)");
    EXPECT_TRUE(user.header.buttons.contains(CatalogueListRow::Button::Reload))
        << "the home scope gives the user's group the buttons";
    ASSERT_EQ(user.rows.size(), 1);
    EXPECT_EQ(user.rows.first().skill->name, "tidy");

    QMenu* creation = tab.buildNewSkillMenu(&tab);
    EXPECT_EQ(actionTexts(creation), (QStringList {"Create with AI", "Create Manually"}));
    // The two entries lead to different states of the sidebar: the first records which kind is to
    // be created with AI, the second opens the sheet for a new skill and must leave the one for
    // agents closed.
    creation->actions().at(0)->trigger();
    EXPECT_EQ(sidebar.aiCreationKind(), CreationType::Skill);
    creation->actions().at(1)->trigger();
    EXPECT_TRUE(sidebar.showingNewSkill());
    EXPECT_FALSE(sidebar.showingNewAgent());
    // The header's buttons are painted by the delegate and are not widgets, so their place is
    // asked from the delegate for row 0, the header of the only group.
    const QRect stats = CatalogueListDelegate::buttonRect(user.header, tab.list()->rowRect(0),
                                                          CatalogueListRow::Button::UsageStats);
    const QRect add = CatalogueListDelegate::buttonRect(user.header, tab.list()->rowRect(0), CatalogueListRow::Button::Add);
    const QImage painted = tab.list()->viewport()->grab().toImage();
    // A point 2 pixels in from the left edge at half height misses the symbol itself and hits the
    // face behind it. The same offset is used in both buttons, so the two colours differ through
    // the face alone.
    const QPoint besideSymbol(2, add.height() / 2);
    EXPECT_NE(painted.pixelColor(add.topLeft() + besideSymbol), painted.pixelColor(stats.topLeft() + besideSymbol))
        << "the plus sits on a tinted face, the statistics symbol on none";
    QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {}, stats.center());
    EXPECT_TRUE(sidebar.showingSkillUsageStats());

    // Deleting the last skill removes its whole folder, not just SKILL.md, and the tab turns to
    // its empty state without a call to settle.
    state.catalogues().deleteSkill(listed(QStringLiteral("tidy")));
    EXPECT_TRUE(tab.showsEmptyState());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(skillFile).absolutePath()));
}

TEST_F(SkillViewsTest, TheEmptyStateFollowsAChangeOfLanguageAndOfAppearance)
{
    // Declared before the window, so it is destroyed after it, once no widget of this test is left
    // to react to the palette.
    const ApplicationPaletteRestorer restorer;
    AppState& state = startStore();
    state.catalogues().deleteSkill(listed(QStringLiteral("tidy")));
    SidebarState sidebar(state.clock(), state.sessionActions());
    QWidget window;
    // The window owns the tab as its child. The language is later set on the window, which shows
    // that it reaches the views inside.
    auto* tab = new SkillsTabView(state.catalogues(), state.scope(), state.panes(), state.navigation(), sidebar, &window);
    tab->resize(260, 400);
    window.show();
    settle();
    ASSERT_TRUE(tab->showsEmptyState());
    // Labels of pages that are not showing are skipped through isVisibleTo, and the button's text
    // is added last because it is no QLabel.
    const auto shown = [tab] {
        QStringList texts;
        for (const QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(tab) && !label->text().isEmpty())
                texts.append(label->text());
        return texts << tab->emptyStateButton()->text();
    };
    EXPECT_EQ(shown(), (QStringList {"No skills found", "Add a skill to get started", "New Skill"}));

    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    settle();
    EXPECT_EQ(shown(), (QStringList {QString::fromUtf8("スキルが見つかりません"),
                                     QString::fromUtf8("スキルを追加して始めましょう"), QString::fromUtf8("新規スキル")}));

    // The title is drawn in the secondary colour of the palette it is shown in, not of the one it was
    // made under.
    for (const Appearance& appearance : kAppearanceChanges) {
        appearance.apply();
        settle();
        // The title is looked up again in each round instead of being kept, so the check does not
        // depend on the label surviving a change of appearance.
        const QLabel* title = nullptr;
        for (const QLabel* label : tab->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8("スキルが見つかりません"))
                title = label;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), AppColors::color(AppColors::AppSecondary, tab))
            << appearance.mode;
    }
}

TEST_F(SkillViewsTest, ARowSelectsItsSkillAndOffersDuplicateRevealAndDelete)
{
    AppState& state = startStore();
    SidebarState sidebar(state.clock(), state.sessionActions());
    SkillsTabView tab(state.catalogues(), state.scope(), state.panes(), state.navigation(), sidebar);
    tab.resize(260, 400);
    tab.show();
    settle();
    const CatalogueListModel& model = tab.list()->listModel();
    // Row indices count the group headers too, so the row is found through the skill's id. The
    // assertion guards the calls to row and rowRect below against a row that was not found.
    const int index = model.indexOfItem(listed(QStringLiteral("tidy")).id);
    ASSERT_GE(index, 0);
    // The click goes to the viewport, since that is the widget which receives a scroll area's
    // mouse events, and to the centre of the content, clear of the row's edges.
    QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {},
                      CatalogueListDelegate::contentRect(model.row(index), tab.list()->rowRect(index)).center());
    EXPECT_EQ(state.panes().selectedSkillId(), listed(QStringLiteral("tidy")).id);
    EXPECT_TRUE(state.panes().skillEditorTabOpen());
    // The selection is already in the panes here; the list takes it over once the pending events
    // have run.
    settle();
    EXPECT_TRUE(tab.groups().first().rows.first().selected);

    auto* menu = new QMenu(&tab);
    SkillContextMenu::populate(*menu, tab.groups().first().rows.first().skill.value(), state.scope(), state.catalogues(), sidebar, L10n(), nullptr,
                               [] { return QString(); });
    EXPECT_EQ(actionTexts(menu), (QStringList {"Duplicate", "-", "Show in Files", "-", "Delete"}));
    QMenu* duplicate = menu->actions().first()->menu();
    EXPECT_EQ(actionTexts(duplicate), (QStringList {"User (Global)", "Other Project..."}))
        << "a project target only in a single-project scope";
    // The second run meets the copy made by the first, so it counts on to "tidy-copy-2" instead of
    // writing over "tidy-copy".
    duplicate->actions().first()->trigger();
    duplicate->actions().first()->trigger();
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/.claude/skills/tidy-copy/SKILL.md")));
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/.claude/skills/tidy-copy-2/SKILL.md")));

    // Delete only notes the skill in the sidebar. The files go once the question is answered,
    // which this test does not do.
    menu->actions().last()->trigger();
    ASSERT_TRUE(sidebar.skillToDelete().has_value());
    EXPECT_EQ(sidebar.skillToDelete()->name, QStringLiteral("tidy"));
    EXPECT_TRUE(QFileInfo::exists(skillFile)) << "nothing is deleted before the answer";
}

TEST_F(SkillViewsTest, TheNewSkillSheetCreatesAFolderSafeSkillAndNeverReplacesOne)
{
    AppState& state = startStore();
    NewSkillSheet sheet(state.scope(), state.catalogues());
    EXPECT_EQ(sheet.scope(), AgentScope::User) << "no single project is open";
    EXPECT_FALSE(sheet.createButton()->isEnabled());
    // An ideographic space and a plain one: a name made up of blanks counts as empty, also for
    // blanks outside ASCII.
    sheet.nameField()->setText(QStringLiteral("\u3000 "));
    EXPECT_FALSE(sheet.createButton()->isEnabled());

    // The button looks at whether something was typed, not at whether a folder name can be made
    // from it. "!!!" therefore enables it, and create() has to refuse by itself.
    sheet.nameField()->setText(QStringLiteral("!!!"));
    ASSERT_TRUE(sheet.createButton()->isEnabled());
    sheet.create();
    EXPECT_EQ(sheet.result(), 0) << "nothing of the name is left: the sheet stays open";

    sheet.setScope(AgentScope::Project);
    EXPECT_FALSE(sheet.createButton()->isEnabled()) << "no project folder yet";
    EXPECT_EQ(sheet.saveLocationLabel()->text(), "Not selected");
    const QString folder = home() + QStringLiteral("/work/app");
    QDir().mkpath(folder);
    // Replaces the folder dialog, which would wait for a user, with a function that returns the
    // folder at once.
    sheet.setDirectoryPicker([folder](QWidget*) { return std::optional<QString>(folder); });
    sheet.pickProjectDirectory();
    EXPECT_EQ(sheet.saveLocationLabel()->text(), "app/.claude/skills/ (+ .agents/skills/ symlink)");
    // Going to User and back must drop the chosen folder, so a project skill cannot land in a
    // folder picked earlier without a new choice.
    sheet.setScope(AgentScope::User);
    sheet.setScope(AgentScope::Project);
    EXPECT_FALSE(sheet.resolvedProjectDirectory()) << "switching to User forgets the chosen folder";

    sheet.setScope(AgentScope::User);
    // "Tidy" is lowered to "tidy", whose folder exists already. The sheet closes as accepted all
    // the same, and the failure is reported through the window's error message.
    sheet.nameField()->setText(QStringLiteral("Tidy"));
    sheet.descriptionField()->setText(QStringLiteral(" other "));
    sheet.create();
    EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
    EXPECT_EQ(readBytes(skillFile).left(20), QByteArray("---\nname: tidy\ndescr")) << "the existing skill stays";
    ASSERT_TRUE(state.window().errorMessage());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("Failed to create skill: ")));

    NewSkillSheet second(state.scope(), state.catalogues());
    // Letters are lowered, the underscore is dropped and the space becomes a hyphen: "Code_Review
    // 2" gives "codereview-2", for the folder as well as for the name in the file.
    second.nameField()->setText(QStringLiteral("Code_Review 2"));
    second.descriptionField()->setText(QStringLiteral(" Reviews "));
    second.create();
    // The description keeps its outer blanks. They need the quotes, as YAML strips blanks around
    // an unquoted value.
    EXPECT_EQ(readBytes(home() + QStringLiteral("/.claude/skills/codereview-2/SKILL.md")),
              "---\nname: codereview-2\ndescription: \" Reviews \"\n---\n");
    // The new skill is selected at once. With nothing selected, value_or gives an empty name and a
    // plain failure instead of reading an empty optional.
    EXPECT_EQ(state.catalogues().selectedSkill().value_or(Skill()).name, "codereview-2");
}

TEST_F(SkillViewsTest, TheNewSkillSheetOpensWithTheNameFieldFocusedSoTypingNamesTheSkill)
{
    AppState& state = startStore();
    NewSkillSheet sheet(state.scope(), state.catalogues());
    sheet.show();
    // Focus belongs to the active window, so without this focusWidget() could be null.
    QApplication::setActiveWindow(&sheet);
    EXPECT_EQ(QApplication::focusWidget(), sheet.nameField());
    // The keys go to whichever widget has the focus and not to the name field directly; otherwise
    // the test would pass without the field being focused.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tidy"));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Tidy"));
    EXPECT_TRUE(sheet.createButton()->isEnabled());
}

TEST_F(SkillViewsTest, InspectorEditsTheWorkingCopyAndSaveKeepsTheOtherKeys)
{
    AppState& state = startStore();
    QFile log(SkillUsageService::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // Three uses, two of them of "tidy", so the expected count is 2 and a count of all lines would
    // give 3.
    for (const char* used : {"tidy", "lint", "tidy"})
        log.write(QByteArray(R"({"timestamp": "2026-05-01T10:00:00Z", "skill": ")") + used + "\"}\n");
    // Closing flushes QFile's buffer, so the lines are in the file before the inspector reads it.
    log.close();
    SkillInspectorView inspector({state.copies(), state.catalogues(), state.panes(), state.skillUsage(), state.editorPreferences(), state.editing()});
    // Answers the question of whether uses are tracked with yes, without a hook being installed in
    // this test.
    inspector.setUsageTracked([] { return true; });
    EXPECT_TRUE(inspector.showsEmptyState());
    // The inspector is never shown in this test, so isVisible would be false for everything
    // inside. isVisibleTo tells whether the button would show if the inspector did.
    EXPECT_FALSE(inspector.revertButton()->isVisibleTo(&inspector));

    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    ASSERT_FALSE(inspector.showsEmptyState());
    EXPECT_EQ(inspector.headerName()->text(), "tidy");
    EXPECT_EQ(inspector.usageCount()->text(), "2") << "the log is read when the content comes on screen";
    EXPECT_FALSE(inspector.saveButton()->isEnabled());

    QTest::keyClicks(inspector.nameEdit(), QStringLiteral("-up"));
    EXPECT_EQ(inspector.headerName()->text(), "tidy-up");
    inspector.manualOnlySwitch()->click();
    inspector.contextPicker()->setCurrentIndex(1);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the
    // signal is sent by hand after the index is set. Entry 1 is saved as "context: fork" and
    // brings up the agent type field.
    emit inspector.contextPicker()->activated(1);
    EXPECT_FALSE(inspector.agentTypeField()->isHidden());
    QTest::keyClicks(inspector.agentTypeEdit(), QStringLiteral("Explore"));
    inspector.effortPicker()->setCurrentIndex(3);
    // Entry 3 of the effort picker is saved as "effort: high".
    emit inspector.effortPicker()->activated(3);
    // Blanks and the tab around the name are cut off: the file gets "allowed-tools: Bash".
    inspector.toolsSection()->toolNameField()->setText(QStringLiteral("  Bash\t "));
    inspector.toolsSection()->addTool();
    EXPECT_TRUE(inspector.toolsSection()->toolNameField()->text().isEmpty());
    ASSERT_TRUE(inspector.saveButton()->isEnabled());

    inspector.saveButton()->click();
    // The edited keys are written in a fixed order that does not follow the order of the edits;
    // effort was chosen after context but stands before it. The keys the inspector does not edit
    // follow unchanged, then a blank line and the body.
    EXPECT_EQ(QString::fromUtf8(readBytes(skillFile)).toStdString(),
              "---\nname: tidy-up\ndescription: Tidies\ndisable-model-invocation: true\nallowed-tools: Bash\n"
              "effort: high\ncontext: fork\nagent: Explore\nhooks:\n  PreToolUse: []\nversion: 2\n---\n\nTidy up.\n");
    EXPECT_FALSE(inspector.saveButton()->isEnabled());
}

TEST_F(SkillViewsTest, TheUsageCountIsReadAgainEachTimeTheInspectorIsShownAgain)
{
    AppState& state = startStore();
    // Appends to the log, so the counts add up over the test: 10, then 11, then 12.
    const auto logUses = [](int count) {
        QFile log(SkillUsageService::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::Append));
        for (int use = 0; use < count; ++use)
            log.write(R"({"timestamp": "2026-05-01T10:00:00Z", "skill": "tidy"})" "\n");
    };
    logUses(10);
    QWidget window;
    auto* inspector = new SkillInspectorView(
        {state.copies(), state.catalogues(), state.panes(), state.skillUsage(), state.editorPreferences(), state.editing()},
        &window);
    inspector->setUsageTracked([] { return true; });
    window.show();
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    EXPECT_EQ(inspector->usageCount()->text(), "10");

    // Hides the inspector alone, while its window stays open. Below, the window is hidden instead,
    // which reaches the inspector as a child; both ways back must read the log again.
    inspector->hide();
    logUses(1);
    inspector->show();
    EXPECT_EQ(inspector->usageCount()->text(), "11") << "shown again, the inspector reads the log again";
    window.hide();
    logUses(1);
    window.show();
    EXPECT_EQ(inspector->usageCount()->text(), "12") << "also when the window around it comes back";
}

TEST_F(SkillViewsTest, InspectorRevertTakesTheSavedSkillBackAndToolsAreRemovedByPlace)
{
    // Replaces the skill from SetUp before the store starts. The same tool stands twice, so that
    // removal by place and removal by name give different results.
    writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"),
                  "---\nname: tidy\nallowed-tools:\n  - Read\n  - Read\n---\nBody\n");
    AppState& state = startStore();
    SkillInspectorView inspector({state.copies(), state.catalogues(), state.panes(), state.skillUsage(), state.editorPreferences(), state.editing()});
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    ASSERT_EQ(inspector.toolsSection()->chips()->chips().size(), 2);
    // Removes the second "Read". Removing by name would take both or could not tell which chip was
    // meant.
    inspector.toolsSection()->chips()->chips().at(1)->removeButton()->click();
    // Lets the chips catch up with the changed list before the section is used again.
    settle();
    EXPECT_EQ(state.copies().editingSkill()->allowedTools, QStringList {"Read"});
    inspector.toolsSection()->toolNameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(inspector.toolsSection()->confirmButton()->isEnabled());
    // Called directly, past the disabled button, to show that addTool itself refuses a blank name.
    inspector.toolsSection()->addTool();
    EXPECT_EQ(state.copies().editingSkill()->allowedTools, QStringList {"Read"});

    ASSERT_TRUE(inspector.revertButton()->isEnabled());
    // Revert must bring back both entries from the saved skill, after which the working copy no
    // longer counts as changed.
    inspector.revertButton()->click();
    EXPECT_EQ(state.copies().editingSkill()->allowedTools, (QStringList {"Read", "Read"}));
    EXPECT_FALSE(state.editing().skillHasChanges());
}

TEST_F(SkillViewsTest, ABundledFileRowOpensTheFileInTheSkillEditor)
{
    // Written before the store starts, so the skill is listed with this file from the beginning.
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/scripts/run.sh"), "echo\n");
    AppState& state = startStore();
    SkillInspectorView inspector({state.copies(), state.catalogues(), state.panes(), state.skillUsage(), state.editorPreferences(), state.editing()});
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    EXPECT_FALSE(editor.showsBundledFile());
    ASSERT_EQ(inspector.filesSection()->fileRows().size(), 1);
    QWidget* row = inspector.filesSection()->fileRows().first();
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("bundledFilePath"))->text(), "scripts/run.sh");

    // The inspector is not shown, so no layout has given the row a size; this makes sure that the
    // point (5, 5) lies inside it.
    row->resize(200, 20);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    // The click stores the file's URL in the panes, and the editor takes it from there. The text
    // itself is read later, so the read has to finish before it can be compared.
    finishFileReads(state);
    EXPECT_EQ(state.panes().viewingBundledFileURL(), QUrl::fromLocalFile(script));
    EXPECT_TRUE(editor.showsBundledFile());
    EXPECT_EQ(EditorText::of(editor.bundledFileEditor()->editor()), "echo\n");
}

TEST_F(SkillViewsTest, TheEditorsEmptyStateSaysWhereToChooseASkillInEitherLanguage)
{
    AppState& state = startStore();
    QWidget window;
    auto* editor = new SkillEditorView(
        {state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()}, &window);
    // Only labels that would show are collected, so the texts of the editor's other pages do not
    // appear in the list.
    const auto shownTexts = [editor] {
        QStringList texts;
        for (const QLabel* label : editor->findChildren<QLabel*>()) {
            if (label->isVisibleTo(editor) && !label->text().isEmpty())
                texts << label->text();
        }
        return texts;
    };
    ASSERT_TRUE(editor->showsEmptyState());
    EXPECT_EQ(shownTexts(), (QStringList {"No skill selected", "Select a skill from the sidebar to edit"}));
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    EXPECT_EQ(shownTexts(), (QStringList {QString::fromUtf8("スキル未選択"), QString::fromUtf8("サイドバーからスキルを選択して編集")}));
}

TEST_F(SkillViewsTest, TheBodyIsEditedInTheStoreAndSurvivesEditorSettingChanges)
{
    AppState& state = startStore();
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    EXPECT_TRUE(editor.showsEmptyState());
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    ASSERT_FALSE(editor.showsEmptyState());
    EXPECT_EQ(editor.folderPath()->text(), QFileInfo(skillFile).absolutePath());

    editor.bodyEditor()->moveCursor(QTextCursor::End);
    // Contains a no-break space. QPlainTextEdit::toPlainText would turn it into an ordinary space,
    // so this notices any step from the editor to the file that goes through it.
    QTest::keyClicks(editor.bodyEditor(), QStringLiteral("More\u00a0text"));
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    const bool lineNumbers = state.editorPreferences().showLineNumbers();
    // Both settings are flipped from their present value, so each is a real change whatever the
    // defaults are. Neither may reset the text to the saved one.
    state.editorPreferences().setShowLineNumbers(!lineNumbers);
    state.editorPreferences().setWordWrap(!state.editorPreferences().wordWrap());
    EXPECT_EQ(editor.bodyEditor()->showLineNumbers(), !lineNumbers);
    EXPECT_EQ(editor.bodyEditor()->language(), QStringLiteral("Markdown"));
    // The working copy holds the body without a line end, "Tidy up.", so the typed text follows
    // directly on it. The line end comes back when the file is written.
    EXPECT_EQ(state.copies().editingSkill()->content, QStringLiteral("Tidy up.More\u00a0text"));
    EXPECT_EQ(EditorText::of(editor.bodyEditor()), QStringLiteral("Tidy up.More\u00a0text"));

    editor.saveButton()->click();
    EXPECT_TRUE(readBytes(skillFile).endsWith(QStringLiteral("Tidy up.More\u00a0text\n").toUtf8()));
    EXPECT_FALSE(editor.saveButton()->isEnabled());
}

TEST_F(SkillViewsTest, TheBundledFileEditorWritesExactlyWhatWasEditedAndOnlyWhenAsked)
{
    // CRLF line ends and a no-break space, both of which a text editor easily loses when it writes
    // a file back.
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/run.sh"), "echo 1\r\necho\u00a02\r\n");
    // These bytes are not valid UTF-8, so the file cannot be shown as text and a save could only
    // damage it.
    const QString image = writeHomeFile(QStringLiteral(".claude/skills/tidy/logo.png"), "\x89PNG\xff\xfe");
    AppState& state = startStore();
    BundledFileEditor editor(state.editorPreferences(), state.editing());
    editor.setFile(QUrl::fromLocalFile(image));
    finishFileReads(state);
    EXPECT_TRUE(editor.showsBinaryPlaceholder());
    EXPECT_TRUE(editor.saveButton()->isHidden());

    editor.setFile(QUrl::fromLocalFile(script));
    finishFileReads(state);
    ASSERT_FALSE(editor.showsBinaryPlaceholder());
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    emit state.editing().saveBundledSkillFileRequested(QUrl::fromLocalFile(script));
    finishFileReads(state);
    const QDateTime written = QFileInfo(script).lastModified();

    editor.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.editor(), QStringLiteral("echo 3"));
    ASSERT_TRUE(editor.saveButton()->isEnabled());
    // The request names its file and every open editor can hear it. An editor showing another file
    // must ignore it, or its unsaved text would be written without being asked for.
    emit state.editing().saveBundledSkillFileRequested(QUrl::fromLocalFile(image));
    finishFileReads(state);
    // The literal is split after \xa0 because a hex escape takes in all hex digits that follow,
    // and the 2 would become part of it.
    EXPECT_EQ(readBytes(script), QByteArray("echo 1\r\necho\xc2\xa0" "2\r\n")) << "a request for another file";

    state.editorPreferences().setWordWrap(!state.editorPreferences().wordWrap());
    EXPECT_TRUE(editor.hasChanges()) << "a setting change keeps the unsaved text";
    emit state.editing().saveBundledSkillFileRequested(QUrl::fromLocalFile(script));
    finishFileReads(state);
    // The old lines keep their CRLF and the no-break space, and no line end is added after "echo
    // 3".
    EXPECT_EQ(readBytes(script), QByteArray("echo 1\r\necho\xc2\xa0" "2\r\necho 3"));
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    EXPECT_GE(QFileInfo(script).lastModified(), written);
}

TEST_F(SkillViewsTest, EverySaveWritesAndTheBodyFollowsItsFileOnDisk)
{
    AppState& state = startStore();
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    FileConflictAlert alert(state.fileTabs(), state.files(), &editor);
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));

    // Saved, reloaded by the watchers, edited and saved again: the second edit counts and is written.
    QString body = QStringLiteral("Tidy up.");
    for (const QString& typed : {QStringLiteral(" One"), QStringLiteral(" Two")}) {
        body += typed;
        editor.bodyEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor.bodyEditor(), typed);
        ASSERT_TRUE(editor.saveButton()->isEnabled()) << typed.toStdString();
        EXPECT_TRUE(state.editing().skillHasChanges());
        editor.saveButton()->click();
        EXPECT_TRUE(readBytes(skillFile).endsWith((body + QLatin1Char('\n')).toUtf8())) << typed.toStdString();
        // Taken right after the save, before the watchers have noticed it. The reload gives the
        // skill a new id, so waiting for another id means waiting until the reload has happened.
        const QUuid before = listed(QStringLiteral("tidy")).id;
        ASSERT_TRUE(advanceUntil([&] { return listed(QStringLiteral("tidy")).id != before; }));
        EXPECT_FALSE(editor.saveButton()->isEnabled());
        // The working copy has to move on to the reloaded skill. With the old id, the next edit in
        // this loop would belong to a skill that is no longer listed.
        EXPECT_EQ(state.copies().editingSkill()->id, listed(QStringLiteral("tidy")).id);
    }
    EXPECT_TRUE(readBytes(skillFile).endsWith("Tidy up. One Two\n"));
    EXPECT_EQ(alert.box(), nullptr) << "its own saves are no change from outside";

    appendOutside(skillFile, "Pulled.\n");
    // With no unsaved edits there is nothing to lose, so the new text is taken over without a
    // question.
    ASSERT_TRUE(advanceUntil([&] { return EditorText::of(editor.bodyEditor()).contains(QStringLiteral("Pulled.")); }));
    EXPECT_FALSE(state.editing().skillHasChanges());

    editor.bodyEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.bodyEditor(), QStringLiteral(" Mine."));
    // Now the editor holds " Mine." unsaved while the file changes, so the user is asked instead.
    appendOutside(skillFile, "Theirs.\n");
    ASSERT_TRUE(advanceUntil([&] { return alert.box() != nullptr; }));
    EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("File Changed on Disk"));
    alert.reloadButton()->click();
    // The answer to the alert takes effect through posted calls, so they have to run before the
    // text is compared.
    runPostedCalls();
    EXPECT_TRUE(EditorText::of(editor.bodyEditor()).endsWith(QStringLiteral("Theirs.")))
        << EditorText::of(editor.bodyEditor()).toStdString();
    EXPECT_FALSE(state.editing().skillHasChanges());
}

TEST_F(SkillViewsTest, TheBundledFileEditorFollowsItsFileOnDiskAndAsksFirstWhenItHoldsEdits)
{
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/run.sh"), "echo 1\n");
    AppState& state = startStore();
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    FileConflictAlert alert(state.fileTabs(), state.files(), &editor);
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    // Sets the URL that a click on a file row would set, so no inspector is needed here.
    state.panes().setViewingBundledFileURL(QUrl::fromLocalFile(script));
    finishFileReads(state);
    BundledFileEditor* bundled = editor.bundledFileEditor();
    ASSERT_EQ(EditorText::of(bundled->editor()), "echo 1\n");

    appendOutside(script, "echo 2\n");
    // The whole text is compared, so this also waits out a read that does not yet contain the new
    // line.
    ASSERT_TRUE(advanceUntil([&] { return EditorText::of(bundled->editor()) == "echo 1\necho 2\n"; }));

    bundled->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(bundled->editor(), QStringLiteral("echo mine"));
    appendOutside(script, "echo 3\n");
    ASSERT_TRUE(advanceUntil([&] { return alert.box() != nullptr; }));
    // Keep leaves the typed text in the editor and still unsaved; "echo 3" is in the file but not
    // in the editor.
    alert.keepButton()->click();
    runPostedCalls();
    EXPECT_TRUE(bundled->hasChanges());
    EXPECT_TRUE(EditorText::of(bundled->editor()).endsWith(QStringLiteral("echo mine")));

    // Having kept the edits once does not silence later changes: the next one asks again.
    appendOutside(script, "echo 4\n");
    ASSERT_TRUE(advanceUntil([&] { return alert.box() != nullptr; }));
    alert.reloadButton()->click();
    runPostedCalls();
    finishFileReads(state);
    // Reload gives the file as it is now, including "echo 3" that was passed over before. "echo
    // mine" is gone, as it was never saved.
    EXPECT_EQ(EditorText::of(bundled->editor()), "echo 1\necho 2\necho 3\necho 4\n");
    EXPECT_FALSE(bundled->hasChanges());
}

TEST_F(SkillViewsTest, TheBundledFileEditorShowsOnlyTheTextOfTheFileItShowsNow)
{
    const QString first = writeHomeFile(QStringLiteral(".claude/skills/tidy/first.txt"), "first\n");
    const QString second = writeHomeFile(QStringLiteral(".claude/skills/tidy/second.txt"), "second\n");
    AppState& state = startStore();
    BundledFileEditor editor(state.editorPreferences(), state.editing());
    // Records every text the editor passes through, since a text that showed for a moment would be
    // missed by a look at the end.
    QStringList shown;
    QObject::connect(editor.editor(), &QPlainTextEdit::textChanged, &editor,
                     [&] { shown << EditorText::of(editor.editor()); });

    editor.setFile(QUrl::fromLocalFile(first));
    // Follows without letting the first read finish, so the result for first.txt may still come in
    // after the switch and has to be dropped.
    editor.setFile(QUrl::fromLocalFile(second));
    EXPECT_TRUE(editor.editor()->isReadOnly()) << "no typing into a text that is still on its way";
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    finishFileReads(state);
    EXPECT_EQ(EditorText::of(editor.editor()), "second\n");
    EXPECT_FALSE(editor.editor()->isReadOnly());
    EXPECT_FALSE(shown.contains(QStringLiteral("first\n"))) << "the file switched away from never shows";
    EXPECT_FALSE(editor.hasChanges());
}

TEST_F(SkillViewsTest, ABundledFileSaveKeepsWhatWasTypedMeanwhileAndIsNoChangeFromOutside)
{
    // Lies in a folder of its own, so that this folder can be removed below while SKILL.md stays.
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/tools/run.sh"), "echo 1\n");
    AppState& state = startStore();
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    state.panes().setViewingBundledFileURL(QUrl::fromLocalFile(script));
    finishFileReads(state);
    BundledFileEditor* bundled = editor.bundledFileEditor();
    bundled->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(bundled->editor(), QStringLiteral("echo 2"));

    // The save is on its way when more is typed and the file's change notice comes in.
    bundled->saveButton()->click();
    QTest::keyClicks(bundled->editor(), QStringLiteral(" and 3"));
    // The notice is sent by hand, so that it arrives while the save is still under way and not
    // whenever a watcher happens to report it.
    emit state.editing().bundledSkillFileChangedOnDisk(QUrl::fromLocalFile(script));
    finishFileReads(state);
    // The file gets the text as it was at the click. " and 3" came later and stays in the editor
    // alone.
    EXPECT_EQ(readBytes(script), QByteArray("echo 1\necho 2"));
    EXPECT_FALSE(state.fileTabs().fileConflictFileId()) << "its own save is no change from outside";
    EXPECT_EQ(EditorText::of(bundled->editor()), "echo 1\necho 2 and 3");
    EXPECT_TRUE(bundled->hasChanges());
    EXPECT_TRUE(bundled->saveButton()->isEnabled()) << "what was typed during the save is still unsaved";

    // A write that fails says why and keeps the text unsaved.
    QDir(QFileInfo(script).path()).removeRecursively();
    // The folder is gone, so the write has nowhere to go and fails. The button has to stay
    // enabled, or the text could not be saved again.
    bundled->saveButton()->click();
    finishFileReads(state);
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("Failed to save file: ")));
    EXPECT_TRUE(bundled->saveButton()->isEnabled());
}

TEST_F(SkillViewsTest, CtrlSSavesTheSkillBodyAndABundledFileWhileTheirEditorHasTheFocus)
{
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/run.sh"), "echo\n");
    AppState& state = startStore();
    SkillEditorView editor({state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing()});
    editor.show();
    QApplication::setActiveWindow(&editor);
    // Fatal, because the key strokes below need an active window with a focused editor; without
    // one, later failures would say nothing about saving.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    state.navigation().selectSkill(listed(QStringLiteral("tidy")));
    editor.bodyEditor()->setFocus();
    editor.bodyEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.bodyEditor(), QStringLiteral(" Now."));
    QTest::keyClick(editor.bodyEditor(), Qt::Key_S, Qt::ControlModifier);
    // The body is on disk as soon as the key has been handled, whereas the bundled file below
    // needs finishFileReads first.
    EXPECT_TRUE(readBytes(skillFile).endsWith("Tidy up. Now.\n"));
    EXPECT_FALSE(editor.saveButton()->isEnabled());

    // Shown as the Files section shows it: the bundled file's page takes the body's place.
    state.panes().setViewingBundledFileURL(QUrl::fromLocalFile(script));
    finishFileReads(state);
    BundledFileEditor* bundled = editor.bundledFileEditor();
    // Uses isVisible, as the editor is really shown in this test; a page behind another one could
    // not take the focus.
    ASSERT_TRUE(bundled->isVisible());
    bundled->editor()->setFocus();
    bundled->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(bundled->editor(), QStringLiteral("exit"));
    // The same keys must now save the bundled file, which has its own editor and its own way of
    // saving.
    QTest::keyClick(bundled->editor(), Qt::Key_S, Qt::ControlModifier);
    finishFileReads(state);
    EXPECT_EQ(readBytes(script), QByteArray("echo\nexit"));
}
