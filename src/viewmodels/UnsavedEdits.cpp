/*
 * Lists and saves what the store still holds unwritten, in the order files, agent, skill. Both
 * operations use the same tests for what counts as unsaved, so a change to one must be made in the
 * other.
 */
#include "UnsavedEdits.h"

#include "AppState.h"
#include "FileTabsState.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"

#include <QFileInfo>

namespace {

// Also guards the dereferences in saveAgent and items: when true, both the working agent and the
// editor's text exist.
bool agentEditorHasText(const AppState& store)
{
    return store.copies().agentEditorHasChanges() && store.copies().editingAgent() && store.copies().editingAgentContent();
}

bool saveFiles(AppState& store)
{
    // Held as a list of its own, so the loop does not depend on what saveFile does to the store's
    // tabs.
    const QList<OpenFile> files = store.fileTabs().openFiles();
    for (const OpenFile& file : files) {
        if (file.hasChanges && file.kind == FileKind::Text && !store.files().saveFile(file.id))
            return false;
    }
    return true;
}

bool saveAgent(AppState& store)
{
    if (agentEditorHasText(store)) {
        // The editor's text is put into the working copy before saving, so that the copy and the
        // saved agent hold the same prompt.
        Agent agent = *store.copies().editingAgent();
        agent.systemPrompt = *store.copies().editingAgentContent();
        store.copies().setEditingAgent(agent);
        if (!store.catalogues().saveAgent(agent).ok() || store.editing().agentHasChanges())
            return false;
        // Lowered only after a successful save; after a failed one the text still counts as
        // unsaved.
        store.copies().setAgentEditorHasChanges(false);
        return true;
    }
    if (!store.editing().agentHasChanges())
        return true;
    // Relies on agentHasChanges() being true only while there is a working agent; saveSkill relies
    // on the same for skills.
    const Agent agent = *store.copies().editingAgent();
    return store.catalogues().saveAgent(agent).ok() && !store.editing().agentHasChanges();
}

bool saveSkill(AppState& store)
{
    if (!store.editing().skillHasChanges())
        return true;
    const Skill skill = *store.copies().editingSkill();
    return store.catalogues().saveSkill(skill).ok() && !store.editing().skillHasChanges();
}

}  // namespace

QList<UnsavedEdits::Item> UnsavedEdits::items(const AppState& store)
{
    QList<Item> result;
    for (const OpenFile& file : store.fileTabs().openFiles()) {
        if (file.hasChanges && file.kind == FileKind::Text)
            result.append({Item::Kind::File, QFileInfo(file.url.toLocalFile()).fileName()});
    }
    // Editor text and working copy belong to one agent, so changes in both give a single item.
    if (agentEditorHasText(store) || store.editing().agentHasChanges())
        result.append({Item::Kind::Agent, store.copies().editingAgent()->name});
    if (store.editing().skillHasChanges())
        result.append({Item::Kind::Skill, store.copies().editingSkill()->name});
    return result;
}

bool UnsavedEdits::saveAll(AppState& store)
{
    return saveFiles(store) && saveAgent(store) && saveSkill(store);
}
