/*
 * Turns flat values into the nested record of a trigger request: one user event carries the
 * prompt, while the session context carries the model and tools.
 */
#include "CloudTriggerCreateRequest.h"

#include <QUuid>

QStringList CloudTriggerCreateRequest::defaultAllowedTools()
{
    return {QStringLiteral("Bash"), QStringLiteral("Read"),  QStringLiteral("Write"),    QStringLiteral("Edit"),
            QStringLiteral("Glob"), QStringLiteral("Grep"),  QStringLiteral("WebFetch"), QStringLiteral("WebSearch")};
}

CloudTriggerCreateRequest CloudTriggerCreateRequest::build(const QString& name, const QString& cronExpression,
                                                           bool enabled, const QString& prompt, const QString& model,
                                                           const QString& environmentId, const QStringList& allowedTools)
{
    using CCR = CloudTrigger::JobConfig::CCR;
    CCR::Event::EventData data;
    data.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Assigning a null QString makes the optional present but empty, unlike parentToolUseId, which
    // is left absent.
    data.sessionId = QString();
    data.type = QStringLiteral("user");
    data.message = CCR::Event::EventData::EventMessage {prompt, QStringLiteral("user")};

    CloudTriggerCreateRequest request;
    request.name = name;
    request.cronExpression = cronExpression;
    request.enabled = enabled;
    request.jobConfig.ccr.environmentId = environmentId;
    // The third member, appendSystemPrompt, stays absent; the model is present even when its text
    // is empty.
    request.jobConfig.ccr.sessionContext = CCR::SessionContext {model, allowedTools, std::nullopt};
    request.jobConfig.ccr.events = QList<CCR::Event> {CCR::Event {data}};
    return request;
}
