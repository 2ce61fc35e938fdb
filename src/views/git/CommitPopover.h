#pragma once

#include "GitPopup.h"

class ChangedFilesModel;
class GitState;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The commit popover of the git actions bar: the changed files with their status codes, a message
// field that grows from three to six lines, Generate (a message proposed by the agent tool chosen in
// the settings) and Commit (Ctrl+Return), which stages everything and commits the message without the
// blanks at its ends. Failures go to the git state's last error.
class CommitPopover : public GitPopup {
    Q_OBJECT
public:
    explicit CommitPopover(GitState& git, QWidget* parent = nullptr);

    // Opens under `anchor` and asks for the status and the changed files afresh. The message field is
    // empty, or holds the message of the last commit if that failed.
    void open(QWidget* anchor);

    QLabel* countLabel() const { return m_count; }
    QListView* fileList() const { return m_files; }
    ChangedFilesModel* fileModel() const { return m_model; }
    QPlainTextEdit* messageField() const { return m_message; }
    QToolButton* generateButton() const { return m_generate; }
    QPushButton* commitButton() const { return m_commit; }
    bool isGenerating() const { return m_isGenerating; }

    void generateMessage();
    void performCommit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showFiles();
    void fitMessageField();
    void updateButtons();

    GitState& m_git;
    QLabel* m_title;
    QLabel* m_count;
    QListView* m_files;
    ChangedFilesModel* m_model;
    QPlainTextEdit* m_message;
    QToolButton* m_generate;
    QPushButton* m_commit;
    bool m_isGenerating = false;
    QString m_failedMessage;
};
