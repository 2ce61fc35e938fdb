#pragma once

#include "lists/PresetSheetConfig.h"
#include "SessionPreset.h"
#include "sessions/SessionPresetForm.h"

#include <QDialog>

class PresetState;
class WorkspaceScope;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Creates a session preset, edits one, or turns an open session into a new one. The sheet keeps its
// own copy of every field and writes nothing until the confirm button, which hands the preset to the
// store. "Manual" swaps the tool rows for a command line; both keep what was typed.
class SessionPresetSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;

    SessionPresetSheet(WorkspaceScope& scope, PresetState& presets, const PresetSheetConfig<SessionPreset>& config,
                       QWidget* parent = nullptr);

    const SessionPresetForm& form() const { return m_form; }

    QCheckBox* manualSwitch() const { return m_manualSwitch; }
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* directoryField() const { return m_directoryField; }
    QComboBox* providerPicker() const { return m_providerPicker; }
    QComboBox* modelPicker() const { return m_modelPicker; }
    QComboBox* permissionPicker() const { return m_permissionPicker; }
    QLineEdit* flagsField() const { return m_flagsField; }
    QPlainTextEdit* promptEditor() const { return m_promptEditor; }
    QPlainTextEdit* commandEditor() const { return m_commandEditor; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void pickDirectory();
    void save();
    void fillModelPicker();
    void showMode();

    WorkspaceScope& m_scope;
    PresetState& m_presets;
    std::optional<SessionPreset> m_editing;
    SessionPresetForm m_form;

    QCheckBox* m_manualSwitch;
    QLineEdit* m_nameField;
    QLineEdit* m_directoryField;
    QComboBox* m_providerPicker;
    QComboBox* m_modelPicker;
    QComboBox* m_permissionPicker;
    QLineEdit* m_flagsField;
    QPlainTextEdit* m_promptEditor;
    QPlainTextEdit* m_commandEditor;
    // The rows of each mode: their labels and controls.
    QList<QWidget*> m_commandRows;
    QList<QWidget*> m_toolRows;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
};
