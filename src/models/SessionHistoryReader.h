#pragma once

#include "SessionRecord.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The history of the agent-tool sessions as those who only read it see it: the records, newest first,
// and a signal after each change. The history service keeps it and is the one implementation; the
// views reach it through the store (`appState.history()`), and what they do to it is a named store
// operation.
class SessionHistoryReader : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const QList<SessionRecord>& records() const = 0;
    // The records, in order, that are not among `excludingIds`, lie in `projectPath` (exactly that
    // text) when one is given, have a name containing `agentName` in any letter case when it is given
    // and not empty, and, with `resumableOnly`, have a resume identifier.
    virtual QList<SessionRecord> allRecords(const std::optional<QString>& projectPath,
                                            const std::optional<QString>& agentName, bool resumableOnly,
                                            const QSet<QUuid>& excludingIds) const = 0;

signals:
    void recordsChanged();
};
