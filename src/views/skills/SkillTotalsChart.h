#pragma once

#include "SkillUsageStatistics.h"

#include <QWidget>

// Uses per skill as horizontal bars, the most used at the top: each row holds the skill's name, its
// bar, and its count at the bar's end. The name column is as wide as the longest name needs while the
// bars keep a third of the width; only a name longer than the room left is cut with an ellipsis, and
// the row's tooltip shows it whole. Its height grows with the number of skills. Colours follow the
// palette at every paint.
class SkillTotalsChart : public QWidget {
    Q_OBJECT
public:
    explicit SkillTotalsChart(QWidget* parent = nullptr);

    void setTotals(const QList<SkillUsageStatistics::SkillTotal>& totals);
    // The skill names from top to bottom and their counts.
    QStringList skillsFromTop() const;
    QList<int> countsFromTop() const;
    // The names as drawn at the current width, from top to bottom.
    QStringList shownNamesFromTop() const;
    // The tooltip of the row at `point`: the skill's whole name and its count; empty off the rows.
    QString toolTipAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int nameColumnWidth() const;
    int countColumnWidth() const;
    int rowAt(const QPoint& point) const;
    QRect rowRect(int row) const;

    QList<SkillUsageStatistics::SkillTotal> m_totals;
};
