#pragma once

#include "CLIProviderType.h"
#include "LoginShellPath.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <future>
#include <optional>

// Finds the agent tools and `node`, and builds the PATH of every child process. A tool path set in the
// settings always wins; otherwise the folders of the PATH Brindlow was started with, a fixed list of
// folders and then those of the login shell's PATH (LoginShellPath) are searched. Found tools are
// remembered for the resolver's life; a tool that the login shell's folders lack too is remembered as
// missing until a tool-path setting changes. Safe to use from several threads.
class CLIPathResolver {
public:
    explicit CLIPathResolver(LoginShellPath& loginShellPath = LoginShellPath::shared());

    // The tool's executable, or nothing when it is found nowhere. A launch asks this: a tool missing
    // before is searched for again, so one installed meanwhile is found (which may wait for what is left
    // of the login shell's answer).
    std::optional<QString> resolve(CLIProviderType provider);

    // What can be known without the login shell's PATH: the settings path, a remembered path or a tool
    // in the folders of Brindlow's PATH or the common folders. When none of these has it, `askLoginShell`
    // says whether only the login shell's folders can still tell: false while the tool is remembered as
    // missing.
    struct QuickLookup {
        std::optional<QString> path;
        bool askLoginShell = false;
    };
    QuickLookup lookUpWithoutLoginShell(CLIProviderType provider);
    // Takes the answer for the tool from the login shell's folders (findInLoginShellPATH() run on a
    // worker): a path is remembered for the resolver's life, a miss until a tool-path setting changes.
    void rememberLoginShellAnswer(CLIProviderType provider, const std::optional<QString>& path);
    // The login shell's PATH this resolver searches, for a worker to wait on.
    std::shared_future<LoginShellPath::Answer> loginShellPATH() { return m_loginShellPath.answer(); }
    // The first executable of the provider's tool in the folders of `loginShellPath`.
    static std::optional<QString> findInLoginShellPATH(CLIProviderType provider,
                                                       const LoginShellPath::Answer& loginShellPath);

    // The first executable `name` in the folders of Brindlow's own PATH, then in commonBinDirectories(),
    // then in those of the login shell's PATH (waiting for what is left of its answer).
    static std::optional<QString> findBinaryPath(const QString& name,
                                                 LoginShellPath& loginShellPath = LoginShellPath::shared());

    // Whether `path` names, exactly as written, an executable regular file by an absolute path: the
    // one test a tool path from the settings has to pass. A folder never passes, whatever its mode.
    static bool isExecutableFile(const QString& path);

    // The usual install folders of the tools that exist on disk, in search order; looked at afresh.
    static QStringList commonBinDirectories();

    // PATH for a child: the tool's own folder, Brindlow's PATH, the login shell's PATH, the common
    // folders and the system folders, without empty or repeated entries. Waits for what is left of the
    // login shell's answer.
    static QString augmentedPATH(const QString& cliPath = QString(),
                                 LoginShellPath& loginShellPath = LoginShellPath::shared());
    static QString composePATH(const QString& cliPath, const QString& processPath,
                               const std::optional<QString>& loginShellPath, const QStringList& commonDirectories);

    // Sorts nvm's version folder names newest first (digit runs compare as numbers; ties keep their order).
    static void sortNewestFirst(QStringList& versionNames);

private:
    void rememberFound(CLIProviderType provider, const QString& path);
    void rememberMissing(CLIProviderType provider, const QStringList& settingsThen);

    LoginShellPath& m_loginShellPath;
    QMutex m_mutex;
    QMap<CLIProviderType, QString> m_cachedPaths;
    // Tools the whole search missed, each with the tool-path settings as they read then.
    QMap<CLIProviderType, QStringList> m_missingTools;
};
