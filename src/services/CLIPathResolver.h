#pragma once

#include "CLIProviderType.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the agent tools and `node`, and builds the PATH of every child process. A tool path set in the
// settings always wins; otherwise the folders of the PATH Brindlow was started with and a fixed list of
// folders are searched, then the user's login shell is asked. Found tools are remembered for the resolver's life; a tool that the login shell did not know
// either is remembered as missing until a tool-path setting changes. Safe to use from several threads.
class CLIPathResolver {
public:
    // The tool's executable, or nothing when it is found nowhere. A launch asks this: a tool missing
    // before is searched for again, so one installed meanwhile is found (which may wait for the login
    // shell, up to kLoginShellTimeoutMs).
    std::optional<QString> resolve(CLIProviderType provider);

    // What can be known without running anything: the settings path, a remembered path or a tool in
    // the folders of Brindlow's PATH or the common folders. When none of these has it, `askLoginShell` says whether only the login shell
    // can still tell: false while the tool is remembered as missing.
    struct QuickLookup {
        std::optional<QString> path;
        bool askLoginShell = false;
    };
    QuickLookup lookUpWithoutLoginShell(CLIProviderType provider);
    // Takes the login shell's answer for the tool (from loginShellWhich() run on a worker): a path is
    // remembered for the resolver's life, a miss until a tool-path setting changes.
    void rememberLoginShellAnswer(CLIProviderType provider, const std::optional<QString>& path);
    // The login shell's `which` for the provider's tool; blocking, for worker threads.
    static std::optional<QString> loginShellWhich(CLIProviderType provider);

    // The first executable `name` in the folders of Brindlow's own PATH, then in commonBinDirectories(),
    // else the login shell's `which`.
    static std::optional<QString> findBinaryPath(const QString& name);

    // Whether `path` names, exactly as written, an executable regular file by an absolute path: the
    // one test a tool path from the settings has to pass. A folder never passes, whatever its mode.
    static bool isExecutableFile(const QString& path);

    // The usual install folders of the tools that exist on disk, in search order; looked at afresh.
    static QStringList commonBinDirectories();

    // PATH for a child: the tool's own folder, Brindlow's PATH, the login shell's PATH, the common
    // folders and the system folders, without empty or repeated entries.
    static QString augmentedPATH(const QString& cliPath = QString());
    static QString composePATH(const QString& cliPath, const QString& processPath,
                               const std::optional<QString>& loginShellPath, const QStringList& commonDirectories);

    // The login shell's PATH, asked once per run (later calls give the first answer).
    static std::optional<QString> loginShellPATH();
    // Asks the login shell for its PATH now; the last line of its output, so that a profile that greets
    // does not spoil the first entry.
    static std::optional<QString> queryLoginShellPATH(int timeoutMs = kLoginShellTimeoutMs);
    // The login shell's `which name`, when it answers with exactly one executable file.
    static std::optional<QString> runWhich(const QString& name, int timeoutMs = kLoginShellTimeoutMs);

    // A profile that never finishes must not hold a launch (or the GUI thread) for long.
    static constexpr int kLoginShellTimeoutMs = 10000;

    // Sorts nvm's version folder names newest first (digit runs compare as numbers; ties keep their order).
    static void sortNewestFirst(QStringList& versionNames);

private:
    void rememberFound(CLIProviderType provider, const QString& path);
    void rememberMissing(CLIProviderType provider, const QStringList& settingsThen);

    QMutex m_mutex;
    QMap<CLIProviderType, QString> m_cachedPaths;
    // Tools the whole search missed, each with the tool-path settings as they read then.
    QMap<CLIProviderType, QStringList> m_missingTools;
};
