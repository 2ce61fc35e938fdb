#pragma once

#include "Agent.h"
#include "BackgroundWorker.h"

#include <QHash>
#include <QObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

class AppState;

// Saving, reverting and deleting the agent and skill definitions being edited, the agent editor's
// text, and the Save command.
class DefinitionEditing : public QObject {
    Q_OBJECT

public:
    explicit DefinitionEditing(AppState& store, QObject* parent = nullptr);

    // The agent copy (skill copy) holds edits that its agent (skill) in the catalogue does not have.
    bool agentHasChanges() const;
    bool skillHasChanges() const;

    // The agent inspector's edits of the editing copy that reach past it (copies() has the rest);
    // nothing when there is no copy.
    // Adds the agent of that name as a sub-agent of the copy. A sub-agent that would close a cycle is
    // refused with an error message. False when the copy did not change.
    bool addSubAgent(const QString& name);
    // The agents the copy can still take as sub-agents: other names than its own, not named yet.
    QList<Agent> subAgentCandidates() const;
    // The copy becomes the selected agent as stored again.
    void revertEditingAgent();
    // Writes the copy; false when there is none or the write failed (the error message says why).
    bool saveEditingAgent();

    // The agent editor. Its text belongs to the agent it was opened on (followed by file path across
    // reloads), even after the selection has moved on.
    // The agent whose prompt the agent editor holds: the one it was opened on, else the selected one.
    std::optional<Agent> agentEditorSubject() const;
    // The definition file the open agent editor edits; empty while it is closed.
    QString agentEditorFilePath() const;
    // Deletes the agent the user chose to delete; an agent editor open on it closes, its unsaved text
    // dropped with it.
    void deleteAgent(const Agent& agent);
    // The skill's file changed on disk under unsaved edits of its working copy: the conflict prompt.
    void reportEditedSkillChangedOnDisk();
    // The bundled file shown changed on disk under unsaved edits of its editor: the conflict prompt.
    void reportBundledSkillFileConflict();
    // A file of a skill's folder, for the editor that shows it in place of the SKILL.md. Reads and
    // writes run on a worker, one after the other in the order asked, so that a read asked for after a
    // write finds what was written; each result comes back later on the GUI thread to `done`, and is
    // dropped when `receiver` is gone by then.
    // The file's whole text (strict UTF-8, whatever its size); none when it is not UTF-8 text or cannot
    // be read.
    void readBundledSkillFile(const QUrl& fileUrl, QObject* receiver,
                              std::function<void(const std::optional<QString>& text)> done);
    // Writes `text` over the file, whose folder must exist; `done` hears whether it was written. A
    // failed write raises the error alert ("Failed to save file: ...").
    void writeBundledSkillFile(const QUrl& fileUrl, const QString& text, QObject* receiver,
                               std::function<void(bool written)> done);
    // Waits until the reads and writes asked for so far have run; their results are then queued on the
    // event loop.
    void waitForBundledSkillFiles();
    // Puts that agent's prompt back into the editor.
    void revertAgentEditor();
    // Writes the editor's text as that agent's prompt. Unsaved inspector edits of the agent stay in the
    // editing copy, still unsaved.
    void saveAgentEditor();
    // The file of a skill's folder that the active pane's skill editor shows in place of its SKILL.md;
    // none while that pane's centre is something else.
    std::optional<QUrl> activeBundledFileURL() const;
    // The Save command. It can act while there are agent or skill edits, the agent editor's text is
    // unsaved, or a file tab or a skill's other file is in front, changed or not.
    bool canSaveFromMenu() const;
    // Saves what the active pane shows: the file tab in front when it has changes (a clean one takes
    // the command and writes nothing); a skill's other file in front is asked to save itself through
    // saveBundledSkillFileRequested(), as only its editor holds its text; otherwise the working copy the inspector shows, then the agent
    // editor's text when it is in front, or the skill copy when the skill editor is in front and the
    // inspector shows no skill.
    void saveFromMenu();

    // Writes the agent editor's text when it holds unsaved edits and its agent is still listed.
    // Selecting elsewhere, closing the editor and the panes' selection hook save through it.
    void saveAgentEditorIfChanged();
    // The definition files open in the agent, skill and bundled-file editors, watched like file tabs;
    // the selection and the editors call it as they open and close.
    void watchEditedDefinitions();
    // A change reported for one of the watches above; false for any other id. The open-file watcher's
    // handler asks here first.
    bool followEditedDefinitionFile(const QUuid& watchId);
    // The conflict prompt's Reload for one of the watches above; false for any other id. The file tabs'
    // reload asks here first.
    bool reloadEditedDefinition(const QUuid& watchId);

signals:
    // The editor showing this file of a skill's folder should write it when it has changes.
    void saveBundledSkillFileRequested(const QUrl& fileUrl);
    // The skill file the active pane shows in the bundled-file editor changed on disk.
    void bundledSkillFileChangedOnDisk(const QUrl& fileUrl);
    // The editor showing this file should take its text from disk, dropping unsaved edits.
    void reloadBundledSkillFileRequested(const QUrl& fileUrl);

private:
    // After a reload: the agent editor takes a prompt changed on disk, or asks when it holds edits,
    // and follows its agent's file being deleted.
    void followAgentEditorSubject();

    AppState& m_store;
    // The watched file of each editor's watch id.
    QHash<QUuid, QString> m_editedDefinitionWatches;
    // Last, so that it goes first: a result still on its way is dropped before the rest goes.
    BackgroundWorker m_bundledFiles {1};
};
