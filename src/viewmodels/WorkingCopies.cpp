/*
 * Holds the agent and the skill being edited, apart from their saved forms, along with the agent
 * editor's text and its subject. Field setters go through changeAgent or changeSkill, which edit
 * the copy in place and then signal; the whole-value setters signal only on a difference. Nothing
 * here writes to disk. The editor's text is kept beside the working agent, not in it, so changing
 * one leaves the other alone.
 */
#include "WorkingCopies.h"

#include "AgentRelationService.h"
#include "MemoryInjectLimit.h"
#include "StoreField.h"

namespace {

// For optional skill fields edited as text: clearing the input unsets the field instead of storing
// an empty string.
std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

WorkingCopies::WorkingCopies(QObject* parent) : QObject(parent) {}

// Opens, swaps or, given nothing, closes the working agent. What counts as a change is decided by
// Agent's own equality.
void WorkingCopies::setEditingAgent(const std::optional<Agent>& value)
{
    StoreField::assignIfChanged(*this, m_editingAgent, value, &WorkingCopies::editingAgentChanged);
}

void WorkingCopies::setEditingSkill(const std::optional<Skill>& value)
{
    // Skills are equal by id: the same skill holding other content (reloaded from disk, reverted)
    // is a change the editors must show all the same.
    const bool differs = m_editingSkill.has_value() != value.has_value()
        || (value && (!(*m_editingSkill == *value) || !m_editingSkill->contentEquals(*value)));
    // Must follow the comparison above, which needs the old value. There the has_value() test
    // comes first, so the old skill is dereferenced only when both exist.
    m_editingSkill = value;
    if (differs)
        emit editingSkillChanged();
}

// The one way the agent's field setters reach the copy. Without a working agent `change` is not
// run and nothing is announced; otherwise the signal follows even when the value stayed the same,
// and only after the whole change is in place.
void WorkingCopies::changeAgent(const std::function<void(Agent&)>& change)
{
    if (!m_editingAgent)
        return;
    change(*m_editingAgent);
    emit editingAgentChanged();
}

// The skill's counterpart of changeAgent, with the same rules.
void WorkingCopies::changeSkill(const std::function<void(Skill&)>& change)
{
    if (!m_editingSkill)
        return;
    change(*m_editingSkill);
    emit editingSkillChanged();
}

void WorkingCopies::setAgentName(const QString& name)
{
    changeAgent([&name](Agent& copy) { copy.name = name; });
}

void WorkingCopies::setAgentDescription(const QString& description)
{
    changeAgent([&description](Agent& copy) { copy.description = description; });
}

void WorkingCopies::setAgentSystemPrompt(const QString& prompt)
{
    changeAgent([&prompt](Agent& copy) { copy.systemPrompt = prompt; });
}

void WorkingCopies::setAgentRawCommand(const std::optional<QString>& command)
{
    changeAgent([&command](Agent& copy) { copy.rawCommand = command; });
}

void WorkingCopies::setAgentProvider(CLIProviderType provider)
{
    changeAgent([provider](Agent& copy) {
        copy.defaultProvider = provider;
        // A model the new provider does not offer falls back to inherit. Doing it within the same
        // change means listeners get one signal and never see the new provider paired with the old
        // one's model.
        if (!AgentModel::allCases(provider).contains(copy.model))
            copy.model = AgentModel::inherit();
    });
}

void WorkingCopies::setAgentModel(const AgentModel& model)
{
    // Taken as given; only a change of provider checks the model against the provider's list.
    changeAgent([&model](Agent& copy) { copy.model = model; });
}

void WorkingCopies::setAgentColor(AgentColor color)
{
    changeAgent([color](Agent& copy) { copy.color = color; });
}

void WorkingCopies::setAgentPermissionMode(PermissionMode mode)
{
    changeAgent([mode](Agent& copy) { copy.permissionMode = mode; });
}

void WorkingCopies::setAgentMaxTurns(const std::optional<int>& limit)
{
    changeAgent([&limit](Agent& copy) { copy.maxTurns = limit; });
}

void WorkingCopies::setAgentCustomFlags(const QString& flags)
{
    changeAgent([&flags](Agent& copy) { copy.customFlags = flags; });
}

void WorkingCopies::setAgentLocalDirectory(const QString& folder)
{
    changeAgent([&folder](Agent& copy) { copy.localDirectory = folder; });
}

// Appends without looking for duplicates: adding the same tool twice gives two entries, which
// removeAgentTool takes out one at a time.
void WorkingCopies::addAgentTool(const QString& tool)
{
    changeAgent([&tool](Agent& copy) { copy.tools.append(tool); });
}

void WorkingCopies::removeAgentTool(int index)
{
    changeAgent([index](Agent& copy) {
        // With three tools, 0 to 2 remove one; -1 or 3 leave the list alone, though the change is
        // still announced.
        if (index >= 0 && index < copy.tools.size())
            copy.tools.removeAt(index);
    });
}

void WorkingCopies::setAgentTools(const QStringList& tools)
{
    changeAgent([&tools](Agent& copy) { copy.tools = tools; });
}

// Sub-agents are kept as entries of the tools list, so removing one means rewriting that list.
void WorkingCopies::removeSubAgent(const QString& name)
{
    // Needed besides the check in changeAgent, because the tools are read here before that is
    // called.
    if (!m_editingAgent)
        return;
    // No list back means there is nothing to rewrite, so no signal is sent.
    if (const std::optional<QStringList> tools = AgentRelationService::toolsRemovingRelation(m_editingAgent->tools, name))
        setAgentTools(*tools);
}

void WorkingCopies::setAgentMemoryEnabled(bool on)
{
    // Touches this switch alone: storage, ownership and the other memory settings keep their
    // values while memory is off.
    changeAgent([on](Agent& copy) { copy.memoryEnabled = on; });
}

void WorkingCopies::setAgentMemoryStorage(MemoryStorage storage)
{
    changeAgent([storage](Agent& copy) { copy.memoryStorage = storage; });
}

void WorkingCopies::setAgentMemoryOwnership(MemoryOwnership ownership)
{
    changeAgent([ownership](Agent& copy) { copy.memoryOwnership = ownership; });
}

void WorkingCopies::setAgentMemoryExtractionEnabled(bool on)
{
    changeAgent([on](Agent& copy) { copy.memoryExtractionEnabled = on; });
}

void WorkingCopies::setAgentMemoryDbSyncEnabled(bool on)
{
    changeAgent([on](Agent& copy) { copy.memoryDbSyncEnabled = on; });
}

void WorkingCopies::setAgentMemoryEmbeddingEnabled(bool on)
{
    changeAgent([on](Agent& copy) { copy.memoryEmbeddingEnabled = on; });
}

void WorkingCopies::setAgentMemoryLimit(int entered)
{
    // The entered number is not kept raw; MemoryInjectLimit decides the form that is stored.
    changeAgent([entered](Agent& copy) { copy.memoryLimit = MemoryInjectLimit::stored(entered); });
}

// Overwrites every field of an open copy and announces it even when equal. Unlike setEditingAgent,
// it does nothing when no agent is being edited.
void WorkingCopies::replaceEditingAgent(const Agent& agent)
{
    changeAgent([&agent](Agent& copy) { copy = agent; });
}

void WorkingCopies::setSkillName(const QString& name)
{
    changeSkill([&name](Skill& copy) { copy.name = name; });
}

void WorkingCopies::setSkillDescription(const QString& description)
{
    changeSkill([&description](Skill& copy) { copy.description = description; });
}

void WorkingCopies::setSkillContent(const QString& content)
{
    changeSkill([&content](Skill& copy) { copy.content = content; });
}

void WorkingCopies::setSkillModelInvocationDisabled(bool disabled)
{
    // True turns the feature off, the opposite sense of setSkillUserInvocable.
    changeSkill([disabled](Skill& copy) { copy.disableModelInvocation = disabled; });
}

void WorkingCopies::setSkillUserInvocable(bool invocable)
{
    changeSkill([invocable](Skill& copy) { copy.userInvocable = invocable; });
}

void WorkingCopies::setSkillContext(SkillContext context)
{
    changeSkill([context](Skill& copy) { copy.context = context; });
}

void WorkingCopies::setSkillAgentType(const QString& text)
{
    changeSkill([&text](Skill& copy) { copy.agentType = optionalText(text); });
}

// Passing nothing unsets the skill's own model; setSkillEffort works alike.
void WorkingCopies::setSkillModel(const std::optional<AgentModel>& model)
{
    changeSkill([&model](Skill& copy) { copy.model = model; });
}

void WorkingCopies::setSkillEffort(const std::optional<SkillEffort>& effort)
{
    changeSkill([&effort](Skill& copy) { copy.effort = effort; });
}

void WorkingCopies::setSkillArgumentHint(const QString& text)
{
    changeSkill([&text](Skill& copy) { copy.argumentHint = optionalText(text); });
}

void WorkingCopies::addSkillTool(const QString& tool)
{
    changeSkill([&tool](Skill& copy) { copy.allowedTools.append(tool); });
}

void WorkingCopies::removeSkillTool(int index)
{
    changeSkill([index](Skill& copy) {
        // As for agent tools, an index out of range removes nothing.
        if (index >= 0 && index < copy.allowedTools.size())
            copy.allowedTools.removeAt(index);
    });
}

void WorkingCopies::setEditingAgentContent(const std::optional<QString>& value)
{
    StoreField::assignIfChanged(*this, m_editingAgentContent, value, &WorkingCopies::editingAgentContentChanged);
}

void WorkingCopies::setAgentEditorHasChanges(bool value)
{
    StoreField::assignIfChanged(*this, m_agentEditorHasChanges, value, &WorkingCopies::agentEditorHasChangesChanged);
}

// For text typed by the user; setEditingAgentContent alone replaces the text without marking it
// changed.
void WorkingCopies::editAgentEditorText(const QString& text)
{
    // Text before flag, so that a listener to the flag's signal already finds the new text.
    // Further edits signal the text again, but not the flag, which is already true.
    setEditingAgentContent(text);
    setAgentEditorHasChanges(true);
}

// Records which agent the editor is on, by path, by id and as a full copy taken now; later edits
// to the working agent do not reach that copy. No signal is sent, and the editor's text and
// changed flag are left as they are.
void WorkingCopies::openAgentEditorOn(const Agent& agent)
{
    m_agentEditorSubjectPath = agent.filePath;
    m_agentEditorSubjectId = agent.id;
    m_agentEditorLastSubject = agent;
}

// Clears all three together, since they describe one subject; as on opening, the text and the flag
// are not touched.
void WorkingCopies::forgetAgentEditorSubject()
{
    m_agentEditorSubjectPath.clear();
    m_agentEditorSubjectId.reset();
    m_agentEditorLastSubject.reset();
}
