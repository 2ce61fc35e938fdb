#pragma once

#include <QWidget>

#include <functional>

class Catalogues;
class DefinitionEditing;
class EditorPreferences;
class PanesState;
class SkillUsageState;
class WorkingCopies;
class ElidedLabel;
class InspectorCard;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class SkillFilesSection;
class SkillToolsSection;

// The right-hand inspector while it shows a skill: every control reads and writes the store's working
// copy of the selected skill at once; only Save writes its SKILL.md, and Revert takes the saved skill
// back.
class SkillInspectorView : public QWidget {
    Q_OBJECT
public:
    // Whether the skill-usage hook is registered; the usage card is shown only then.
    using UsageTracked = std::function<bool()>;

    // What the inspector shows and what its controls call.
    struct Store {
        WorkingCopies& copies;
        Catalogues& catalogues;
        PanesState& panes;
        SkillUsageState& skillUsage;
        EditorPreferences& preferences;
        DefinitionEditing& editing;
    };

    explicit SkillInspectorView(const Store& store, QWidget* parent = nullptr);

    // The usage card shows the store's count of uses of the skill, read again each time the content
    // comes on screen.
    void setUsageTracked(UsageTracked tracked);

    bool showsEmptyState() const;
    QLabel* headerName() const { return m_headerName; }
    ElidedLabel* headerDescription() const { return m_headerDescription; }
    InspectorCard* usageCard() const { return m_usageCard; }
    QLabel* usageCount() const { return m_usageCount; }
    QCheckBox* manualOnlySwitch() const { return m_manualOnly; }
    QCheckBox* userInvocableSwitch() const { return m_userInvocable; }
    QComboBox* contextPicker() const { return m_context; }
    QWidget* agentTypeField() const { return m_agentTypeField; }
    QLineEdit* agentTypeEdit() const { return m_agentType; }
    QLineEdit* nameEdit() const { return m_name; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    QComboBox* modelPicker() const { return m_model; }
    QComboBox* effortPicker() const { return m_effort; }
    QLineEdit* argumentHintEdit() const { return m_argumentHint; }
    SkillToolsSection* toolsSection() const { return m_tools; }
    SkillFilesSection* filesSection() const { return m_files; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildEmptyState();
    QWidget* buildContent();
    QWidget* buildHeader();
    void buildBehaviorCard(InspectorCard* card);
    void buildConfigurationCard(InspectorCard* card);
    QWidget* buildBottomBar();
    void connectControls();
    // Shows the working copy; controls already showing a value keep it (and their caret).
    void refresh();
    void refreshUsage();

    Store m_state;
    UsageTracked m_usageTracked;
    bool m_contentOnScreen = false;
    QStackedLayout* m_pages;
    QWidget* m_emptyPage;
    QWidget* m_contentPage;
    QLabel* m_headerName;
    ElidedLabel* m_headerDescription;
    InspectorCard* m_usageCard;
    QLabel* m_usageCount;
    QCheckBox* m_manualOnly;
    QCheckBox* m_userInvocable;
    QComboBox* m_context;
    QWidget* m_agentTypeField;
    QLineEdit* m_agentType;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QComboBox* m_model;
    QComboBox* m_effort;
    QLineEdit* m_argumentHint;
    SkillToolsSection* m_tools;
    SkillFilesSection* m_files;
    QPushButton* m_revert;
    QPushButton* m_save;
};
