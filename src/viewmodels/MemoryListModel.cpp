/*
 * Keeps a copy of the card's memories for one agent key and serves rows from it. Setting another
 * key empties the copy; it is filled again when cardMemoriesChanged arrives and takeLoaded() finds
 * the state's key equal to its own. Both paths replace the copy through show(), inside a model
 * reset.
 */
#include "MemoryListModel.h"

#include "MemoryState.h"

MemoryListModel::MemoryListModel(MemoryState& memory, QObject* parent) : QAbstractListModel(parent), m_memory(memory)
{
    connect(&m_memory, &MemoryState::cardMemoriesChanged, this, &MemoryListModel::takeLoaded);
}

void MemoryListModel::setAgentKey(const std::optional<QString>& key)
{
    if (key == m_agentKey)
        return;
    m_agentKey = key;
    // This starts no load and does not look at what the state already holds: rows appear only with
    // a cardMemoriesChanged that comes after the key is set.
    show({});
}

void MemoryListModel::takeLoaded()
{
    show(m_memory.cardAgentKey() == m_agentKey ? m_memory.cardMemories() : QList<AgentMemory>());
}

void MemoryListModel::show(const QList<AgentMemory>& memories)
{
    beginResetModel();
    m_memories = memories;
    endResetModel();
}

int MemoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_memories.size());
}

QVariant MemoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_memories.size())
        return {};
    const AgentMemory& memory = m_memories.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return memory.name;
    case PinnedRole:
        return memory.pinned;
    case FilePathRole:
        return memory.filePath;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemoryListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(PinnedRole, "pinned");
    names.insert(FilePathRole, "filePath");
    return names;
}
