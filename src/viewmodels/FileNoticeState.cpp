/*
 * Keeps the notices on show apart from the set of messages already told, so that dismissing clears
 * only the former.
 */
#include "FileNoticeState.h"

FileNoticeState::FileNoticeState(QObject* parent) : QObject(parent) {}

void FileNoticeState::tell(const QString& message)
{
    if (message.isEmpty() || m_told.contains(message))
        return;
    m_told.insert(message);
    m_notices.append(message);
    emit noticesChanged();
}

void FileNoticeState::dismissAll()
{
    if (m_notices.isEmpty())
        return;
    m_notices.clear();
    emit noticesChanged();
}
