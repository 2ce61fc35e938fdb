/*
 * Installs desktop entries in a temporary home and checks which of them the service offers as
 * editors, how it names them and how it starts one. The editor started is a shell script that
 * writes its arguments to a file, and since it runs detached, the test waits for a marker file
 * before reading them.
 */
#include "ExternalEditorService.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

class ExternalEditorServiceTest : public TempHomeTest {
protected:
    void writeEntry(const QString& id, const QByteArray& body)
    {
        writeHomeFile(QStringLiteral(".local/share/applications/") + id, body);
    }

    // Waits for the detached stand-in editor to write what it was given.
    QByteArray awaitFile(const QString& path)
    {
        // The script creates the marker after its last argument, so a present marker means a
        // complete file. The wait ends after 500 rounds of 10 ms, about 5 seconds, and then
        // returns whatever is there.
        for (int attempt = 0; attempt < 500 && !QFileInfo::exists(path + QStringLiteral(".done")); ++attempt)
            QThread::msleep(10);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ExternalEditorServiceTest, KnownEditorsAreListedOnlyWhenInstalledAndUsableAndLaunchWithoutAShell)
{
    const QString script = writeHomeFile(QStringLiteral("bin/fake-editor"),
                                         "#!/bin/sh\nout=\"$HOME/args.txt\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                                         "touch \"$out.done\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    writeEntry(QStringLiteral("code.desktop"), "[Desktop Entry]\nType=Application\nName=Code OSS\nExec=" + script.toUtf8()
                                                   + " --reuse-window %F\n");
    writeEntry(QStringLiteral("org.kde.kate.desktop"), "[Desktop Entry]\nType=Application\nName=Kate\nExec=kate %U\nTerminal=true\n");
    writeEntry(QStringLiteral("typora.desktop"), "[Desktop Entry]\nType=Application\nName=Typora\nExec=typora %f\nHidden=true\n");

    const auto editors = ExternalEditorService::availableEditors();
    ASSERT_EQ(editors.size(), 1) << "terminal and hidden entries are skipped";
    EXPECT_EQ(editors.first().id, QStringLiteral("code.desktop"));
    // The name is the service's own for this id, not the entry's "Code OSS".
    EXPECT_EQ(editors.first().name, QStringLiteral("Visual Studio Code"));
    EXPECT_EQ(ExternalEditorService::displayName(std::nullopt), QStringLiteral("Default"));
    // A known id keeps its name even while its hidden entry is left out of the list; an unknown id
    // falls back to "Default".
    EXPECT_EQ(ExternalEditorService::displayName(QStringLiteral("typora.desktop")), QStringLiteral("Typora"));
    EXPECT_EQ(ExternalEditorService::displayName(QStringLiteral("gone.desktop")), QStringLiteral("Default"));
    EXPECT_FALSE(ExternalEditorService::launch(QStringLiteral("org.kde.kate.desktop"), home()).ok());
    EXPECT_FALSE(ExternalEditorService::find(QStringLiteral("../code.desktop")));

    // A shell would split this name at the space and run the command inside it, leaving a file
    // called pwned in the home or working folder.
    const QString file = writeHomeFile(QStringLiteral("a b/\"it's\" $(touch pwned).md"), "x");
    ASSERT_TRUE(ExternalEditorService::launch(QStringLiteral("code.desktop"), file).ok());
    EXPECT_EQ(awaitFile(home() + QStringLiteral("/args.txt")), "--reuse-window\n" + file.toUtf8() + "\n");
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));

    // Execute permission was set on the script alone, yet the desktop entry also counts as
    // something that may run; the text file does not.
    EXPECT_TRUE(ExternalEditorService::mayRun(script));
    EXPECT_TRUE(ExternalEditorService::mayRun(home() + QStringLiteral("/.local/share/applications/code.desktop")));
    EXPECT_FALSE(ExternalEditorService::mayRun(file));
}
