#pragma once

#include "Skill.h"

#include <QList>
#include <QString>

// The project skills of one project, as the Skills tab lists them under the project's name.
struct ProjectSkillGroup {
    QString projectName;
    QList<Skill> skills;
};
