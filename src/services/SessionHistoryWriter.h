#pragma once

#include "BackgroundWorker.h"
#include "SessionRecord.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

// Writes the session history to its file on a worker thread of its own, so that recording a session
// never holds the window however long the history is. Writes happen in the order they were asked for;
// a write asked for while an earlier one still waits to start takes its place, as only the newest list
// matters. A write that fails is reported back on the writer's thread (the GUI thread).
class SessionHistoryWriter : public QObject {
    Q_OBJECT

public:
    explicit SessionHistoryWriter(QObject* parent = nullptr);
    // Waits for the writes asked for so far, so that quitting never loses the last change.
    ~SessionHistoryWriter() override;

    void write(const QList<SessionRecord>& records);
    // Blocks until every write asked for so far has finished and its failure, if any, was reported.
    void waitForWrites();

signals:
    // The message for the user, from SessionHistoryFile::save().
    void failed(const QString& message);

private:
    void writeNewest();

    BackgroundWorker m_worker;
    QMutex m_pendingLock;
    std::optional<QList<SessionRecord>> m_pending;
};
