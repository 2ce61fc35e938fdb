#pragma once

#include "AgentSchedule.h"
#include "InspectorCard.h"

#include <QList>
#include <QUuid>

class AccentLinkButton;
class Catalogues;
class QAbstractButton;
class CloudTriggerState;
class Navigation;
class PanesState;
class QPushButton;
class QVBoxLayout;
class RuntimeClock;
class ScheduleActions;
class ScheduleReader;
class WorkspaceScope;

// The inspector's Schedules card: the local schedules that start the shown agent (matched by name),
// each with its on/off dot, timetable and live-session count; a click opens it in the schedule editor,
// its menu runs, switches, edits or deletes it; "Add Schedule" opens the new-schedule sheet with the
// agent chosen.
class SchedulesCard : public InspectorCard {
    Q_OBJECT
public:
    // The store's objects the card shows and calls, built by the window's composition.
    struct Store {
        const ScheduleReader& schedules;
        ScheduleActions& scheduleActions;
        Catalogues& catalogues;
        PanesState& panes;
        CloudTriggerState& cloudTriggers;
        WorkspaceScope& scope;
        Navigation& navigation;
        RuntimeClock& clock;
    };

    explicit SchedulesCard(const Store& store, QWidget* parent = nullptr);

    void refresh();
    // The rows' labels, in order, for tests.
    QStringList rowTexts() const;
    // "Add Schedule": the full-width prominent button while the agent has no schedule, else the accent
    // link under the rows.
    QAbstractButton* addButton() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void openSheet(const std::optional<AgentSchedule>& editing);

    Store m_store;
    QVBoxLayout* m_rows;
    QPushButton* m_addFirst;
    AccentLinkButton* m_addMore;
};
