#pragma once

#include "CloudTrigger.h"
#include "controls/InlineListView.h"

#include <optional>

class CloudTriggerListModel;
class CloudTriggerState;

// The cloud section's rows, one per listed trigger, drawn by CloudTriggerRowDelegate. A left press on
// a row, and the context menu over it, are reported with the row's trigger; the list only keeps which
// trigger is highlighted.
class CloudTriggerListView : public InlineListView {
    Q_OBJECT
public:
    explicit CloudTriggerListView(CloudTriggerState& triggers, QWidget* parent = nullptr);

    CloudTriggerListModel& listModel() const { return *m_model; }
    // The highlighted trigger, kept by id: a trigger listed again with that id is highlighted again.
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    void setSelectedId(const std::optional<QString>& id);

    // What a row shows.
    int rowCount() const;
    const CloudTrigger& trigger(int row) const;
    bool isRowSelected(int row) const;
    QString scheduleText(int row) const;
    std::optional<QString> badgeText(int row) const;
    std::optional<QString> disabledText(int row) const;

signals:
    void triggerPressed(const CloudTrigger& trigger);
    void menuRequested(const CloudTrigger& trigger, const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CloudTriggerListModel* m_model;
    std::optional<QString> m_selectedId;
};
