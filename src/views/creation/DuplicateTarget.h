#pragma once

#include "Agent.h"
#include "AgentScope.h"
#include "Skill.h"

#include <QString>

#include <variant>

// What the duplicate sheet copies: one agent definition or one skill, as it was when the sheet opened.
struct DuplicateTarget {
    std::variant<Agent, Skill> item;

    bool isAgent() const { return std::holds_alternative<Agent>(item); }
    QString name() const { return isAgent() ? std::get<Agent>(item).name : std::get<Skill>(item).name; }
    AgentScope scope() const { return isAgent() ? std::get<Agent>(item).scope : std::get<Skill>(item).scope; }
    // The word the sheet names the kind with, the same in every interface language.
    QString kindWord() const { return isAgent() ? QStringLiteral("Agent") : QStringLiteral("Skill"); }
    // The catalogue folder below ".claude": "agents" or "skills".
    QString catalogueName() const { return isAgent() ? QStringLiteral("agents") : QStringLiteral("skills"); }
};
