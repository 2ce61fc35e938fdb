#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that asks for a new branch's name. Create stays disabled while the name is blank; the
// name it gives is trimmed of blanks at its ends.
class NewBranchDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewBranchDialog(QWidget* parent = nullptr);

    QString branchName() const;
    QLineEdit* nameField() const { return m_name; }
    QPushButton* createButton() const { return m_create; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_title;
    QLineEdit* m_name;
    QPushButton* m_cancel;
    QPushButton* m_create;
};
