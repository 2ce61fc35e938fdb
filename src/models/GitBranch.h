#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

// One local or remote branch as git listed it.
struct GitBranch {
    // Full reference name, e.g. refs/heads/main or refs/remotes/origin/main.
    QString fullRef;
    // The short name; for a remote branch without its leading remote name and "/".
    QString name;
    bool isRemote = false;
    // Git's HEAD marker.
    bool isCurrent = false;
    // The remote a remote branch belongs to; none for a local branch.
    std::optional<QString> remoteName;
    // Committer date of the tip; none when git's date was unreadable.
    std::optional<QDateTime> lastCommitDate;
    // Subject of the tip; none when it is empty.
    std::optional<QString> lastCommitMessage;

    // The identity of a row: a local and a remote branch of one name differ.
    const QString& id() const { return fullRef; }

    bool operator==(const GitBranch& other) const
    {
        return fullRef == other.fullRef && name == other.name && isRemote == other.isRemote
               && isCurrent == other.isCurrent && remoteName == other.remoteName
               && lastCommitDate == other.lastCommitDate && lastCommitMessage == other.lastCommitMessage;
    }
    bool operator!=(const GitBranch& other) const { return !(*this == other); }
};

inline uint qHash(const GitBranch& branch, uint seed = 0)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, branch.fullRef);
    seed = combine(seed, branch.name);
    seed = combine(seed, branch.isRemote);
    seed = combine(seed, branch.isCurrent);
    seed = combine(seed, branch.remoteName ? qHash(*branch.remoteName) + 1 : 0u);
    seed = combine(seed, branch.lastCommitDate ? qHash(branch.lastCommitDate->toMSecsSinceEpoch()) + 1 : 0u);
    return combine(seed, branch.lastCommitMessage ? qHash(*branch.lastCommitMessage) + 1 : 0u);
}
