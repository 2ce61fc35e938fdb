/*
 * Checks the exact wording of the instructions built for the RemoteTrigger tool: list, run,
 * toggle, create and update. The builders other than list return either the text or a refusal, and
 * the text() helper folds both into one string for comparison. Prompts may span lines and are
 * escaped, while fields such as the name, the ids and the cron expression are refused if they hold
 * a line break. Create and update also fill in defaults for optional parts that are absent.
 */
#include "CloudTriggerInstruction.h"

#include <gtest/gtest.h>

namespace {

// A refusal becomes text with a "refused: " prefix, so a test that expects an instruction fails
// with the reason in view instead of reading a value that is not there.
QString text(const CloudTriggerInstruction::Built& built)
{
    if (!built.ok())
        return QStringLiteral("refused: ") + built.reason().message;
    return built.value();
}

// Leaves the session context unset on purpose: an update built from this trigger has to fall back
// to the default model. The prompt travels as the content of the one user message in the events.
CloudTrigger trigger(const QString& prompt)
{
    CloudTrigger trigger;
    trigger.id = QStringLiteral("trig_1");
    trigger.name = QStringLiteral("Nightly");
    trigger.cronExpression = QStringLiteral("0 9 * * *");
    trigger.enabled = true;
    CloudTrigger::JobConfig::CCR::Event::EventData data;
    data.message = CloudTrigger::JobConfig::CCR::Event::EventData::EventMessage {prompt, QStringLiteral("user")};
    trigger.jobConfig.ccr.events = QList<CloudTrigger::JobConfig::CCR::Event> {{data}};
    return trigger;
}

}  // namespace

TEST(CloudTriggerInstructionTest, ListRunAndSwitchAreOneLineEach)
{
    EXPECT_EQ(CloudTriggerInstruction::list(),
              QStringLiteral("Call RemoteTrigger with action \"list\". Output ONLY the raw JSON result from the tool, "
                             "no markdown, no extra text."));
    EXPECT_EQ(text(CloudTriggerInstruction::run(QStringLiteral("trig_1"))),
              QStringLiteral("Call RemoteTrigger with action \"run\" and trigger_id \"trig_1\"."));
    CloudTrigger on = trigger(QString());
    // Toggle sends the opposite of the trigger's present state, so the caller passes the trigger
    // as it is now, not as it should become.
    EXPECT_EQ(text(CloudTriggerInstruction::toggle(on)),
              QStringLiteral("Call RemoteTrigger with action \"update\", trigger_id \"trig_1\", set enabled to false."));
    on.enabled = false;
    EXPECT_TRUE(text(CloudTriggerInstruction::toggle(on)).endsWith(QStringLiteral(", set enabled to true.")));
}

TEST(CloudTriggerInstructionTest, CreateAndUpdateSendTheirFieldsWithDefaultsForWhatIsAbsent)
{
    CloudTriggerCreateRequest request = CloudTriggerCreateRequest::build(
        QStringLiteral("Digest"), QStringLiteral("0 9 * * 1-5"), true, QStringLiteral("Summarise"),
        QStringLiteral("opus"), QString());
    // The environment was given as an empty string, and it is sent as an empty string: a value
    // that is present is not replaced by a default.
    EXPECT_EQ(text(CloudTriggerInstruction::create(request)),
              QStringLiteral("Call RemoteTrigger with action \"create\" and these parameters:\n"
                             "- name: \"Digest\"\n"
                             "- cron_expression: \"0 9 * * 1-5\"\n"
                             "- enabled: true\n"
                             "- environment_id: \"\"\n"
                             "- model: \"opus\"\n"
                             "- prompt: \"Summarise\"\n"
                             "Output ONLY the raw JSON result from the tool."));
    // With the optional parts removed instead of empty, the environment becomes "default", the
    // model "sonnet" and the prompt an empty string.
    request.jobConfig.ccr.environmentId.reset();
    request.jobConfig.ccr.sessionContext.reset();
    request.jobConfig.ccr.events.reset();
    const QString defaults = text(CloudTriggerInstruction::create(request));
    EXPECT_TRUE(defaults.contains(QStringLiteral("\n- environment_id: \"default\"\n- model: \"sonnet\"\n- prompt: \"\"\n")))
        << defaults.toStdString();

    // An update has no environment_id line, unlike a create. The model comes out as "sonnet"
    // because the trigger carries no session context.
    EXPECT_EQ(text(CloudTriggerInstruction::update(trigger(QStringLiteral("Triage")))),
              QStringLiteral("Call RemoteTrigger with action \"update\" and trigger_id \"trig_1\". Update:\n"
                             "- name: \"Nightly\"\n"
                             "- cron_expression: \"0 9 * * *\"\n"
                             "- enabled: true\n"
                             "- model: \"sonnet\"\n"
                             "- prompt: \"Triage\"\n"
                             "Output ONLY the raw JSON result from the tool."));
}

TEST(CloudTriggerInstructionTest, ValuesCannotEndTheirQuotesAndOneLineFieldsRefuseLineBreaks)
{
    // Ends in a backslash, which unescaped would swallow the closing quote of the prompt. The line
    // feed inside is allowed here and is sent as it is.
    const QString prompt = QStringLiteral("Say \"hi\"\nthen run C:\\tools\\");
    const QString sent = text(CloudTriggerInstruction::update(trigger(prompt)));
    EXPECT_TRUE(sent.contains(QStringLiteral("- prompt: \"Say \\\"hi\\\"\nthen run C:\\\\tools\\\\\"\n")))
        << sent.toStdString();
    CloudTrigger quoted = trigger(QString());
    // The name is a\" b and must arrive as a\\\" b. Backslashes have to be doubled before quotes
    // are escaped; in the other order the backslash added for the quote would be doubled too and
    // the quote would stand bare.
    quoted.name = QStringLiteral("a\\\" b");
    EXPECT_TRUE(text(CloudTriggerInstruction::update(quoted)).contains(QStringLiteral("- name: \"a\\\\\\\" b\"\n")));

    // A lone carriage return and the Unicode line separator U+2028 count as line breaks too, so
    // looking for a line feed alone would not be enough. The field text doubles as the name
    // expected in the message.
    const struct {
        const char* field;
        QString value;
    } refused[] = {
        {"name", QStringLiteral("two\nlines")},
        {"cron expression", QStringLiteral("0 9 * * *\r")},
        {"trigger id", QStringLiteral("trig\u2028x")},
    };
    for (const auto& test : refused) {
        // A new trigger per case keeps just one field bad, so the refusal can only name that one.
        CloudTrigger bad = trigger(QString());
        if (QLatin1String(test.field) == QLatin1String("name"))
            bad.name = test.value;
        else if (QLatin1String(test.field) == QLatin1String("cron expression"))
            bad.cronExpression = test.value;
        else
            bad.id = test.value;
        EXPECT_EQ(text(CloudTriggerInstruction::update(bad)),
                  QStringLiteral("refused: The %1 must be a single line: remove its line breaks and try again.")
                      .arg(QLatin1String(test.field)))
            << test.field;
    }
    EXPECT_TRUE(text(CloudTriggerInstruction::run(QStringLiteral("a\nb"))).startsWith(QStringLiteral("refused: The trigger id")));
    // The line feed is at the very end of the environment: it is refused, not trimmed away.
    CloudTriggerCreateRequest request = CloudTriggerCreateRequest::build(
        QStringLiteral("n"), QStringLiteral("0 9 * * *"), true, QStringLiteral("p"), QStringLiteral("sonnet"),
        QStringLiteral("env\n"));
    EXPECT_TRUE(text(CloudTriggerInstruction::create(request)).startsWith(QStringLiteral("refused: The environment")));
}
