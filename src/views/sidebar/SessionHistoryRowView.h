#pragma once

#include "SessionRecord.h"

#include <QWidget>

#include <functional>

// One past session of the history: its state (saving memories, crashed, resumable or ended), agent,
// folder, first prompt and time. A click resumes it, for a record that can be resumed and a caller
// that says how.
class SessionHistoryRowView : public QWidget {
    Q_OBJECT
public:
    SessionHistoryRowView(const SessionRecord& record, std::function<void()> onResume, bool isExtractingMemory,
                          QWidget* parent = nullptr);

    const SessionRecord& record() const { return m_record; }
    bool isResumable() const { return m_record.claudeResumeId.has_value(); }
    QString stateText() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SessionRecord m_record;
    std::function<void()> m_onResume;
    bool m_isExtractingMemory;
};
