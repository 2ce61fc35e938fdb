#pragma once

#include <QWidget>

#include <optional>

class CommitPopover;
class GitErrorPopover;
class GitState;
class QLabel;
class QToolButton;
class RuntimeClock;

// The top bar's git actions: Commit (enabled while the working tree has changes; opens the commit
// popover), Pull and Push (with the number of commits to move, each disabled while it or any commit,
// push or pull runs), and, while the last action failed, a red warning button opening the error.
// While a pull or push started here runs, a note beside the buttons says so; then it says what moved
// for a few seconds, or the error opens.
class GitActionsView : public QWidget {
    Q_OBJECT
public:
    GitActionsView(GitState& git, RuntimeClock& clock, QWidget* parent = nullptr);

    QToolButton* commitButton() const { return m_commitButton; }
    QToolButton* pullButton() const { return m_pullButton; }
    QToolButton* pushButton() const { return m_pushButton; }
    QToolButton* errorButton() const { return m_errorButton; }
    // What a pull or push started here is doing, or what it did.
    QLabel* transferNote() const { return m_transferNote; }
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
    void showTransferNote();
    void transferEnded(bool* running, bool succeeded);

    GitState& m_git;
    RuntimeClock& m_clock;
    QToolButton* m_commitButton;
    QToolButton* m_pullButton;
    QToolButton* m_pushButton;
    QToolButton* m_errorButton;
    QLabel* m_transferNote;
    // Counts the notes shown, so that an older note's time-out leaves a newer one.
    int m_noteGeneration = 0;
    CommitPopover* m_commitPopover;
    GitErrorPopover* m_errorPopover;
    bool m_isPulling = false;
    bool m_isPushing = false;
};
