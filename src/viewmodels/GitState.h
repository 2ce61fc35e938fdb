#pragma once

#include "GitStatus.h"

#include <QObject>
#include <QString>

#include <optional>

// What git says about the single project in scope: whether its folder is a repository, and its
// status. Owned by the store, which refreshes it when the scope or the repository's HEAD changes;
// lives on the GUI thread.
//
// Each field has a getter, a setter and a change signal named after it. Whether it is a repository is
// announced only when it changes; the status, which has no equality, on every assignment.
class GitState : public QObject {
    Q_OBJECT

public:
    explicit GitState(QObject* parent = nullptr);

    bool isRepository() const { return m_isRepository; }
    void setIsRepository(bool value);
    const std::optional<GitStatus>& status() const { return m_status; }
    void setStatus(const std::optional<GitStatus>& value);

    // Asks git about `folder` off the GUI thread and assigns the answer when it comes. Without a folder
    // (no single project in scope) it is no repository and has no status, at once. Only the latest
    // refresh assigns its answer: one started for an earlier scope must not overwrite the current one.
    void refresh(const std::optional<QString>& folder);

signals:
    void isRepositoryChanged();
    void statusChanged();

private:
    bool m_isRepository {false};
    std::optional<GitStatus> m_status;
    // Which of the refreshes started so far may still assign its answer.
    quint64 m_refreshGeneration = 0;
};
