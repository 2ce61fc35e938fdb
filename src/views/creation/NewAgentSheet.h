#pragma once

#include "creation/NewAgentForm.h"
#include "creation/ScopeLocationRows.h"

#include <QDialog>

class Catalogues;
class SessionLauncher;
class WorkspaceScope;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Creates one agent definition by hand: a name, a description, where it is saved, and either the tool,
// model, permission mode, working folder and extra flags it runs with or ("Manual") a command line of
// the user's. It only gathers the input; writing the file, registering a new project folder, opening
// the new agent and reporting failures are the catalogue's create operation. Create closes the sheet
// whatever the outcome, except for a name that keeps nothing, which leaves it open.
class NewAgentSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;

    NewAgentSheet(WorkspaceScope& scope, SessionLauncher& launcher, Catalogues& catalogues, QWidget* parent = nullptr);

    const NewAgentForm& form() const { return m_form; }
    void setScope(AgentScope scope);
    // Take a folder as the Browse buttons do.
    void setPickedProjectFolder(const QString& folder);
    void setWorkingDirectory(const QString& folder);
    void create();

    // The widgets, for tests.
    QCheckBox* manualSwitch() const { return m_manualSwitch; }
    QComboBox* scopePicker() const { return m_rows.scopePicker; }
    QWidget* projectRow() const { return m_rows.project.row; }
    ElidedLabel* projectLabel() const { return m_rows.project.label; }
    QLabel* locationLabel() const { return m_rows.locationLabel; }
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* descriptionField() const { return m_descriptionField; }
    QWidget* commandSection() const { return m_commandSection; }
    QPlainTextEdit* commandEditor() const { return m_commandEditor; }
    // The tool pickers and the flags, shown unless the agent is manual.
    QList<QWidget*> toolSections() const { return {m_pickersSection, m_flagsSection}; }
    // None with fewer than two agent tools installed.
    QComboBox* providerPicker() const { return m_providerPicker; }
    QComboBox* modelPicker() const { return m_modelPicker; }
    QComboBox* permissionPicker() const { return m_permissionPicker; }
    QPlainTextEdit* flagsEditor() const { return m_flagsEditor; }
    ElidedLabel* workingDirectoryLabel() const { return m_workingDirectory.label; }
    QPushButton* createButton() const { return m_createButton; }

private:
    void fillModelPicker();
    void showForm();
    void browseProject();
    void browseWorkingDirectory();

    WorkspaceScope& m_scope;
    Catalogues& m_catalogues;
    NewAgentForm m_form;

    QCheckBox* m_manualSwitch;
    ScopeLocationRows m_rows;
    QLineEdit* m_nameField;
    QLineEdit* m_descriptionField;
    QWidget* m_commandSection;
    QPlainTextEdit* m_commandEditor;
    QWidget* m_pickersSection;
    QWidget* m_flagsSection;
    QComboBox* m_providerPicker = nullptr;
    QComboBox* m_modelPicker;
    QComboBox* m_permissionPicker;
    QPlainTextEdit* m_flagsEditor;
    FolderRow m_workingDirectory;
    QPushButton* m_createButton;
};
