#pragma once

#include "CloudTriggerCreateRequest.h"

#include <QString>
#include <QWidget>

#include <optional>

class CloudTriggerState;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WheelGuardedComboBox;

// The New Schedule sheet's form for a cloud schedule: name, model, environment, the cron expression
// with its description and presets, the prompt and the Enabled switch, and the last creation's failure.
// The sheet shows its own Create button, enabled while canCreate(), and calls createCloudSchedule().
class CloudScheduleForm : public QWidget {
    Q_OBJECT
public:
    explicit CloudScheduleForm(CloudTriggerState& state, QWidget* parent = nullptr);

    // Name, prompt and cron expression each hold more than spaces and tabs, and no creation runs.
    bool canCreate() const;
    bool isCreating() const { return m_isCreating; }
    const std::optional<QString>& cloudError() const { return m_cloudError; }

    // The request the current values make: name, cron expression, environment and prompt trimmed of
    // spaces and tabs at both ends (not of line breaks), the model as chosen, the default tools, and a
    // new event identifier on every call.
    CloudTriggerCreateRequest request() const;
    // Sends request() and tells created() when the trigger exists (it is then in the list already);
    // a failure shows its message below the form, which keeps its values.
    void createCloudSchedule();

    // The sheet's shared values.
    QString prompt() const;
    void setPrompt(const QString& prompt);
    bool isTriggerEnabled() const;
    void setTriggerEnabled(bool enabled);

    QLineEdit* nameField() const { return m_name; }
    WheelGuardedComboBox* modelPicker() const { return m_model; }
    QLineEdit* environmentField() const { return m_environment; }
    QLineEdit* cronField() const { return m_cron; }
    QLabel* cronDescriptionLabel() const { return m_cronDescription; }
    QList<QPushButton*> presetButtons() const { return m_presets; }
    QPlainTextEdit* promptEditor() const { return m_prompt; }
    QCheckBox* enabledSwitch() const { return m_enabled; }
    QLabel* errorLabel() const { return m_error; }

signals:
    void canCreateChanged();
    void created();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void setCreating(bool creating);
    void setCloudError(const std::optional<QString>& error);

    CloudTriggerState& m_state;
    bool m_isCreating = false;
    bool m_couldCreate = false;
    std::optional<QString> m_cloudError;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLabel* m_modelLabel;
    WheelGuardedComboBox* m_model;
    QLabel* m_environmentLabel;
    QLineEdit* m_environment;
    QLabel* m_scheduleTitle;
    QLineEdit* m_cron;
    QLabel* m_cronDescription;
    QList<QPushButton*> m_presets;
    QLabel* m_cronHint;
    QLabel* m_promptTitle;
    QPlainTextEdit* m_prompt;
    QCheckBox* m_enabled;
    QLabel* m_error;
};
