#pragma once

#include "LoginShellPath.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Everything outside the agent record that shapes a session's command line and environment: the helper
// tool, the control socket, the PATH, the settings read at launch, the memory server and the private
// folder for the files a launch writes. current() reads them from this installation and the user's
// settings; tests build one by hand.
struct AgentLaunchContext {
    // The helper tool; without it sessions get no hooks, integration text or BRINDLOW_CLI.
    std::optional<QString> helperToolPath;
    QString socketPath;
    // The PATH handed to the child.
    QString path;
    // Brindlow's own environment, from which the child gets only a few variables.
    QProcessEnvironment hostEnvironment;
    bool autoPreviewWrittenFiles = true;
    // The stored text of the "defaultModel" setting.
    QString defaultModel = QStringLiteral("inherit");
    // `node`, or the bare name when it is found nowhere.
    QString memoryServerRuntime = QStringLiteral("node");
    // app-mcp/dist/index.js; without it sessions run without the memory server.
    std::optional<QString> memoryServerScript;
    // A folder only this user can enter, for memory-server configurations and over-long prompts.
    QString privateDirectory;

    // Waits for what is left of the login shell's PATH (`loginShellPath`), which the child's PATH holds.
    static AgentLaunchContext current(LoginShellPath& loginShellPath = LoginShellPath::shared());

    // `brindlow` beside the running executable, looked for once per run.
    static std::optional<QString> installedHelperToolPath();
    // app-mcp/dist/index.js in the install prefix (the folder above the executable's), else under
    // BRINDLOW_PROJECT_ROOT of `environment`.
    static std::optional<QString> findMemoryServerScript(const QString& installPrefix,
                                                         const QProcessEnvironment& environment);
};
