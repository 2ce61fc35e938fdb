#pragma once

#include "alerts/FollowingAlert.h"

#include <QUuid>

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QWidget;

// Shown while the store names a file tab whose file was deleted on disk under unsaved edits. The text
// stays in the tab: "Save" (the default) writes it to the file again, "Close Tab" lets it go, "Keep
// Editing" (and any other way of closing the alert) leaves the tab as it is. Either way the question
// is cleared.
class DeletedFileAlert : public FollowingAlert {
    Q_OBJECT
public:
    DeletedFileAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    QAbstractButton* saveButton() const { return box() ? m_save : nullptr; }
    QAbstractButton* closeButton() const { return box() ? m_close : nullptr; }
    QAbstractButton* keepButton() const { return box() ? m_keep : nullptr; }

protected:
    bool asks() const override;
    QMessageBox* build() override;
    void answer(const QAbstractButton* clicked) override;

private:
    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_keep = nullptr;
    // The tab the shown alert asks about.
    QUuid m_shownId;
};
