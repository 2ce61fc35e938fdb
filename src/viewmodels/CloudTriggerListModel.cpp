/*
 * Keeps its own copy of the state's triggers and, on each triggersChanged, compares it with the
 * new list to pick the smallest announcement that fits. Equal ids in the leading rows lead to a
 * data change and an insertion; anything else resets the model. Views read the copy through
 * data(), which takes its texts from the static helpers.
 */
#include "CloudTriggerListModel.h"

#include "CloudTriggerState.h"
#include "CronFormatter.h"

namespace {

// Whether `front` lists the same triggers as the start of `whole`, in the same order.
bool sameIdsAtStart(const QList<CloudTrigger>& front, const QList<CloudTrigger>& whole)
{
    // A shorter new list can't begin with all the old rows, so a removal ends in a reset. An empty
    // `front` matches any list, so the first triggers to arrive are inserted.
    if (front.size() > whole.size())
        return false;
    for (int index = 0; index < front.size(); ++index) {
        if (front.at(index).id != whole.at(index).id)
            return false;
    }
    return true;
}

}  // namespace

CloudTriggerListModel::CloudTriggerListModel(CloudTriggerState& triggers, QObject* parent)
    : QAbstractListModel(parent), m_state(triggers), m_triggers(triggers.triggers())
{
    connect(&m_state, &CloudTriggerState::triggersChanged, this, &CloudTriggerListModel::follow);
}

void CloudTriggerListModel::follow()
{
    // The state already holds the new list, while views still count the old rows. The copy must
    // therefore change only in step with the model's signals.
    const QList<CloudTrigger>& listed = m_state.triggers();
    if (!sameIdsAtStart(m_triggers, listed)) {
        beginResetModel();
        m_triggers = listed;
        endResetModel();
        return;
    }
    // One range covers all changed rows, unchanged ones between them included: changes in rows 1
    // and 3 announce 1 to 3.
    int firstChanged = -1;
    int lastChanged = -1;
    for (int index = 0; index < m_triggers.size(); ++index) {
        if (m_triggers.at(index) == listed.at(index))
            continue;
        m_triggers[index] = listed.at(index);
        if (firstChanged < 0)
            firstChanged = index;
        lastChanged = index;
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (listed.size() > m_triggers.size()) {
        // Qt wants the first and last new row, both inclusive, before the rows exist: growing from
        // 3 to 5 triggers announces 3 to 4.
        beginInsertRows(QModelIndex(), int(m_triggers.size()), int(listed.size()) - 1);
        m_triggers.append(listed.mid(m_triggers.size()));
        endInsertRows();
    }
}

int CloudTriggerListModel::rowOf(const QString& id) const
{
    for (int index = 0; index < m_triggers.size(); ++index) {
        if (m_triggers.at(index).id == id)
            return index;
    }
    return -1;
}

QString CloudTriggerListModel::modelShortName(const QString& model)
{
    if (model.contains(QLatin1String("opus")))
        return QStringLiteral("Opus");
    if (model.contains(QLatin1String("sonnet")))
        return QStringLiteral("Sonnet");
    if (model.contains(QLatin1String("haiku")))
        return QStringLiteral("Haiku");
    // "custom-model-1" gives "custom"; a text without "-" comes back whole.
    return model.section(QLatin1Char('-'), 0, 0);
}

QString CloudTriggerListModel::scheduleText(const CloudTrigger& trigger)
{
    return CronFormatter::describe(trigger.cronExpression);
}

std::optional<QString> CloudTriggerListModel::badgeText(const CloudTrigger& trigger)
{
    const std::optional<QString> model = trigger.model();
    if (!model)
        return std::nullopt;
    return modelShortName(*model);
}

int CloudTriggerListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_triggers.size());
}

QVariant CloudTriggerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_triggers.size())
        return {};
    const CloudTrigger& trigger = m_triggers.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return trigger.name;
    case Qt::AccessibleDescriptionRole:
    case ScheduleTextRole:
        return scheduleText(trigger);
    case IdRole:
        return trigger.id;
    case EnabledRole:
        return trigger.enabled;
    case BadgeTextRole:
        if (const std::optional<QString> badge = badgeText(trigger))
            return *badge;
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> CloudTriggerListModel::roleNames() const
{
    // Starting from the inherited names keeps Qt's own roles, such as "display", reachable by
    // name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(EnabledRole, "enabled");
    names.insert(ScheduleTextRole, "scheduleText");
    names.insert(BadgeTextRole, "badgeText");
    return names;
}
