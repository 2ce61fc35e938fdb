#pragma once

#include "L10n.h"
#include "ProjectSelection.h"
#include "ProjectSkillGroup.h"
#include "Skill.h"

#include <QList>
#include <QString>

// One titled group of the Skills tab.
struct SkillGroup {
    QString title;
    QList<Skill> skills;
    // The header carries the statistics, reload and new-skill buttons.
    bool showsButtons = false;
};

// The groups the Skills tab lists for a workspace scope: the selected project's group (shown even
// when empty) or one group per project that has skills, then always the user's group. The buttons go
// to the selected project's group, to the first project group, or, for the home folder, to the
// user's group.
class SkillGroups {
public:
    struct Catalogue {
        QList<Skill> projectSkills;
        QList<Skill> userSkills;
        QList<ProjectSkillGroup> skillsByProject;
    };

    static QList<SkillGroup> of(const ProjectSelection& selection, const Catalogue& catalogue, const L10n& l10n);
};
