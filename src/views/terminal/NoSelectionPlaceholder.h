#pragma once

#include <QWidget>

class QLabel;

// What a pane shows when it has no session and no agent selected.
class NoSelectionPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit NoSelectionPlaceholder(QWidget* parent = nullptr);

    // Whether the sidebar lists skills, so that the placeholder asks for a skill rather than an agent.
    void setAsksForSkill(bool asksForSkill);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    bool m_asksForSkill = false;
};
