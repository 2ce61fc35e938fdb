#pragma once

#include "sessions/NewSessionForm.h"

#include <QDialog>

class SessionLauncher;
class WorkspaceScope;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Configure & Start": starts a session that belongs to no agent, either an agent tool with a model,
// permission mode, folder, system prompt and extra flags, or ("Manual") a command line of the user's.
// Start closes the sheet whatever happens; a failure shows in the window's error alert.
class NewSessionSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 420;
    static constexpr int sheetHeight = 580;

    NewSessionSheet(WorkspaceScope& scope, SessionLauncher& launcher, QWidget* parent = nullptr);

    const NewSessionForm& form() const { return m_form; }

    // The widgets, for the window's keyboard handling and for tests.
    QCheckBox* manualSwitch() const { return m_manualSwitch; }
    QLineEdit* nameField() const { return m_nameField; }
    ElidedLabel* directoryLabel() const { return m_directoryLabel; }
    QComboBox* providerPicker() const { return m_providerPicker; }
    QComboBox* modelPicker() const { return m_modelPicker; }
    QComboBox* permissionPicker() const { return m_permissionPicker; }
    QPlainTextEdit* commandEditor() const { return m_commandEditor; }
    QPlainTextEdit* flagsEditor() const { return m_flagsEditor; }
    QPlainTextEdit* promptEditor() const { return m_promptEditor; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Chooses the folder the session runs in, as "Browse..." does.
    void setWorkingDirectory(const QString& path);

private:
    void browse();
    void start();
    void fillModelPicker();
    void showMode();
    void showDirectory();

    WorkspaceScope& m_scope;
    SessionLauncher& m_launcher;
    QList<CLIProviderType> m_availableProviders;
    NewSessionForm m_form;

    QCheckBox* m_manualSwitch;
    QLineEdit* m_nameField;
    ElidedLabel* m_directoryLabel;
    QComboBox* m_providerPicker = nullptr;
    QComboBox* m_modelPicker;
    QComboBox* m_permissionPicker;
    QPlainTextEdit* m_commandEditor;
    QPlainTextEdit* m_flagsEditor;
    QPlainTextEdit* m_promptEditor;
    QWidget* m_commandSection;
    QWidget* m_toolSections;
    QPushButton* m_startButton;
    QPushButton* m_cancelButton;
};
