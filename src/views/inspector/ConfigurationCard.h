#pragma once

#include "AgentModel.h"

#include <QList>
#include <QWidget>

class SessionLauncher;
class WorkingCopies;
class ColorSwatchPicker;
class DirectoryRow;
class FieldRow;
class InspectorCard;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The inspector's Configuration card: name, description, and either the manual command or the tool,
// model, colour, permission, turn limit and flags; then the working folder. Every control writes the
// store's editing copy as it changes (the turn limit when its text is committed).
class ConfigurationCard : public QWidget {
    Q_OBJECT
public:
    ConfigurationCard(WorkingCopies& copies, SessionLauncher& launcher, QWidget* parent = nullptr);

    QCheckBox* manualSwitch() const { return m_manual; }
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* descriptionEditor() const { return m_description; }
    QPlainTextEdit* commandEditor() const { return m_command; }
    QComboBox* providerPicker() const { return m_provider; }
    QComboBox* modelPicker() const { return m_model; }
    ColorSwatchPicker* colorPicker() const { return m_colors; }
    QComboBox* permissionPicker() const { return m_permission; }
    QLineEdit* maxTurnsField() const { return m_maxTurns; }
    QLineEdit* flagsField() const { return m_flags; }
    DirectoryRow* directoryRow() const { return m_directory; }
    // The labelled rows, in card order.
    QList<FieldRow*> rows() const { return m_rows; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildRows();
    void connectControls();
    void retranslate();
    void refresh();
    void commitMaxTurns();

    WorkingCopies& m_copies;
    SessionLauncher& m_launcher;
    InspectorCard* m_card;
    QWidget* m_body;
    QCheckBox* m_manual;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QPlainTextEdit* m_command;
    QLabel* m_commandHint;
    QComboBox* m_provider;
    QComboBox* m_model;
    ColorSwatchPicker* m_colors;
    QComboBox* m_permission;
    QLineEdit* m_maxTurns;
    QLineEdit* m_flags;
    DirectoryRow* m_directory;
    FieldRow* m_nameRow;
    FieldRow* m_descriptionRow;
    FieldRow* m_commandRow;
    FieldRow* m_providerRow;
    FieldRow* m_modelRow;
    FieldRow* m_colorRow;
    FieldRow* m_permissionRow;
    FieldRow* m_maxTurnsRow;
    FieldRow* m_flagsRow;
    FieldRow* m_directoryRow;
    QWidget* m_modelColorLine;
    QWidget* m_permissionTurnsLine;
    QList<FieldRow*> m_rows;
    // The models the picker lists, in its order.
    QList<AgentModel> m_modelEntries;
};
