/*
 * Checks where CLIPathResolver finds the claude and codex tools, and how it builds the PATH they
 * are given. A lookup goes from the setting to the PATH Brindlow started with, then the common
 * folders, and at last the PATH that the user's login shell reports. The quick lookup stops before
 * the login shell and says whether asking it is worthwhile; rememberLoginShellAnswer feeds the
 * answer back. Each test builds its tools inside a temporary home and skips itself when a real
 * tool in a system folder would be found first.
 */
#include "SharedSettingKeys.h"
#include "CLIPathResolver.h"
#include "Settings.h"
#include "QtPrinters.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <vector>

class CLIPathResolverTest : public TempHomeTest {
protected:
    // Brindlow's own PATH holds the stand-in tools in every other test; here it starts with a folder of
    // the test's own, so that each test decides what the PATH offers.
    void SetUp() override
    {
        // Has to come first, because launchPathFolder builds on the home folder that the base
        // fixture provides.
        TempHomeTest::SetUp();
        setEnvironment("PATH", (launchPathFolder() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    }

    // The space in the name is deliberate: PATH entries have to survive it unquoted.
    QString launchPathFolder() const { return home() + QStringLiteral("/launch path bin"); }

    // Writes a small shell script below the home folder and returns its full path. With executable
    // set to false the same file lacks its execute bits, which makes it a decoy that the search
    // must pass over.
    QString makeExecutable(const QString& relativePath, bool executable = true)
    {
        const QString path = writeHomeFile(relativePath, "#!/bin/sh\necho tool\n");
        // Qt's permission flags use one hex digit each for owner, user, group and others. 0x7755
        // therefore reads as rwx, rwx, r-x, r-x, and 0x6644 as the same without execute.
        QFile::setPermissions(path, executable ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x6644));
        return path;
    }

    // The search looks in system folders first; a real tool installed there would hide the ones made here.
    static bool systemFoldersHold(const char* tool)
    {
        for (const char* folder :
             {"/usr/bin/", "/bin/", "/usr/local/bin/", "/opt/homebrew/bin/", "/home/linuxbrew/.linuxbrew/bin/"}) {
            if (QFileInfo::exists(QLatin1String(folder) + QLatin1String(tool)))
                return true;
        }
        return false;
    }
};

TEST_F(CLIPathResolverTest, TheSettingWinsWhenItNamesAnExecutableAndIsNeverCached)
{
    if (systemFoldersHold("claude"))
        GTEST_SKIP() << "a claude tool is installed in a system folder";
    // The two tools lie in different folders, so the returned path tells whether the setting or
    // the search supplied it.
    const QString searched = makeExecutable(QStringLiteral(".local/bin/claude"));
    const QString chosen = makeExecutable(QStringLiteral("tools/my claude"));
    CLIPathResolver resolver;

    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, chosen);
    EXPECT_EQ(resolver.resolve(CLIProviderType::Claude), chosen);

    // The same resolver is asked again; had it cached the chosen path, that path would come back
    // here instead of the searched one.
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());
    EXPECT_EQ(resolver.resolve(CLIProviderType::Claude), searched);
}

TEST_F(CLIPathResolverTest, ASettingThatIsNoExecutableFileFallsBackToTheSearch)
{
    if (systemFoldersHold("codex"))
        GTEST_SKIP() << "a codex tool is installed in a system folder";
    const QString searched = makeExecutable(QStringLiteral(".bun/bin/codex"));
    const QString plainFile = makeExecutable(QStringLiteral("tools/codex"), false);
    CLIPathResolver resolver;
    // The tools folder exists because plainFile lies in it, and folders carry execute bits too, so
    // being executable is not enough: the setting has to name a file. The tilde, relative and
    // empty forms fall back as well.
    for (const QString& setting : {plainFile, home() + QStringLiteral("/tools"), QStringLiteral("~/tools/codex"),
                                   QStringLiteral("tools/codex"), QString()}) {
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, setting);
        EXPECT_EQ(resolver.resolve(CLIProviderType::Codex), searched) << setting.toStdString();
    }
}

TEST_F(CLIPathResolverTest, RemembersFoundToolsButSearchesAgainAfterAMiss)
{
    // findBinaryPath goes as far as the login shell, so a tool that only the developer's profile
    // knows also skips this test.
    if (systemFoldersHold("codex") || CLIPathResolver::findBinaryPath(QStringLiteral("codex")))
        GTEST_SKIP() << "a codex tool is installed where the login shell finds it";
    CLIPathResolver resolver;
    // Leaves a miss behind; the tool made next must still be found by the same resolver.
    EXPECT_FALSE(resolver.resolve(CLIProviderType::Codex));

    const QString tool = makeExecutable(QStringLiteral(".volta/bin/codex"));
    EXPECT_EQ(resolver.resolve(CLIProviderType::Codex), tool);
    QFile::remove(tool);
    EXPECT_EQ(resolver.resolve(CLIProviderType::Codex), tool) << "a found tool is kept for the resolver's life";
    // A fresh resolver has nothing remembered and finds nothing, which proves that the answer
    // above came from memory and not from the disk.
    EXPECT_FALSE(CLIPathResolver().resolve(CLIProviderType::Codex));
}

TEST_F(CLIPathResolverTest, AMissingToolIsRememberedUntilAToolPathSettingChanges)
{
    if (systemFoldersHold("codex") || CLIPathResolver::findBinaryPath(QStringLiteral("codex")))
        GTEST_SKIP() << "a codex tool is installed where the login shell finds it";
    CLIPathResolver resolver;
    // Tells whether the quick lookup wants the login shell asked, and checks on each call that it
    // found no path by itself.
    const auto askLoginShell = [&resolver] {
        const CLIPathResolver::QuickLookup lookup = resolver.lookUpWithoutLoginShell(CLIProviderType::Codex);
        EXPECT_FALSE(lookup.path);
        return lookup.askLoginShell;
    };
    EXPECT_TRUE(askLoginShell()) << "nothing is known before the first search";

    // A launch's search that misses is remembered as well, yet the next launch searches again.
    EXPECT_FALSE(resolver.resolve(CLIProviderType::Codex));
    EXPECT_FALSE(askLoginShell());

    // The rows depend on their order: clearing the codex path counts as a change because the row
    // before gave it a value.
    const struct {
        const char* label;
        const SettingKey<QString>& key;
        QString value;
    } changes[] = {
        {"the other tool's path", SharedSettingKeys::claudeBinaryPath, home() + "/tools/claude"},
        {"this tool's path, even to no executable", SharedSettingKeys::codexBinaryPath, home() + "/tools/codex"},
        {"a path cleared again", SharedSettingKeys::codexBinaryPath, QString()},
    };
    for (const auto& change : changes) {
        Settings::shared().setValue(change.key, change.value);
        EXPECT_TRUE(askLoginShell()) << change.label;
        // An empty answer records that the login shell does not know the tool either, so the next
        // quick lookup no longer wants it asked. The following row has to undo exactly this state.
        resolver.rememberLoginShellAnswer(CLIProviderType::Codex, std::nullopt);
        EXPECT_FALSE(askLoginShell()) << change.label;
    }

    // The common folders are looked at even while a miss is remembered; what is found there stays.
    const QString tool = makeExecutable(QStringLiteral(".local/bin/codex"));
    EXPECT_EQ(resolver.lookUpWithoutLoginShell(CLIProviderType::Codex).path, tool);
    // With the file gone, the same path can come only from what the lookup before it stored.
    QFile::remove(tool);
    EXPECT_EQ(resolver.lookUpWithoutLoginShell(CLIProviderType::Codex).path, tool);

    CLIPathResolver other;
    // This folder is neither on PATH nor one of the common folders, so the remembered answer is
    // what makes the tool known to both kinds of lookup.
    const QString answered = makeExecutable(QStringLiteral("elsewhere/codex"));
    other.rememberLoginShellAnswer(CLIProviderType::Codex, answered);
    EXPECT_EQ(other.lookUpWithoutLoginShell(CLIProviderType::Codex).path, answered);
    EXPECT_EQ(other.resolve(CLIProviderType::Codex), answered);
}

TEST_F(CLIPathResolverTest, ThePathBrindlowStartedWithComesAfterTheSettingAndBeforeTheCommonFolders)
{
    if (systemFoldersHold("claude"))
        GTEST_SKIP() << "a claude tool is installed in a system folder";
    const QString common = makeExecutable(QStringLiteral(".local/bin/claude"));
    const QString onPath = makeExecutable(QStringLiteral("launch path bin/claude"));
    makeExecutable(QStringLiteral("later on path/claude"));
    makeExecutable(QStringLiteral("plain/claude"), false);
    // Read from left to right: plain holds a claude without execute bits, then come an empty entry
    // and a relative one, then the launch folder, whose tool has to win over the one in the later
    // folder.
    setEnvironment("PATH", (home() + QStringLiteral("/plain::relative/bin:") + launchPathFolder() + QLatin1Char(':')
                            + home() + QStringLiteral("/later on path:/usr/bin"))
                               .toUtf8());

    CLIPathResolver resolver;
    EXPECT_EQ(resolver.lookUpWithoutLoginShell(CLIProviderType::Claude).path, onPath)
        << "found without asking the login shell, whose profile may reset PATH";
    // Each further check uses a new resolver, since one that has found a tool would keep answering
    // with it after PATH changes.
    EXPECT_EQ(CLIPathResolver().resolve(CLIProviderType::Claude), onPath);
    EXPECT_EQ(CLIPathResolver::findBinaryPath(QStringLiteral("claude")), onPath);

    const QString chosen = makeExecutable(QStringLiteral("tools/claude"));
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, chosen);
    EXPECT_EQ(CLIPathResolver().resolve(CLIProviderType::Claude), chosen);
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());

    // With neither a setting nor a PATH entry that offers the tool, the common folder's copy is
    // what remains.
    setEnvironment("PATH", QByteArray("/usr/bin:/bin"));
    EXPECT_EQ(CLIPathResolver().resolve(CLIProviderType::Claude), common);
}

TEST_F(CLIPathResolverTest, OneResolverServesSeveralThreadsAtOnce)
{
    if (systemFoldersHold("claude") || systemFoldersHold("codex"))
        GTEST_SKIP() << "an agent tool is installed in a system folder";
    // Found by the search, not the setting: every call goes through the cache and its lock, while other
    // threads keep storing login-shell answers into the same maps.
    const QString tool = makeExecutable(QStringLiteral(".local/bin/claude"));
    // As in the running application, the settings facade exists before any worker reads it.
    Settings::shared();
    CLIPathResolver resolver;
    constexpr int kRounds = 2000;
    // One list for each thread, so the threads record wrong answers without a lock. The vector has
    // its full size before they start and is not resized, which keeps the references to its
    // elements valid.
    std::vector<QStringList> unexpected(6);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < unexpected.size(); ++index) {
        threads.emplace_back([&resolver, &tool, &unexpected, index] {
            QStringList& wrong = unexpected[index];
            for (int round = 0; round < kRounds; ++round) {
                // Six threads share three roles: 0 and 3 resolve, 1 and 4 do quick lookups, 2 and
                // 5 store answers.
                switch (index % 3) {
                case 0:
                    if (const auto found = resolver.resolve(CLIProviderType::Claude); found != tool)
                        wrong << found.value_or(QStringLiteral("(none)"));
                    break;
                case 1:
                    if (const auto lookup = resolver.lookUpWithoutLoginShell(CLIProviderType::Claude);
                        lookup.path != tool || lookup.askLoginShell)
                        wrong << lookup.path.value_or(QStringLiteral("(none)"));
                    // The result is ignored; the call reads the codex entry while other threads
                    // store misses for it.
                    resolver.lookUpWithoutLoginShell(CLIProviderType::Codex);
                    break;
                default:
                    resolver.rememberLoginShellAnswer(CLIProviderType::Claude, tool);
                    // Storing a miss right after the found path must not make a reader lose the
                    // tool, because it still lies in a common folder.
                    resolver.rememberLoginShellAnswer(CLIProviderType::Claude, std::nullopt);
                    resolver.rememberLoginShellAnswer(CLIProviderType::Codex, std::nullopt);
                    break;
                }
            }
        });
    }
    // Joining first makes the lists safe to read and ensures that no thread outlives the resolver.
    for (auto& thread : threads)
        thread.join();
    for (const QStringList& wrong : unexpected)
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(resolver.resolve(CLIProviderType::Claude), tool);
}

TEST_F(CLIPathResolverTest, CommonFoldersComeInSearchOrderWithNvmNewestFirst)
{
    // The folders are made in a different order from the expected one, so the order of creation
    // cannot produce the right answer by chance.
    for (const char* folder : {".bun/bin", ".local/bin", ".fnm/aliases/default/bin", ".local/share/fnm/aliases/default/bin",
                               ".nvm/versions/node/v9.11.2/bin", ".nvm/versions/node/v18.19.0/bin", ".volta/bin"})
        QDir().mkpath(home() + QLatin1Char('/') + QLatin1String(folder));

    QStringList inHome;
    // System folders differ between machines, so only those below the temporary home are compared,
    // with the home path and its slash cut off.
    for (const QString& folder : CLIPathResolver::commonBinDirectories()) {
        if (folder.startsWith(home()))
            inHome << folder.mid(home().size() + 1);
    }
    EXPECT_EQ(inHome, (QStringList {".local/bin", ".volta/bin", ".bun/bin", ".fnm/aliases/default/bin",
                                    ".local/share/fnm/aliases/default/bin", ".nvm/versions/node/v18.19.0/bin",
                                    ".nvm/versions/node/v9.11.2/bin"}));
}

TEST_F(CLIPathResolverTest, NvmVersionsSortByTheirNumbers)
{
    // Parts compare as numbers, so 18.19 comes before 18.2 and 18 before 9, unlike in a text sort.
    // v18.19.0 and v18.19.00 are equal as numbers and come out in the order they went in. Names
    // without the v follow all those with it, newest first among themselves.
    QStringList names = {"v9.11.2", "v18.19.0", "v18.2.0", "18.19.0", "v20.0.0", "9.11.2", "v18.19.00"};
    CLIPathResolver::sortNewestFirst(names);
    EXPECT_EQ(names, (QStringList {"v20.0.0", "v18.19.0", "v18.19.00", "v18.2.0", "v9.11.2", "18.19.0", "9.11.2"}));
}

TEST_F(CLIPathResolverTest, PathJoinsTheSourcesInOrderWithoutEmptyOrRepeatedEntries)
{
    // The sources are the tool's folder, the current PATH, the login shell's PATH, the common
    // folders and last the system folders. Here the tool gives /opt/homebrew/bin and PATH adds
    // /usr/bin and /bin; the login shell brings nothing new, the common folders add
    // /usr/local/bin, and /usr/sbin and /sbin close the list.
    EXPECT_EQ(CLIPathResolver::composePATH(QStringLiteral("/opt/homebrew/bin/claude"), QStringLiteral("/usr/bin:/bin"),
                                           QStringLiteral("/opt/homebrew/bin:/usr/bin"),
                                           {QStringLiteral("/usr/local/bin"), QStringLiteral("/opt/homebrew/bin")}),
              QStringLiteral("/opt/homebrew/bin:/usr/bin:/bin:/usr/local/bin:/usr/sbin:/sbin"));
    // An empty tool path adds no folder, and a missing login shell PATH is simply left out.
    EXPECT_EQ(CLIPathResolver::composePATH(QString(), QStringLiteral("/a::/b:"), std::nullopt, {}),
              QStringLiteral("/a:/b:/usr/bin:/bin:/usr/sbin:/sbin"));
    EXPECT_EQ(CLIPathResolver::composePATH(QString(), QString(), QStringLiteral(":/c:"), {QStringLiteral("/c")}),
              QStringLiteral("/c:/usr/bin:/bin:/usr/sbin:/sbin"));

    for (const char* folder : {".local/bin", ".nvm/versions/node/v9.11.2/bin", ".nvm/versions/node/v18.19.0/bin"})
        QDir().mkpath(home() + QLatin1Char('/') + QLatin1String(folder));
    setEnvironment("PATH", "/first:/usr/bin");
    const QStringList path = CLIPathResolver::augmentedPATH(QStringLiteral("/tool dir/claude")).split(QLatin1Char(':'));
    EXPECT_EQ(path.mid(0, 3), (QStringList {"/tool dir", "/first", "/usr/bin"}));
    const int local = path.indexOf(home() + QStringLiteral("/.local/bin"));
    const int newest = path.indexOf(home() + QStringLiteral("/.nvm/versions/node/v18.19.0/bin"));
    const int oldest = path.indexOf(home() + QStringLiteral("/.nvm/versions/node/v9.11.2/bin"));
    // indexOf gives -1 for a missing entry, which breaks the chain, so this checks that all three
    // are present as well as their order.
    EXPECT_TRUE(2 < local && local < newest && newest < oldest) << path.join(QLatin1Char(':')).toStdString();
    // count compares whole list entries, so /bin is not counted again inside /usr/bin.
    for (const char* system : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        EXPECT_EQ(path.count(QLatin1String(system)), 1) << system;
}

TEST_F(CLIPathResolverTest, TheLoginShellIsAskedThroughTheUsersProfile)
{
    const QString toolFolder = home() + QStringLiteral("/profile bin");
    makeExecutable(QStringLiteral("profile bin/brindlow-test-tool"));
    // The shell expands HOME to the temporary home, and this profile is the one place that names
    // the tool's folder.
    writeHomeFile(QStringLiteral(".bash_profile"),
                  "export PATH=\"$HOME/profile bin:$PATH\"\n");
    LoginShellPath loginShellPath;
    EXPECT_TRUE(loginShellPath.value().value_or(QString()).startsWith(toolFolder + QLatin1Char(':')));
    EXPECT_EQ(CLIPathResolver::findBinaryPath(QStringLiteral("brindlow-test-tool"), loginShellPath),
              toolFolder + QStringLiteral("/brindlow-test-tool"));
    EXPECT_FALSE(CLIPathResolver::findBinaryPath(QStringLiteral("brindlow-no-such-tool"), loginShellPath));

    // A name never becomes shell text.
    EXPECT_FALSE(CLIPathResolver::findBinaryPath(QStringLiteral("x; touch $HOME/injected"), loginShellPath));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/injected")));
}

TEST_F(CLIPathResolverTest, AToolOnlyTheProfileKnowsIsFoundInTheLoginShellsPath)
{
    if (systemFoldersHold("codex"))
        GTEST_SKIP() << "a codex tool is installed in a system folder";
    const QString tool = makeExecutable(QStringLiteral("profile bin/codex"));
    writeHomeFile(QStringLiteral(".bash_profile"), "export PATH=\"$HOME/profile bin:$PATH\"\n");
    LoginShellPath loginShellPath;
    // The resolver is declared after the LoginShellPath it is given, so it is destroyed before it.
    CLIPathResolver resolver(loginShellPath);
    const CLIPathResolver::QuickLookup quick = resolver.lookUpWithoutLoginShell(CLIProviderType::Codex);
    EXPECT_FALSE(quick.path);
    // Nothing is known about codex yet, so the quick lookup passes the question on to the login
    // shell.
    EXPECT_TRUE(quick.askLoginShell);
    // Takes the slow half step by step: the login shell's PATH is fetched, then searched for the
    // tool. The resolve call below does the whole lookup in one go.
    EXPECT_EQ(CLIPathResolver::findInLoginShellPATH(CLIProviderType::Codex, resolver.loginShellPATH().get()), tool);
    EXPECT_FALSE(CLIPathResolver::findInLoginShellPATH(CLIProviderType::Claude, resolver.loginShellPATH().get()));
    EXPECT_EQ(resolver.resolve(CLIProviderType::Codex), tool);
}

TEST_F(CLIPathResolverTest, AGreetingProfileSpoilsNeitherThePathNorTheLookup)
{
    makeExecutable(QStringLiteral("profile bin/brindlow-test-tool"));
    // The greeting is printed before the PATH, so the shell's output holds more than the answer
    // and the two have to be told apart.
    writeHomeFile(QStringLiteral(".bash_profile"),
                  "echo 'Welcome back'\nexport PATH=\"$HOME/profile bin:$PATH\"\n");
    LoginShellPath loginShellPath;
    const QString path = loginShellPath.value().value_or(QString());
    EXPECT_TRUE(path.startsWith(home() + QStringLiteral("/profile bin:"))) << path.toStdString();
    EXPECT_FALSE(path.contains(QStringLiteral("Welcome")));
    EXPECT_EQ(CLIPathResolver::findBinaryPath(QStringLiteral("brindlow-test-tool"), loginShellPath),
              home() + QStringLiteral("/profile bin/brindlow-test-tool"));
}

TEST_F(CLIPathResolverTest, AProfileThatNeverFinishesGivesUpAtTheTimeout)
{
    writeHomeFile(QStringLiteral(".bash_profile"), "sleep 30\n");
    // The profile sleeps a hundred times longer than the 300 ms allowed, so the query has to give
    // up and return no value.
    EXPECT_FALSE(LoginShellPath::query(std::chrono::milliseconds(300)));
}

TEST_F(CLIPathResolverTest, ALoginShellThatFailsLeavesTheOtherSourcesOfThePathAndTheTools)
{
    if (systemFoldersHold("claude") || systemFoldersHold("codex"))
        GTEST_SKIP() << "an agent tool is installed in a system folder";
    const QString common = makeExecutable(QStringLiteral(".local/bin/claude"));
    setEnvironment("PATH", "/first:/usr/bin");
    const struct {
        const char* label;
        QByteArray shell;
        // In the second row exec replaces the shell with a program that prints nothing, so no PATH
        // is ever reported. In the third, octal 377 is the byte 0xFF, which cannot occur in UTF-8,
        // and exit ends the shell right after it.
        QByteArray profile;
    } failures[] = {
        {"a shell that cannot start", "/nonexistent/zsh", ""},
        {"a profile that prints nothing usable", "/bin/bash", "exec true\n"},
        {"a profile that answers in something other than UTF-8", "/bin/bash", "printf '\\377\\n'; exit\n"},
    };
    for (const auto& failure : failures) {
        setEnvironment("SHELL", failure.shell);
        writeHomeFile(QStringLiteral(".bash_profile"), failure.profile);
        // Made anew for each row, so that the answer comes from the SHELL and profile just set.
        LoginShellPath loginShellPath;
        EXPECT_FALSE(loginShellPath.value()) << failure.label;
        EXPECT_EQ(CLIPathResolver(loginShellPath).resolve(CLIProviderType::Claude), common) << failure.label;
        EXPECT_FALSE(CLIPathResolver(loginShellPath).resolve(CLIProviderType::Codex)) << failure.label;
        const QStringList path = CLIPathResolver::augmentedPATH(QString(), loginShellPath).split(QLatin1Char(':'));
        EXPECT_EQ(path.mid(0, 2), (QStringList {"/first", "/usr/bin"})) << failure.label;
        EXPECT_TRUE(path.contains(home() + QStringLiteral("/.local/bin"))) << failure.label;
        // /usr/bin already stands near the front through PATH and is not repeated, so the system
        // folders add just these three at the end.
        EXPECT_EQ(path.mid(path.size() - 3), (QStringList {"/bin", "/usr/sbin", "/sbin"})) << failure.label;
    }
}
