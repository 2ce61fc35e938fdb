#pragma once

#include "BranchListModel.h"
#include "Result.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class GitPopup;
class GitState;
class QLineEdit;
class QListView;
class QMessageBox;
class QToolButton;
class NewBranchDialog;
class RuntimeClock;

// The top bar's branch control: the current branch (with an orange dot while the working tree has
// changes) that opens the branch popover, and a reload button. The popover searches the local and
// remote branches; choosing a local one switches to it (asking first while there are changes),
// choosing a remote one creates a local branch tracking it. Failures show in an alert of its own.
class BranchSelectorView : public QWidget {
    Q_OBJECT
public:
    BranchSelectorView(GitState& git, RuntimeClock& clock, QWidget* parent = nullptr);

    QToolButton* branchButton() const { return m_branchButton; }
    QWidget* dirtyDot() const { return m_dirtyDot; }
    QToolButton* reloadButton() const { return m_reloadButton; }
    bool isRefreshing() const { return m_isRefreshing; }
    GitPopup* popover() const { return m_popover; }
    QLineEdit* searchField() const { return m_search; }
    QListView* branchList() const { return m_list; }
    BranchListModel* branchModel() const { return m_model; }
    QToolButton* createRow() const { return m_createRow; }
    NewBranchDialog* newBranchDialog() const;
    // The open question or error alert, if any.
    QMessageBox* alert() const;

    // What a click on a branch row does.
    void chooseBranch(const GitBranch& branch);

protected:
    void changeEvent(QEvent* event) override;
    // Down and Up in the search field or the list move among the branches shown; Return chooses one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseRow(int row);
    void moveInList(int step);
    void refresh();
    void rebuildList();
    void togglePopover();
    void reload();
    void openNewBranchDialog();
    void performSwitch(const QString& name);
    void showError(const Result<void>& outcome);
    void askBeforeSwitching(const QString& name);

    GitState& m_git;
    RuntimeClock& m_clock;
    QToolButton* m_branchButton;
    QWidget* m_dirtyDot;
    QToolButton* m_reloadButton;
    bool m_isRefreshing = false;
    GitPopup* m_popover;
    QLineEdit* m_search;
    QListView* m_list;
    BranchListModel* m_model;
    QToolButton* m_createRow;
    QPointer<NewBranchDialog> m_newBranchDialog;
    QPointer<QMessageBox> m_alert;
};
