#pragma once

#include "AgentScope.h"
#include "CLIProviderType.h"
#include "CreationType.h"
#include "creation/ScopeDestination.h"

#include <QDialog>

#include <optional>

class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class SessionLauncher;
class WorkspaceScope;

// Starts an AI-assisted creation of an agent or a skill. It asks only where the new definition goes
// (the user's folders or a project's) and, when `codex` is installed, which tool it is meant for; the
// conversation that names and writes it happens in the creation's tab. Create closes the sheet at once,
// and a failure to start shows in the window's error alert.
class AICreationSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    AICreationSheet(WorkspaceScope& workspace, SessionLauncher& launcher, CreationType kind, QWidget* parent = nullptr);

    CreationType kind() const { return m_kind; }
    CLIProviderType provider() const { return m_provider; }
    AgentScope scope() const;
    void setProvider(CLIProviderType provider);
    // Switching to the user's folders forgets a picked folder.
    void setScope(AgentScope scope);
    // Takes a folder as Browse does.
    void setPickedFolder(const QString& folder);
    // The picked folder, else the scoped project's folder.
    std::optional<QString> resolvedProjectDirectory() const;
    // "~/.claude/agents/", "app/.codex/skills/" or "Not selected".
    QString saveLocationText() const;
    // The user's folders always; a project only with a folder.
    bool canCreate() const;
    // Starts the creation and closes the sheet.
    void create();

    // The widgets, for tests.
    QComboBox* providerPicker() const { return m_providerPicker; }
    QComboBox* scopePicker() const { return m_destination->rows().scopePicker; }
    QWidget* projectRow() const { return m_destination->rows().project.row; }
    ElidedLabel* projectLabel() const { return m_destination->rows().project.label; }
    QLabel* locationLabel() const { return m_destination->rows().locationLabel; }
    QPushButton* createButton() const { return m_createButton; }

private:
    void showChoices();

    WorkspaceScope& m_workspace;
    SessionLauncher& m_launcher;
    const CreationType m_kind;
    CLIProviderType m_provider = CLIProviderType::Claude;

    QComboBox* m_providerPicker = nullptr;
    ScopeDestination* m_destination = nullptr;
    QPushButton* m_createButton = nullptr;
};
