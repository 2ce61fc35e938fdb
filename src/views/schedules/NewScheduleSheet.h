#pragma once

#include "AgentSchedule.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QCheckBox;
class SegmentedControl;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class Catalogues;
class CloudScheduleForm;
class RuntimeClock;
class ScheduleActions;
class WorkspaceScope;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
struct Agent;
struct L10n;

// Creates a local schedule, or edits one. The agent picker lists the agents by their file (two agents
// of one name stay apart), and the chosen agent decides the schedule's scope and project: a project
// agent gives a project schedule of its project, a user agent a user schedule. The three timetable
// kinds keep their own values; only the chosen one is saved. In new mode a Local/Cloud switch appears
// once a cloud form is given, whose page then shows instead of the local form.
class NewScheduleSheet : public QDialog {
    Q_OBJECT
public:
    // `editing` present: edit mode. Else new mode with `preselectedAgentName` chosen (none: the first
    // listed agent).
    NewScheduleSheet(Catalogues& catalogues, WorkspaceScope& scope, ScheduleActions& schedules, RuntimeClock& clock,
                     const std::optional<AgentSchedule>& editing, const std::optional<QString>& preselectedAgentName,
                     QWidget* parent = nullptr);

    // Places the cloud form in the switch's second page and shows the switch (new mode only).
    void setCloudForm(CloudScheduleForm* form);

    bool isEditing() const { return m_editing.has_value(); }
    // An agent is chosen, the prompt holds more than spaces and tabs, and a project schedule has a
    // project folder.
    bool canSave() const;
    ScheduleType resolvedScheduleType() const;
    AgentScope scope() const { return m_scope; }
    std::optional<QString> resolvedProjectPath() const;
    QString selectedAgentName() const;
    // Adds the new schedule, or merges the edited fields into the stored one; then closes.
    void save();

    QComboBox* agentPicker() const { return m_agent; }
    QComboBox* kindPicker() const { return m_kind; }
    QComboBox* intervalPicker() const { return m_interval; }
    QComboBox* dailyHourPicker() const { return m_dailyHour; }
    QComboBox* dailyMinutePicker() const { return m_dailyMinute; }
    QComboBox* weekdayPicker() const { return m_weekday; }
    QComboBox* weeklyHourPicker() const { return m_weeklyHour; }
    QComboBox* weeklyMinutePicker() const { return m_weeklyMinute; }
    QPlainTextEdit* promptEditor() const { return m_prompt; }
    QSpinBox* maxConcurrentBox() const { return m_maxConcurrent; }
    QCheckBox* enabledBox() const { return m_enabled; }
    QPushButton* confirmButton() const { return m_confirm; }
    SegmentedControl* modeSwitch() const { return m_modeSwitch; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* projectLabel() const { return m_projectPath; }

private:
    // The local form's three boxes, top to bottom.
    QGroupBox* buildAgentBox(QWidget* local, const L10n& l10n);
    QGroupBox* buildTimetableBox(QWidget* local, const L10n& l10n);
    QGroupBox* buildSettingsBox(QWidget* local, const L10n& l10n);
    // Fills the form with the edited schedule.
    void load(const AgentSchedule& schedule);
    // The picker's row of the first listed agent of that name; 0 (the prompt row) for none.
    int agentRowNamed(const QString& name) const;
    void chooseAgent(int index);
    void updateState();

    WorkspaceScope& m_workspace;
    ScheduleActions& m_schedules;
    RuntimeClock& m_clock;
    std::optional<AgentSchedule> m_editing;
    QList<Agent> m_agents;
    AgentScope m_scope = AgentScope::User;
    std::optional<QString> m_projectDirectory;

    QLabel* m_title;
    SegmentedControl* m_modeSwitch;
    QStackedWidget* m_forms;
    QComboBox* m_agent;
    QLabel* m_projectPath;
    QComboBox* m_kind;
    QStackedWidget* m_kindPages;
    QComboBox* m_interval;
    QComboBox* m_dailyHour;
    QComboBox* m_dailyMinute;
    QComboBox* m_weekday;
    QComboBox* m_weeklyHour;
    QComboBox* m_weeklyMinute;
    QPlainTextEdit* m_prompt;
    QSpinBox* m_maxConcurrent;
    QCheckBox* m_enabled;
    QPushButton* m_confirm;
    QPushButton* m_cloudCreate = nullptr;
    CloudScheduleForm* m_cloudForm = nullptr;
};
