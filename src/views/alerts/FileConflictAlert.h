#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class FileOperations;
class FileTabsState;
class QAbstractButton;
class QWidget;

// The "File Changed on Disk" alert: shown while the store names an open file whose text changed on
// disk under unsaved edits. "Reload" takes the file's text from disk; "Keep My Changes" (the default,
// and any other way of closing it) keeps the edits. Either way the conflict is cleared.
class FileConflictAlert : public QObject {
    Q_OBJECT
public:
    FileConflictAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window);

    // The alert while it is shown, else none.
    QMessageBox* box() const { return m_box; }
    QAbstractButton* reloadButton() const { return m_reload; }
    QAbstractButton* keepButton() const { return m_keep; }

private:
    void follow();

    FileTabsState& m_fileTabs;
    FileOperations& m_files;
    QWidget* m_window;
    QPointer<QMessageBox> m_box;
    QAbstractButton* m_reload = nullptr;
    QAbstractButton* m_keep = nullptr;
};
