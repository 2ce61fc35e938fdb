#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class BusyIndicator;
class CloudTriggerListView;
class CloudTriggerState;
class QLabel;
class ReloadButton;
struct CloudTrigger;

// The Schedules tab's CLOUD group: a header with a reload button (a busy mark while a fetch runs), the
// last fetch's error, one row per cloud trigger, and a loading or "No cloud schedules" line. A click
// on a row selects it and opens the trigger in the active pane's schedule editor; its context menu
// runs, switches, edits or deletes (on the service's web page) the trigger. Run and switch failures are
// dropped here: the editor is where they are shown.
class CloudTriggerSection : public QWidget {
    Q_OBJECT
public:
    explicit CloudTriggerSection(CloudTriggerState& state, QWidget* parent = nullptr);

    // Whether the section has more than its bare header to show: triggers, a fetch under way or a
    // fetch error. The tab shows its empty state only while this is false and it has no local
    // schedule, so a failed fetch keeps its error line and reload button in view.
    bool hasVisibleContent() const;

    // The highlighted row; cleared by the tab when a local schedule row is clicked.
    const std::optional<QString>& selectedTriggerId() const;
    void clearSelection();

    CloudTriggerListView* list() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* statusLabel() const { return m_status; }
    ReloadButton* reloadButton() const { return m_reload; }
    BusyIndicator* headerBusyIndicator() const { return m_headerBusy; }

signals:
    void visibleContentChanged();
    // A row was clicked or edited from its menu: the tab clears its local selection.
    void triggerSelected();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();
    void applyTexts();
    void select(const CloudTrigger& trigger);
    void showContextMenu(const CloudTrigger& trigger, const QPoint& globalPosition);

    CloudTriggerState& m_state;
    QLabel* m_title;
    ReloadButton* m_reload;
    BusyIndicator* m_headerBusy;
    QLabel* m_error;
    CloudTriggerListView* m_list;
    QWidget* m_statusLine;
    BusyIndicator* m_statusBusy;
    QLabel* m_status;
    bool m_hadVisibleContent = false;
};
