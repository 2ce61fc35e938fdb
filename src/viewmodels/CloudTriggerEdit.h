#pragma once

#include "CloudTrigger.h"

#include <QString>

// The five values the cloud-trigger editor lets the user change, apart from the stored trigger.
struct CloudTriggerEdit {
    QString name;
    QString cronExpression;
    QString prompt;
    QString model = QStringLiteral("sonnet");
    QString environmentId = QStringLiteral("default");

    bool operator==(const CloudTriggerEdit&) const = default;

    // The stored values: the prompt "" when it has none, the model "sonnet" when it has none (a legacy
    // full model id becomes its short name, any other text stays), the environment "default" when it
    // has none.
    static CloudTriggerEdit from(const CloudTrigger& trigger);

    // The stored trigger with these values in it, as sent on saving: name and cron expression always,
    // the environment always, the model only into an existing session context, and the prompt only into
    // an existing first event's message. Everything else stays as stored; nothing is checked.
    CloudTrigger appliedTo(const CloudTrigger& stored) const;
};
