#pragma once

#include "CloudTrigger.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

class CloudTriggerState;

// The cloud triggers the Schedules tab lists, in the order of the last fetch, following the trigger
// state as it changes. A change that keeps every trigger in its place changes those rows only, and
// triggers added at the end are inserted there, so the list redraws no more than what changed. A row's
// display text is the trigger's name.
class CloudTriggerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        EnabledRole,
        // The schedule in words.
        ScheduleTextRole,
        // The model's short name; no value when the trigger names no model.
        BadgeTextRole,
    };

    explicit CloudTriggerListModel(CloudTriggerState& triggers, QObject* parent = nullptr);

    const CloudTrigger& trigger(int row) const { return m_triggers.at(row); }
    // The row of the trigger with that id; -1 when it is not listed.
    int rowOf(const QString& id) const;

    // The badge of a model: "Opus", "Sonnet" or "Haiku" when its text contains that family in lower
    // case (in this order), else the text before its first "-".
    static QString modelShortName(const QString& model);
    static QString scheduleText(const CloudTrigger& trigger);
    static std::optional<QString> badgeText(const CloudTrigger& trigger);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void follow();

    CloudTriggerState& m_state;
    QList<CloudTrigger> m_triggers;
};
