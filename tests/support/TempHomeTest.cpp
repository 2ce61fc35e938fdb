/*
 * Points the process environment at a temporary folder for one test and restores it afterwards.
 * Every change goes through setEnvironment(), which remembers the value from before the first
 * change, and TearDown() replays what was remembered. A derived fixture therefore calls this
 * SetUp() before its own work and this TearDown() after it.
 */
#include "TempHomeTest.h"

#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempHomeTest::SetUp()
{
    // On failure this returns before any variable has been changed.
    ASSERT_TRUE(m_home.isValid());
    const QString root = m_home.path();
    for (const char* folder : {".config", ".local/share", ".cache", ".local/state", "run", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    // A runtime directory must be open to its owner alone (mode 0700), while mkpath leaves the
    // mode to the umask.
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner);

    setEnvironment("HOME", root.toUtf8());
    setEnvironment("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toUtf8());
    setEnvironment("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toUtf8());
    setEnvironment("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toUtf8());
    setEnvironment("XDG_STATE_HOME", (root + QStringLiteral("/.local/state")).toUtf8());
    setEnvironment("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
    setEnvironment("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
    setEnvironment("SHELL", "/bin/bash");
    // A null value removes the variable, so a developer's own setting does not reach the test.
    setEnvironment("CODEX_HOME", QByteArray());
    setEnvironment("PATH", fixturesBinDirectory().toUtf8() + ':' + qgetenv("PATH"));
    Settings::resetShared();
}

void TempHomeTest::TearDown()
{
    Settings::resetShared();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    m_savedEnvironment.clear();
}

void TempHomeTest::setEnvironment(const char* name, const QByteArray& value)
{
    // Only the first change saves: if a test sets PATH again after SetUp(), the value from before
    // SetUp() is still the one restored. An empty optional marks a variable that was not set, as
    // distinct from one set to nothing.
    if (!m_savedEnvironment.count(name)) {
        m_savedEnvironment[name] =
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    // Null and empty differ here: QByteArray() unsets the variable, QByteArray("") sets it to an
    // empty value.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QString TempHomeTest::home() const
{
    return m_home.path();
}

QString TempHomeTest::writeHomeFile(const QString& relativePath, const QByteArray& content) const
{
    const QString path = m_home.path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Opening for writing alone truncates, so a second call with the same path replaces the
    // content.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
}

QString TempHomeTest::makeHomeFolder(const QString& relativePath) const
{
    const QString path = m_home.path() + QLatin1Char('/') + relativePath;
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

QString TempHomeTest::fixturesBinDirectory()
{
    return QStringLiteral(BRINDLOW_TEST_FIXTURES_BIN);
}

QString TempHomeTest::buildBinDirectory()
{
    return QStringLiteral(BRINDLOW_BUILD_BIN);
}
