#pragma once

#include <QWidget>

class CommitPopover;
class GitErrorPopover;
class GitState;
class QToolButton;

// The top bar's git actions: Commit (enabled while the working tree has changes; opens the commit
// popover), Pull and Push (with the number of commits to move, each disabled while it or any commit,
// push or pull runs), and, while the last action failed, a red warning button opening the error.
class GitActionsView : public QWidget {
    Q_OBJECT
public:
    explicit GitActionsView(GitState& git, QWidget* parent = nullptr);

    QToolButton* commitButton() const { return m_commitButton; }
    QToolButton* pullButton() const { return m_pullButton; }
    QToolButton* pushButton() const { return m_pushButton; }
    QToolButton* errorButton() const { return m_errorButton; }
    CommitPopover* commitPopover() const { return m_commitPopover; }
    GitErrorPopover* errorPopover() const { return m_errorPopover; }
    bool isPulling() const { return m_isPulling; }
    bool isPushing() const { return m_isPushing; }

    void performPull();
    void performPush();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    GitState& m_git;
    QToolButton* m_commitButton;
    QToolButton* m_pullButton;
    QToolButton* m_pushButton;
    QToolButton* m_errorButton;
    CommitPopover* m_commitPopover;
    GitErrorPopover* m_errorPopover;
    bool m_isPulling = false;
    bool m_isPushing = false;
};
