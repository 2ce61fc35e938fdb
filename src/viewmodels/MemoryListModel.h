#pragma once

#include "AgentMemory.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

class MemoryState;

// The memories the memory card lists for one agent, in the card's order (pinned first, then newest).
// It takes each list the memory state loads, but only the one of its own agent: a list read for
// another agent is a stale answer and leaves it empty. A row's display text is the memory's name.
class MemoryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { PinnedRole = Qt::UserRole + 1, FilePathRole };

    explicit MemoryListModel(MemoryState& memory, QObject* parent = nullptr);

    // The agent whose memories are listed (MemoryState::agentKey()); none for no agent. Another agent
    // empties the list until its own has been loaded.
    const std::optional<QString>& agentKey() const { return m_agentKey; }
    void setAgentKey(const std::optional<QString>& key);
    const QList<AgentMemory>& memories() const { return m_memories; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void takeLoaded();
    void show(const QList<AgentMemory>& memories);

    MemoryState& m_memory;
    std::optional<QString> m_agentKey;
    QList<AgentMemory> m_memories;
};
