/*
 * Copies a trigger's editable values into a flat struct, filling in defaults, and writes them back
 * over a full copy of the stored trigger, so that fields the editor doesn't hold survive a save.
 */
#include "CloudTriggerEdit.h"

#include "AgentModel.h"

CloudTriggerEdit CloudTriggerEdit::from(const CloudTrigger& trigger)
{
    CloudTriggerEdit edit;
    edit.name = trigger.name;
    edit.cronExpression = trigger.cronExpression;
    edit.prompt = trigger.prompt().value_or(QString());
    edit.model = AgentModel::from(trigger.model().value_or(QStringLiteral("sonnet"))).rawValue();
    edit.environmentId = trigger.jobConfig.ccr.environmentId.value_or(QStringLiteral("default"));
    return edit;
}

CloudTrigger CloudTriggerEdit::appliedTo(const CloudTrigger& stored) const
{
    CloudTrigger trigger = stored;
    trigger.name = name;
    trigger.cronExpression = cronExpression;
    CloudTrigger::JobConfig::CCR& ccr = trigger.jobConfig.ccr;
    ccr.environmentId = environmentId;
    if (ccr.sessionContext)
        ccr.sessionContext->model = model;
    // Nothing is created to hold the prompt: with no events, or a first event without data or a
    // message, the edited text is left out.
    if (ccr.events && !ccr.events->isEmpty()) {
        auto& data = (*ccr.events)[0].data;
        if (data && data->message)
            data->message->content = prompt;
    }
    return trigger;
}
