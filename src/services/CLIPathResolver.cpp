/*
 * Looks a tool up in steps of rising cost: the path in the settings, the remembered paths, the
 * folders on disk, and last the login shell's folders, whose answer may have to be waited for.
 * resolve() takes all the steps in one call; lookUpWithoutLoginShell() stops before the last, and
 * its caller can run findInLoginShellPATH() on another thread and pass the result to
 * rememberLoginShellAnswer(). The mutex guards the two maps, found paths and misses, and is not
 * held during a search. composePATH() joins the same kinds of folders into the PATH of a child.
 */
#include "CLIPathResolver.h"

#include "Settings.h"
#include "SharedSettingKeys.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const SettingKey<QString>& overrideKey(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? SharedSettingKeys::codexBinaryPath : SharedSettingKeys::claudeBinaryPath;
}

QString toolName(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

// Both tool paths as the settings hold them now: a remembered miss holds only while these stay the same.
QStringList toolPathSettings()
{
    return {Settings::shared().value(SharedSettingKeys::claudeBinaryPath),
            Settings::shared().value(SharedSettingKeys::codexBinaryPath)};
}

// The order of the folders decides which of several installs wins. A relative folder never gives a
// match, because isExecutableFile() accepts absolute paths only.
std::optional<QString> firstExecutableIn(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + name;
        if (CLIPathResolver::isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

// The PATH Brindlow was started with first: from a terminal or a desktop entry it is the user's own, which
// a login shell may have reset from the system profile.
std::optional<QString> findInSearchFolders(const QString& name)
{
    return firstExecutableIn(qEnvironmentVariable("PATH").split(QLatin1Char(':')) + CLIPathResolver::commonBinDirectories(),
                             name);
}

std::optional<QString> findInFoldersOf(const LoginShellPath::Answer& loginShellPath, const QString& name)
{
    if (!loginShellPath)
        return std::nullopt;
    return firstExecutableIn(loginShellPath->split(QLatin1Char(':')), name);
}

// Compares names part by part, runs of digits by their numeric value.
int compareNumerically(const QString& left, const QString& right)
{
    // For example "v20.9.0" against "v20.11.1": "v", "20" and "." are equal, then the run "9" is
    // shorter than "11", so the first name is the lower one, although plain text order would put
    // it higher.
    int i = 0;
    int j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            int iEnd = i;
            int jEnd = j;
            while (iEnd < left.size() && left[iEnd].isDigit())
                ++iEnd;
            while (jEnd < right.size() && right[jEnd].isDigit())
                ++jEnd;
            QStringRef leftRun = left.midRef(i, iEnd - i);
            QStringRef rightRun = right.midRef(j, jEnd - j);
            // Leading zeros would spoil the comparison by length below: "007" would beat "10". One
            // digit is kept, so "0" and "00" both end as "0" and count as equal.
            while (leftRun.size() > 1 && leftRun.startsWith(QLatin1Char('0')))
                leftRun = leftRun.mid(1);
            while (rightRun.size() > 1 && rightRun.startsWith(QLatin1Char('0')))
                rightRun = rightRun.mid(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order as text. Nothing is converted to an integer, so a run of any length cannot
            // overflow.
            if (leftRun.size() != rightRun.size())
                return leftRun.size() < rightRun.size() ? -1 : 1;
            if (const int byDigits = leftRun.compare(rightRun); byDigits != 0)
                return byDigits < 0 ? -1 : 1;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (left[i] != right[j])
            return left[i] < right[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is the beginning of the other, and the longer one counts as higher: "v20.1" comes
    // after "v20".
    if (i < left.size())
        return 1;
    if (j < right.size())
        return -1;
    return 0;
}

}  // namespace

CLIPathResolver::CLIPathResolver(LoginShellPath& loginShellPath) : m_loginShellPath(loginShellPath) {}

std::optional<QString> CLIPathResolver::resolve(CLIProviderType provider)
{
    const QString override = Settings::shared().value(overrideKey(provider));
    // Tested on every call and ahead of the remembered path, so a changed setting takes effect at
    // once. A setting that is empty or names no executable falls through to the search instead of
    // failing.
    if (isExecutableFile(override))
        return override;
    {
        // A remembered path is returned without another look at the disk. The misses are not
        // consulted here, which is why a launch searches again for a tool that was missing before.
        QMutexLocker lock(&m_mutex);
        const auto cached = m_cachedPaths.constFind(provider);
        if (cached != m_cachedPaths.constEnd())
            return cached.value();
    }
    // Searched without the lock: the search may wait for the login shell, and another thread must not wait for it.
    const QStringList settingsAtSearch = toolPathSettings();
    // The settings were read before this search, so a change made while it waits leaves the miss
    // recorded with the old values, and the next quick lookup treats it as out of date.
    const std::optional<QString> found = findBinaryPath(toolName(provider), m_loginShellPath);
    if (found)
        rememberFound(provider, *found);
    else
        rememberMissing(provider, settingsAtSearch);
    return found;
}

CLIPathResolver::QuickLookup CLIPathResolver::lookUpWithoutLoginShell(CLIProviderType provider)
{
    const QString override = Settings::shared().value(overrideKey(provider));
    if (isExecutableFile(override))
        return {override, false};
    {
        QMutexLocker lock(&m_mutex);
        const auto cached = m_cachedPaths.constFind(provider);
        if (cached != m_cachedPaths.constEnd())
            return {cached.value(), false};
    }
    // Runs even while the tool is remembered as missing, so one installed since into these folders
    // is found, and rememberFound() then drops the miss.
    if (const std::optional<QString> found = findInSearchFolders(toolName(provider))) {
        rememberFound(provider, *found);
        return {found, false};
    }
    const QStringList settingsNow = toolPathSettings();
    QMutexLocker lock(&m_mutex);
    const auto missing = m_missingTools.constFind(provider);
    // A miss counts only while both tool paths read as they did when it was recorded; changing
    // either one, even the other tool's, makes the login shell worth asking again.
    return {std::nullopt, missing == m_missingTools.constEnd() || missing.value() != settingsNow};
}

void CLIPathResolver::rememberLoginShellAnswer(CLIProviderType provider, const std::optional<QString>& path)
{
    if (path)
        rememberFound(provider, *path);
    else
        rememberMissing(provider, toolPathSettings());
}

std::optional<QString> CLIPathResolver::findInLoginShellPATH(CLIProviderType provider,
                                                             const LoginShellPath::Answer& loginShellPath)
{
    return findInFoldersOf(loginShellPath, toolName(provider));
}

void CLIPathResolver::rememberFound(CLIProviderType provider, const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_cachedPaths.insert(provider, path);
    m_missingTools.remove(provider);
}

// Leaves m_cachedPaths as it is: if another thread found the tool meanwhile, that path still wins,
// because both lookups read the found paths first.
void CLIPathResolver::rememberMissing(CLIProviderType provider, const QStringList& settingsThen)
{
    QMutexLocker lock(&m_mutex);
    m_missingTools.insert(provider, settingsThen);
}

std::optional<QString> CLIPathResolver::findBinaryPath(const QString& name, LoginShellPath& loginShellPath)
{
    if (std::optional<QString> found = findInSearchFolders(name))
        return found;
    // value() is called only once the cheaper folders have failed, so a tool found there never
    // waits for the login shell.
    return findInFoldersOf(loginShellPath.value(), name);
}

QStringList CLIPathResolver::commonBinDirectories()
{
    const QString home = QDir::homePath();
    const auto inHome = [&home](const char* relative) { return home + QLatin1Char('/') + QLatin1String(relative); };

    // The order is the search order: a tool present in several of these folders is taken from the
    // earliest.
    QStringList candidates = {
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/opt/homebrew/bin"),
        QStringLiteral("/home/linuxbrew/.linuxbrew/bin"),
        inHome(".local/bin"),
        inHome(".npm-global/bin"),
        inHome(".volta/bin"),
        inHome(".asdf/shims"),
        inHome(".local/share/mise/shims"),
        inHome(".nodebrew/current/bin"),
        inHome(".bun/bin"),
    };
    for (const char* fnmRoot : {".fnm", ".local/share/fnm", "Library/Application Support/fnm"})
        candidates << inHome(fnmRoot) + QStringLiteral("/aliases/default/bin");

    const QString nvmVersions = inHome(".nvm/versions/node");
    // Each Node version has a folder of its own here, read unsorted because the next step orders
    // them. Without nvm the list is empty and adds nothing.
    QStringList versions = QDir(nvmVersions).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Puts v20.11.1 ahead of v20.9.0, so a tool installed under both is taken from the newer one.
    sortNewestFirst(versions);
    for (const QString& version : versions)
        candidates << nvmVersions + QLatin1Char('/') + version + QStringLiteral("/bin");

    QStringList existing;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            existing << candidate;
    }
    return existing;
}

QString CLIPathResolver::augmentedPATH(const QString& cliPath, LoginShellPath& loginShellPath)
{
    return composePATH(cliPath, qEnvironmentVariable("PATH"), loginShellPath.value(), commonBinDirectories());
}

QString CLIPathResolver::composePATH(const QString& cliPath, const QString& processPath,
                                     const std::optional<QString>& loginShellPath, const QStringList& commonDirectories)
{
    QStringList components;
    // The tool's own folder goes first, so that programs installed beside it are found before
    // others of the same name.
    if (!cliPath.isEmpty())
        components << QFileInfo(cliPath).path();
    components << processPath.split(QLatin1Char(':'));
    if (loginShellPath)
        components << loginShellPath->split(QLatin1Char(':'));
    components << commonDirectories;
    components << QStringList {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                               QStringLiteral("/sbin")};

    // The first mention of a folder keeps its place. With the tool in /opt/x/bin, a process PATH
    // of "/usr/bin:/opt/x/bin" and no other folders, the result is
    // "/opt/x/bin:/usr/bin:/bin:/usr/sbin:/sbin". Empty entries are dropped because a PATH lookup
    // takes them as the current directory.
    QStringList unique;
    for (const QString& component : components) {
        if (!component.isEmpty() && !unique.contains(component))
            unique << component;
    }
    return unique.join(QLatin1Char(':'));
}

void CLIPathResolver::sortNewestFirst(QStringList& versionNames)
{
    // The comparison must be strictly greater: equal names have to give false for the sort to be
    // valid.
    std::stable_sort(versionNames.begin(), versionNames.end(),
                     [](const QString& left, const QString& right) { return compareNumerically(left, right) > 0; });
}

bool CLIPathResolver::isExecutableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link to an executable file passes. Nothing is
    // expanded, so a path starting with "~" fails as not absolute.
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}
