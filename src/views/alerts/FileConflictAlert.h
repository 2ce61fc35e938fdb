#pragma once

#include "alerts/FollowingAlert.h"

#include <QMessageBox>

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QWidget;

// The "File Changed on Disk" alert: shown while the store names an open file whose text changed on
// disk under unsaved edits. "Reload" takes the file's text from disk; "Keep My Changes" (the default,
// and any other way of closing it) keeps the edits. Either way the conflict is cleared.
class FileConflictAlert : public FollowingAlert {
    Q_OBJECT
public:
    FileConflictAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    QAbstractButton* reloadButton() const { return box() ? m_reload : nullptr; }
    QAbstractButton* keepButton() const { return box() ? m_keep : nullptr; }

protected:
    bool asks() const override;
    QMessageBox* build() override;
    void answer(const QAbstractButton* clicked) override;

private:
    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QAbstractButton* m_reload = nullptr;
    QAbstractButton* m_keep = nullptr;
};
