#pragma once

#include "CLIProviderType.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The model of an agent, skill, preset or standalone session: one of the model families, `inherit`
// (no model of its own), or any other model text kept as it was written.
class AgentModel {
public:
    enum class Case { Custom, Inherit, Haiku, Sonnet, Opus };

    AgentModel() = default;  // inherit
    static AgentModel inherit() { return AgentModel(Case::Inherit); }
    static AgentModel haiku() { return AgentModel(Case::Haiku); }
    static AgentModel sonnet() { return AgentModel(Case::Sonnet); }
    static AgentModel opus() { return AgentModel(Case::Opus); }
    static AgentModel custom(const QString& text);

    // Exact family names first, then the legacy model identifiers, else a custom model with the text.
    static AgentModel from(const QString& text);
    // inherit, haiku, sonnet, opus: the order pickers list them in.
    static QList<AgentModel> allCases();
    // The models offered for `provider`'s tool, in picker order; the Codex tool has no sonnet.
    static QList<AgentModel> allCases(CLIProviderType provider);
    // Full model identifiers of older versions and the family each now reads as.
    static const QHash<QString, AgentModel>& legacyModelIds();

    Case modelCase() const { return m_case; }
    bool isCustom() const { return m_case == Case::Custom; }

    // The case name, or a custom model's own text. This is also the stored form.
    QString rawValue() const;
    QString shortName() const { return rawValue(); }
    // The text handed to `provider`'s tool as its model argument.
    QString cliModelId(CLIProviderType provider) const;
    QString displayName() const;
    QString displayName(CLIProviderType provider) const;

    QJsonValue toJson() const { return QJsonValue(rawValue()); }
    // Any JSON string decodes (through from()); anything else fails.
    static std::optional<AgentModel> fromJson(const QJsonValue& value);

    bool operator==(const AgentModel& other) const { return m_case == other.m_case && m_custom == other.m_custom; }
    bool operator!=(const AgentModel& other) const { return !(*this == other); }

private:
    explicit AgentModel(Case modelCase) : m_case(modelCase) {}

    Case m_case = Case::Inherit;
    QString m_custom;
};

uint qHash(const AgentModel& model, uint seed = 0);
