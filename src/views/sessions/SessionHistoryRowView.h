#pragma once

#include "SessionRecord.h"

#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;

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
    void changeEvent(QEvent* event) override;

private:
    // Colours the state, folder, prompt and time for the palette in use.
    void applyColours();

    SessionRecord m_record;
    std::function<void()> m_onResume;
    bool m_isExtractingMemory;
    // Absent while saving memories (a spinner instead), for a session no schedule started, for a
    // record that cannot be resumed, or without folder or prompt.
    QLabel* m_stateIcon = nullptr;
    QLabel* m_scheduledIcon = nullptr;
    QLabel* m_resumeIcon = nullptr;
    ElidedLabel* m_nameLabel = nullptr;
    ElidedLabel* m_folderLabel = nullptr;
    ElidedLabel* m_promptLabel = nullptr;
    QLabel* m_stateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
};
