#pragma once

#include "SessionRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class SessionHistoryReader;

// The history records a list shows, newest first, narrowed by its filter; it follows the history as
// it changes. A row's display text is its agent's name.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, ResumableRole };

    struct Filter {
        // Only records in exactly this folder; none for every folder.
        std::optional<QString> projectPath;
        // Only records whose agent name contains this text in any letter case; empty for all.
        QString agentName;
        bool resumableOnly = false;
        // Records of these sessions are left out (their tabs are still open).
        QSet<QUuid> excludingIds;

        bool operator==(const Filter& other) const
        {
            return projectPath == other.projectPath && agentName == other.agentName
                && resumableOnly == other.resumableOnly && excludingIds == other.excludingIds;
        }
    };

    explicit HistoryListModel(const SessionHistoryReader& history, QObject* parent = nullptr);

    const Filter& filter() const { return m_filter; }
    // Lists the records again when the filter is another one.
    void setFilter(const Filter& filter);
    const QList<SessionRecord>& records() const { return m_records; }
    // Whether the history has any record at all, shown or not.
    bool historyIsEmpty() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void relist();

    const SessionHistoryReader& m_history;
    Filter m_filter;
    QList<SessionRecord> m_records;
};
