/*
 * Converts between a model's stored text, the identifier given to a provider's tool and the name
 * shown to users. from turns text into a case and rawValue turns it back, while cliModelId and
 * displayName choose their text by case and provider. Text that matches no family or legacy
 * identifier passes through all of them unchanged as a custom model.
 */
#include "AgentModel.h"

// Does not look the text up: custom("opus") stays custom and is unequal to opus(). Text that may
// name a family belongs in from.
AgentModel AgentModel::custom(const QString& text)
{
    AgentModel model(Case::Custom);
    model.m_custom = text;
    return model;
}

QList<AgentModel> AgentModel::allCases()
{
    return {inherit(), haiku(), sonnet(), opus()};
}

QList<AgentModel> AgentModel::allCases(CLIProviderType provider)
{
    // For Codex, cliModelId maps sonnet and opus to the same identifier, so listing both would
    // offer one model twice.
    if (provider == CLIProviderType::Codex)
        return {inherit(), haiku(), opus()};
    return allCases();
}

const QHash<QString, AgentModel>& AgentModel::legacyModelIds()
{
    static const QHash<QString, AgentModel> ids {
        {QStringLiteral("claude-haiku-4-5-20251001"), haiku()},
        {QStringLiteral("claude-sonnet-4-6"), sonnet()},
        {QStringLiteral("claude-opus-4-6"), opus()},
    };
    return ids;
}

// Matching is exact, so "Opus" becomes a custom model. A legacy identifier is not kept:
// "claude-opus-4-6" becomes opus, and rawValue then gives "opus".
AgentModel AgentModel::from(const QString& text)
{
    for (const AgentModel& model : allCases()) {
        if (model.rawValue() == text)
            return model;
    }
    const auto legacy = legacyModelIds().constFind(text);
    if (legacy != legacyModelIds().constEnd())
        return legacy.value();
    return custom(text);
}

QString AgentModel::rawValue() const
{
    switch (m_case) {
    case Case::Custom:
        return m_custom;
    case Case::Inherit:
        return QStringLiteral("inherit");
    case Case::Haiku:
        return QStringLiteral("haiku");
    case Case::Sonnet:
        return QStringLiteral("sonnet");
    case Case::Opus:
        return QStringLiteral("opus");
    }
    return QString();
}

QString AgentModel::cliModelId(CLIProviderType provider) const
{
    if (provider == CLIProviderType::Codex) {
        switch (m_case) {
        case Case::Haiku:
            return QStringLiteral("gpt-5.4-mini");
        case Case::Sonnet:
        case Case::Opus:
            return QStringLiteral("gpt-5.4");
        // Both leave the switch for rawValue, as with other providers, so inherit yields the word
        // "inherit".
        case Case::Custom:
        case Case::Inherit:
            break;
        }
    }
    return rawValue();
}

QString AgentModel::displayName() const
{
    switch (m_case) {
    case Case::Custom:
        return m_custom;
    case Case::Haiku:
        return QStringLiteral("Haiku");
    case Case::Sonnet:
        return QStringLiteral("Sonnet");
    // Inherit shows the same name as opus, so a display name cannot be turned back into a model.
    case Case::Inherit:
    case Case::Opus:
        return QStringLiteral("Opus");
    }
    return QString();
}

QString AgentModel::displayName(CLIProviderType provider) const
{
    if (provider == CLIProviderType::Claude)
        return displayName();
    switch (m_case) {
    case Case::Custom:
        return m_custom;
    case Case::Haiku:
        return QStringLiteral("GPT-5.4 Mini");
    case Case::Inherit:
    case Case::Sonnet:
    case Case::Opus:
        return QStringLiteral("GPT-5.4");
    }
    return QString();
}

std::optional<AgentModel> AgentModel::fromJson(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return from(value.toString());
}

// Mixing in the case separates custom("opus") from opus(), which have the same raw text but are
// unequal.
uint qHash(const AgentModel& model, uint seed)
{
    return qHash(model.rawValue(), seed) ^ uint(model.modelCase());
}
