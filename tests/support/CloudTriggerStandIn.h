#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

// Drives the `claude` stand-in's cloud-trigger replies: the folder it answers from, named by
// STANDIN_CLOUD_TRIGGERS (which the test sets), and what it was asked.
class CloudTriggerStandIn {
public:
    explicit CloudTriggerStandIn(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    const QString& folder() const { return m_folder; }

    // The tool answers `action` with an exit status of 0 and this text as its "result".
    void answer(const QString& action, const QString& result) const
    {
        const QJsonObject reply {{QStringLiteral("type"), QStringLiteral("result")}, {QStringLiteral("result"), result}};
        write(action + QStringLiteral(".json"), QJsonDocument(reply).toJson(QJsonDocument::Compact));
        write(action + QStringLiteral(".status"), "0");
    }
    // The tool answers `action` with nothing and this exit status.
    void fail(const QString& action, int status) const
    {
        write(action + QStringLiteral(".json"), QByteArray());
        write(action + QStringLiteral(".status"), QByteArray::number(status));
    }

    // The instructions the tool was given, in order.
    QStringList instructions() const
    {
        QFile file(m_folder + QStringLiteral("/instructions"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList all = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts);
        return all;
    }

    // Turns the event loop until `done` holds; false when it still does not after a long while.
    static bool waitUntil(const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 6000 && !done(); ++turn) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return done();
    }

    // A trigger as the service lists it, as JSON text.
    static QString triggerJson(const QString& id, const QString& name, bool enabled, const QString& model = QStringLiteral("sonnet"))
    {
        return QStringLiteral(R"({"id": "%1", "name": "%2", "cron_expression": "0 9 * * 1-5", "enabled": %3,
            "job_config": {"ccr": {"environment_id": "env_1", "session_context": {"model": "%4"},
            "events": [{"data": {"message": {"content": "Summarise %2", "role": "user"}}}]}},
            "created_at": "2025-06-01T09:00:00.000Z", "next_run_at": "2025-06-02T09:00:00.000Z",
            "creator": {"email": "ada@example.com"}})")
            .arg(id, name, enabled ? QStringLiteral("true") : QStringLiteral("false"), model);
    }

private:
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString m_folder;
};
