#pragma once

#include "CloudTrigger.h"
#include "CloudTriggerEdit.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>

class BusyIndicator;
class CloudTriggerState;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WheelGuardedComboBox;

// The centre-pane editor of the cloud trigger the active pane holds: a header with Run Now and
// Enable/Disable, a details card (name, cron expression with presets, model, environment, next run,
// creation time, creator), the prompt, and a bottom bar with Revert and Save. The header, the read-only
// rows and the bar's name show the stored trigger; the edit fields hold the user's values, copied from
// the stored trigger when the editor first shows it, when the pane turns to another trigger, and on
// Revert. A save or a switch that ends after the pane turned to another trigger leaves that pane alone.
// Failures show as one red line in the bottom bar. Shows nothing while the pane holds no trigger.
class CloudTriggerEditorView : public QWidget {
    Q_OBJECT
public:
    explicit CloudTriggerEditorView(CloudTriggerState& state, QWidget* parent = nullptr);

    // The values in the edit fields.
    CloudTriggerEdit edit() const;
    bool isSaving() const { return m_isSaving; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    QLabel* titleLabel() const { return m_title; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* scheduleLabel() const { return m_schedule; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* cronField() const { return m_cron; }
    QLabel* cronDescriptionLabel() const { return m_cronDescription; }
    QList<QPushButton*> presetButtons() const { return m_presets; }
    WheelGuardedComboBox* modelPicker() const { return m_model; }
    QLineEdit* environmentField() const { return m_environment; }
    QPlainTextEdit* promptEditor() const { return m_prompt; }
    // The read-only rows' values; none while the row is left out.
    std::optional<QString> nextRunText() const;
    std::optional<QString> createdText() const;
    std::optional<QString> creatorText() const;
    QPushButton* runButton() const { return m_run; }
    QPushButton* toggleButton() const { return m_toggle; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* errorLabel() const { return m_error; }

    // A time as the editor writes it: "yyyy-MM-dd HH:mm:ss" in the local time zone.
    static QString formatDate(const QDateTime& date);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildDetails();
    QWidget* buildPrompt();
    QWidget* buildBottomBar();
    // A details row: the label in its 140-wide column, then `content`.
    QWidget* detailRow(const QString& english, const QString& japanese, QWidget* content);
    void applyTexts();
    void applyColours();
    // Shows the stored trigger, copying its values into the fields when it is another one.
    void showStoredTrigger();
    void syncEditingState(const CloudTrigger& trigger);
    void setEditFields(const CloudTriggerEdit& edit);
    void setErrorMessage(const std::optional<QString>& message);
    void showBusyStates();

    void saveChanges();
    void runNow();
    void toggleEnabled();

    CloudTriggerState& m_state;
    std::optional<CloudTrigger> m_shown;
    bool m_hasShown = false;
    std::optional<QString> m_lastSyncedTriggerId;
    // The model as edited; may be a text that is none of the picker's entries.
    QString m_editingModel = QStringLiteral("sonnet");
    bool m_isSaving = false;
    bool m_isRunning = false;
    std::optional<QString> m_errorMessage;

    QWidget* m_scroll;
    QWidget* m_content;
    QWidget* m_bar;
    QLabel* m_title;
    QLabel* m_statusIcon;
    QLabel* m_status;
    QLabel* m_schedule;
    QPushButton* m_run;
    BusyIndicator* m_runBusy;
    QPushButton* m_toggle;
    QLabel* m_detailsTitle;
    // The label of each details row with its English and Japanese text.
    QList<std::tuple<QLabel*, QString, QString>> m_rowLabels;
    QWidget* m_nextRunRow;
    QWidget* m_createdRow;
    QWidget* m_creatorRow;
    QLineEdit* m_name;
    QLineEdit* m_cron;
    QLabel* m_cronDescription;
    QList<QPushButton*> m_presets;
    QLabel* m_cronHint;
    WheelGuardedComboBox* m_model;
    QLineEdit* m_environment;
    QLabel* m_nextRun;
    QLabel* m_created;
    QLabel* m_creator;
    QLabel* m_promptTitle;
    QPlainTextEdit* m_prompt;
    QLabel* m_barName;
    QLabel* m_error;
    QPushButton* m_revert;
    QPushButton* m_save;
};
