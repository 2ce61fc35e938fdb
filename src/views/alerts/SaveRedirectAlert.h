#pragma once

#include <QObject>
#include <QPointer>

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QMessageBox;
class QWidget;

// Asks before a file tab's text is saved to a place other than the file the tab opened, shown while
// the store holds such a save back (its path was replaced by a link, or a folder on the way). "Cancel"
// is the default and writes nothing; "Save There" saves to the new place.
class SaveRedirectAlert : public QObject {
    Q_OBJECT
public:
    SaveRedirectAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    // The alert while it is shown, else none.
    QMessageBox* box() const { return m_box; }
    QAbstractButton* saveThereButton() const { return m_saveThere; }
    QAbstractButton* cancelButton() const { return m_cancel; }

private:
    void follow();

    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QWidget* m_window;
    QPointer<QMessageBox> m_box;
    QAbstractButton* m_saveThere = nullptr;
    QAbstractButton* m_cancel = nullptr;
};
