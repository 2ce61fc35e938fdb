#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Gives each test its own empty HOME, XDG folders and TMPDIR, the stand-in agent tools first on the
// PATH, and a fresh settings facade, and puts the environment back afterwards.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const;
    // Writes `content` to `relativePath` under HOME, creating folders; returns the absolute path.
    QString writeHomeFile(const QString& relativePath, const QByteArray& content) const;
    // Creates the folder `relativePath` under HOME with its parents; returns the absolute path.
    QString makeHomeFolder(const QString& relativePath) const;

    static QString fixturesBinDirectory();
    static QString buildBinDirectory();

    void setEnvironment(const char* name, const QByteArray& value);

private:
    QTemporaryDir m_home;
    std::map<QByteArray, std::optional<QByteArray>> m_savedEnvironment;
};
