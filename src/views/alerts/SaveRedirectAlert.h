#pragma once

#include "alerts/FollowingAlert.h"

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QWidget;

// Asks before a file tab's text is saved to a place other than the file the tab opened, shown while
// the store holds such a save back (its path was replaced by a link, or a folder on the way). "Cancel"
// is the default and writes nothing; "Save There" saves to the new place.
class SaveRedirectAlert : public FollowingAlert {
    Q_OBJECT
public:
    SaveRedirectAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    QAbstractButton* saveThereButton() const { return box() ? m_saveThere : nullptr; }
    QAbstractButton* cancelButton() const { return box() ? m_cancel : nullptr; }

protected:
    bool asks() const override;
    QMessageBox* build() override;
    void answer(const QAbstractButton* clicked) override;

private:
    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QAbstractButton* m_saveThere = nullptr;
    QAbstractButton* m_cancel = nullptr;
};
