#pragma once

#include "GitPopup.h"

class GitState;
class QLabel;
class QPushButton;
class QToolButton;

// The popover of the git actions bar's warning button: the last failed action's description as plain,
// selectable text, Copy (to the clipboard) and Dismiss (forgets the error).
class GitErrorPopover : public GitPopup {
    Q_OBJECT
public:
    explicit GitErrorPopover(GitState& git, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* errorLabel() const { return m_error; }
    QToolButton* copyButton() const { return m_copy; }
    QPushButton* dismissButton() const { return m_dismiss; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    GitState& m_git;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_error;
    QToolButton* m_copy;
    QPushButton* m_dismiss;
};
