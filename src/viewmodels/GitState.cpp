#include "GitState.h"

#include "GitService.h"
#include "StoreField.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

struct GitRefreshResult {
    bool isRepository = false;
    std::optional<GitStatus> status;
};

}  // namespace

GitState::GitState(QObject* parent) : QObject(parent) {}

void GitState::setIsRepository(bool value)
{
    StoreField::assignIfChanged(*this, m_isRepository, value, &GitState::isRepositoryChanged);
}

void GitState::setStatus(const std::optional<GitStatus>& value)
{
    StoreField::assignAndNotify(*this, m_status, value, &GitState::statusChanged);
}

void GitState::refresh(const std::optional<QString>& folder)
{
    const quint64 generation = ++m_refreshGeneration;
    if (!folder) {
        setIsRepository(false);
        setStatus(std::nullopt);
        return;
    }
    auto* watcher = new QFutureWatcher<GitRefreshResult>(this);
    connect(watcher, &QFutureWatcher<GitRefreshResult>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_refreshGeneration)
            return;
        const GitRefreshResult result = watcher->result();
        setIsRepository(result.isRepository);
        setStatus(result.status);
    });
    watcher->setFuture(QtConcurrent::run([folder = *folder] {
        const GitService git;
        GitRefreshResult result;
        result.isRepository = git.isGitRepository(folder);
        if (result.isRepository)
            result.status = git.status(folder);
        return result;
    }));
}
