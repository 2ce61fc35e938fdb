#pragma once

#include "CloudTrigger.h"

#include <QWidget>

// One cloud trigger in the Schedules tab: a status dot (green when on), the cloud symbol, the name,
// the schedule in words with a short model badge, and "Disabled" at the right edge when the trigger is
// off; the selected row is tinted. The whole row takes clicks and the context menu, which it only
// reports. Everything is drawn at paint time from the palette and the interface language.
class CloudTriggerRowView : public QWidget {
    Q_OBJECT
public:
    explicit CloudTriggerRowView(const CloudTrigger& trigger, QWidget* parent = nullptr);

    const CloudTrigger& trigger() const { return m_trigger; }
    void setTrigger(const CloudTrigger& trigger);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The badge of a model: "Opus", "Sonnet" or "Haiku" when its text contains that family in lower
    // case (in this order), else the text before its first "-".
    static QString modelShortName(const QString& model);
    // The line under the name and the badge, as drawn.
    QString scheduleText() const;
    std::optional<QString> badgeText() const;
    // "Disabled" in the interface language while the trigger is off.
    std::optional<QString> disabledText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CloudTrigger m_trigger;
    bool m_selected = false;
};
