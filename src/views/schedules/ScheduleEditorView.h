#pragma once

#include "AgentSchedule.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class Catalogues;
class ColorBar;
class PanesState;
class ScheduleActions;
class ScheduleReader;
class WorkspaceScope;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The centre-pane editor of the active pane's local schedule: its header with Run Now and the enable
// switch, the timetable, scope and concurrency, the instructions, the newest 20 runs and a bar with
// Revert and Save. Every edit is written at once, and only the edited field: what the schedule
// manager stores meanwhile (a run's results, a switch from the sidebar) is kept. Edits to a schedule
// deleted elsewhere are not stored, and a notice says so. With a cloud trigger in the pane it shows the
// cloud-trigger editor given to it; with neither, "No schedule selected".
class ScheduleEditorView : public QWidget {
    Q_OBJECT
public:
    ScheduleEditorView(PanesState& panes, const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                       Catalogues& catalogues, WorkspaceScope& scope,
                       QWidget* parent = nullptr);

    // The cloud-trigger editor, shown while `paneHoldsTrigger` says the active pane holds a trigger.
    void setCloudTriggerEditor(QWidget* editor, std::function<bool()> paneHoldsTrigger);

    bool isShowingEmptyState() const;
    bool isShowingDeletedNotice() const;
    QPlainTextEdit* promptEditor() const { return m_prompt; }
    QComboBox* kindPicker() const { return m_kind; }
    QComboBox* intervalPicker() const { return m_interval; }
    QComboBox* scopePicker() const { return m_scope; }
    QSpinBox* maxConcurrentBox() const { return m_maxConcurrent; }
    QPushButton* runNowButton() const { return m_runNow; }
    QPushButton* enableButton() const { return m_enable; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }
    // The agent's colour beside its name in the bar; hidden when the agent is not listed.
    ColorBar* barColor() const { return m_barColor; }
    // The history rows' texts, newest first, and the dividers between them.
    QStringList historyTexts() const;
    int historyDividerCount() const;

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Field { Prompt, Timetable, MaxConcurrent };

    // The active pane's schedule as the manager stores it now; the pane's copy when it is gone.
    std::optional<AgentSchedule> shownSchedule() const;
    void syncEditingState(const AgentSchedule& schedule);
    void saveField(Field field);
    // Save and Revert are offered once the user changed something of the schedule here.
    void changeScope(int index);
    void renderHeader(const AgentSchedule& schedule);
    void renderDetails(const AgentSchedule& schedule);
    void renderHistory(const AgentSchedule& schedule);
    QWidget* buildEditor();
    // The editor's parts, top to bottom; each makes its widgets in the order focus moves through them.
    QHBoxLayout* buildHeader(QWidget* content);
    QWidget* buildDetails(QWidget* content);
    void buildHistory(QVBoxLayout* column, QWidget* content);
    QWidget* buildBar(QWidget* page);
    void connectEditor();

    PanesState& m_panes;
    const ScheduleReader& m_schedules;
    ScheduleActions& m_scheduleActions;
    Catalogues& m_catalogues;
    WorkspaceScope& m_workspace;
    std::optional<QUuid> m_lastSyncedScheduleId;
    bool m_loading = false;
    bool m_deletedElsewhere = false;
    std::function<bool()> m_paneHoldsTrigger;

    QStackedLayout* m_pages;
    QWidget* m_emptyPage;
    QWidget* m_editorPage;
    QWidget* m_cloudPage = nullptr;
    ColorBar* m_colorBar;
    QLabel* m_name;
    QLabel* m_statusSymbol;
    QLabel* m_status;
    QWidget* m_active;
    QLabel* m_activeSymbol;
    QLabel* m_activeText;
    QLabel* m_timetableSymbol;
    QLabel* m_timetable;
    QPushButton* m_runNow;
    QPushButton* m_enable;
    QLabel* m_deletedNotice;
    QComboBox* m_kind;
    QStackedWidget* m_kindRows;
    QComboBox* m_interval;
    QComboBox* m_dailyHour;
    QComboBox* m_dailyMinute;
    QComboBox* m_weekday;
    QComboBox* m_weeklyHour;
    QComboBox* m_weeklyMinute;
    QComboBox* m_scope;
    QWidget* m_projectRow;
    QSpinBox* m_maxConcurrent;
    QWidget* m_lastExecutedRow;
    QLabel* m_lastExecuted;
    QWidget* m_lastErrorRow;
    QLabel* m_lastError;
    QPlainTextEdit* m_prompt;
    QLabel* m_noRuns;
    QWidget* m_historyCard;
    QVBoxLayout* m_historyRows;
    QList<QWidget*> m_historyRowWidgets;
    QList<QUuid> m_shownRunIds;
    ColorBar* m_barColor;
    QLabel* m_barName;
    QPushButton* m_revert;
    QPushButton* m_save;
};
