#pragma once

#include "Agent.h"

#include <QWidget>

#include <optional>

class ElidedLabel;
class QLabel;
class QPushButton;

// The bar under the agent editor: the agent the text belongs to (colour mark, name, file path) and
// the Revert and Save buttons.
class AgentEditorBar : public QWidget {
    Q_OBJECT
public:
    explicit AgentEditorBar(QWidget* parent = nullptr);

    void setAgent(const std::optional<Agent>& agent);
    void setHasChanges(bool hasChanges);

    QLabel* nameLabel() const { return m_name; }
    ElidedLabel* pathLabel() const { return m_path; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

signals:
    void revertClicked();
    void saveClicked();

private:
    class ColorMark;

    ColorMark* m_mark;
    QLabel* m_name;
    ElidedLabel* m_path;
    QPushButton* m_revert;
    QPushButton* m_save;
};
