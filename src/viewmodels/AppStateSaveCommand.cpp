/*
 * Sends the menu's save command to what is in front: a file tab first, then a bundled skill file,
 * and otherwise the inspected agent or skill followed by the center editor.
 */
#include "AppState.h"
#include "PanesState.h"

#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"

std::optional<QUrl> AppState::activeBundledFileURL() const
{
    const PaneState active = m_panes->activePane();
    return active.centerPane == CenterPane::SkillEditor ? active.viewingBundledFileURL : std::nullopt;
}

bool AppState::canSaveFromMenu() const
{
    // Holds for unsaved edits, but also for a clean file tab or a bundled file in front, as
    // saveFromMenu accepts those too.
    return editing().agentHasChanges() || editing().skillHasChanges() || m_copies->agentEditorHasChanges() || files().activeEditorFile().has_value()
        || editing().activeBundledFileURL().has_value();
}

void AppState::saveFromMenu()
{
    // A file tab in front takes the command, also when it is clean and nothing is written.
    if (const std::optional<OpenFile> file = files().activeEditorFile()) {
        if (file->hasChanges)
            files().saveFile(file->id);
        return;
    }
    if (const std::optional<QUrl> bundledFile = editing().activeBundledFileURL()) {
        emit saveBundledSkillFileRequested(*bundledFile);
        return;
    }
    const SidePanelTarget inspected = m_panes->inspectorTarget();
    // Copies: a save replaces the catalogue and may replace the working copies.
    if (inspected == SidePanelTarget::Agent && m_copies->editingAgent())
        catalogues().saveAgent(Agent(*m_copies->editingAgent()));
    else if (inspected == SidePanelTarget::Skill && m_copies->editingSkill())
        catalogues().saveSkill(Skill(*m_copies->editingSkill()));

    switch (m_panes->centerPane()) {
    case CenterPane::AgentEditor:
        // Runs in addition to the save of an inspected agent above, as the editor's text is saved
        // separately.
        editing().saveAgentEditor();
        break;
    case CenterPane::SkillEditor:
        // Skipped when a skill is inspected, because the step above has already saved it and it
        // would be written twice.
        if (inspected != SidePanelTarget::Skill && m_copies->editingSkill())
            catalogues().saveSkill(Skill(*m_copies->editingSkill()));
        break;
    // Listed one by one without a default, so a compiler can warn when a new CenterPane value is
    // not handled.
    case CenterPane::Terminal:
    case CenterPane::OrgChart:
    case CenterPane::ScheduleEditor:
    case CenterPane::FileEditor:
    case CenterPane::Settings:
        break;
    }
}
