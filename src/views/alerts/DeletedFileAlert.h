#pragma once

#include <QObject>
#include <QPointer>

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QMessageBox;
class QWidget;

// Shown while the store names a file tab whose file was deleted on disk under unsaved edits. The text
// stays in the tab: "Save" (the default) writes it to the file again, "Close Tab" lets it go, "Keep
// Editing" (and any other way of closing the alert) leaves the tab as it is. Either way the question
// is cleared.
class DeletedFileAlert : public QObject {
    Q_OBJECT
public:
    DeletedFileAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    // The alert while it is shown, else none.
    QMessageBox* box() const { return m_box; }
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* closeButton() const { return m_close; }
    QAbstractButton* keepButton() const { return m_keep; }

private:
    void follow();

    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QWidget* m_window;
    QPointer<QMessageBox> m_box;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_keep = nullptr;
};
