#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A scheduled remote run as the cloud service describes it, read from the JSON the `claude` tool
// prints. Keys are read in snake case ("cron_expression") or camel case ("cronExpression"); keys that
// match no field are ignored; a missing or null key makes an optional field absent and a required one
// fail, and a value of the wrong JSON type fails the record, optional or not. Brindlow never writes the
// record back as JSON. Two copies are equal only when every field is; lists and selections find a
// trigger by its `id`.
struct CloudTrigger {
    struct JobConfig {
        struct CCR {
            struct SessionContext {
                std::optional<QString> model;
                std::optional<QStringList> allowedTools;
                std::optional<QString> appendSystemPrompt;
                bool operator==(const SessionContext&) const = default;
            };
            struct Event {
                struct EventData {
                    struct EventMessage {
                        std::optional<QString> content;
                        std::optional<QString> role;
                        bool operator==(const EventMessage&) const = default;
                    };
                    std::optional<QString> uuid;
                    std::optional<QString> sessionId;
                    std::optional<QString> type;
                    std::optional<QString> parentToolUseId;
                    std::optional<EventMessage> message;
                    bool operator==(const EventData&) const = default;
                };
                std::optional<EventData> data;
                bool operator==(const Event&) const = default;
            };
            std::optional<QString> environmentId;
            std::optional<SessionContext> sessionContext;
            std::optional<QList<Event>> events;
            bool operator==(const CCR&) const = default;
        };
        CCR ccr;
        bool operator==(const JobConfig&) const = default;
    };
    struct MCPConnection {
        std::optional<QString> name;
        std::optional<QString> url;
        bool operator==(const MCPConnection&) const = default;
    };
    struct Creator {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> email;
        bool operator==(const Creator&) const = default;
    };

    // The service's identifier of the trigger; never changed once read.
    QString id;
    QString name;
    // Five fields (minute, hour, day of month, month, day of week), read by the service in UTC.
    QString cronExpression;
    bool enabled = false;
    std::optional<bool> persistSession;
    JobConfig jobConfig;
    std::optional<QList<MCPConnection>> mcpConnections;
    // Timestamps as received; read them with parseTimestamp().
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> nextRunAt;
    std::optional<Creator> creator;

    bool operator==(const CloudTrigger&) const = default;

    // The instructions of the remote run: the message content of the first event's data; none when
    // any step of that path is absent.
    std::optional<QString> prompt() const;
    // The model of the remote run, none without a session context or a model in it.
    std::optional<QString> model() const;

    // The record in `object`; none when it does not read (see above).
    static std::optional<CloudTrigger> fromJson(const QJsonObject& object);
    // An internet date-time with fractional seconds ("2025-06-01T09:00:00.000Z"); none for anything
    // else, including the same time without the fraction.
    static std::optional<QDateTime> parseTimestamp(const std::optional<QString>& text);
};

// The reply to the list operation: its triggers in the order received, none when "data" is missing
// or null.
struct CloudTriggerListResponse {
    std::optional<QList<CloudTrigger>> data;

    // None when the object does not read, or any of its triggers does not.
    static std::optional<CloudTriggerListResponse> fromJson(const QJsonObject& object);
};
