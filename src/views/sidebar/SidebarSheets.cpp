#include "SidebarSheets.h"

#include "AppState.h"
#include "AgentSchedule.h"
#include "cloud/CloudScheduleForm.h"

#include "NewSessionSheet.h"
#include "SessionHistoryView.h"
#include "SessionPresetSheet.h"
#include "ShellPresetSheet.h"
#include "SidebarState.h"
#include "schedules/NewScheduleSheet.h"
#include "settings/AICreationSheet.h"
#include "settings/NewAgentSheet.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillUsageStatsSheet.h"

#include <QDialog>
#include <QWidget>

SidebarSheets::SidebarSheets(AppState& state, SidebarState& sidebar, QWidget* host)
    : QObject(host), m_state(state), m_sidebar(sidebar), m_host(host)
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

void SidebarSheets::presentNewSession()
{
    open(new NewSessionSheet(m_state.scope(), m_state.launcher(), m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingNewSession(false); });
}

void SidebarSheets::presentFullHistory()
{
    open(new SessionHistoryView(m_state.history(), m_state.memory(), m_state.sessionTabs(), m_state.scope(),
                                m_state.launcher(), m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingFullHistory(false); });
}

void SidebarSheets::presentSessionPreset(const PresetSheetConfig<SessionPreset>& config)
{
    const QUuid raised = config.id;
    open(new SessionPresetSheet(m_state.scope(), m_state.presets(), config, m_host), [sidebar = &m_sidebar, raised] {
        // A sheet raised after this one owns the field now.
        const auto& current = sidebar->sessionPresetSheetConfig();
        if (current && current->id == raised)
            sidebar->setSessionPresetSheetConfig(std::nullopt);
    });
}

void SidebarSheets::presentShellPreset(const PresetSheetConfig<ShellPreset>& config)
{
    const QUuid raised = config.id;
    open(new ShellPresetSheet(m_state.scope(), m_state.presets(), config, m_host), [sidebar = &m_sidebar, raised] {
        const auto& current = sidebar->shellPresetSheetConfig();
        if (current && current->id == raised)
            sidebar->setShellPresetSheetConfig(std::nullopt);
    });
}

void SidebarSheets::presentNewAgent()
{
    open(new NewAgentSheet(m_state.scope(), m_state.launcher(), m_state.catalogues(), m_host), [sidebar = &m_sidebar] { sidebar->setShowingNewAgent(false); });
}

void SidebarSheets::presentNewSkill()
{
    open(new NewSkillSheet(m_state.scope(), m_state.catalogues(), m_host), [sidebar = &m_sidebar] { sidebar->setShowingNewSkill(false); });
}

void SidebarSheets::presentSkillUsageStats()
{
    open(new SkillUsageStatsSheet(m_state.skillUsage(), m_state.clock(), m_host),
         [sidebar = &m_sidebar] { sidebar->setShowingSkillUsageStats(false); });
}

void SidebarSheets::presentNewSchedule()
{
    auto* sheet = new NewScheduleSheet(m_state.catalogues(), m_state.scope(), m_state.schedules(), m_state.clock(), std::nullopt,
                                       std::nullopt, m_host);
    sheet->setCloudForm(new CloudScheduleForm(m_state.cloudTriggers()));
    open(sheet, [sidebar = &m_sidebar] { sidebar->setShowingNewSchedule(false); });
}

void SidebarSheets::presentScheduleEdit(const AgentSchedule& schedule)
{
    const QUuid raised = schedule.id;
    open(new NewScheduleSheet(m_state.catalogues(), m_state.scope(), m_state.schedules(), m_state.clock(), schedule,
                              std::nullopt, m_host), [sidebar = &m_sidebar, raised] {
        const auto& current = sidebar->scheduleToEdit();
        if (current && current->id == raised)
            sidebar->setScheduleToEdit(std::nullopt);
    });
}

void SidebarSheets::presentAICreation(CreationType kind)
{
    open(new AICreationSheet(m_state.scope(), m_state.launcher(), kind, m_host), [sidebar = &m_sidebar] { sidebar->setAICreationKind(std::nullopt); });
}

void SidebarSheets::open(QDialog* sheet, std::function<void()> reset)
{
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, &m_sidebar, std::move(reset));
    sheet->open();
}
