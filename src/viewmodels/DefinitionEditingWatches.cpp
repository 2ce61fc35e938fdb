/*
 * Keeps the agent, skill and bundled-file editors in step with their files on disk.
 * watchEditedDefinitions() registers up to one watch per editor under a fixed id, and a reported
 * change comes back with that id to followEditedDefinitionFile(), which reloads a catalogue or
 * signals the bundled-file editor. Where unsaved edits stand in the way, the same id is set as the
 * file tabs' conflict id, and the prompt's Reload hands it to reloadEditedDefinition().
 */
#include "DefinitionEditing.h"

#include "AppState.h"
#include "Catalogues.h"
#include "FileTabsState.h"
#include "Navigation.h"
#include "OpenFileWatcherService.h"
#include "PanesState.h"
#include "StoreServices.h"
#include "WindowState.h"
#include "WorkingCopies.h"

namespace {

// The editors' own watch ids beside the file tabs' ids in the open-file watcher.
const QUuid kAgentEditorWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("agentEditorFile"));
const QUuid kSkillEditorWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("skillEditorFile"));
const QUuid kBundledFileWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("bundledSkillFile"));

}  // namespace

QString DefinitionEditing::agentEditorFilePath() const
{
    // The path is given only while editor content is set, so an empty path can stand for a closed
    // editor.
    return m_store.copies().editingAgentContent() ? m_store.copies().agentEditorSubjectPath() : QString();
}

void DefinitionEditing::deleteAgent(const Agent& agent)
{
    // The user was told the edits go with the agent: nothing may write its file back. Without them
    // the editor closes once its agent is gone (followAgentEditorSubject()).
    if (!agent.filePath.isEmpty() && agent.filePath == agentEditorFilePath())
        m_store.copies().setAgentEditorHasChanges(false);
    m_store.catalogues().deleteAgent(agent);
}

void DefinitionEditing::reportEditedSkillChangedOnDisk()
{
    m_store.fileTabs().setFileConflictFileId(kSkillEditorWatch);
}

void DefinitionEditing::reportBundledSkillFileConflict()
{
    m_store.fileTabs().setFileConflictFileId(kBundledFileWatch);
}

void DefinitionEditing::watchEditedDefinitions()
{
    const std::optional<QUrl> bundled = m_store.panes().viewingBundledFileURL();
    const QHash<QUuid, QString> wanted {
        {kAgentEditorWatch, agentEditorFilePath()},
        {kSkillEditorWatch, m_store.copies().editingSkill() ? m_store.copies().editingSkill()->filePath : QString()},
        {kBundledFileWatch, bundled ? bundled->toLocalFile() : QString()},
    };
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // A missing entry reads as an empty string, so a closed editor without a watch is skipped
        // as unchanged.
        if (m_editedDefinitionWatches.value(it.key()) == it.value())
            continue;
        // An editor keeps its id when it moves to another file, so the old watch ends before the
        // new one starts.
        m_store.services().openFileWatcher().unwatch(it.key());
        m_editedDefinitionWatches.remove(it.key());
        if (it.value().isEmpty())
            continue;
        m_store.services().openFileWatcher().watch(it.key(), it.value());
        m_editedDefinitionWatches.insert(it.key(), it.value());
    }
}

// For the bundled watch id with no bundled file in view the answer is false, as for an unknown id.
bool DefinitionEditing::followEditedDefinitionFile(const QUuid& watchId)
{
    // A reload moves each working copy onto what was read, or reports a conflict (see the catalogues
    // and followAgentEditorSubject()).
    if (watchId == kAgentEditorWatch)
        m_store.catalogues().reloadAgents();
    else if (watchId == kSkillEditorWatch)
        m_store.catalogues().reloadSkills();
    else if (watchId == kBundledFileWatch && m_store.panes().viewingBundledFileURL())
        emit bundledSkillFileChangedOnDisk(*m_store.panes().viewingBundledFileURL());
    else
        return false;
    return true;
}

bool DefinitionEditing::reloadEditedDefinition(const QUuid& watchId)
{
    if (watchId == kAgentEditorWatch) {
        // The reload comes first, so that the revert takes the prompt just read from disk.
        m_store.catalogues().reloadAgents();
        revertAgentEditor();
    } else if (watchId == kSkillEditorWatch) {
        m_store.catalogues().reloadSkills();
        if (m_store.copies().editingSkill()) {
            // Matched by id; when the reloaded list lacks the skill, this loop leaves the editing
            // copy alone.
            for (const Skill& skill : m_store.catalogues().skills()) {
                if (skill.id == m_store.copies().editingSkill()->id) {
                    m_store.copies().setEditingSkill(skill);
                    break;
                }
            }
        }
    } else if (watchId == kBundledFileWatch) {
        // With no bundled file in view nothing is signalled, yet the answer is still true: the id
        // belongs to an editor, not to a file tab.
        if (const std::optional<QUrl> bundled = m_store.panes().viewingBundledFileURL())
            emit reloadBundledSkillFileRequested(*bundled);
    } else {
        return false;
    }
    return true;
}

void DefinitionEditing::followAgentEditorSubject()
{
    if (agentEditorFilePath().isEmpty())
        return;
    const std::optional<Agent> subject = agentEditorSubject();
    if (!subject) {
        // A clean editor closes with its agent, while unsaved text keeps it open and the message
        // names the last known file.
        if (!m_store.copies().agentEditorHasChanges()) {
            m_store.navigation().closeAgentEditor();
        } else if (const std::optional<Agent>& lastSubject = m_store.copies().agentEditorLastSubject()) {
            m_store.window().setErrorMessage(QStringLiteral("The file of \"%1\" no longer exists: %2. Save writes the text you edited to "
                                     "it again; closing the tab drops it.")
                          .arg(lastSubject->name, lastSubject->filePath));
        }
        return;
    }
    // Copied before it is replaced, to compare the old prompt with the new. The replacement
    // happens whatever follows, so the next reload does not ask about the same change again.
    const std::optional<Agent> before = m_store.copies().agentEditorLastSubject();
    m_store.copies().setAgentEditorLastSubject(subject);
    // With "A" as the last prompt and "B" typed in the editor, "C" on disk raises the conflict,
    // while "B" on disk returns here because the editor already holds it.
    if (!before || before->systemPrompt == subject->systemPrompt || subject->systemPrompt == m_store.copies().editingAgentContent())
        return;
    if (m_store.copies().agentEditorHasChanges())
        m_store.fileTabs().setFileConflictFileId(kAgentEditorWatch);
    else
        m_store.copies().setEditingAgentContent(subject->systemPrompt);
}
