#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "Result.h"

#include <QDialog>

class MemoryState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window-modal sheet that edits one memory's name, type, description and content. Nothing is
// written until Save; a save that cannot be written keeps the sheet open with the reason, so the
// edits are not lost.
class MemoryEditSheet : public QDialog {
    Q_OBJECT
public:
    MemoryEditSheet(MemoryState& memories, const AgentMemory& memory, const Agent& agent, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QComboBox* typePicker() const { return m_type; }
    QLineEdit* descriptionField() const { return m_description; }
    QPlainTextEdit* contentEditor() const { return m_content; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* errorLabel() const { return m_error; }

signals:
    void saved();

private:
    void updateSaveEnabled();
    void save();
    void holdFields(bool held);
    void finishSave(const Result<void>& written);

    MemoryState& m_memories;
    AgentMemory m_memory;
    Agent m_agent;
    QLineEdit* m_name;
    QComboBox* m_type;
    QLineEdit* m_description;
    QPlainTextEdit* m_content;
    // While the write runs: the fields hold still, so nothing typed meanwhile is lost when the sheet closes.
    bool m_saving = false;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};
