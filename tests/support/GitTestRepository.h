#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

// Real git repositories for tests, made and changed with the git on the PATH. The committer is set
// through the environment, so the temporary home needs no git configuration.
namespace GitTestRepository {

// The variables a test sets (through its fixture, which puts them back) before it makes commits.
inline QList<std::pair<const char*, QByteArray>> identity()
{
    return {{"GIT_AUTHOR_NAME", "Tester"},
            {"GIT_AUTHOR_EMAIL", "tester@example.invalid"},
            {"GIT_COMMITTER_NAME", "Tester"},
            {"GIT_COMMITTER_EMAIL", "tester@example.invalid"}};
}

// Git's output (both channels); a failed run fails the test unless `mayFail`.
inline QString git(const QString& folder, const QStringList& arguments, bool mayFail = false)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(30000);
    const QString output = QString::fromUtf8(process.readAll());
    if (!mayFail) {
        EXPECT_EQ(process.exitCode(), 0) << "git " << arguments.join(QLatin1Char(' ')).toStdString() << ": " << output.toStdString();
    }
    return output;
}

inline void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A repository on branch main with one commit of README.
inline void make(const QString& folder)
{
    QDir().mkpath(folder);
    git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    write(folder + QStringLiteral("/README"), "hello\n");
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
}

// A bare repository at `bare` that `folder` knows as origin.
inline void addBareOrigin(const QString& folder, const QString& bare)
{
    QDir().mkpath(bare);
    git(bare, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"), QStringLiteral("main")});
    git(folder, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});
}

inline QString lastSubject(const QString& folder)
{
    return git(folder, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed();
}

}  // namespace GitTestRepository
