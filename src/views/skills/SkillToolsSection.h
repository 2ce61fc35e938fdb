#pragma once

#include <QWidget>

class WorkingCopies;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class TagListView;

// The body of the inspector's Allowed Tools card: the working copy's tools as removable chips, and
// "Add Tool" with a small popup to type any tool name.
class SkillToolsSection : public QWidget {
    Q_OBJECT
public:
    SkillToolsSection(WorkingCopies& copies, QWidget* parent = nullptr);

    void refresh();
    // Appends the typed name, trimmed of blanks and tabs, and closes the popup; a blank name changes
    // nothing and leaves the popup open.
    void addTool();

    TagListView* chips() const { return m_chips; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* addButton() const { return m_add; }
    QFrame* picker() const { return m_picker; }
    QLineEdit* toolNameField() const { return m_toolName; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void showPicker();

    WorkingCopies& m_copies;
    QLabel* m_empty;
    TagListView* m_chips;
    QPushButton* m_add;
    QFrame* m_picker;
    QLineEdit* m_toolName;
    QPushButton* m_confirm;
};
