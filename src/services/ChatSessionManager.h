#pragma once

#include <QObject>

// The chat controller of a session shown as a chat. The store keeps one per such session.
class ChatSessionManager : public QObject {
    Q_OBJECT

public:
    explicit ChatSessionManager(QObject* parent = nullptr) : QObject(parent) {}

    bool isProcessing() const { return m_isProcessing; }
    // Set while a turn runs; announced only when it changes.
    void setIsProcessing(bool processing);
    // Ends the running turn, if any.
    void cancel();

signals:
    void isProcessingChanged();

private:
    bool m_isProcessing = false;
};
