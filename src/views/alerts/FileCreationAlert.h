#pragma once

#include <QObject>
#include <QPointer>

class FileOperations;
class FileTreeState;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The name prompt for a new file or folder: shown while the store asks for a name, titled and hinted
// by the kind the store asks for, its field bound to the store's name as it is typed. Create has the
// store make the item; Cancel, or any other way of closing it, makes nothing. Either way the store
// stops asking.
class FileCreationAlert : public QObject {
    Q_OBJECT
public:
    FileCreationAlert(FileTreeState& tree, FileOperations& files, QWidget* window);

    // The prompt while it is shown, else none; its parts for tests.
    QDialog* box() const { return m_box; }
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void follow();
    void showKind();

    FileTreeState& m_tree;
    FileOperations& m_files;
    QWidget* m_window;
    QPointer<QDialog> m_box;
    QLabel* m_title = nullptr;
    QLineEdit* m_nameField = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
};
