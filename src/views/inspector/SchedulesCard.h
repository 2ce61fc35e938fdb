#pragma once

#include "AgentSchedule.h"
#include "InspectorCard.h"

#include <QList>
#include <QUuid>

class AppState;
class QPushButton;
class QVBoxLayout;

// The inspector's Schedules card: the local schedules that start the shown agent (matched by name),
// each with its on/off dot, timetable and live-session count; a click opens it in the schedule editor,
// its menu runs, switches, edits or deletes it; "Add Schedule" opens the new-schedule sheet with the
// agent chosen.
class SchedulesCard : public InspectorCard {
    Q_OBJECT
public:
    explicit SchedulesCard(AppState& store, QWidget* parent = nullptr);

    void refresh();
    // The rows' labels, in order, for tests.
    QStringList rowTexts() const;
    QPushButton* addButton() const { return m_add; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void openSheet(const std::optional<AgentSchedule>& editing);

    AppState& m_store;
    QVBoxLayout* m_rows;
    QPushButton* m_add;
};
