#pragma once

#include "Agent.h"
#include "AgentProcessStatus.h"
#include "Skill.h"
#include "theme/SystemColors.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One row of the Agents or Skills tab as it is drawn: a group's header, the line a group shows without
// entries, an agent, a skill, a warning group's header or one of its warnings. Texts are the ones shown,
// in the language in use; colours that follow the appearance are picked when the row is painted.
struct CatalogueListRow {
    enum class Kind { GroupHeader, Placeholder, Agent, Skill, WarningHeader, ParseError, RelationWarning };
    // The small buttons a group's header carries, left to right.
    enum class Button { UsageStats, Reload, Add };

    Kind kind = Kind::Placeholder;
    // A group's title as given (drawn in capitals), the placeholder's line, the agent's or skill's
    // name, the failed file's name.
    QString title;
    // Under the title: the agent's state while a session is live or else its description, the skill's
    // description, the parse error, the relation warning's message.
    QString detail;
    // The third line of a parse error: what is wrong and where; may be empty.
    QString reason;
    QList<Button> buttons;
    // The agent's, skill's or warning's id.
    QUuid id;
    bool selected = false;

    // Agents.
    std::optional<Agent> agent;
    AgentProcessStatus status;
    QColor barColour;
    // The number of the agent's session tabs; none shows no badge.
    int tabCount = 0;
    // "/" and the working folder's name; empty for none.
    QString folderTag;
    // The whole working folder, as the row's tooltip.
    QString folder;

    // Skills.
    std::optional<Skill> skill;

    // Warnings: the symbol and the colour that tints the row; a click reveals `filePath` when set.
    QString symbol;
    SystemColors::Name colour = SystemColors::Orange;
    QString filePath;
    // A broken reference, which the row's menu removes: the parent agent and the missing child.
    bool removesBrokenReference = false;
    std::optional<QUuid> parentAgentId;
    QString childName;

    // The gaps the row keeps above and below what it draws.
    int gapAbove = 0;
    int gapBelow = 0;

    bool isHeader() const { return kind == Kind::GroupHeader || kind == Kind::WarningHeader; }
    // Rows that are picked, dragged and opened (agents and skills).
    bool isItem() const { return kind == Kind::Agent || kind == Kind::Skill; }
    bool hasMenu() const { return isItem() || removesBrokenReference; }
    // The header's title as drawn, in capitals; other rows' title as given.
    QString shownTitle() const { return isHeader() ? title.toUpper() : title; }
    // Every line the row draws, top to bottom, joined by line breaks.
    QString text() const;
    // The same row for the list's purposes (headers by title, others by id), whatever it shows.
    bool sameKey(const CatalogueListRow& other) const;
    // Takes the same height as `other` at any width.
    bool sameHeight(const CatalogueListRow& other) const;
};
