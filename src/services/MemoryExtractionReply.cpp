/*
 * Turns the raw bytes a tool printed into memory actions. The bytes are decoded as UTF-8, the
 * reply is taken out of the provider's own wrapping, the JSON object is cut out of the reply, and
 * its entries are checked one by one. A failure in an early step ends the parse with a reason,
 * while an unusable entry is merely dropped. The provider passed in must be the one that produced
 * the output, since it decides how the reply is unwrapped.
 */
#include "MemoryExtractionReply.h"

#include "Logger.h"
#include "MemoryExtractionLog.h"
#include "MemoryExtractionResponse.h"
#include "RawValueEnum.h"
#include "Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const Logger kLog(QStringLiteral("MemoryExtractor"));

// Searches from the last line back, so the first match is the final agent message. A line that is
// not JSON yields an empty object, fails the type checks and is passed over.
std::optional<QString> codexAgentMessage(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QJsonObject event = QJsonDocument::fromJson(line->toUtf8()).object();
        const QJsonObject item = event.value(QStringLiteral("item")).toObject();
        const QJsonValue text = item.value(QStringLiteral("text"));
        if (event.value(QStringLiteral("type")).toString() == QLatin1String("item.completed")
            && item.value(QStringLiteral("type")).toString() == QLatin1String("agent_message") && text.isString())
            return text.toString();
    }
    return std::nullopt;
}

// Falls back to the raw output when there is no string under "result", so a bare reply can still
// be parsed; the log then carries a warning.
QString claudeReply(const QString& output)
{
    const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8());
    const QJsonValue result = document.object().value(QStringLiteral("result"));
    if (document.isObject() && result.isString()) {
        kLog.info(QStringLiteral("Unwrapped CLI JSON wrapper, inner result: ") + result.toString().left(300));
        return result.toString();
    }
    MemoryExtractionLog::shared().log(QStringLiteral("WARN: claude output had no {\"result\": ...} wrapper ")
                                      + QChar(0x2014) + QStringLiteral(" parsing raw output: ") + output.left(200));
    return output;
}

QString jsonObjectText(const QString& reply)
{
    // Drops prose or code fences around the object: in `Here: {"memories": []} done` the braces
    // are at 6 and 21, so 16 characters from 6 are kept. Without such a pair the reply goes on
    // unchanged, and the decoder decides.
    const int first = reply.indexOf(QLatin1Char('{'));
    const int last = reply.lastIndexOf(QLatin1Char('}'));
    return first >= 0 && last > first ? reply.mid(first, last - first + 1) : reply;
}

// Gives no action when a field that the action needs is missing or the action's name is unknown,
// so the caller can leave out that entry and keep the others.
std::optional<MemoryAction> actionOf(const MemoryExtractionEntry& entry)
{
    if (entry.action == QLatin1String("create")) {
        // A missing type and one that matches no memory type both end up empty here and disqualify
        // the entry.
        const std::optional<AgentMemoryType> type = entry.type ? fromRaw<AgentMemoryType>(*entry.type) : std::nullopt;
        if (!entry.name || !entry.description || !type || !entry.content)
            return std::nullopt;
        return MemoryAction {MemoryAction::Create {*entry.name, *entry.description, *type, *entry.content}};
    }
    if (entry.action == QLatin1String("update")) {
        if (!entry.existingFile || !entry.content)
            return std::nullopt;
        return MemoryAction {MemoryAction::Update {*entry.existingFile, *entry.content}};
    }
    if (entry.action == QLatin1String("delete")) {
        if (!entry.existingFile)
            return std::nullopt;
        // The reason is optional; a delete without one still counts.
        return MemoryAction {MemoryAction::Delete {*entry.existingFile, entry.reason.value_or(QString())}};
    }
    return std::nullopt;
}

}  // namespace

namespace MemoryExtractionReply {

Result<QList<MemoryAction>> parse(const QByteArray& output, CLIProviderType provider)
{
    const std::optional<QString> text = Utf8Text::decode(output);
    if (!text) {
        kLog.warning(QStringLiteral("Failed to decode extraction result as UTF-8"));
        MemoryExtractionLog::shared().log(
            QStringLiteral("ERROR: Output is not valid UTF-8 (%1 bytes)").arg(output.size()));
        return Failure {QStringLiteral("CLI output was not valid UTF-8")};
    }
    kLog.info(QStringLiteral("Raw extraction result (%1): %2").arg(toRaw(provider), text->left(500)));

    QString reply;
    if (provider == CLIProviderType::Codex) {
        const std::optional<QString> message = codexAgentMessage(*text);
        if (!message) {
            MemoryExtractionLog::shared().log(
                QStringLiteral("ERROR: codex JSONL had no item.completed/agent_message event. Raw output: ")
                + text->left(500));
            return Failure {QStringLiteral("codex JSONL output contained no agent_message event")};
        }
        kLog.info(QStringLiteral("Extracted text from Codex JSONL: ") + message->left(300));
        reply = *message;
    } else {
        reply = claudeReply(*text);
    }

    const QString json = jsonObjectText(reply);
    const std::optional<MemoryExtractionResponse> response = MemoryExtractionResponse::decode(json.toUtf8());
    if (!response) {
        kLog.warning(QStringLiteral("Failed to parse extraction JSON: ") + json.left(300));
        MemoryExtractionLog::shared().log(QStringLiteral("ERROR: Failed to parse extraction JSON: ") + json.left(300));
        return Failure {QStringLiteral("Extraction result was not valid JSON: ") + json.left(200)};
    }
    QList<MemoryAction> actions;
    // Dropped entries do not make the parse fail: of three entries with one lacking its content,
    // two actions are returned. An empty list is a success too, meaning that there was nothing to
    // remember.
    for (const MemoryExtractionEntry& entry : response->memories) {
        if (const std::optional<MemoryAction> action = actionOf(entry))
            actions << *action;
    }
    kLog.info(QStringLiteral("Parsed %1 memory action(s) from extraction result").arg(actions.size()));
    return actions;
}

}  // namespace MemoryExtractionReply
