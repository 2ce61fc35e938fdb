#pragma once

#include "CloudTrigger.h"
#include "CloudTriggerCreateRequest.h"
#include "PaneID.h"
#include "Result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CloudTriggerPanes;
class CloudTriggerService;

// The user's cloud triggers as the last fetch listed them (with created ones appended and changed ones
// replaced), whether a fetch runs, its failure, and whether any fetch has ended; and the operations on
// them, each carried out by the `claude` tool off the GUI thread. Owned by the store; lives on the GUI
// thread. Nothing is stored on disk: every launch starts unfetched.
//
// Each field has a getter, a setter and a change signal named after it; a setter announces only a
// value that differs from the old one (triggers compare field by field).
class CloudTriggerState : public QObject {
    Q_OBJECT

public:
    // How an operation ended: success, or why it failed in the user's words.
    using Done = std::function<void(const Result<void>& outcome)>;

    CloudTriggerState(CloudTriggerService& service, CloudTriggerPanes& panes, QObject* parent = nullptr);

    const QList<CloudTrigger>& triggers() const { return m_triggers; }
    void setTriggers(const QList<CloudTrigger>& value);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value);
    const std::optional<QString>& error() const { return m_error; }
    void setError(const std::optional<QString>& value);
    bool hasFetched() const { return m_hasFetched; }
    void setHasFetched(bool value);

    // The trigger the active pane's schedule editor shows, and that pane; shownTriggerChanged() tells
    // of any change of either.
    std::optional<CloudTrigger> shownTrigger() const;
    PaneID activePaneId() const;

    // Lists the triggers again. While it runs isLoading() is true (until every overlapping fetch has
    // ended) and error() is empty; a list replaces triggers(); a result that holds no list empties them
    // with the error "Failed to parse trigger list"; any other failure keeps them and sets error().
    // Every end sets hasFetched().
    void fetch();
    // The first fetch, when the Schedules tab's content is shown: only when no fetch has ended and
    // none runs.
    void fetchOnFirstShow();
    // Opens the trigger in the active pane's schedule editor.
    void openInEditor(const CloudTrigger& trigger);

    // The operations below tell `done` how they ended, unless `context` is gone by then; their effect
    // on the list and the panes happens either way.
    // Creates a trigger and appends it to triggers().
    void create(const CloudTriggerCreateRequest& request, QObject* context, Done done);
    // Sends the trigger's name, cron expression, enabled state, model and prompt. On success the
    // listed copy with its id is replaced by the trigger the result holds (when it holds one), and
    // `pane`, if it still shows a trigger with that id, gets the listed copy (none when no longer
    // listed). A pane that has moved on to another trigger is left alone.
    void update(const CloudTrigger& trigger, PaneID pane, QObject* context, Done done);
    // Starts a run now; nothing changes here.
    void run(const QString& triggerId, QObject* context, Done done);
    // Switches the trigger to the opposite of this copy's `enabled`. On success the listed copy with
    // its id takes that value, and `pane`, if it still shows that id, gets the listed copy.
    void toggle(const CloudTrigger& trigger, PaneID pane, QObject* context, Done done);

signals:
    void triggersChanged();
    void isLoadingChanged();
    void errorChanged();
    void hasFetchedChanged();
    void shownTriggerChanged();

private:
    // The listed trigger with that id.
    std::optional<CloudTrigger> listed(const QString& id) const;
    // Gives `pane` the listed copy of `id` when it still shows a trigger with that id.
    void refreshPane(PaneID pane, const QString& id);

    CloudTriggerService& m_service;
    CloudTriggerPanes& m_panes;
    QList<CloudTrigger> m_triggers;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_hasFetched = false;
    int m_runningFetches = 0;
};
