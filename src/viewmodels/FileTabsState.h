#pragma once

#include "OpenFile.h"
#include "PaneID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The open file tabs of both panes, in the store's order (each tab carries the id of its pane), with
// their texts and marks, the tab whose file changed on disk under unsaved edits (the conflict
// prompt's), the tab whose file was deleted under unsaved edits, and the save waiting for the user's
// word because the tab's path now leads elsewhere. Each field announces a change only.
class FileTabsState : public QObject {
    Q_OBJECT

public:
    // A save held back: the tab's path no longer leads to the file it opened but to `target`.
    struct SaveRedirect {
        QUuid fileId;
        QString target;
        bool operator==(const SaveRedirect& other) const { return fileId == other.fileId && target == other.target; }
        bool operator!=(const SaveRedirect& other) const { return !(*this == other); }
    };

    explicit FileTabsState(QObject* parent = nullptr);

    // The tabs, each with its newest text: what an editor holds for a tab (see followEditorText()) is
    // taken into it first.
    const QList<OpenFile>& openFiles() const;
    void setOpenFiles(const QList<OpenFile>& value);
    std::optional<QUuid> fileConflictFileId() const { return m_fileConflictFileId; }
    void setFileConflictFileId(const std::optional<QUuid>& value);
    std::optional<QUuid> deletedFileId() const { return m_deletedFileId; }
    void setDeletedFileId(const std::optional<QUuid>& value);
    const std::optional<SaveRedirect>& saveRedirect() const { return m_saveRedirect; }
    void setSaveRedirect(const std::optional<SaveRedirect>& value);

    // The first tab with that id.
    std::optional<OpenFile> openFile(const QUuid& fileId) const;
    // The pane of the first tab with that id; none when there is no such tab.
    std::optional<PaneID> paneOwningFile(const QUuid& fileId) const;
    // Changes the tab with that id in place (always announced); nothing for an unknown id.
    void updateFile(const QUuid& fileId, const std::function<void(OpenFile&)>& mutate);
    // Stores edited text in the tab and marks it changed (also for text equal to the old). Nothing for an
    // unknown id.
    void updateFileContent(const QUuid& fileId, const QString& content);
    // An editor showing the tab now holds newer text than the tab: the tab is marked changed at once
    // (announced only when it was clean), and `currentText` gives its text when the tabs are next read,
    // so that a keystroke copies nothing. Until then the editor is the text's only holder: it hands
    // its text over with releaseEditor() before it goes or shows another text. A later text stored
    // in the tab replaces the editor's. Nothing for an unknown id.
    void followEditorText(const QUuid& fileId, QObject* editor, std::function<QString()> currentText);
    // Takes the texts `editor` holds into their tabs and stops following it.
    void releaseEditor(QObject* editor);
    // Switches a Markdown or HTML tab between its source and its preview; nothing for other tabs.
    void toggleFileViewMode(const QUuid& fileId);
    // The reorder a drag makes as it enters another file tab: the dragged tab takes the target's place
    // in the list and the target shifts one place towards the dragged tab's old place. Either id
    // unknown changes and announces nothing.
    void reorderFileTabs(const QUuid& draggedId, const QUuid& targetId);

signals:
    void openFilesChanged();
    void fileConflictFileIdChanged();
    void deletedFileIdChanged();
    void saveRedirectChanged();

private:
    struct HeldText {
        QPointer<QObject> editor;
        std::function<QString()> currentText;
    };
    // Takes the editors' newer texts into the tabs. Const, as reading the tabs is where it happens.
    void takeEditorTexts() const;

    mutable QList<OpenFile> m_openFiles;
    // The tabs whose newest text is in an editor, by tab id.
    mutable QHash<QUuid, HeldText> m_editorTexts;
    std::optional<QUuid> m_fileConflictFileId;
    std::optional<QUuid> m_deletedFileId;
    std::optional<SaveRedirect> m_saveRedirect;
};
