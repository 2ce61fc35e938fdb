#pragma once

#include "CloudTrigger.h"

#include <QString>
#include <QStringList>

// What a new cloud trigger is made from. It travels to the `claude` tool as instruction text only.
struct CloudTriggerCreateRequest {
    QString name;
    QString cronExpression;
    bool enabled = true;
    CloudTrigger::JobConfig jobConfig;

    bool operator==(const CloudTriggerCreateRequest&) const = default;

    // The tools every remote run may use unless told otherwise.
    static QStringList defaultAllowedTools();

    // A request whose job runs `prompt` with `model` in `environmentId` (kept also when empty): one
    // user event with a new random identifier (so two builds are never equal) and an empty session
    // id; the values are taken as given.
    static CloudTriggerCreateRequest build(const QString& name, const QString& cronExpression, bool enabled,
                                           const QString& prompt, const QString& model, const QString& environmentId,
                                           const QStringList& allowedTools = defaultAllowedTools());
};
