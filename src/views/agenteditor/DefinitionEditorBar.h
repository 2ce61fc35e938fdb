#pragma once

#include "theme/ThemedBackground.h"

#include <QWidget>

#include <optional>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The bar under an agent's, a skill's or a skill file's editor: what the text belongs to (a mark, the
// name, the file or folder path), the Revert and Save buttons and, after them, any group of the
// editor's own.
class DefinitionEditorBar : public QWidget {
    Q_OBJECT
public:
    // `mark` stands before the name (the agent's colour, the skill's symbol); `background` paints the bar.
    DefinitionEditorBar(QWidget* mark, ThemedBackground::ColorProvider background, QWidget* parent = nullptr);

    // The path's label is hidden without a path.
    void setDefinition(const QString& name, const std::optional<QString>& path);
    // Hides the mark, the name and the path.
    void clearDefinition();
    void setHasChanges(bool hasChanges);
    // Puts `group` at the end of the bar.
    void addGroup(QWidget* group);

    QLabel* nameLabel() const { return m_name; }
    ElidedLabel* pathLabel() const { return m_path; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

signals:
    void revertClicked();
    void saveClicked();

private:
    QHBoxLayout* m_row;
    QWidget* m_mark;
    QLabel* m_name;
    ElidedLabel* m_path;
    QPushButton* m_revert;
    QPushButton* m_save;
};
