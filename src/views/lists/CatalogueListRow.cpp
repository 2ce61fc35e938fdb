/*
 * Gives a row's text and tells whether two rows match, by identity and by height.
 */
#include "lists/CatalogueListRow.h"

QString CatalogueListRow::text() const
{
    QStringList lines {shownTitle()};
    if (!detail.isEmpty())
        lines.append(detail);
    if (!reason.isEmpty())
        lines.append(reason);
    // A relation warning reads as its message alone, so the title gathered above is dropped.
    if (kind == Kind::RelationWarning)
        return detail;
    return lines.join(QLatin1Char('\n'));
}

bool CatalogueListRow::sameKey(const CatalogueListRow& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::GroupHeader:
    case Kind::WarningHeader:
    case Kind::Placeholder:
        return title == other.title;
    case Kind::Agent:
    case Kind::Skill:
    case Kind::ParseError:
    case Kind::RelationWarning:
        break;
    }
    return id == other.id;
}

bool CatalogueListRow::sameHeight(const CatalogueListRow& other) const
{
    // Live means any state but stopped. For detail and reason only presence counts, so a longer
    // description keeps the height, save in a relation warning, whose whole message must match.
    const auto isLive = [](const CatalogueListRow& row) {
        return row.status.statusCase() != AgentProcessStatus::Case::Stopped;
    };
    return gapAbove == other.gapAbove && gapBelow == other.gapBelow && detail.isEmpty() == other.detail.isEmpty()
        && reason.isEmpty() == other.reason.isEmpty() && isLive(*this) == isLive(other)
        && (kind != Kind::RelationWarning || detail == other.detail);
}
