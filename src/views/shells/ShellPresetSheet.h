#pragma once

#include "lists/PresetSheetConfig.h"
#include "ShellPreset.h"
#include "shells/ShellPresetForm.h"

#include <QDialog>

class PresetState;
class WorkspaceScope;
class QComboBox;
class QLineEdit;
class QPushButton;

// Creates a shell preset, edits one, or saves an open shell tab as a new one. Nothing is written
// until the confirm button, which hands the preset to the store.
class ShellPresetSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 400;

    ShellPresetSheet(WorkspaceScope& scope, PresetState& presets, const PresetSheetConfig<ShellPreset>& config,
                     QWidget* parent = nullptr);

    const ShellPresetForm& form() const { return m_form; }

    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* shellPicker() const { return m_shellPicker; }
    QLineEdit* directoryField() const { return m_directoryField; }
    QLineEdit* commandField() const { return m_commandField; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void pickDirectory();
    void save();

    WorkspaceScope& m_scope;
    PresetState& m_presets;
    std::optional<ShellPreset> m_editing;
    ShellPresetForm m_form;

    QLineEdit* m_nameField;
    QComboBox* m_shellPicker;
    QLineEdit* m_directoryField;
    QLineEdit* m_commandField;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
};
