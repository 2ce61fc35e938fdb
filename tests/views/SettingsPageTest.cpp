/*
 * Drives the settings page, its sections and the smaller settings window the way a user would,
 * then checks what is stored and what is shown. Settings::shared() is the meeting point: a control
 * writes its value there, and the other views of that value are expected to follow without being
 * told. Tests that need the whole page first start a store and hand its parts to a SettingsView,
 * while others build a single section with a fixed language. Where the page defers work, such as a
 * redraw or a lookup, the test delivers the events or waits before it looks again. The last tests
 * measure the laid-out page for text or controls that do not fit.
 */
#include "AppStateFixture.h"
#include "PaneState.h"
#include "CenterPane.h"
#include "ClaudePathDetector.h"
#include "ClaudeSettingsService.h"
#include "CLIPathResolver.h"
#include "language/L10nEnvironment.h"
#include "settings/ClaudeCLISection.h"
#include "settings/ClaudePathBinding.h"
#include "settings/ClaudePathStatusLabel.h"
#include "settings/GeneralSettingsSection.h"
#include "settings/NotificationEventGroup.h"
#include "settings/NotificationSettingsSection.h"
#include "settings/PreferencesView.h"
#include "controls/SegmentedControl.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsTabButton.h"
#include "settings/SettingsView.h"
#include "settings/SidebarTabOrderRow.h"
#include "settings/SidebarTabsSection.h"
#include "SharedSettingKeys.h"
#include "lists/SidebarTabPicker.h"
#include "ViewSettingKeys.h"
#include "StartupProjectChoice.h"
#include "StoreSettingKeys.h"
#include "panes/TerminalTabView.h"
#include "TerminalFontSize.h"
#include "theme/ThemedBackground.h"
#include "window/ContentView.h"
#include "WorkspaceScope.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const L10n kEnglish {AppLanguage::En};
const L10n kJapanese {AppLanguage::Ja};

// The picker's entries as shown, "-" for a separator.
QStringList entries(const QComboBox* picker)
{
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i) {
        // QComboBox marks a separator by storing this word under the accessible description role;
        // its item text is empty, so the text alone could not tell it from a blank entry.
        const bool separator = picker->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
        texts << (separator ? QStringLiteral("-") : picker->itemText(i));
    }
    return texts;
}

void choose(QComboBox* picker, int index)
{
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user. It is emitted by hand after the index is set, so a handler sees the new entry as
    // the current one.
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

QString storedOrder()
{
    return Settings::shared().value(ViewSettingKeys::sidebarTabOrder);
}

}  // namespace

class SettingsPageTest : public AppStateFixture {
protected:
    // Writes a small script below the test's home folder and returns its full path. With
    // executable set to false the same file lacks every execute bit, which is the one difference
    // the path checks need.
    QString makeTool(const QString& relativePath, bool executable = true) const
    {
        const QString path = writeHomeFile(relativePath, "#!/bin/sh\n");
        // QFileDevice takes one hex digit each for owner, user, group and others, with 4 for read,
        // 2 for write and 1 for execute. So 0x7755 lets all of them execute and 0x6644 none, while
        // both stay readable.
        QFile::setPermissions(path, executable ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x6644));
        return path;
    }
};

TEST_F(SettingsPageTest, ANewPageShowsGeneralAndEachTabBuildsItsSectionAfresh)
{
    AppState& state = startStore();
    SettingsView page({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()});
    EXPECT_EQ(page.selectedTab(), SettingsTab::General);
    ASSERT_EQ(page.tabButtons().size(), 4);
    QStringList labels;
    for (SettingsTabButton* button : page.tabButtons()) {
        labels << button->label();
        EXPECT_EQ(button->isSelected(), button->tab() == SettingsTab::General);
    }
    EXPECT_EQ(labels, (QStringList{"General", "Terminal", "Agents", "Notifications"}));
    EXPECT_TRUE(qobject_cast<GeneralSettingsSection*>(page.currentSection()));

    // Kept only to compare addresses. After the page has moved to another tab, this pointer must
    // not be followed any more.
    QWidget* general = page.currentSection();
    page.selectTab(SettingsTab::General);
    EXPECT_EQ(page.currentSection(), general) << "choosing the selected tab changes nothing";
    // Emitting the button's signal takes the path of a click, while the calls around it use
    // selectTab() directly; both must lead to the same selection.
    emit page.tabButtons()[2]->clicked();
    EXPECT_EQ(page.selectedTab(), SettingsTab::Agents);
    EXPECT_TRUE(page.tabButtons()[2]->isSelected());
    EXPECT_FALSE(page.tabButtons()[0]->isSelected());
    page.selectTab(SettingsTab::General);
    EXPECT_NE(page.currentSection(), general);

    // The stored names are lower case and matched exactly: "notifications" is found, while
    // "General" yields no tab at all instead of falling back to one.
    EXPECT_EQ(fromRaw<SettingsTab>(QStringLiteral("notifications")), SettingsTab::Notifications);
    EXPECT_FALSE(fromRaw<SettingsTab>(QStringLiteral("General")));
    EXPECT_EQ(displayName(SettingsTab::Notifications, kJapanese), QStringLiteral("通知"));
}

TEST_F(SettingsPageTest, ATypedNotificationMessageIsStoredWhenTheFieldLosesFocusOrTheTabChanges)
{
    makeHomeFolder(QStringLiteral(".claude"));
    AppState& state = startStore();
    SettingsView page({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()});
    page.resize(900, 700);
    page.show();
    // Qt gives keyboard focus only to a widget in the active window. Without activating the page
    // and waiting for it, the field would not get the focus, and so could not lose it, which is
    // the event this test is about.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const ClaudeSettingsService& hooks = ClaudeSettingsService::shared();
    // Looks the section up anew on each call, since changing tabs replaces it. The switch is
    // clicked only when it is off, because a second click would turn the event off again.
    const auto typeMessage = [&page](const QString& text) {
        auto* section = qobject_cast<NotificationSettingsSection*>(page.currentSection());
        EXPECT_TRUE(section);
        NotificationEventGroup* stop = section->stopGroup();
        if (!stop->enabledSwitch()->isChecked())
            stop->enabledSwitch()->click();
        QLineEdit* field = stop->messageField();
        field->setFocus();
        // Selects the old text so that typing replaces it. Otherwise the second call would add
        // "tested" to the "built" that is still in the field.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        return stop;
    };

    page.selectTab(SettingsTab::Notifications);
    state.notificationHooks().finishWork();
    NotificationEventGroup* stop = typeMessage(QStringLiteral("built"));
    // Nothing confirms the text with Return: moving the focus to another control of the same group
    // is all that should store it.
    stop->soundPicker()->setFocus();
    state.notificationHooks().finishWork();
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), QStringLiteral("built")) << "focus moved on";

    typeMessage(QStringLiteral("tested"));
    // A real mouse click on the tab is used here and not selectTab(), as the message has to
    // survive the section being taken away while its field is being edited.
    QTest::mouseClick(page.tabButtons()[0], Qt::LeftButton);
    EXPECT_EQ(page.selectedTab(), SettingsTab::General);
    state.notificationHooks().finishWork();
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), QStringLiteral("tested")) << "tab switched";
}

TEST_F(SettingsPageTest, ThePaneKeepsThePagesTabBehindOtherTabsAndReopeningStartsOnGeneral)
{
    AppState& state = startStore();
    TerminalTabView pane(ContentView::paneStore(state), PaneID::Primary);
    pane.show();
    // Two fields work together: settingsTabOpen says that the pane has a settings tab, and
    // centerPane which content is in front. Both are set in one update, so the pane never sees one
    // without the other.
    const auto openSettings = [&state] {
        updatePane(state, PaneID::Primary, [](PaneState& p) {
            p.settingsTabOpen = true;
            p.centerPane = CenterPane::Settings;
        });
    };
    openSettings();
    auto* page = qobject_cast<SettingsView*>(pane.frontContent());
    ASSERT_TRUE(page);
    page->selectTab(SettingsTab::Terminal);

    // Only centerPane changes here, so the settings tab stays open behind the terminal. The page
    // must come back as the same object, with its Terminal tab still selected.
    updatePane(state, PaneID::Primary, [](PaneState& p) { p.centerPane = CenterPane::Terminal; });
    EXPECT_NE(pane.frontContent(), page);
    updatePane(state, PaneID::Primary, [](PaneState& p) { p.centerPane = CenterPane::Settings; });
    ASSERT_EQ(pane.frontContent(), page);
    EXPECT_EQ(page->selectedTab(), SettingsTab::Terminal);

    // Clearing settingsTabOpen closes the tab, unlike the step above. What the next opening shows
    // must not carry over the Terminal tab chosen earlier.
    updatePane(state, PaneID::Primary, [](PaneState& p) {
        p.settingsTabOpen = false;
        p.centerPane = CenterPane::Terminal;
    });
    openSettings();
    auto* reopened = qobject_cast<SettingsView*>(pane.frontContent());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->selectedTab(), SettingsTab::General);
}

TEST_F(SettingsPageTest, ChoosingALanguageRedrawsThePageInItOnceTheChoiceIsHandled)
{
    AppState& state = startStore();
    QWidget window;
    // The window follows the language setting before the page is built inside it, so the page can
    // take its language from the window it lives in.
    L10nEnvironment::followSetting(&window);
    auto* page = new SettingsView({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()}, &window);
    auto* general = qobject_cast<GeneralSettingsSection*>(page->currentSection());
    ASSERT_TRUE(general);
    // Entry 0 is Japanese. The tab labels change at once, but the section holding this picker has
    // to outlive the signal it is still emitting, so its replacement waits for the event queue.
    choose(general->languagePicker(), 0);
    EXPECT_EQ(page->tabButtons()[0]->label(), QStringLiteral("一般"));
    EXPECT_EQ(page->currentSection(), general) << "the picker that was just used is still at work";
    // The order matters: the queued call that redraws the section runs first, then the deferred
    // deletions. DeferredDelete has to be named explicitly, as sending posted events outside an
    // event loop does not otherwise carry such deletions out. After this, the general pointer is
    // good for comparing only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* redrawn = qobject_cast<GeneralSettingsSection*>(page->currentSection());
    ASSERT_TRUE(redrawn);
    EXPECT_NE(redrawn, general);
    EXPECT_EQ(redrawn->findChild<QLabel*>(QStringLiteral("settingsHeading"))->text(), QStringLiteral("一般"));
    EXPECT_EQ(redrawn->languagePicker()->currentText(), QStringLiteral("日本語"));
    EXPECT_EQ(page->selectedTab(), SettingsTab::General);
}

TEST_F(SettingsPageTest, GroupsShowTheirTitleInUpperCaseAndRowsLineTheirControlsUp)
{
    SettingsGroup group(QStringLiteral("Claude CLI"));
    EXPECT_EQ(group.title(), QStringLiteral("Claude CLI"));
    // Asked before any row is added, so the only label to be found is the group's title. The upper
    // case is for display alone; title() keeps the text as given.
    EXPECT_EQ(group.findChild<QLabel*>()->text(), QStringLiteral("CLAUDE CLI"));

    auto* shortControl = new QLineEdit;
    auto* longControl = new QLineEdit;
    auto* shortRow = new SettingsRow(QStringLiteral("Size"), shortControl);
    auto* longRow = new SettingsRow(QStringLiteral("Preview Written Images & HTML, and a great deal more"), longControl);
    group.addWidget(shortRow);
    group.addWidget(longRow);
    group.resize(600, 200);
    group.show();
    QCoreApplication::processEvents();
    // The label column has a fixed width of 110 and the control starts 8 pixels after it, at 118.
    // Both rows must give the same x, however long their label is.
    EXPECT_EQ(shortRow->labelWidget()->width(), 110);
    EXPECT_EQ(shortControl->x(), 118);
    EXPECT_EQ(longControl->x(), 118) << "a long label is never widened";
    EXPECT_EQ(longRow->labelWidget()->text(), QStringLiteral("Preview Written Images & HTML, and a great deal more"))
        << "nor cut: it goes on over more lines";
    // The long label wraps within its 110 pixels, so its row has to grow in height where the short
    // one does not.
    EXPECT_GT(longRow->height(), shortRow->height());
}

TEST_F(SettingsPageTest, ARowTooNarrowForItsControlBesideTheLabelPutsItUnderTheLabel)
{
    auto* control = new QWidget;
    // With a minimum width of 300 the control needs 118 + 300 = 418 pixels to fit beside the
    // label. That is why the cases below switch between 418 and 417.
    control->setMinimumSize(300, 24);
    SettingsRow row(QStringLiteral("Theme"), control);
    row.show();
    struct Case {
        int width;
        int controlX;
        bool under;
    };
    for (const Case& shape : {Case{500, 118, false}, Case{418, 118, false}, Case{417, 0, true}, Case{320, 0, true}}) {
        // The height is asked of the row for the very width it is about to get, as a layout would
        // do. A row that reported the height of the wrong arrangement would fail the check on its
        // lower edge.
        row.resize(shape.width, row.heightForWidth(shape.width));
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("%1 px").arg(shape.width);
        EXPECT_EQ(control->x(), shape.controlX) << where.toStdString();
        EXPECT_EQ(control->y() >= row.labelWidget()->geometry().bottom(), shape.under) << where.toStdString();
        // QRect::right() is the last pixel inside the rectangle, so a control that exactly fills
        // the row ends at width - 1. The same holds for bottom(), hence the + 1 in the height
        // check.
        EXPECT_LE(control->geometry().right(), shape.width - 1) << where.toStdString();
        EXPECT_GE(row.height(), control->geometry().bottom() + 1) << where.toStdString();
    }
    EXPECT_LE(row.minimumSizeHint().width(), 300) << "a pane as narrow as the control takes the row without scrolling";
}

TEST_F(SettingsPageTest, ThePageIsPaintedInTheClaudeColourWhileTheClaudeThemeIsOn)
{
    AppState& state = startStore();
    SettingsView page({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()});
    page.resize(900, 600);
    // Below the tabs, right of the content column: both are the page's own colour.
    const auto colourAt = [&page](int x) { return page.grab().toImage().pixel(x, page.height() - 5); };
    // The page is already built when the setting changes, so it has to pick the colour up by
    // itself. Each call of colourAt() paints the page afresh through grab(), which also works for
    // a widget that was never shown.
    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("claude"));
    EXPECT_EQ(colourAt(5), QColor::fromRgbF(0.961, 0.937, 0.902).rgb());
    EXPECT_EQ(colourAt(890), QColor::fromRgbF(0.961, 0.937, 0.902).rgb());
    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("default"));
    // Going back to the default scheme must bring back the surface colour derived from the page's
    // palette, not leave the Claude colour behind.
    EXPECT_EQ(colourAt(5), ThemedBackground::surface(page.palette()).rgb());
}

TEST_F(SettingsPageTest, LanguageAndAppearancePickersStoreTheirValuesAndFollowChangesMadeElsewhere)
{
    AppState& state = startStore();
    // The texts come from the language handed in, the selected entry from the setting. So the
    // labels are Japanese here while the picker stands on English, and each language is listed
    // under its own name.
    GeneralSettingsSection section(state.scope(), kJapanese);
    EXPECT_EQ(entries(section.languagePicker()), (QStringList{"日本語", "English"}));
    EXPECT_EQ(section.languagePicker()->currentText(), QStringLiteral("English"));
    choose(section.languagePicker(), 0);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::appLanguage), QStringLiteral("ja"));

    QStringList segments;
    for (QPushButton* segment : section.appearancePicker()->segments())
        segments << segment->text();
    EXPECT_EQ(segments, (QStringList{"ダーク", "ライト", "Claude", "システム"}));
    EXPECT_EQ(section.appearancePicker()->value(), QStringLiteral("dark"));
    section.appearancePicker()->segments()[1]->click();
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::appearanceMode), QStringLiteral("light"));

    // A value that matches no segment, written from outside: the picker must show no choice at all
    // rather than keep the earlier "light" or fall back to a default.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("midnight"));
    EXPECT_FALSE(section.appearancePicker()->value());
    for (QPushButton* segment : section.appearancePicker()->segments())
        EXPECT_FALSE(segment->isChecked());
}

TEST_F(SettingsPageTest, TheStartupPickerShowsTheScopeTheAppWillReallyOpenWith)
{
    AppState& state = startStore();
    GeneralSettingsSection section(state.scope(), kEnglish);
    QComboBox* picker = section.startupPicker();
    EXPECT_EQ(entries(picker), (QStringList{"Home", "All Projects", "-", "Open Project..."}));
    // Nothing stored: the store opens in All Projects, so that is what is shown; nothing is written.
    EXPECT_EQ(picker->currentText(), QStringLiteral("All Projects"));
    EXPECT_FALSE(Settings::shared().contains(QLatin1String(StoreSettingKeys::initialProjectSelection.name)));

    choose(picker, 0);
    EXPECT_EQ(Settings::shared().value(StoreSettingKeys::initialProjectSelection), QStringLiteral("home"));
    // Starting the store again reads back what was just written, so this ties the value stored by
    // the picker to the scope that really opens.
    EXPECT_EQ(startStore().scope().projectSelection(), ProjectSelection::home()) << "the next start opens in Home";
}

TEST_F(SettingsPageTest, OpenProjectAsksForAFolderWithoutEverStoringItsOwnEntry)
{
    // Registered before the store starts, so that the project is already known when the picker is
    // filled.
    const Project alpha = registerProject(QStringLiteral("work/alpha"));
    AppState& state = startStore();
    GeneralSettingsSection section(state.scope(), kEnglish);
    QComboBox* picker = section.startupPicker();
    EXPECT_EQ(entries(picker), (QStringList{"Home", "All Projects", "-", "alpha", "-", "Open Project..."}));
    // Entries and separators share one numbering: Home 0, All Projects 1, a separator 2, alpha 3,
    // a separator 4 and Open Project... 5.
    choose(picker, 3);
    EXPECT_EQ(Settings::shared().value(StoreSettingKeys::initialProjectSelection), StartupProjectChoice::storedValue(alpha));

    QString asked;
    // An empty optional is how the chooser reports that the user cancelled. The picker has by then
    // moved to the Open Project... entry, so it has to go back to alpha by itself, with the stored
    // value untouched.
    section.setFolderChooser([&asked](QWidget*, const QString& message) {
        asked = message;
        return std::optional<QString>();
    });
    choose(picker, picker->count() - 1);
    EXPECT_EQ(asked, QStringLiteral("Select a project directory"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("alpha")) << "cancelled: the earlier choice stays";
    EXPECT_EQ(Settings::shared().value(StoreSettingKeys::initialProjectSelection), StartupProjectChoice::storedValue(alpha));

    const QString tool = makeHomeFolder(QStringLiteral("elsewhere/tool"));
    section.setFolderChooser([tool](QWidget*, const QString&) { return std::optional<QString>(tool); });
    choose(picker, picker->count() - 1);
    // The folder is stored with a slash at its end. It also gets an entry of its own, set off by
    // separators between the registered projects and Open Project..., since no registered project
    // could stand for it.
    EXPECT_EQ(Settings::shared().value(StoreSettingKeys::initialProjectSelection), tool + QLatin1Char('/'));
    EXPECT_EQ(entries(picker), (QStringList{"Home", "All Projects", "-", "alpha", "-", "tool", "-", "Open Project..."}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("tool"));
    EXPECT_EQ(StartupProjectChoice::selection(tool + QLatin1Char('/'), state.scope().projects()), ProjectSelection::all())
        << "a browsed folder is no registered project";

    // Browsing to a registered project's folder selects that project's own entry.
    const QString alphaFolder = alpha.directoryPath.toLocalFile();
    section.setFolderChooser([alphaFolder](QWidget*, const QString&) { return std::optional<QString>(alphaFolder); });
    // Called directly, without going through the last entry. The count drops from 8 back to 6,
    // because the entry for the tool folder and its separator go once that folder is no longer the
    // stored choice.
    section.browseForProject();
    EXPECT_EQ(picker->currentText(), QStringLiteral("alpha"));
    EXPECT_EQ(entries(picker).size(), 6);
}

TEST_F(SettingsPageTest, SidebarTabOrderMovesADraggedTabDirectlyBeforeTheTarget)
{
    using T = SidebarTab;
    // The moved tab is taken out first and then put directly before the target. Sessions onto
    // Agents therefore changes nothing, as it already stands there, while Sessions onto Skills
    // gives Agents, Sessions, Skills. It also means that dropping onto the last tab leaves the
    // dragged one next to last.
    const QList<T> defaults = allCases<T>();
    const struct {
        T from;
        T to;
        QList<T> expected;
    } cases[] = {
        {T::Sessions, T::Agents, defaults},
        {T::Sessions, T::Sessions, defaults},
        {T::Sessions, T::Skills, {T::Agents, T::Sessions, T::Skills, T::Schedules, T::Files, T::Shells}},
        {T::Shells, T::Sessions, {T::Shells, T::Sessions, T::Agents, T::Skills, T::Schedules, T::Files}},
        {T::Files, T::Shells, {T::Sessions, T::Agents, T::Skills, T::Schedules, T::Files, T::Shells}},
        {T::Shells, T::Files, {T::Sessions, T::Agents, T::Skills, T::Schedules, T::Shells, T::Files}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarTabsSection::movedOrder(defaults, c.from, c.to), c.expected) << toRaw(c.from).toStdString();
    // A tab missing from the list is not added: the order comes back as it was. A missing target
    // is different: the dragged tab is still taken out and then goes to the end, so Agents, Files
    // becomes Files, Agents.
    EXPECT_EQ(SidebarTabsSection::movedOrder({T::Agents}, T::Sessions, T::Agents), QList<T>{T::Agents});
    EXPECT_EQ(SidebarTabsSection::movedOrder({T::Agents, T::Files}, T::Agents, T::Shells), (QList<T>{T::Files, T::Agents}));
}

TEST_F(SettingsPageTest, SidebarTabListReadsTheStoredOrderAndNumbersTheFourTheSidebarShows)
{
    // Known names come first in their stored order, then the tabs not mentioned in the default
    // order. Names must match exactly, so "files" and " Files" with its leading blank are dropped,
    // as are empty parts. In the last case Files thus ends up in its default place, fifth, and not
    // second.
    const struct {
        std::optional<QString> stored;
        QString shown;
    } cases[] = {
        {std::nullopt, "Sessions,Agents,Skills,Schedules,Files,Shells"},
        {QString(), "Sessions,Agents,Skills,Schedules,Files,Shells"},
        {QStringLiteral("Files,Sessions"), "Files,Sessions,Agents,Skills,Schedules,Shells"},
        {QStringLiteral("files,Sessions"), "Sessions,Agents,Skills,Schedules,Files,Shells"},
        {QStringLiteral(",,Agents,"), "Agents,Sessions,Skills,Schedules,Files,Shells"},
        {QStringLiteral("Agents, Files"), "Agents,Sessions,Skills,Schedules,Files,Shells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(absent)")).toStdString());
        if (c.stored)
            Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, *c.stored);
        else
            Settings::shared().remove(QLatin1String(ViewSettingKeys::sidebarTabOrder.name));
        // Built anew for each case, after the setting is in place, so that it is the reading of
        // the stored value that is tested and not the following of a change.
        SidebarTabsSection section(kEnglish);
        EXPECT_EQ(SidebarTabPicker::storedForm(section.orderedTabs()), c.shown);
        QStringList numbers;
        for (const SidebarTab tab : section.orderedTabs())
            numbers << section.row(tab)->numberText();
        // The numbers belong to the places and not to the tabs: whichever tabs come fifth and
        // sixth have an empty text.
        EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "", ""}));
    }
}

TEST_F(SettingsPageTest, DraggingStoresEveryStepAtOnceAndTheSidebarStripFollows)
{
    Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, QStringLiteral("Files,Sessions"));
    AppState& state = startStore();
    // Created before the drag and never touched by it, so the strip can learn of the new order
    // only through the setting.
    SidebarTabPicker strip(state.window());
    SidebarTabsSection section(kEnglish);

    section.beginDrag(SidebarTab::Sessions);
    EXPECT_TRUE(section.row(SidebarTab::Sessions)->isDragged());
    EXPECT_FALSE(section.row(SidebarTab::Files)->isDragged());
    section.dragEntered(SidebarTab::Files);
    EXPECT_EQ(storedOrder(), QStringLiteral("Sessions,Files,Agents,Skills,Schedules,Shells")) << "all six are stored";

    // Removing the value makes any further write visible. It also puts the section back to the
    // default order, from which the next steps go on.
    Settings::shared().remove(QLatin1String(ViewSettingKeys::sidebarTabOrder.name));
    section.dragEntered(SidebarTab::Files);  // still the same row: nothing more happens
    EXPECT_FALSE(Settings::shared().contains(QLatin1String(ViewSettingKeys::sidebarTabOrder.name)));
    section.dragEntered(SidebarTab::Agents);  // its lower neighbour: the order stays
    // Sessions already stands before Agents in the default order, yet the whole order is written
    // again: a step onto a new row is stored even when nothing moves.
    EXPECT_EQ(storedOrder(), QStringLiteral("Sessions,Agents,Skills,Schedules,Files,Shells"));
    // Onto Files gives Agents, Skills, Schedules, Sessions, Files, Shells. Onto Shells then moves
    // Sessions past Files, which takes the fourth place and with it the number 4.
    section.dragEntered(SidebarTab::Files);
    section.dragEntered(SidebarTab::Shells);
    EXPECT_EQ(storedOrder(), QStringLiteral("Agents,Skills,Schedules,Files,Sessions,Shells"));
    EXPECT_EQ(section.row(SidebarTab::Sessions)->numberText(), QString()) << "pushed past the fourth place";
    EXPECT_EQ(section.row(SidebarTab::Files)->numberText(), QStringLiteral("4"));
    EXPECT_EQ(strip.displayedTabs(),
              (QList<SidebarTab>{SidebarTab::Agents, SidebarTab::Skills, SidebarTab::Schedules, SidebarTab::Files}));

    section.endDrag();
    EXPECT_FALSE(section.draggedTab());
    EXPECT_FALSE(section.row(SidebarTab::Sessions)->isDragged());
    section.dragEntered(SidebarTab::Agents);  // a drag from elsewhere after the end moves nothing
    EXPECT_EQ(storedOrder(), QStringLiteral("Agents,Skills,Schedules,Files,Sessions,Shells"));
}

TEST_F(SettingsPageTest, ThePathStatusFollowsTheFieldWhileTypingAndTheLookupWhenItIsEmpty)
{
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());
    const QString tool = makeTool(QStringLiteral("tools/claude"));
    const QString plain = makeTool(QStringLiteral("tools/readme"), false);
    ClaudeCLISection section(kEnglish);
    section.show();
    ClaudePathStatusLabel* status = section.statusLabel();
    // The stand-in tool is first on the PATH.
    EXPECT_EQ(status->status(), ClaudePathStatus::AutoDetected);
    // The fixture's folder of tools comes first on the PATH, so the lookup has a known result even
    // on a machine with a claude tool of its own.
    EXPECT_EQ(status->text(), QStringLiteral("Auto-detected: ") + fixturesBinDirectory() + QStringLiteral("/claude"));
    EXPECT_EQ(section.pathField()->placeholderText(), QStringLiteral("Auto-detect if empty"));

    // The path is checked exactly as typed: a "~" is not expanded and a blank at the end is not
    // trimmed, so both name a file that does not exist. A folder is refused too, although it
    // exists and usually carries execute bits.
    const struct {
        QString typed;
        ClaudePathStatus status;
        QString text;
    } cases[] = {
        {plain, ClaudePathStatus::NotExecutable, "File not found or not executable"},
        {tool, ClaudePathStatus::ValidExecutable, "Valid executable"},
        {QStringLiteral("~/tools/claude"), ClaudePathStatus::NotExecutable, "File not found or not executable"},
        {tool + QLatin1Char(' '), ClaudePathStatus::NotExecutable, "File not found or not executable"},
        {home() + QStringLiteral("/tools"), ClaudePathStatus::NotExecutable, "File not found or not executable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared first so that each case types into an empty field; the text is then entered key
        // by key, as a user would.
        section.pathField()->clear();
        QTest::keyClicks(section.pathField(), c.typed);
        EXPECT_EQ(Settings::shared().value(SharedSettingKeys::claudeBinaryPath), c.typed) << "stored as typed";
        EXPECT_EQ(status->status(), c.status);
        EXPECT_EQ(status->text(), c.text);
    }

    // The lookup is not repeated while typing: emptying the field shows what it found when shown.
    QTest::keyClick(section.pathField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(section.pathField(), Qt::Key_Backspace);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::claudeBinaryPath), QString());
    EXPECT_EQ(status->status(), ClaudePathStatus::AutoDetected);

    // From here on the lookup is meant to fail. An empty folder as the PATH hides the fixture's
    // tool, but the usual install folders are searched as well, so the test is skipped on a
    // machine that has the tool there.
    setEnvironment("PATH", makeHomeFolder(QStringLiteral("empty")).toUtf8());
    if (CLIPathResolver().lookUpWithoutLoginShell(CLIProviderType::Claude).path)
        GTEST_SKIP() << "a claude tool is installed in one of the usual folders";
    // Replaced before the section is shown again, because showing it starts a new lookup. The
    // replacement finds nothing, so the outcome does not depend on the login shell of the machine.
    section.binding()->detector()->setLoginShellLookup([] { return std::optional<QString>(); });
    section.hide();
    section.show();
    EXPECT_EQ(status->status(), ClaudePathStatus::Detecting) << "the window is not held up by the login shell";
    EXPECT_EQ(status->text(), QString());
    // Until the lookup has finished, the status stays on Detecting with no text. Only after this
    // wait may the final answer be checked.
    section.binding()->detector()->waitForFinished();
    EXPECT_EQ(status->status(), ClaudePathStatus::NotFound);
    EXPECT_EQ(status->text(), QStringLiteral("claude binary not found"));
}

TEST_F(SettingsPageTest, BrowsingStoresThePickedFileAndCancellingLeavesThePathAlone)
{
    const QString tool = makeTool(QStringLiteral("tools/claude"));
    // A path that leads to no file, which makes two things visible: that cancelling keeps it, and
    // that the status reports it as not found.
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QStringLiteral("/kept/claude"));
    ClaudeCLISection section(kJapanese);
    QString asked;
    // Takes the place of the file dialog, which would block the test. It records the prompt and
    // returns an empty optional, which counts as cancelling.
    section.binding()->setChooser([&asked](QWidget*, const QString& message) {
        asked = message;
        return std::optional<QString>();
    });
    section.browseButton()->click();
    EXPECT_EQ(asked, QStringLiteral("claude CLIバイナリを選択"));
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::claudeBinaryPath), QStringLiteral("/kept/claude"));
    EXPECT_EQ(section.statusLabel()->text(), QStringLiteral("ファイルが見つからないか実行不可"));

    section.binding()->setChooser([tool](QWidget*, const QString&) { return std::optional<QString>(tool); });
    section.browseButton()->click();
    EXPECT_EQ(section.pathField()->text(), tool);
    EXPECT_EQ(section.statusLabel()->text(), QStringLiteral("有効な実行ファイル"));
}

TEST_F(SettingsPageTest, TheSettingsWindowAndThePageShowTheSameValuesAtOnce)
{
    AppState& state = startStore();
    SettingsView page({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()});
    // Built beside the page with no link between the two. What one shows after a change in the
    // other has to have come through the shared settings.
    PreferencesView window;
    auto* general = qobject_cast<GeneralSettingsSection*>(page.currentSection());
    ASSERT_TRUE(general);
    auto* pageCli = general->findChild<ClaudeCLISection*>();
    ASSERT_TRUE(pageCli);

    QStringList segments;
    for (QPushButton* segment : window.themePicker()->segments())
        segments << segment->text();
    EXPECT_EQ(segments, (QStringList{"Dark", "Light", "Claude", "System"}));
    window.themePicker()->segments()[2]->click();
    EXPECT_EQ(general->appearancePicker()->value(), QStringLiteral("claude"));
    general->appearancePicker()->segments()[3]->click();
    EXPECT_EQ(window.themePicker()->value(), QStringLiteral("system"));

    // The keys are added to whatever path the field already holds. So the page is compared with
    // the stored value, and only the ending is checked against the typed text.
    QTest::keyClicks(window.pathField(), QStringLiteral("/opt/x"));
    EXPECT_EQ(pageCli->pathField()->text(), Settings::shared().value(SharedSettingKeys::claudeBinaryPath));
    EXPECT_TRUE(pageCli->pathField()->text().endsWith(QStringLiteral("/opt/x")));
    EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("File not found or not executable"));
    EXPECT_EQ(window.pathField()->placeholderText(), QStringLiteral("Path to claude binary (auto-detect if empty)"));

    window.fontSizeSlider()->setValue(18);
    // The slider works in whole steps while the setting is a floating-point number, so 18 is
    // stored as 18.0 and shown without decimals.
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalFontSize), 18.0);
    EXPECT_EQ(window.fontSizeText()->text(), QStringLiteral("18 pt"));
}

TEST_F(SettingsPageTest, APaneNarrowerThanThePageOffersAScrollBarToReachItsRightSide)
{
    AppState& state = startStore();
    SettingsView page({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()});
    page.resize(420, 600);
    page.show();
    QCoreApplication::processEvents();
    const QScrollBar* sideways = nullptr;
    // A scroll area owns a bar for each direction and hides those it does not need, so both the
    // direction and the visibility have to be checked.
    for (const QScrollBar* bar : page.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal && bar->isVisible())
            sideways = bar;
    }
    ASSERT_NE(sideways, nullptr);
    EXPECT_GT(sideways->maximum(), 0);
}

// Controls of the page that lie outside what the page shows sideways, and texts cut short.
static QStringList cutOrOutside(SettingsView& page)
{
    QStringList faults;
    QWidget* section = page.currentSection();
    // The scroll area that holds the section, found by looking for the one whose content is an
    // ancestor of it. The section has to lie inside such an area, as its viewport is needed to
    // tell what can be seen.
    const QScrollArea* column = nullptr;
    for (const QScrollArea* scroll : page.findChildren<QScrollArea*>()) {
        if (scroll->widget() && scroll->widget()->isAncestorOf(section))
            column = scroll;
    }
    const QRect viewport(column->viewport()->mapTo(&page, QPoint(0, 0)), column->viewport()->size());
    // The viewport could itself reach past the page's edge, so only the part within the page
    // counts as shown.
    const QRect shown = viewport.intersected(page.rect());
    for (QWidget* widget : section->findChildren<QWidget*>()) {
        // isVisibleTo() tells whether a widget would show along with the page, so parts hidden on
        // purpose raise no fault.
        if (!widget->isVisibleTo(&page) || widget->width() <= 0)
            continue;
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)
                             || qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSlider*>(widget)
                             || qobject_cast<SegmentedControl*>(widget);
        // Brought into the page's coordinates, since nested widgets measure their position from
        // different parents.
        const QRect place(widget->mapTo(&page, QPoint(0, 0)), widget->size());
        const QString name = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                              widget->property("text").toString());
        // Only left and right are compared. Running out at the bottom is no fault, as the column
        // scrolls that way.
        if (control && (place.left() < shown.left() || place.right() > shown.right()))
            faults << name + QStringLiteral(" runs out of the page sideways");
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()
            && button->width() < button->sizeHint().width())
            faults << name + QStringLiteral(" is narrower than its label");
        // Wrapped labels are left out because they go on over more lines, and rich text because
        // its markup would be measured as if it were shown. Measuring the contents rectangle
        // leaves out the label's margins and frame.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && !label->text().isEmpty()
            && label->textFormat() != Qt::RichText
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            faults << name + QStringLiteral(" is cut");
    }
    // The tab buttons lie outside the section, so the loop above does not reach their labels.
    for (SettingsTabButton* button : page.tabButtons()) {
        for (const QLabel* label : button->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                faults << QStringLiteral("tab \"%1\" is cut").arg(label->text());
        }
    }
    // A bar would make everything reachable, but the page would then not fit its width, so a
    // visible one is a fault in itself.
    for (const QScrollBar* bar : page.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal && bar->isVisible())
            faults << QStringLiteral("a horizontal scroll bar shows");
    }
    return faults;
}

TEST_F(SettingsPageTest, EveryTabFitsWholeInAPaneFromSixHundredPixelsWideInEitherLanguage)
{
    AppState& state = startStore();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ja")}) {
        // Set before the window is built, so that the page starts out in this language and needs
        // no redraw before it is measured.
        Settings::shared().setValue(SharedSettingKeys::appLanguage, language);
        for (const int width : {600, 760, 1400}) {
            QWidget window;
            L10nEnvironment::followSetting(&window);
            auto* page = new SettingsView({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()}, &window);
            page->resize(width, 800);
            window.resize(width, 800);
            window.show();
            for (const SettingsTab tab : allCases<SettingsTab>()) {
                page->selectTab(tab);
                // Choosing a tab replaces the section. The old one is deleted before the page is
                // measured, so its leftovers cannot be found among the page's children; the events
                // after that let the new section's layout settle.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString where = QStringLiteral("%1 px, %2, tab %3").arg(width).arg(language, toRaw(tab));
                // Comparing the joined faults with an empty text, and not just their number, makes
                // a failure name each widget concerned.
                EXPECT_EQ(cutOrOutside(*page).join(QLatin1Char('\n')).toStdString(), "") << where.toStdString();
                // In a wide pane the parts keep to a fixed size and do not stretch: 170 for the
                // widget around the tabs and 640 for the section, whichever tab or language is
                // chosen.
                if (width == 1400) {
                    EXPECT_EQ(page->tabButtons().first()->parentWidget()->width(), 170) << where.toStdString();
                    EXPECT_EQ(page->currentSection()->width(), 640) << where.toStdString();
                }
            }
        }
    }
}
