#pragma once

#include "SettingsSection.h"

#include "Settings.h"

#include <QUrl>

#include <functional>

class CodexSkillSync;
class MemoryState;
class SkillUsageState;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The Agents tab: the default model, the session limit, the two hooks of the agent tool's settings
// file (skill usage, skill sync for the Codex tool), which tool and model run memory extraction and
// commit messages, and the memory-extraction log. The hook switches show what the settings file holds
// each time the tab is shown, once it has been read off the GUI thread; a change that could not be made
// is told under its switch, which then shows what the file holds again.
class AgentSettingsSection : public SettingsSection {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl& url)>;

    AgentSettingsSection(SkillUsageState& skillUsage, const CodexSkillSync& codexSync, const MemoryState& memory,
                         const L10n& l10n, QWidget* parent = nullptr);

    // Opens the log in the application the desktop assigns to it; replaced by tests.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    QComboBox* defaultModelPicker() const { return m_defaultModel; }
    QComboBox* maxSessionsPicker() const { return m_maxSessions; }
    QCheckBox* skillTrackingSwitch() const { return m_skillTracking; }
    QCheckBox* codexSyncSwitch() const { return m_codexSync; }
    // Why a switch could not be changed; hidden when all is well.
    QLabel* skillTrackingProblem() const { return m_trackingProblem; }
    QLabel* codexSyncProblem() const { return m_syncProblem; }
    QComboBox* memoryProviderPicker() const { return m_memoryProvider; }
    QComboBox* memoryModelPicker() const { return m_memoryModel; }
    QComboBox* commitProviderPicker() const { return m_commitProvider; }
    QComboBox* commitModelPicker() const { return m_commitModel; }
    QPushButton* extractionLogButton() const { return m_openLog; }

    // Creates the extraction log when there is none yet, then opens it.
    void openExtractionLog();

protected:
    void changeEvent(QEvent* event) override;

private:
    // One background task's provider picker and the model picker that goes with the stored provider.
    struct TaskPickers {
        QComboBox* provider;
        QComboBox* model;
        const SettingKey<QString>* providerKey;
        const SettingKey<QString>* claudeModelKey;
        const SettingKey<QString>* codexModelKey;
    };

    QWidget* taskPickers(TaskPickers& task);
    void showTask(const TaskPickers& task);
    void showLinkColour();
    void showDefaultModel();
    void showMaxSessions();
    void loadHookSwitches();
    void readSkillTracking();
    void readCodexSync();
    void skillTrackingToggled(bool on);
    void codexSyncToggled(bool on);

    SkillUsageState& m_skillUsage;
    const CodexSkillSync& m_codexSkillSync;
    const MemoryState& m_memory;
    UrlOpener m_openUrl;
    QComboBox* m_defaultModel;
    QComboBox* m_maxSessions;
    QCheckBox* m_skillTracking;
    QCheckBox* m_codexSync;
    QLabel* m_trackingProblem;
    QLabel* m_syncProblem;
    QComboBox* m_memoryProvider;
    QComboBox* m_memoryModel;
    QComboBox* m_commitProvider;
    QComboBox* m_commitModel;
    QPushButton* m_openLog;
    TaskPickers m_memoryTask;
    TaskPickers m_commitTask;
};
