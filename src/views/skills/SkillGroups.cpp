/*
 * Builds the ordered, titled skill groups from its arguments alone, keeping no state between
 * calls.
 */
#include "skills/SkillGroups.h"

QList<SkillGroup> SkillGroups::of(const ProjectSelection& selection, const Catalogue& catalogue, const L10n& l10n)
{
    QList<SkillGroup> groups;
    switch (selection.selectionCase()) {
    case ProjectSelection::Case::Project:
        groups.append({QStringLiteral("Project Skills"), catalogue.projectSkills, true});
        break;
    case ProjectSelection::Case::All:
        for (const ProjectSkillGroup& project : catalogue.skillsByProject) {
            // The list is tested before the append: with projects A (no skills), B and C, A is
            // skipped, B gets the buttons and C does not.
            if (!project.skills.isEmpty())
                groups.append({project.projectName, project.skills, groups.isEmpty()});
        }
        break;
    case ProjectSelection::Case::Home:
        break;
    }
    groups.append({l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")),
                   catalogue.userSkills, selection.selectionCase() == ProjectSelection::Case::Home});
    return groups;
}
