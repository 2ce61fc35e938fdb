#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the messages the code logs while it lives (one capture at a time), instead of printing them.
class MessageCapture {
public:
    MessageCapture() : m_previous(qInstallMessageHandler(&MessageCapture::collect)) { active() = this; }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return m_messages; }

private:
    static MessageCapture*& active()
    {
        static MessageCapture* capture = nullptr;
        return capture;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (active())
            active()->m_messages << message;
    }

    QtMessageHandler m_previous;
    QStringList m_messages;
};
