#pragma once

#include "Agent.h"
#include "CLIProviderType.h"
#include "Skill.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The copies of the selected agent and skill that the inspectors and editors change before they are
// saved, and the agent editor's text with the agent it was opened on.
//
// A whole copy assigned through setEditingAgent() is announced only when it is another agent (agents
// compare by id); a skill copy also when it holds another definition. The named edits below change the
// copy in place and are always announced; each does nothing when there is no copy.
class WorkingCopies : public QObject {
    Q_OBJECT

public:
    explicit WorkingCopies(QObject* parent = nullptr);

    const std::optional<Agent>& editingAgent() const { return m_editingAgent; }
    void setEditingAgent(const std::optional<Agent>& value);
    const std::optional<Skill>& editingSkill() const { return m_editingSkill; }
    void setEditingSkill(const std::optional<Skill>& value);

    // The agent copy's fields.
    void setAgentName(const QString& name);
    void setAgentDescription(const QString& description);
    void setAgentSystemPrompt(const QString& prompt);
    // A command line of its own replaces every tool setting; none runs the agent tool.
    void setAgentRawCommand(const std::optional<QString>& command);
    // Switches the copy's tool, and resets a model that tool does not offer to inherit.
    void setAgentProvider(CLIProviderType provider);
    void setAgentModel(const AgentModel& model);
    void setAgentColor(AgentColor color);
    void setAgentPermissionMode(PermissionMode mode);
    void setAgentMaxTurns(const std::optional<int>& limit);
    void setAgentCustomFlags(const QString& flags);
    // An empty folder clears it.
    void setAgentLocalDirectory(const QString& folder);
    void addAgentTool(const QString& tool);
    // Nothing for an index out of range.
    void removeAgentTool(int index);
    void setAgentTools(const QStringList& tools);
    // Takes the agent of that name out of the copy's sub-agents.
    void removeSubAgent(const QString& name);
    void setAgentMemoryEnabled(bool on);
    void setAgentMemoryStorage(MemoryStorage storage);
    void setAgentMemoryOwnership(MemoryOwnership ownership);
    void setAgentMemoryExtractionEnabled(bool on);
    void setAgentMemoryDbSyncEnabled(bool on);
    void setAgentMemoryEmbeddingEnabled(bool on);
    // The inject limit entered in the memory card: the default stores no limit, other numbers are clamped.
    void setAgentMemoryLimit(int entered);
    // Puts the whole agent into the copy, announced even when it is the same agent.
    void replaceEditingAgent(const Agent& agent);

    // The skill copy's fields.
    void setSkillName(const QString& name);
    void setSkillDescription(const QString& description);
    // The body of its SKILL.md.
    void setSkillContent(const QString& content);
    void setSkillModelInvocationDisabled(bool disabled);
    void setSkillUserInvocable(bool invocable);
    void setSkillContext(SkillContext context);
    // Empty text is none.
    void setSkillAgentType(const QString& text);
    void setSkillModel(const std::optional<AgentModel>& model);
    void setSkillEffort(const std::optional<SkillEffort>& effort);
    // Empty text is none.
    void setSkillArgumentHint(const QString& text);
    void addSkillTool(const QString& tool);
    // Nothing for an index out of range.
    void removeSkillTool(int index);

    // The agent editor's text; none while the editor is closed.
    const std::optional<QString>& editingAgentContent() const { return m_editingAgentContent; }
    void setEditingAgentContent(const std::optional<QString>& value);
    bool agentEditorHasChanges() const { return m_agentEditorHasChanges; }
    void setAgentEditorHasChanges(bool value);
    // A keystroke or drop in the agent editor: the text becomes unsaved.
    void editAgentEditorText(const QString& text);

    // The agent the editor's text was opened on: its definition file (empty for an agent without one,
    // or while the editor is closed), its id, and the agent as last read, to tell a change on disk
    // from the editor's own save.
    const QString& agentEditorSubjectPath() const { return m_agentEditorSubjectPath; }
    const std::optional<QUuid>& agentEditorSubjectId() const { return m_agentEditorSubjectId; }
    const std::optional<Agent>& agentEditorLastSubject() const { return m_agentEditorLastSubject; }
    void setAgentEditorLastSubject(const std::optional<Agent>& agent) { m_agentEditorLastSubject = agent; }
    void openAgentEditorOn(const Agent& agent);
    void forgetAgentEditorSubject();

signals:
    void editingAgentChanged();
    void editingSkillChanged();
    void editingAgentContentChanged();
    void agentEditorHasChangesChanged();

private:
    void changeAgent(const std::function<void(Agent&)>& change);
    void changeSkill(const std::function<void(Skill&)>& change);

    std::optional<Agent> m_editingAgent;
    std::optional<Skill> m_editingSkill;
    std::optional<QString> m_editingAgentContent;
    bool m_agentEditorHasChanges {false};
    QString m_agentEditorSubjectPath;
    std::optional<QUuid> m_agentEditorSubjectId;
    std::optional<Agent> m_agentEditorLastSubject;
};
