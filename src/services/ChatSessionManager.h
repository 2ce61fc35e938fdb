#pragma once

#include <QObject>

// The chat controller of a session shown as a chat. The store keeps one per such session.
class ChatSessionManager : public QObject {
    Q_OBJECT

public:
    explicit ChatSessionManager(QObject* parent = nullptr) : QObject(parent) {}

    bool isProcessing() const { return m_isProcessing; }
    // Ends the running turn, if any.
    void cancel();

signals:
    void isProcessingChanged();

private:
    bool m_isProcessing = false;
};
