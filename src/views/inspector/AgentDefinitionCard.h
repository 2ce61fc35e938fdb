#pragma once

#include <QWidget>

class WorkingCopies;
class InspectorCard;
class QPlainTextEdit;

// The inspector's Agent Definition card: the editing copy's system prompt, with dropped files added
// as their paths.
class AgentDefinitionCard : public QWidget {
    Q_OBJECT
public:
    AgentDefinitionCard(WorkingCopies& copies, QWidget* parent = nullptr);

    QPlainTextEdit* promptEditor() const { return m_prompt; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();

    WorkingCopies& m_copies;
    InspectorCard* m_card;
    QPlainTextEdit* m_prompt;
};
