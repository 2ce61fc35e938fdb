#pragma once

#include "SkillUsageStatistics.h"

#include <QDialog>

class RuntimeClock;
class SkillUsageState;
class DailyUsageChart;
class QLabel;
class QStackedWidget;
class SegmentedControl;
class SkillTotalsChart;

// The "Skill Usage" sheet: for the last 7 days, the last 30 days or all time, the uses per skill and
// per day that the skill-usage log holds, or an empty state. It reads the log once when it comes on
// screen; switching the period only redraws. Each opening starts again at 30 days.
class SkillUsageStatsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 520;

    SkillUsageStatsSheet(SkillUsageState& skillUsage, RuntimeClock& clock, QWidget* parent = nullptr);

    SkillUsageStatistics::Period period() const { return m_period; }
    void setPeriod(SkillUsageStatistics::Period period);

    // The widgets, for tests.
    SegmentedControl* periodPicker() const { return m_periodPicker; }
    bool showsEmptyState() const;
    QLabel* hintLabel() const { return m_hintLabel; }
    SkillTotalsChart* bySkillChart() const { return m_bySkillChart; }
    DailyUsageChart* dailyChart() const { return m_dailyChart; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    QWidget* makeCharts();
    void redraw();

    SkillUsageState& m_skillUsage;
    RuntimeClock& m_clock;
    SkillUsageStatistics::Period m_period = SkillUsageStatistics::Period::Month;

    SegmentedControl* m_periodPicker = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_emptyState = nullptr;
    QLabel* m_hintLabel = nullptr;
    SkillTotalsChart* m_bySkillChart = nullptr;
    DailyUsageChart* m_dailyChart = nullptr;
};
