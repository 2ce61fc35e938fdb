#include "GitService.h"

#include "LoginShell.h"

namespace {

LoginShell::Result runGit(const QString& folder, const QStringList& arguments)
{
    LoginShell::Options options;
    options.workingDirectory = folder;
    return LoginShell::run(QStringLiteral("git ") + LoginShell::quoteAll(arguments), options);
}

}  // namespace

bool GitService::isGitRepository(const QString& folder) const
{
    const LoginShell::Result result = runGit(folder, {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")});
    return result.succeeded() && result.standardOutput.trimmed() == "true";
}

std::optional<GitStatus> GitService::status(const QString& folder) const
{
    const LoginShell::Result result = runGit(folder, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")});
    if (!result.succeeded())
        return std::nullopt;
    return GitStatus {QString::fromUtf8(result.standardOutput.trimmed())};
}
