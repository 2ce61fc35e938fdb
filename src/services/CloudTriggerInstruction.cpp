/*
 * Turns operations on cloud triggers into the English text that is handed to the RemoteTrigger
 * tool. Each builder that takes values fills a local `Lines` object: one-line values pass through
 * quotedLine(), prompts through quotedText(), and result() gives either the joined text or the
 * refusal recorded on the way. A refusal does not interrupt the building, so the outcome has to be
 * taken from result(). Nothing is kept between calls.
 */
#include "CloudTriggerInstruction.h"

#include <QStringList>

namespace CloudTriggerInstruction {

namespace {

bool holdsLineBreak(const QString& value)
{
    for (const QChar character : value) {
        const ushort code = character.unicode();
        // U+0085 is listed by its code because Unicode files it under control characters; the two
        // separator categories cover U+2028 and U+2029.
        if (code == '\n' || code == '\r' || code == '\v' || code == '\f' || code == 0x85
            || character.category() == QChar::Separator_Line || character.category() == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// Builds the lines of one instruction, refusing the first one-line value that holds a line break.
class Lines {
public:
    // `value` escaped and in double quotes; `label` names the field in the refusal.
    QString quotedLine(const QString& value, const QString& label)
    {
        // The first refusal stays: when both the name and the model hold a line break, only the
        // name is reported. The quoted text is still returned, because result() drops the lines
        // once a refusal is set.
        if (!m_refusal && holdsLineBreak(value))
            m_refusal = CloudTriggerError {CloudTriggerError::Kind::InvalidValue,
                                           QStringLiteral("The %1 must be a single line: remove its line breaks and "
                                                          "try again.")
                                               .arg(label)};
        return quotedText(value);
    }
    static QString quotedText(const QString& value) { return QLatin1Char('"') + escaped(value) + QLatin1Char('"'); }

    Lines& operator<<(const QString& line)
    {
        m_lines << line;
        return *this;
    }
    Built result() const
    {
        if (m_refusal)
            return *m_refusal;
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    QStringList m_lines;
    std::optional<CloudTriggerError> m_refusal;
};

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const QString kTriggerId = QStringLiteral("trigger id");

}  // namespace

QString escaped(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar character : value) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('"'))
            text += QLatin1Char('\\');
        text += character;
    }
    return text;
}

// No value goes into this text, so nothing can be refused and a plain string is enough.
QString list()
{
    return QStringLiteral("Call RemoteTrigger with action \"list\". Output ONLY the raw JSON result from the tool, "
                          "no markdown, no extra text.");
}

Built run(const QString& triggerId)
{
    Lines lines;
    lines << QStringLiteral("Call RemoteTrigger with action \"run\" and trigger_id ") + lines.quotedLine(triggerId, kTriggerId)
                 + QLatin1Char('.');
    return lines.result();
}

// The new state is worked out here from the copy: `enabled` true gives "set enabled to false."
Built toggle(const CloudTrigger& trigger)
{
    Lines lines;
    lines << QStringLiteral("Call RemoteTrigger with action \"update\", trigger_id ")
                 + lines.quotedLine(trigger.id, kTriggerId) + QStringLiteral(", set enabled to ")
                 + boolean(!trigger.enabled) + QLatin1Char('.');
    return lines.result();
}

Built create(const CloudTriggerCreateRequest& request)
{
    const CloudTrigger::JobConfig::CCR& ccr = request.jobConfig.ccr;
    // The session context and the model inside it may each be missing; either way the model line
    // below falls back to "sonnet".
    const std::optional<QString> model = ccr.sessionContext ? ccr.sessionContext->model : std::nullopt;
    // prompt() is a method of CloudTrigger, so the request's job configuration is placed in an
    // otherwise default trigger just to read the prompt through it.
    CloudTrigger asTrigger;
    asTrigger.jobConfig = request.jobConfig;
    Lines lines;
    // The operands of a << chain are evaluated from left to right since C++17, so the fields are
    // checked in the order written here and the first bad one is named.
    lines << QStringLiteral("Call RemoteTrigger with action \"create\" and these parameters:")
          << QStringLiteral("- name: ") + lines.quotedLine(request.name, QStringLiteral("name"))
          << QStringLiteral("- cron_expression: ") + lines.quotedLine(request.cronExpression, QStringLiteral("cron expression"))
          << QStringLiteral("- enabled: ") + boolean(request.enabled)
          << QStringLiteral("- environment_id: ")
                 + lines.quotedLine(ccr.environmentId.value_or(QStringLiteral("default")), QStringLiteral("environment"))
          << QStringLiteral("- model: ") + lines.quotedLine(model.value_or(QStringLiteral("sonnet")), QStringLiteral("model"))
          << QStringLiteral("- prompt: ") + Lines::quotedText(asTrigger.prompt().value_or(QString()))
          << QStringLiteral("Output ONLY the raw JSON result from the tool.");
    return lines.result();
}

Built update(const CloudTrigger& trigger)
{
    Lines lines;
    // Each field is sent whether or not it changed, so the caller must pass a complete trigger. A
    // missing prompt goes out as an empty pair of quotes.
    lines << QStringLiteral("Call RemoteTrigger with action \"update\" and trigger_id ")
                 + lines.quotedLine(trigger.id, kTriggerId) + QStringLiteral(". Update:")
          << QStringLiteral("- name: ") + lines.quotedLine(trigger.name, QStringLiteral("name"))
          << QStringLiteral("- cron_expression: ") + lines.quotedLine(trigger.cronExpression, QStringLiteral("cron expression"))
          << QStringLiteral("- enabled: ") + boolean(trigger.enabled)
          << QStringLiteral("- model: ")
                 + lines.quotedLine(trigger.model().value_or(QStringLiteral("sonnet")), QStringLiteral("model"))
          << QStringLiteral("- prompt: ") + Lines::quotedText(trigger.prompt().value_or(QString()))
          << QStringLiteral("Output ONLY the raw JSON result from the tool.");
    return lines.result();
}

}  // namespace CloudTriggerInstruction
