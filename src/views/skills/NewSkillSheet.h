#pragma once

#include "AgentScope.h"
#include "creation/ScopeDestination.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class Catalogues;
class ElidedLabel;
class WorkspaceScope;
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
    // Asks for a folder; none when the user cancels. Without one, Browse opens the folder dialog.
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
    ElidedLabel* projectPathLabel() const { return m_destination->rows().project.label; }
    QLabel* saveLocationLabel() const { return m_destination->rows().locationLabel; }

private:
    void updateState();

    Catalogues& m_catalogues;
    DirectoryPicker m_pickDirectory;
    ScopeDestination* m_destination;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QPushButton* m_create;
};
