/*
 * Turns changes of SidebarState fields into dialogs. The constructor listens to one change signal
 * per field; its handler reads the field again and calls the matching present method only when the
 * field is set. That method builds a new dialog and passes it to open, with a callback that
 * empties the field when the dialog finishes. A change signal from that emptying finds the field
 * unset and raises nothing.
 */
#include "SidebarSheets.h"

#include "AgentSchedule.h"
#include "cloud/CloudScheduleForm.h"

#include "sessions/NewSessionSheet.h"
#include "sessions/SessionHistoryView.h"
#include "sessions/SessionPresetSheet.h"
#include "shells/ShellPresetSheet.h"
#include "lists/SidebarState.h"
#include "schedules/NewScheduleSheet.h"
#include "creation/AICreationSheet.h"
#include "creation/NewAgentSheet.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillUsageStatsSheet.h"

#include <QDialog>
#include <QWidget>

// Store is a struct of references, so copying it into m_store copies no state: the caller may pass
// a temporary, but the objects behind it must outlive this one. Only changes made after these
// connections raise a sheet; a field that is already set is not looked at here.
SidebarSheets::SidebarSheets(const Store& store, SidebarState& sidebar, QWidget* host)
    : QObject(host), m_store(store), m_sidebar(sidebar), m_host(host)
{
    connect(&m_sidebar, &SidebarState::showingNewSessionChanged, this, [this] {
        if (m_sidebar.showingNewSession())
            presentNewSession();
    });
    connect(&m_sidebar, &SidebarState::showingFullHistoryChanged, this, [this] {
        if (m_sidebar.showingFullHistory())
            presentFullHistory();
    });
    connect(&m_sidebar, &SidebarState::sessionPresetSheetConfigChanged, this, [this] {
        if (const auto& config = m_sidebar.sessionPresetSheetConfig())
            presentSessionPreset(*config);
    });
    connect(&m_sidebar, &SidebarState::shellPresetSheetConfigChanged, this, [this] {
        if (const auto& config = m_sidebar.shellPresetSheetConfig())
            presentShellPreset(*config);
    });
    connect(&m_sidebar, &SidebarState::showingNewAgentChanged, this, [this] {
        if (m_sidebar.showingNewAgent())
            presentNewAgent();
    });
    connect(&m_sidebar, &SidebarState::showingNewSkillChanged, this, [this] {
        if (m_sidebar.showingNewSkill())
            presentNewSkill();
    });
    connect(&m_sidebar, &SidebarState::showingSkillUsageStatsChanged, this, [this] {
        if (m_sidebar.showingSkillUsageStats())
            presentSkillUsageStats();
    });
    connect(&m_sidebar, &SidebarState::showingNewScheduleChanged, this, [this] {
        if (m_sidebar.showingNewSchedule())
            presentNewSchedule();
    });
    connect(&m_sidebar, &SidebarState::scheduleToEditChanged, this, [this] {
        if (const auto& schedule = m_sidebar.scheduleToEdit())
            presentScheduleEdit(*schedule);
    });
    connect(&m_sidebar, &SidebarState::aiCreationKindChanged, this, [this] {
        if (const std::optional<CreationType> kind = m_sidebar.aiCreationKind())
            presentAICreation(*kind);
    });
}

// The reset callbacks capture a pointer to the sidebar state, not `this`, and so use nothing of
// this object once the sheet is open.
void SidebarSheets::presentNewSession()
{
    open(new NewSessionSheet(m_store.scope, m_store.launcher, m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingNewSession(false); });
}

void SidebarSheets::presentFullHistory()
{
    open(new SessionHistoryView({m_store.history, m_store.sessionActions, m_store.memory, m_store.sessionTabs,
                                 m_store.scope, m_store.launcher},
                                m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingFullHistory(false); });
}

void SidebarSheets::presentSessionPreset(const PresetSheetConfig<SessionPreset>& config)
{
    // The id is copied because `config` refers to the field itself, which can hold another value
    // or none by the time the sheet closes.
    const QUuid raised = config.id;
    open(new SessionPresetSheet(m_store.scope, m_store.presets, config, m_host), [sidebar = &m_sidebar, raised] {
        // A sheet raised after this one owns the field now.
        const auto& current = sidebar->sessionPresetSheetConfig();
        // With sheet A open, the field is set to B and sheet B opens. Closing A finds B's id in
        // the field and leaves it; closing B finds its own id and empties it. Without the
        // comparison, closing A would wipe B's configuration.
        if (current && current->id == raised)
            sidebar->setSessionPresetSheetConfig(std::nullopt);
    });
}

void SidebarSheets::presentShellPreset(const PresetSheetConfig<ShellPreset>& config)
{
    const QUuid raised = config.id;
    // Same rule as for session presets: only the sheet whose id is still in the field may empty
    // it.
    open(new ShellPresetSheet(m_store.scope, m_store.presets, config, m_host), [sidebar = &m_sidebar, raised] {
        const auto& current = sidebar->shellPresetSheetConfig();
        if (current && current->id == raised)
            sidebar->setShellPresetSheetConfig(std::nullopt);
    });
}

void SidebarSheets::presentNewAgent()
{
    open(new NewAgentSheet(m_store.scope, m_store.launcher, m_store.catalogues, m_host), [sidebar = &m_sidebar] { sidebar->setShowingNewAgent(false); });
}

void SidebarSheets::presentNewSkill()
{
    open(new NewSkillSheet(m_store.scope, m_store.catalogues, m_host), [sidebar = &m_sidebar] { sidebar->setShowingNewSkill(false); });
}

void SidebarSheets::presentSkillUsageStats()
{
    open(new SkillUsageStatsSheet(m_store.skillUsage, m_store.clock, m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingSkillUsageStats(false); });
}

void SidebarSheets::presentNewSchedule()
{
    // The first empty optional is where presentScheduleEdit passes the schedule to edit; leaving
    // it empty makes this the sheet for a new one.
    auto* sheet = new NewScheduleSheet(m_store.catalogues, m_store.scope, m_store.scheduleActions, m_store.clock, std::nullopt,
                                       std::nullopt, m_host);
    // Only this path attaches a cloud form, and does so before the sheet is shown;
    // presentScheduleEdit opens the same sheet class without one.
    sheet->setCloudForm(new CloudScheduleForm(m_store.cloudTriggers));
    open(sheet, [sidebar = &m_sidebar] { sidebar->setShowingNewSchedule(false); });
}

void SidebarSheets::presentScheduleEdit(const AgentSchedule& schedule)
{
    // `schedule` refers into scheduleToEdit, so its id is copied for the check at closing time: a
    // sheet for schedule A must not empty the field once it holds schedule B.
    const QUuid raised = schedule.id;
    open(new NewScheduleSheet(m_store.catalogues, m_store.scope, m_store.scheduleActions, m_store.clock, schedule,
                              std::nullopt, m_host), [sidebar = &m_sidebar, raised] {
        const auto& current = sidebar->scheduleToEdit();
        if (current && current->id == raised)
            sidebar->setScheduleToEdit(std::nullopt);
    });
}

void SidebarSheets::presentAICreation(CreationType kind)
{
    open(new AICreationSheet(m_store.scope, m_store.launcher, kind, m_host), [sidebar = &m_sidebar] { sidebar->setAICreationKind(std::nullopt); });
}

// Returns as soon as the sheet is shown, since QDialog::open does not wait for an answer. Whatever
// must follow the closing therefore belongs in `reset`.
void SidebarSheets::open(QDialog* sheet, std::function<void()> reset)
{
    // Each sheet is created with new for a single showing, so it deletes itself on closing instead
    // of piling up under the host.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Has to be set before the dialog is shown, as Qt ignores a change of modality on a visible
    // window.
    sheet->setWindowModality(Qt::WindowModal);
    // QDialog emits finished for accept and reject alike, so cancelling empties the field too. The
    // sidebar state is the context object: if it is destroyed first, the connection goes with it
    // and `reset` never runs on a dead pointer.
    connect(sheet, &QDialog::finished, &m_sidebar, std::move(reset));
    sheet->open();
}
