/*
 * Passes each operation to the service and, when the outcome comes back, brings the list up to
 * date first, then the pane that asked, and last tells the caller's `done`. The service gets this
 * object as its context, while the caller's own context is watched separately, so a closed view
 * loses only its answer. List changes go through setTriggers() on a modified copy, and panes are
 * then refreshed from the stored list, so the order of these steps matters.
 */
#include "CloudTriggerState.h"

#include "CloudTriggerPanes.h"
#include "CloudTriggerService.h"
#include "StoreField.h"

#include <QPointer>

namespace {

// Tells `done` the outcome when the object that asked is still there.
template <typename T>
void report(const QPointer<QObject>& context, const CloudTriggerState::Done& done,
            const CloudTriggerService::Outcome<T>& outcome)
{
    // A null context counts as gone, so an operation started without one never calls `done`.
    if (!context || !done)
        return;
    if (!outcome.ok())
        done(failureOf(outcome.reason()));
    else
        done({});
}

}  // namespace

CloudTriggerState::CloudTriggerState(CloudTriggerService& service, CloudTriggerPanes& panes, QObject* parent)
    : QObject(parent), m_service(service), m_panes(panes)
{
}

void CloudTriggerState::setTriggers(const QList<CloudTrigger>& value)
{
    StoreField::assignIfChanged(*this, m_triggers, value, &CloudTriggerState::triggersChanged);
}

void CloudTriggerState::setIsLoading(bool value)
{
    StoreField::assignIfChanged(*this, m_isLoading, value, &CloudTriggerState::isLoadingChanged);
}

void CloudTriggerState::setError(const std::optional<QString>& value)
{
    StoreField::assignIfChanged(*this, m_error, value, &CloudTriggerState::errorChanged);
}

void CloudTriggerState::setHasFetched(bool value)
{
    StoreField::assignIfChanged(*this, m_hasFetched, value, &CloudTriggerState::hasFetchedChanged);
}

std::optional<CloudTrigger> CloudTriggerState::shownTrigger() const
{
    return m_panes.paneTrigger(m_panes.activePaneId());
}

PaneID CloudTriggerState::activePaneId() const
{
    return m_panes.activePaneId();
}

void CloudTriggerState::fetch()
{
    // Fetches may overlap, so they are counted: with two running, the first to end leaves 1 and
    // isLoading() stays true until the second brings the count to 0.
    ++m_runningFetches;
    setIsLoading(true);
    setError(std::nullopt);
    m_service.listTriggers(this, [this](const CloudTriggerService::Outcome<QList<CloudTrigger>>& outcome) {
        if (!outcome.ok()) {
            // The service did answer here, but with no readable list, so the old triggers go.
            // After other failures they stay on show beside the error.
            if (outcome.reason().kind == CloudTriggerError::Kind::UnreadableList)
                setTriggers({});
            setError(failureOf(outcome.reason()).message);
        } else {
            setTriggers(outcome.value());
        }
        --m_runningFetches;
        setIsLoading(m_runningFetches > 0);
        setHasFetched(true);
    });
}

void CloudTriggerState::fetchOnFirstShow()
{
    // Both flags are needed: hasFetched is set only at the end of a fetch, so without the loading
    // check a second showing meanwhile would start another. A failed fetch counts as well, and
    // isn't repeated from here.
    if (!m_hasFetched && !m_isLoading)
        fetch();
}

void CloudTriggerState::openInEditor(const CloudTrigger& trigger)
{
    m_panes.showTrigger(trigger);
}

void CloudTriggerState::create(const CloudTriggerCreateRequest& request, QObject* context, Done done)
{
    m_service.createTrigger(request, this,
                            [this, context = QPointer<QObject>(context), done](const CloudTriggerService::Outcome<CloudTrigger>& outcome) {
                                // The sum is a new list. Appending to m_triggers itself would
                                // leave the setter nothing different to compare with, and the
                                // change would go unannounced.
                                if (outcome.ok())
                                    setTriggers(m_triggers + QList<CloudTrigger> {outcome.value()});
                                report(context, done, outcome);
                            });
}

void CloudTriggerState::update(const CloudTrigger& trigger, PaneID pane, QObject* context, Done done)
{
    // The id is copied into the callback because the `trigger` reference may no longer be valid
    // when the outcome arrives.
    m_service.updateTrigger(trigger, this,
                            [this, id = trigger.id, pane, context = QPointer<QObject>(context),
                             done](const CloudTriggerService::Outcome<std::optional<CloudTrigger>>& outcome) {
                                if (outcome.ok()) {
                                    // Success may come without a trigger. The loop then replaces
                                    // nothing and the setter sees an equal list, but the pane is
                                    // still given the listed copy.
                                    const std::optional<CloudTrigger>* updated = &outcome.value();
                                    QList<CloudTrigger> triggers = m_triggers;
                                    for (CloudTrigger& listedTrigger : triggers) {
                                        if (*updated && listedTrigger.id == id) {
                                            listedTrigger = **updated;
                                            break;
                                        }
                                    }
                                    setTriggers(triggers);
                                    // Must follow setTriggers(), because refreshPane() reads the
                                    // copy to show from m_triggers.
                                    refreshPane(pane, id);
                                }
                                report(context, done, outcome);
                            });
}

void CloudTriggerState::run(const QString& triggerId, QObject* context, Done done)
{
    m_service.runTrigger(triggerId, this,
                         [context = QPointer<QObject>(context), done](const CloudTriggerService::Outcome<std::monostate>& outcome) {
                             report(context, done, outcome);
                         });
}

void CloudTriggerState::toggle(const CloudTrigger& trigger, PaneID pane, QObject* context, Done done)
{
    // The new value is fixed when the call is made: a copy with `enabled` true stores false on
    // success, whatever the listed trigger says by then.
    m_service.toggleEnabled(trigger, this,
                            [this, id = trigger.id, enabled = !trigger.enabled, pane, context = QPointer<QObject>(context),
                             done](const CloudTriggerService::Outcome<std::monostate>& outcome) {
                                if (outcome.ok()) {
                                    QList<CloudTrigger> triggers = m_triggers;
                                    for (CloudTrigger& listedTrigger : triggers) {
                                        if (listedTrigger.id == id) {
                                            // The outcome carries no trigger, so only this field
                                            // changes and the rest of the listed copy stays.
                                            listedTrigger.enabled = enabled;
                                            break;
                                        }
                                    }
                                    setTriggers(triggers);
                                    refreshPane(pane, id);
                                }
                                report(context, done, outcome);
                            });
}

std::optional<CloudTrigger> CloudTriggerState::listed(const QString& id) const
{
    for (const CloudTrigger& trigger : m_triggers) {
        if (trigger.id == id)
            return trigger;
    }
    return std::nullopt;
}

void CloudTriggerState::refreshPane(PaneID pane, const QString& id)
{
    // The pane is read again now, since the user may have opened another trigger there while the
    // tool ran. An id missing from the list clears the pane.
    const std::optional<CloudTrigger> shown = m_panes.paneTrigger(pane);
    if (shown && shown->id == id)
        m_panes.setPaneTrigger(pane, listed(id));
}
