#include "window/ScreenCatalog.h"

#include "AppState.h"
#include "window/ContentView.h"
#include "window/SidePanels.h"
#include "inspector/MemoryEditSheet.h"
#include "settings/AICreationSheet.h"
#include "settings/DuplicateSheet.h"
#include "settings/NewAgentSheet.h"
#include "settings/SettingsView.h"
#include "sidebar/CreationMenu.h"
#include "sidebar/KeyboardShortcutsPopover.h"
#include "sidebar/NewSessionPopover.h"
#include "sidebar/NewSessionSheet.h"
#include "sidebar/SessionPresetSheet.h"
#include "sidebar/ShellPresetSheet.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillUsageStatsSheet.h"
#include "language/L10nEnvironment.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QMenu>

namespace {

constexpr QSize kWindow(1200, 800);
constexpr QSize kSheet(520, 640);

// The main window's content with the sidebar on `tab`, after `select` has picked what it shows.
ScreenEntry window(const QString& name, SidebarTab tab, std::function<void(AppState&)> select)
{
    return {name, kWindow, [tab, select](AppState& state, SidebarState&, QWidget* host) -> QWidget* {
                state.window().setSidebarTab(tab);
                auto* content = new ContentView(state, host);
                content->sidePanels().setShowInspector(true);
                if (select)
                    select(state);
                return content;
            }};
}

template <typename Build>
ScreenEntry sheet(const QString& name, Build build)
{
    return {name, kSheet,
            [build](AppState& state, SidebarState& sidebar, QWidget* host) -> QWidget* {
                return build(state, sidebar, host);
            },
            true};
}

}  // namespace

std::vector<ScreenEntry> ScreenCatalog::all()
{
    return {
        window(QStringLiteral("nothing selected"), SidebarTab::Agents, {}),
        window(QStringLiteral("agent editor and inspector"), SidebarTab::Agents,
               [](AppState& state) {
                   state.navigation().selectAgent(state.catalogues().agents().first());
                   state.navigation().showAgentEditor(state.catalogues().agents().first());
               }),
        window(QStringLiteral("skill editor and inspector"), SidebarTab::Skills,
               [](AppState& state) { state.navigation().selectSkill(state.catalogues().skills().first()); }),
        window(QStringLiteral("sessions and history"), SidebarTab::Sessions, {}),
        window(QStringLiteral("shells"), SidebarTab::Shells, {}),
        {QStringLiteral("settings"), kWindow,
         [](AppState& state, SidebarState&, QWidget* host) -> QWidget* { return new SettingsView({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()}, host); }},
        sheet(QStringLiteral("new agent"),
              [](AppState& state, SidebarState&, QWidget* host) { return new NewAgentSheet(state.scope(), state.launcher(), state.catalogues(), host); }),
        sheet(QStringLiteral("new skill"),
              [](AppState& state, SidebarState&, QWidget* host) { return new NewSkillSheet(state.scope(), state.catalogues(), host); }),
        sheet(QStringLiteral("create an agent with AI"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new AICreationSheet(state.scope(), state.launcher(), CreationType::Agent, host);
              }),
        sheet(QStringLiteral("duplicate a skill"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new DuplicateSheet(state.scope(), state.catalogues(), DuplicateTarget {state.catalogues().skills().first()}, host);
              }),
        sheet(QStringLiteral("new session preset"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new SessionPresetSheet(state.scope(), state.presets(), PresetSheetConfig<SessionPreset> {}, host);
              }),
        sheet(QStringLiteral("new shell preset"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new ShellPresetSheet(state.scope(), state.presets(), PresetSheetConfig<ShellPreset> {}, host);
              }),
        sheet(QStringLiteral("configure and start"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new NewSessionSheet(state.scope(), state.launcher(), host);
              }),
        sheet(QStringLiteral("skill usage"),
              [](AppState& state, SidebarState&, QWidget* host) { return new SkillUsageStatsSheet(state.skillUsage(), state.clock(), host); }),
        sheet(QStringLiteral("edit a memory"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  AgentMemory memory;
                  memory.name = QStringLiteral("style");
                  memory.description = QStringLiteral("house style");
                  memory.content = QStringLiteral("Use tabs.");
                  return new MemoryEditSheet(state.memory(), memory, state.catalogues().agents().first(), host);
              }),
        sheet(QStringLiteral("start a session"),
              [](AppState& state, SidebarState& sidebar, QWidget* host) {
                  return new NewSessionPopover(state.presets(), state.catalogues(), state.scope(), state.launcher(), sidebar,
                                               host);
              }),
        sheet(QStringLiteral("keyboard shortcuts"),
              [](AppState&, SidebarState&, QWidget* host) {
                  return new KeyboardShortcutsPopover(nullptr, L10nEnvironment::of(host), host);
              }),
        sheet(QStringLiteral("new skill menu"),
              [](AppState&, SidebarState& sidebar, QWidget* host) {
                  auto* menu = new QMenu(host);
                  CreationMenu::populate(*menu, sidebar, CreationType::Skill, L10nEnvironment::of(host));
                  return menu;
              }),
    };
}
