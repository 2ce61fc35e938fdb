/*
 * Collects what launching an agent session needs from the running application: tool paths, socket,
 * PATH, host environment, settings and the private folder. current() takes a fresh snapshot at
 * each call, except for the helper tool's path, which is looked up once per process. The order of
 * the steps matters, since the script search reads the host environment and the node search reads
 * the PATH stored before it.
 */
#include "AgentLaunchContext.h"

#include "AppPaths.h"
#include "CLIPathResolver.h"
#include "SessionControlSocketPath.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QLatin1String kMemoryServerScript("/app-mcp/dist/index.js");

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
}  // namespace

AgentLaunchContext AgentLaunchContext::current(LoginShellPath& loginShellPath)
{
    AgentLaunchContext context;
    context.helperToolPath = installedHelperToolPath();
    context.socketPath = SessionControlProtocol::defaultSocketPath();
    context.path = CLIPathResolver::augmentedPATH(QString(), loginShellPath);
    context.hostEnvironment = QProcessEnvironment::systemEnvironment();
    context.autoPreviewWrittenFiles = Settings::shared().value(SharedSettingKeys::autoPreviewWrittenFiles);
    context.defaultModel = Settings::shared().value(SharedSettingKeys::defaultModel);
    // The install prefix is the parent of the program's folder, so a program in /opt/app/bin gives
    // /opt/app/bin/.. here.
    context.memoryServerScript = findMemoryServerScript(QCoreApplication::applicationDirPath() + QStringLiteral("/.."),
                                                        context.hostEnvironment);
    // `node` is looked up at every launch that can use it, so a newly installed runtime is found. The
    // child's PATH already holds the login shell's folders and the usual install folders, so the search
    // needs no login shell of its own on the GUI thread.
    if (context.memoryServerScript) {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"), context.path.split(QLatin1Char(':')));
        // If the search finds nothing, the bare name is kept and the lookup is left to whoever
        // starts it.
        context.memoryServerRuntime = node.isEmpty() ? QStringLiteral("node") : node;
    }
    context.privateDirectory = AppPaths::privateTemporaryDirectory();
    return context;
}

std::optional<QString> AgentLaunchContext::installedHelperToolPath()
{
    // Initialized by the first call and kept for the life of the process, also when no tool was
    // found.
    static const std::optional<QString> path = []() -> std::optional<QString> {
        const QString candidate = QCoreApplication::applicationDirPath() + QStringLiteral("/brindlow");
        if (QCoreApplication::instance() && isExecutableFile(candidate))
            return QFileInfo(candidate).absoluteFilePath();
        return std::nullopt;
    }();
    return path;
}

std::optional<QString> AgentLaunchContext::findMemoryServerScript(const QString& installPrefix,
                                                                  const QProcessEnvironment& environment)
{
    if (!installPrefix.isEmpty()) {
        // cleanPath() folds the ".." away, so /opt/app/bin/.. leads to
        // /opt/app/app-mcp/dist/index.js.
        const QString bundled = QDir::cleanPath(QFileInfo(installPrefix + kMemoryServerScript).absoluteFilePath());
        if (QFileInfo(bundled).isFile())
            return bundled;
    }
    // Consulted only when the installation has no script of its own. The path is returned as
    // given, without being cleaned or made absolute.
    const QString projectRoot = environment.value(QStringLiteral("BRINDLOW_PROJECT_ROOT"));
    if (!projectRoot.isEmpty() && QFileInfo(projectRoot + kMemoryServerScript).isFile())
        return projectRoot + kMemoryServerScript;
    return std::nullopt;
}
