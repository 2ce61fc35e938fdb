#pragma once

#include "AgentScope.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class Catalogues;
class WorkspaceScope;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Creates a new, empty skill: a folder named after it holding a SKILL.md with its name and
// description, in the user's skills folder or in a project's. The sheet turns the typed name into a
// folder-safe one and hands everything to the store; its fields start empty at every opening.
class NewSkillSheet : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder; none when the user cancels.
    using DirectoryPicker = std::function<std::optional<QString>(QWidget* parent)>;

    NewSkillSheet(WorkspaceScope& workspace, Catalogues& catalogues, QWidget* parent = nullptr);

    void setDirectoryPicker(DirectoryPicker picker) { m_pickDirectory = std::move(picker); }

    AgentScope scope() const;
    void setScope(AgentScope scope);
    // The folder chosen with Browse, else the selected project's.
    std::optional<QString> resolvedProjectDirectory() const;
    void pickProjectDirectory();
    // Hands the skill to the store and closes, unless nothing of the typed name can name a folder.
    void create();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_description; }
    QPushButton* createButton() const { return m_create; }
    QLabel* projectPathLabel() const { return m_projectPath; }
    QLabel* saveLocationLabel() const { return m_saveLocation; }

private:
    void updateState();

    WorkspaceScope& m_workspace;
    Catalogues& m_catalogues;
    DirectoryPicker m_pickDirectory;
    std::optional<QString> m_projectDirectory;
    QComboBox* m_scope;
    QWidget* m_projectRow;
    QWidget* m_projectLabel;
    QLabel* m_projectPath;
    QLabel* m_saveLocation;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QPushButton* m_create;
};
