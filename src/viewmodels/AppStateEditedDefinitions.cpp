/*
 * Keeps the agent, skill and bundled-file editors in step with the files they show. The wanted
 * path of each editor is compared with the watched one, and the watcher is touched where they
 * differ. A change on disk comes back under the editor's watch id and leads to a reload or a
 * signal; the same ids mark conflicts in the file tabs, so that a requested reload finds its
 * editor again. Edited agent text is kept until such a reload is asked for.
 */
#include "AppState.h"
#include "PanesState.h"
#include "FileTabsState.h"

#include "AgentCatalog.h"
#include "OpenFileWatcherService.h"
#include "SkillCatalog.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"

#include <utility>

namespace {

// The editors' own watch ids beside the file tabs' ids in the open-file watcher.
const QUuid kAgentEditorWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("agentEditorFile"));
// A version 5 id is computed from a namespace and a name, so it is the same in each run, and the
// differing names keep the three ids apart.
const QUuid kSkillEditorWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("skillEditorFile"));
const QUuid kBundledFileWatch = QUuid::createUuidV5(QUuid(), QStringLiteral("bundledSkillFile"));

}  // namespace

// Empty while no agent text is open, which makes watchEditedDefinitions() end the watch.
QString AppState::agentEditorFilePath() const
{
    return m_copies->editingAgentContent() ? m_copies->agentEditorSubjectPath() : QString();
}

void AppState::deleteAgent(const Agent& agent)
{
    // The user was told the edits go with the agent: nothing may write its file back. Without them
    // the editor closes once its agent is gone (followAgentEditorSubject()).
    if (!agent.filePath.isEmpty() && agent.filePath == editing().agentEditorFilePath())
        m_copies->setAgentEditorHasChanges(false);
    m_agentCatalog->deleteAgent(agent);
}

void AppState::reportEditedSkillChangedOnDisk()
{
    m_fileTabs->setFileConflictFileId(kSkillEditorWatch);
}

void AppState::reportBundledSkillFileConflict()
{
    m_fileTabs->setFileConflictFileId(kBundledFileWatch);
}

void AppState::watchEditedDefinitions()
{
    const std::optional<QUrl> bundled = m_panes->viewingBundledFileURL();
    const QHash<QUuid, QString> wanted {
        {kAgentEditorWatch, editing().agentEditorFilePath()},
        {kSkillEditorWatch, m_copies->editingSkill() ? m_copies->editingSkill()->filePath : QString()},
        {kBundledFileWatch, bundled ? bundled->toLocalFile() : QString()},
    };
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // value() gives an empty string for an id without an entry, so an editor that was closed
        // and still is gets skipped here as well.
        if (m_editedDefinitionWatches.value(it.key()) == it.value())
            continue;
        // Moving from `a.md` to `b.md` ends the first watch and records the second. When the
        // editor has closed, the new path is empty and the work stops after the removal.
        m_openFileWatcher->unwatch(it.key());
        m_editedDefinitionWatches.remove(it.key());
        if (it.value().isEmpty())
            continue;
        m_openFileWatcher->watch(it.key(), it.value());
        m_editedDefinitionWatches.insert(it.key(), it.value());
    }
}

// The result tells whether the id was handled as an editor's. The bundled file's id gives false
// when no bundled file is being viewed.
bool AppState::followEditedDefinitionFile(const QUuid& watchId)
{
    // A reload moves each working copy onto what was read, or reports a conflict (see the catalogues
    // and followAgentEditorSubject()).
    if (watchId == kAgentEditorWatch)
        catalogues().reloadAgents();
    else if (watchId == kSkillEditorWatch)
        catalogues().reloadSkills();
    else if (watchId == kBundledFileWatch && m_panes->viewingBundledFileURL())
        emit bundledSkillFileChangedOnDisk(*m_panes->viewingBundledFileURL());
    else
        return false;
    return true;
}

bool AppState::reloadEditedDefinition(const QUuid& watchId)
{
    if (watchId == kAgentEditorWatch) {
        // The catalogue is reloaded first because revertAgentEditor() takes the prompt from the
        // agent listed there.
        catalogues().reloadAgents();
        editing().revertAgentEditor();
    } else if (watchId == kSkillEditorWatch) {
        catalogues().reloadSkills();
        if (m_copies->editingSkill()) {
            // The working copy is replaced by the entry with the same id. If the reload no longer
            // lists the skill, the copy stays as it is.
            for (const Skill& skill : catalogues().skills()) {
                if (skill.id == m_copies->editingSkill()->id) {
                    m_copies->setEditingSkill(skill);
                    break;
                }
            }
        }
    } else if (watchId == kBundledFileWatch) {
        if (const std::optional<QUrl> bundled = m_panes->viewingBundledFileURL())
            emit reloadBundledSkillFileRequested(*bundled);
    } else {
        return false;
    }
    return true;
}

void AppState::followAgentEditorSubject()
{
    if (editing().agentEditorFilePath().isEmpty())
        return;
    const std::optional<Agent> subject = editing().agentEditorSubject();
    // Without a subject the file is gone: an unedited editor closes, while edited text stays on
    // screen and the user is told.
    if (!subject) {
        if (!m_copies->agentEditorHasChanges()) {
            navigation().closeAgentEditor();
        } else if (const std::optional<Agent>& lastSubject = m_copies->agentEditorLastSubject()) {
            window().setErrorMessage(QStringLiteral("The file of \"%1\" no longer exists: %2. Save writes the text you edited to "
                                     "it again; closing the tab drops it.")
                          .arg(lastSubject->name, lastSubject->filePath));
        }
        return;
    }
    // Copied before the next line overwrites it, since the comparison needs the earlier prompt.
    const std::optional<Agent> before = m_copies->agentEditorLastSubject();
    m_copies->setAgentEditorLastSubject(subject);
    // Say the prompt was "A" and is now "B". An unedited editor takes over "B", edited text "A1"
    // raises a conflict, and an editor that already holds "B" needs nothing.
    if (!before || before->systemPrompt == subject->systemPrompt || subject->systemPrompt == m_copies->editingAgentContent())
        return;
    if (m_copies->agentEditorHasChanges())
        m_fileTabs->setFileConflictFileId(kAgentEditorWatch);
    else
        m_copies->setEditingAgentContent(subject->systemPrompt);
}
